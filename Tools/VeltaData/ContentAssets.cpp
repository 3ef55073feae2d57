// Assets made from text: textures painted from descriptions, meshes, and tone WAV files.
#include "Tools/VeltaData/ContentAssets.h"

#include <yaml-cpp/yaml.h>
#include <algorithm>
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
// Channels from 0 to 1. The default is opaque white, which serves as the colour of an image that
// names none and as the alpha of a colour given with three channels.
struct RGBA
{
    float c[4] = {1, 1, 1, 1};
};

// Reads three or four channels into colour. With three, the alpha already in colour stays, so the
// caller's starting value matters. On failure some channels may already be overwritten.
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

// Clamps first, then rounds to the nearest byte: 0.5 is 127.5 and becomes 128. Without the clamp a
// value just above 1 would wrap round to a dark byte.
UInt8 ToByte(float value) { return (UInt8)std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f); }

// A filled shape painted over an image's base, in fractions of the image (x right, y up from the
// bottom row), blended by its colour's alpha. Fractions keep one picture alike at every size.
struct Shape
{
    // The kind decides how points is read, in Covers and PaintShape alike. A new kind needs a
    // branch in both and in ReadShapes.
    enum Kind
    {
        kRect,
        kEllipse,
        kPolygon
    } kind = kRect;
    std::vector<float> points; // rect and ellipse: x, y, width, height; polygon: x, y pairs
    RGBA colour;
};

// Appends a list of [x, y] pairs to out as a flat run of numbers: [[0, 0], [1, 0], [0.5, 1]]
// becomes 0, 0, 1, 0, 0.5, 1. The pairs flag only picks the error text. Values outside 0 to 1 are
// accepted, so a shape may hang over the image's edge.
bool ReadFractions(const YAML::Node& node, const std::string& file, size_t minimum, bool pairs, std::vector<float>& out, std::string& error)
{
    const char* expected = pairs ? "points is a list of at least three [x, y] pairs" : "a shape needs at and size, each [x, y]";
    if (!node || !node.IsSequence() || node.size() < minimum)
    {
        error = DescribeAt(file, node, expected);
        return false;
    }
    for (size_t i = 0; i < node.size(); i++)
    {
        float x = 0, y = 0;
        // YAML can spell infinity and not-a-number as floats, so both are refused here; the bounds
        // and pixel ranges in PaintShape need finite numbers.
        if (!node[i].IsSequence() || node[i].size() != 2 || !YAML::convert<float>::decode(node[i][0], x) ||
            !YAML::convert<float>::decode(node[i][1], y) || !std::isfinite(x) || !std::isfinite(y))
        {
            error = DescribeAt(file, node[i], expected);
            return false;
        }
        out.push_back(x);
        out.push_back(y);
    }
    return true;
}

// Checks each shape in full and appends it in file order, which is also the painting order: later
// shapes cover earlier ones. The first error ends the reading.
bool ReadShapes(const YAML::Node& shapes, const std::string& file, std::vector<Shape>& list, std::string& error)
{
    if (!shapes.IsSequence())
    {
        error = DescribeAt(file, shapes, "shapes is a list of shapes (rect, ellipse, polygon)");
        return false;
    }
    for (size_t i = 0; i < shapes.size(); i++)
    {
        const YAML::Node node = shapes[i];
        // The node must be known to be a map before it is asked for a key.
        if (!node.IsMap() || !node["shape"])
        {
            error = DescribeAt(file, node, "a shape is a map with shape (rect, ellipse, polygon) and color");
            return false;
        }
        Shape shape;
        const std::string kind = node["shape"].Scalar();
        for (YAML::const_iterator it = node.begin(); it != node.end(); ++it)
        {
            const std::string key = it->first.Scalar();
            // The allowed keys depend on the kind, so a polygon with a size, or a rect with
            // points, is an error and not silently ignored.
            const bool known = key == "shape" || key == "color" || (kind == "polygon" ? key == "points" : key == "at" || key == "size");
            if (!known)
            {
                error = DescribeAt(file, it->first, "a " + kind + " has no " + key);
                return false;
            }
        }
        if (kind == "rect" || kind == "ellipse")
        {
            shape.kind = kind == "rect" ? Shape::kRect : Shape::kEllipse;
            // at and size are put into one list so that ReadFractions can read them like two
            // points. The result is x, y, width, height, the order that Covers and PaintShape
            // expect.
            YAML::Node corners(YAML::NodeType::Sequence);
            if (node["at"])
                corners.push_back(node["at"]);
            if (node["size"])
                corners.push_back(node["size"]);
            if (!node["at"] || !node["size"])
            {
                error = DescribeAt(file, node, "a shape needs at and size, each [x, y]");
                return false;
            }
            if (!ReadFractions(corners, file, 2, false, shape.points, error))
                return false;
            // Covers divides by half the width and height of an ellipse, so neither may be zero.
            if (shape.points[2] <= 0 || shape.points[3] <= 0)
            {
                error = DescribeAt(file, node["size"], "a shape's size is above 0 in both directions");
                return false;
            }
        }
        else if (kind == "polygon")
        {
            shape.kind = Shape::kPolygon;
            if (!ReadFractions(node["points"], file, 3, true, shape.points, error))
                return false;
        }
        else
        {
            error = DescribeAt(file, node["shape"], "unknown shape " + kind + " (rect, ellipse, polygon)");
            return false;
        }
        // Unlike the image's own colors, a shape's colour has no default.
        if (!node["color"])
        {
            error = DescribeAt(file, node, "a shape needs a color");
            return false;
        }
        if (!ReadColour(node["color"], file, shape.colour, error))
            return false;
        list.push_back(shape);
    }
    return true;
}

