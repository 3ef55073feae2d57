#include "Tools/VeltaData/ContentAssets.h"

#include <yaml-cpp/yaml.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/VeltaData/PrimitiveMeshes.h"
#include "Tools/VeltaData/TypeTreeFill.h"

namespace
{
struct RGBA
{
    float c[4] = {1, 1, 1, 1};
};

bool ReadColour(const YAML::Node& node, const std::string& file, RGBA& colour, std::string& error)
{
    if (!node.IsSequence() || (node.size() != 3 && node.size() != 4))
    {
        error = DescribeAt(file, node, "a colour is [r, g, b] or [r, g, b, a]");
        return false;
    }
    for (size_t i = 0; i < node.size(); i++)
        if (!YAML::convert<float>::decode(node[i], colour.c[i]) || colour.c[i] < 0 || colour.c[i] > 1)
        {
            error = DescribeAt(file, node[i], "colour channels are numbers from 0 to 1");
            return false;
        }
    return true;
}

UInt8 ToByte(float value) { return (UInt8)std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f); }

// A small integer hash: the same seed gives the same noise on every machine.
float Noise(UInt32 x, UInt32 y, UInt32 seed)
{
    UInt32 h = x * 374761393u + y * 668265263u + seed * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (float)(h & 0xFFFF) / 65535.0f;
}
}

bool MakeTextureFromDescription(const YAML::Node& image, const std::string& file, Texture2D& texture, std::string& error)
{
    if (!image.IsMap())
    {
        error = DescribeAt(file, image, "image expects a description (kind, size, format, colors)");
        return false;
    }
    for (YAML::const_iterator it = image.begin(); it != image.end(); ++it)
    {
        const std::string key = it->first.Scalar();
        if (key != "kind" && key != "size" && key != "format" && key != "colors" && key != "cells" && key != "seed")
        {
            error = DescribeAt(file, it->first, "an image has no " + key + " (kind, size, format, colors, cells, seed)");
            return false;
        }
    }
    const std::string kind = image["kind"] ? image["kind"].Scalar() : "solid";
    if (kind != "solid" && kind != "checker" && kind != "gradient" && kind != "noise")
    {
        error = DescribeAt(file, image["kind"], "unknown image kind " + kind + " (solid, checker, gradient, noise)");
        return false;
    }
    int width = 0, height = 0;
    const YAML::Node size = image["size"];
    if (!size || !size.IsSequence() || size.size() != 2 || !YAML::convert<int>::decode(size[0], width) ||
        !YAML::convert<int>::decode(size[1], height) || width < 1 || height < 1 || width > 4096 || height > 4096)
    {
        error = DescribeAt(file, size ? size : image, "an image needs a size [W, H] from 1 to 4096");
        return false;
    }
    static const std::map<std::string, TextureFormat> kFormats = {
        {"RGBA32", kTexFormatRGBA32}, {"RGB24", kTexFormatRGB24}, {"Alpha8", kTexFormatAlpha8}, {"ARGB32", kTexFormatARGB32}};
    const std::string formatName = image["format"] ? image["format"].Scalar() : "RGBA32";
    auto format = kFormats.find(formatName);
    if (format == kFormats.end())
    {
        error = DescribeAt(file, image["format"], "unknown image format " + formatName + " (RGBA32, RGB24, Alpha8, ARGB32)");
        return false;
    }
    RGBA first, second;
    if (const YAML::Node colours = image["colors"])
    {
        if (!colours.IsSequence() || colours.size() < 1 || colours.size() > 2)
        {
            error = DescribeAt(file, colours, "colors is a list of one or two colours");
            return false;
        }
        if (!ReadColour(colours[0], file, first, error))
            return false;
        second = first;
        if (colours.size() == 2 && !ReadColour(colours[1], file, second, error))
            return false;
    }
    int cells = 8, seed = 1;
    if (image["cells"] && (!YAML::convert<int>::decode(image["cells"], cells) || cells < 1))
    {
        error = DescribeAt(file, image["cells"], "cells is a whole number above 0");
        return false;
    }
    if (image["seed"] && !YAML::convert<int>::decode(image["seed"], seed))
    {
        error = DescribeAt(file, image["seed"], "seed is a whole number");
        return false;
    }
    if (!texture.InitTexture(width, height, format->second, 0, 1))
    {
        error = DescribeAt(file, image, "the texture could not be made");
        return false;
    }
    UInt8* pixels = texture.GetRawImageData();
    const int bytesPerPixel = format->second == kTexFormatAlpha8 ? 1 : format->second == kTexFormatRGB24 ? 3 : 4;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
        {
            float t = 0;
            if (kind == "checker")
                t = ((x * cells / width) + (y * cells / height)) % 2 == 0 ? 0.0f : 1.0f;
            else if (kind == "gradient")
                t = height > 1 ? (float)y / (float)(height - 1) : 0.0f;
            else if (kind == "noise")
                t = Noise((UInt32)x, (UInt32)y, (UInt32)seed);
            float c[4];
            for (int i = 0; i < 4; i++)
                c[i] = first.c[i] + (second.c[i] - first.c[i]) * t;
            UInt8* p = pixels + ((size_t)y * width + x) * bytesPerPixel;
            if (bytesPerPixel == 1)
                p[0] = ToByte(c[3]);
            else if (format->second == kTexFormatARGB32)
            {
                p[0] = ToByte(c[3]);
                p[1] = ToByte(c[0]);
                p[2] = ToByte(c[1]);
                p[3] = ToByte(c[2]);
            }
            else
                for (int i = 0; i < bytesPerPixel; i++)
                    p[i] = ToByte(c[i]);
        }
    return true;
}