// Whether the centre of a pixel, in fractions of the image, lies inside the shape (even-odd rule
// for polygons).
bool Covers(const Shape& shape, float x, float y)
{
    const std::vector<float>& p = shape.points;
    // The left and bottom edges belong to the rect, the right and top ones don't. Two rects that
    // share an edge therefore never both paint a pixel centre lying on it, which would show with a
    // see-through colour.
    if (shape.kind == Shape::kRect)
        return x >= p[0] && x < p[0] + p[2] && y >= p[1] && y < p[1] + p[3];
    if (shape.kind == Shape::kEllipse)
    {
        // Moves the point to the ellipse's centre and scales by its radii, so the test becomes one
        // against the unit circle.
        const float dx = (x - (p[0] + p[2] * 0.5f)) / (p[2] * 0.5f);
        const float dy = (y - (p[1] + p[3] * 0.5f)) / (p[3] * 0.5f);
        return dx * dx + dy * dy <= 1.0f;
    }
    bool inside = false;
    const size_t n = p.size() / 2;
    // j trails i by one and starts at the last point, so the outline closes by itself and the
    // first point need not be repeated. In the unit square, a ray to the right from (0.5, 0.5)
    // crosses only the edge at x = 1: one flip, so inside.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        // An edge counts only when its ends lie on different sides of y. That skips horizontal
        // edges, for which the division by yj - yi would be by zero, and counts a corner shared by
        // two edges correctly.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

// Blends one shape over pixels that already hold an image of this size and format. The bounds
// narrow the search, Covers decides each pixel, and two tables give the new bytes.
void PaintShape(const Shape& shape, UInt8* pixels, int width, int height, TextureFormat format)
{
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    if (shape.kind == Shape::kPolygon)
        for (size_t i = 0; i + 1 < shape.points.size(); i += 2)
        {
            minX = std::fmin(minX, shape.points[i]);
            maxX = std::fmax(maxX, shape.points[i]);
            minY = std::fmin(minY, shape.points[i + 1]);
            maxY = std::fmax(maxY, shape.points[i + 1]);
        }
    else
    {
        minX = shape.points[0];
        minY = shape.points[1];
        maxX = minX + shape.points[2];
        maxY = minY + shape.points[3];
    }
    // Only the pixels whose centres can lie inside the bounds are tested.
    const int x0 = std::max(0, (int)std::floor(minX * width)), x1 = std::min(width - 1, (int)std::ceil(maxX * width));
    // Clamping to the image cuts off what hangs over its edges. A shape wholly outside gives an
    // empty range, and the loops below don't run.
    const int y0 = std::max(0, (int)std::floor(minY * height)), y1 = std::min(height - 1, (int)std::ceil(maxY * height));
    const int bytesPerPixel = format == kTexFormatAlpha8 ? 1 : format == kTexFormatRGB24 ? 3 : 4;
    const float a = shape.colour.c[3];
    // A painted channel's byte depends on the byte below alone: each of the 256 blends is
    // worked out once, not for every pixel of a picture of millions.
    UInt8 colourOver[3][256], alphaOver[256];
    // With a white shape of alpha 0.25, a colour byte of 100 becomes 100 * 0.75 + 255 * 0.25 =
    // 138.75, stored as 139.
    for (int below = 0; below < 256; below++)
    {
        for (int i = 0; i < 3; i++)
            colourOver[i][below] = ToByte((below / 255.0f) * (1.0f - a) + shape.colour.c[i] * a);
        // Alpha adds up instead of mixing towards the shape's own: 0.5 over a clear pixel gives
        // 128, and over an opaque one it stays 255.
        alphaOver[below] = ToByte(a + (below / 255.0f) * (1.0f - a));
    }
    // Channel order in memory: alpha alone, RGB, RGBA or ARGB.
    const int alphaAt = bytesPerPixel == 1 ? 0 : format == kTexFormatARGB32 ? 0 : bytesPerPixel == 4 ? 3 : -1;
    // In ARGB32 the alpha byte comes first, so the colours start one byte later.
    const int colourAt = format == kTexFormatARGB32 ? 1 : 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
        {
            // Pixels are tested at their centres: in an image 4 wide, pixel 0 is at 0.125 and
            // pixel 3 at 0.875.
            if (!Covers(shape, (x + 0.5f) / width, (y + 0.5f) / height))
                continue;
            UInt8* p = pixels + ((size_t)y * width + x) * bytesPerPixel;
            if (bytesPerPixel > 1)
                for (int i = 0; i < 3; i++)
                    p[colourAt + i] = colourOver[i][p[colourAt + i]];
            if (alphaAt >= 0)
                p[alphaAt] = alphaOver[p[alphaAt]];
        }
}

// A small integer hash: the same seed gives the same noise on every machine.
float Noise(UInt32 x, UInt32 y, UInt32 seed)
{
    // Unsigned arithmetic wraps in a defined way, which makes the result the same everywhere.
    // Signed integers here would make the overflow undefined.
    UInt32 h = x * 374761393u + y * 668265263u + seed * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits give a value from 0 to 1, both ends included, so either of the image's two
    // colours can appear unmixed.
    return (float)(h & 0xFFFF) / 65535.0f;
}
}