bool MakePrimitiveMesh(const YAML::Node& primitive, const std::string& file, Mesh& mesh, std::string& error)
{
    static const std::map<std::string, const char*> kPrimitives = {{"Cube", "Cube.fbx"},
                                                                   {"Sphere", "New-Sphere.fbx"},
                                                                   {"Capsule", "New-Capsule.fbx"},
                                                                   {"Cylinder", "New-Cylinder.fbx"},
                                                                   {"Plane", "New-Plane.fbx"}};
    auto found = primitive.IsScalar() ? kPrimitives.find(primitive.Scalar()) : kPrimitives.end();
    if (found == kPrimitives.end() || !FillPrimitiveMesh(found->second, mesh))
    {
        error = DescribeAt(file, primitive, "unknown primitive (Cube, Sphere, Capsule, Cylinder, Plane)");
        return false;
    }
    return true;
}

bool MakeMeshFromOBJ(const std::string& objPath, Mesh& mesh, std::string& error)
{
    std::string text;
    if (!ReadStringFromFile(&text, objPath))
    {
        error = objPath + ":0: could not read the file";
        return false;
    }
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<Vector3f> outPositions, outNormals;
    std::vector<Vector2f> outUV;
    std::vector<UInt16> indices;
    std::map<std::string, UInt16> corners;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line))
    {
        lineNumber++;
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        const std::string at = Format("%s:%d: ", objPath.c_str(), lineNumber);
        if (kind == "v" || kind == "vn")
        {
            Vector3f v;
            if (!(words >> v.x >> v.y >> v.z))
            {
                error = at + kind + " needs three numbers";
                return false;
            }
            (kind == "v" ? positions : normals).push_back(v);
        }
        else if (kind == "vt")
        {
            Vector2f t;
            if (!(words >> t.x >> t.y))
            {
                error = at + "vt needs two numbers";
                return false;
            }
            uvs.push_back(t);
        }
        else if (kind == "f")
        {
            std::vector<UInt16> polygon;
            std::string corner;
            while (words >> corner)
            {
                auto known = corners.find(corner);
                if (known != corners.end())
                {
                    polygon.push_back(known->second);
                    continue;
                }
                int p = 0, t = 0, n = 0;
                if (sscanf(corner.c_str(), "%d/%d/%d", &p, &t, &n) != 3 && sscanf(corner.c_str(), "%d//%d", &p, &n) != 2 &&
                    sscanf(corner.c_str(), "%d/%d", &p, &t) != 2 && sscanf(corner.c_str(), "%d", &p) != 1)
                {
                    error = at + "bad face corner " + corner;
                    return false;
                }
                if (p < 1 || p > (int)positions.size() || t < 0 || t > (int)uvs.size() || n < 0 || n > (int)normals.size())
                {
                    error = at + "face corner " + corner + " names a missing vertex";
                    return false;
                }
                if (outPositions.size() >= 0xFFFF)
                {
                    error = at + "more than 65535 vertices";
                    return false;
                }
                outPositions.push_back(positions[p - 1]);
                outUV.push_back(t > 0 ? uvs[t - 1] : Vector2f(0, 0));
                outNormals.push_back(n > 0 ? normals[n - 1] : Vector3f(0, 1, 0));
                const UInt16 index = (UInt16)(outPositions.size() - 1);
                corners[corner] = index;
                polygon.push_back(index);
            }
            if (polygon.size() < 3)
            {
                error = at + "a face needs three corners";
                return false;
            }
            // OBJ faces are counter-clockwise; the engine's front faces are clockwise.
            for (size_t i = 1; i + 1 < polygon.size(); i++)
                indices.insert(indices.end(), {polygon[0], polygon[i + 1], polygon[i]});
        }
    }
    if (indices.empty())
    {
        error = objPath + ":0: the file has no faces";
        return false;
    }
    mesh.SetVertices(outPositions.data(), outPositions.size());
    mesh.SetNormals(outNormals.data(), outNormals.size());
    mesh.SetUV(0, outUV.data(), outUV.size());
    mesh.SetTriangles(indices.data(), (UInt32)indices.size(), 0, kSetTrianglesUInt16Source);
    mesh.RecalculateBounds();
    return true;
}

namespace
{
void PutLE(std::vector<unsigned char>& bytes, UInt32 value, int size)
{
    for (int i = 0; i < size; i++)
        bytes.push_back((unsigned char)(value >> (8 * i)));
}

void PutTag(std::vector<unsigned char>& bytes, const char* tag)
{
    for (int i = 0; i < 4; i++)
        bytes.push_back((unsigned char)tag[i]);
}
}

bool MakeToneWAV(const YAML::Node& tone, const std::string& file, std::vector<unsigned char>& wav, std::string& error)
{
    if (!tone.IsMap())
    {
        error = DescribeAt(file, tone, "tone expects a description (frequency, seconds, rate, amplitude)");
        return false;
    }
    for (YAML::const_iterator it = tone.begin(); it != tone.end(); ++it)
    {
        const std::string key = it->first.Scalar();
        if (key != "frequency" && key != "seconds" && key != "rate" && key != "amplitude")
        {
            error = DescribeAt(file, it->first, "a tone has no " + key + " (frequency, seconds, rate, amplitude)");
            return false;
        }
    }
    double frequency = 0, seconds = 0, amplitude = 0.5;
    int rate = 44100;
    if (tone["rate"] && (!YAML::convert<int>::decode(tone["rate"], rate) || rate < 8000 || rate > 192000))
    {
        error = DescribeAt(file, tone["rate"], "rate is a whole number of Hz from 8000 to 192000");
        return false;
    }
    if (!tone["frequency"] || !YAML::convert<double>::decode(tone["frequency"], frequency) || !(frequency > 0) || !(frequency < rate / 2.0))
    {
        error = DescribeAt(file, tone["frequency"] ? tone["frequency"] : tone, "a tone needs a frequency above 0 and below half the rate");
        return false;
    }
    if (!tone["seconds"] || !YAML::convert<double>::decode(tone["seconds"], seconds) || !(seconds * rate >= 1) || !(seconds <= 60))
    {
        error = DescribeAt(file, tone["seconds"] ? tone["seconds"] : tone, "a tone needs seconds from one sample to 60");
        return false;
    }
    if (tone["amplitude"] && (!YAML::convert<double>::decode(tone["amplitude"], amplitude) || !(amplitude >= 0) || !(amplitude <= 1)))
    {
        error = DescribeAt(file, tone["amplitude"], "amplitude is from 0 to 1");
        return false;
    }
    const UInt32 frames = (UInt32)(seconds * rate);
    const UInt32 dataBytes = frames * 2;
    wav.clear();
    wav.reserve(44 + dataBytes);
    PutTag(wav, "RIFF");
    PutLE(wav, 36 + dataBytes, 4);
    PutTag(wav, "WAVE");
    PutTag(wav, "fmt ");
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);   // PCM
    PutLE(wav, 1, 2);   // mono
    PutLE(wav, (UInt32)rate, 4);
    PutLE(wav, (UInt32)rate * 2, 4);
    PutLE(wav, 2, 2);
    PutLE(wav, 16, 2);
    PutTag(wav, "data");
    PutLE(wav, dataBytes, 4);
    const double step = 2.0 * M_PI * frequency / rate;
    for (UInt32 n = 0; n < frames; n++)
        PutLE(wav, (UInt32)(UInt16)(SInt16)std::lround(amplitude * 32767.0 * std::sin(step * n)), 2);
    return true;
}