// Checks the description, paints the base picture and then paints the shapes over it. Everything
// except the shapes is checked before the texture is initialised, so an error in a shape returns
// false with the base already in the texture.
bool MakeTextureFromDescription(const YAML::Node& image, const std::string& file, Texture2D& texture, std::string& error)
{
    if (!image.IsMap())
    {
        error = DescribeAt(file, image, "image expects a description (kind, size, format, colors)");
        return false;
    }
    // Unknown keys are errors, so a misspelt one is reported instead of quietly giving the
    // default.
    for (YAML::const_iterator it = image.begin(); it != image.end(); ++it)
    {
        const std::string key = it->first.Scalar();
        if (key != "kind" && key != "size" && key != "format" && key != "colors" && key != "cells" && key != "seed" && key != "shapes")
        {
            error = DescribeAt(file, it->first, "an image has no " + key + " (kind, size, format, colors, cells, seed, shapes)");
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
    // Without colors both stay opaque white, and every kind gives a plain white image.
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
        // With one colour both ends are the same. Because the copy comes before the second colour
        // is read, a second colour with three channels keeps the first one's alpha: [1, 0, 0, 0.5]
        // and [0, 0, 1] both have alpha 0.5.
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
    // A negative seed is allowed; it is turned into an unsigned number when the noise is made.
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
    // The pixel of a point t between the two colours.
    const auto blend = [&](float t, UInt8* p) {
        // t = 0 is the first colour and t = 1 the second. Alpha8 stores the mixed alpha alone, so
        // its two colours must differ in alpha to show a pattern.
        float c[4];
        for (int i = 0; i < 4; i++)
            c[i] = first.c[i] + (second.c[i] - first.c[i]) * t;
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
    };
    // The kind decided once, not for every pixel; a pixel that a row or the whole picture shares
    // is worked out once and copied.
    const bool checker = kind == "checker", gradient = kind == "gradient", noise = kind == "noise";
    // The two unmixed colours as finished pixels. A solid image uses only even.
    UInt8 even[4], odd[4];
    blend(0.0f, even);
    blend(1.0f, odd);
    for (int y = 0; y < height; y++)
    {
        UInt8 row[4];
        // The first colour is at row 0, the bottom, and the second at the top: with 5 rows, row 2
        // has t = 0.5. An image one row high takes the first colour, as the division would be by
        // zero.
        if (gradient)
            blend(height > 1 ? (float)y / (float)(height - 1) : 0.0f, row);
        for (int x = 0; x < width; x++)
        {
            UInt8* p = pixels + ((size_t)y * width + x) * bytesPerPixel;
            if (noise)
                blend(Noise((UInt32)x, (UInt32)y, (UInt32)seed), p);
            else
            {
                // cells counts the squares across the whole image in each direction. At 64 x 64
                // with 8 cells, x = 10, y = 0 falls in column 1, row 0; the sum is odd, so it gets
                // the second colour. An image that isn't square gets oblong cells.
                const UInt8* from = gradient ? row : checker && ((x * cells / width) + (y * cells / height)) % 2 != 0 ? odd : even;
                std::copy(from, from + bytesPerPixel, p);
            }
        }
    }
    // Shapes go on last because they blend with the base pixels. The whole list is read before the
    // first one is painted, so a bad shape leaves none of them half done.
    if (const YAML::Node shapes = image["shapes"])
    {
        std::vector<Shape> list;
        if (!ReadShapes(shapes, file, list, error))
            return false;
        for (const Shape& shape : list)
            PaintShape(shape, pixels, width, height, format->second);
    }
    return true;
}

bool MakePrimitiveMesh(const YAML::Node& primitive, const std::string& file, Mesh& mesh, std::string& error)
{
    // Turns the names used in descriptions into the mesh names that FillPrimitiveMesh takes.
    static const std::map<std::string, const char*> kPrimitives = {{"Cube", "Cube.fbx"},
                                                                   {"Sphere", "New-Sphere.fbx"},
                                                                   {"Capsule", "New-Capsule.fbx"},
                                                                   {"Cylinder", "New-Cylinder.fbx"},
                                                                   {"Plane", "New-Plane.fbx"}};
    auto found = primitive.IsScalar() ? kPrimitives.find(primitive.Scalar()) : kPrimitives.end();
    // The lookup is tested first, since found may only be read when it is not the end. A failed
    // fill gives the same message as an unknown name.
    if (found == kPrimitives.end() || !FillPrimitiveMesh(found->second, mesh))
    {
        error = DescribeAt(file, primitive, "unknown primitive (Cube, Sphere, Capsule, Cylinder, Plane)");
        return false;
    }
    return true;
}

// Reads the OBJ line by line into lists of positions, normals and UVs, and turns each distinct
// face corner into one mesh vertex. The mesh is set only after the whole text has been read, so an
// error leaves it untouched.
bool MakeMeshFromOBJ(const std::string& objPath, Mesh& mesh, std::string& error)
{
    std::string text;
    if (!ReadStringFromFile(&text, objPath))
    {
        error = objPath + ":0: could not read the file";
        return false;
    }
    // These lists keep the file's own numbering. The out lists below run in step with each other,
    // with one entry per mesh vertex.
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<Vector3f> outPositions, outNormals;
    std::vector<Vector2f> outUV;
    std::vector<UInt16> indices;
    // Keyed by the corner's text, such as 3/1/2, so faces that repeat a corner share a vertex. The
    // same position with another UV or normal gets its own vertex, which keeps hard edges and
    // seams.
    std::map<std::string, UInt16> corners;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line))
    {
        lineNumber++;
        std::istringstream words(line);
        std::string kind;
        // Blank lines and comments are skipped. Other unlisted keywords, such as groups and
        // materials, match no branch below and are ignored too, so all faces end up in one mesh
        // part.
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
                // A corner seen before has already passed the checks below, so its vertex is
                // reused at once.
                auto known = corners.find(corner);
                if (known != corners.end())
                {
                    polygon.push_back(known->second);
                    continue;
                }
                // OBJ counts from 1, which leaves 0 free to mean that the corner has no UV or
                // normal.
                int p = 0, t = 0, n = 0;
                // The fullest form has to be tried first: on 5/6/7 the pattern for p/t would also
                // succeed and drop the normal. 5//7 fails the first pattern at the second slash
                // and is read by the next one.
                if (sscanf(corner.c_str(), "%d/%d/%d", &p, &t, &n) != 3 && sscanf(corner.c_str(), "%d//%d", &p, &n) != 2 &&
                    sscanf(corner.c_str(), "%d/%d", &p, &t) != 2 && sscanf(corner.c_str(), "%d", &p) != 1)
                {
                    error = at + "bad face corner " + corner;
                    return false;
                }
                // A face can only name vertices that stand above it in the file. Negative numbers,
                // which OBJ allows for counting backwards, are refused.
                if (p < 1 || p > (int)positions.size() || t < 0 || t > (int)uvs.size() || n < 0 || n > (int)normals.size())
                {
                    error = at + "face corner " + corner + " names a missing vertex";
                    return false;
                }
                // Indices are 16 bits wide. At most 65535 vertices are made, so the highest index
                // is 65534 and the cast below loses nothing.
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
            // Larger faces are cut into a fan from their first corner, which is right for convex
            // ones. A quad 0, 1, 2, 3 becomes 0, 2, 1 and 0, 3, 2, with the last two corners
            // swapped for the winding.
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
    // The bounds are worked out from the vertices, so this follows SetVertices.
    mesh.RecalculateBounds();
    return true;
}

namespace
{
// Writes the low size bytes of value, lowest first, as WAV requires on any machine: 44100 (0xAC44)
// in four bytes is 44 AC 00 00.
void PutLE(std::vector<unsigned char>& bytes, UInt32 value, int size)
{
    for (int i = 0; i < size; i++)
        bytes.push_back((unsigned char)(value >> (8 * i)));
}

// The tag must have at least four characters; "fmt " needs its trailing space. No terminator is
// written.
void PutTag(std::vector<unsigned char>& bytes, const char* tag)
{
    for (int i = 0; i < 4; i++)
        bytes.push_back((unsigned char)tag[i]);
}
}

// Checks the description, then writes a 44-byte header and a sine wave as 16-bit mono samples. wav
// is cleared only after the checks, so an error leaves its old contents.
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
    // The rate is read before the frequency and the length, because the limits of both depend on
    // it.
    if (tone["rate"] && (!YAML::convert<int>::decode(tone["rate"], rate) || rate < 8000 || rate > 192000))
    {
        error = DescribeAt(file, tone["rate"], "rate is a whole number of Hz from 8000 to 192000");
        return false;
    }
    // Below half the rate a sine can be sampled without turning into a lower tone: at 44100 Hz the
    // limit is 22050. The comparisons are negated so that not-a-number fails them too.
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
    // A part of a sample at the end is dropped. At the limits, 60 seconds at 192000 Hz make
    // 23040000 data bytes, well within the 32-bit size fields.
    const UInt32 frames = (UInt32)(seconds * rate);
    const UInt32 dataBytes = frames * 2;
    wav.clear();
    wav.reserve(44 + dataBytes);
    PutTag(wav, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, hence 36 plus
    // the data.
    PutLE(wav, 36 + dataBytes, 4);
    PutTag(wav, "WAVE");
    PutTag(wav, "fmt ");
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);   // PCM
    PutLE(wav, 1, 2);   // mono
    PutLE(wav, (UInt32)rate, 4);
    // Bytes per second, then bytes per frame, then bits per sample. The three must agree with each
    // other and with the two-byte samples below.
    PutLE(wav, (UInt32)rate * 2, 4);
    PutLE(wav, 2, 2);
    PutLE(wav, 16, 2);
    PutTag(wav, "data");
    PutLE(wav, dataBytes, 4);
    // The angle the sine moves on with each sample: about 0.0627 at 440 Hz and 44100 samples a
    // second.
    const double step = 2.0 * M_PI * frequency / rate;
    // Scaling by 32767 keeps even amplitude 1 within 16 bits at both peaks. The casts go through
    // SInt16 and UInt16 so that a negative sample keeps its two's complement bytes: -1 is written
    // as FF FF.
    for (UInt32 n = 0; n < frames; n++)
        PutLE(wav, (UInt32)(UInt16)(SInt16)std::lround(amplitude * 32767.0 * std::sin(step * n)), 2);
    return true;
}
