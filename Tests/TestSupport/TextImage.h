#pragma once
// Reference images as text: the XPM subset (quoted lines, "W H COLOURS CHARS", "KEY c #RRGGBB" per
// colour, then one key per pixel, top row first), so frames compared in tests stay reviewable
// text in the repository.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

struct TextImage
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;   // top row first
};

// Reads the XPM subset WriteTextImage writes: quoted lines, "W H COLOURS CHARS", "KEY c #RRGGBB"
// per colour, then the rows.
inline bool ReadTextImage(const std::string& path, TextImage& image)
{
    std::ifstream in(path);
    std::vector<std::string> quoted;
    for (std::string line; std::getline(in, line);)
    {
        const size_t open = line.find('"'), close = line.rfind('"');
        if (open != std::string::npos && close > open)
            quoted.push_back(line.substr(open + 1, close - open - 1));
    }
    unsigned colours = 0, chars = 0;
    if (quoted.empty() || std::sscanf(quoted[0].c_str(), "%u %u %u %u", &image.width, &image.height, &colours, &chars) != 4 || chars < 1 ||
        chars > 2 || quoted.size() != 1 + colours + image.height)
        return false;
    std::vector<std::pair<std::string, uint32_t>> palette;
    for (unsigned i = 0; i < colours; ++i)
    {
        unsigned value = 0;
        const std::string& entry = quoted[1 + i];
        if (entry.size() != chars + 10 || std::sscanf(entry.c_str() + chars, " c #%6x", &value) != 1)
            return false;
        palette.emplace_back(entry.substr(0, chars), value);
    }
    for (uint32_t y = 0; y < image.height; ++y)
    {
        const std::string& row = quoted[1 + colours + y];
        if (row.size() != (size_t)image.width * chars)
            return false;
        for (uint32_t x = 0; x < image.width; ++x)
        {
            const std::string key = row.substr((size_t)x * chars, chars);
            auto found = std::find_if(palette.begin(), palette.end(), [&](const auto& entry) { return entry.first == key; });
            if (found == palette.end())
                return false;
            for (int shift : {16, 8, 0})
                image.rgb.push_back((uint8_t)(found->second >> shift));
        }
    }
    return true;
}

// Writes an RGBA frame as a reference image of the form ReadTextImage reads.
inline void WriteTextImage(const std::string& path, const std::string& name, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint32_t> colours;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    {
        const uint32_t colour = (uint32_t)rgba[i] << 16 | (uint32_t)rgba[i + 1] << 8 | rgba[i + 2];
        if (std::find(colours.begin(), colours.end(), colour) == colours.end())
            colours.push_back(colour);
    }
    std::string keys;   // printable characters but the quote and the backslash
    for (char c = '#'; c <= '~'; ++c)
        if (c != '\\')
            keys += c;
    const size_t chars = colours.size() <= keys.size() ? 1 : 2;
    auto key = [&](size_t index) {
        return chars == 1 ? std::string(1, keys[index]) : std::string{keys[index / keys.size()], keys[index % keys.size()]};
    };
    std::ofstream out(path);
    out << "/* XPM */\nstatic const char* " << name << "[] = {\n\"" << width << " " << height << " " << colours.size() << " " << chars << "\",\n";
    for (size_t i = 0; i < colours.size(); ++i)
    {
        char hex[8];
        std::snprintf(hex, sizeof(hex), "%06X", colours[i]);
        out << "\"" << key(i) << " c #" << hex << "\",\n";
    }
    for (uint32_t y = 0; y < height; ++y)
    {
        out << "\"";
        for (uint32_t x = 0; x < width; ++x)
        {
            const size_t at = ((size_t)y * width + x) * 4;
            const uint32_t colour = (uint32_t)rgba[at] << 16 | (uint32_t)rgba[at + 1] << 8 | rgba[at + 2];
            out << key((size_t)(std::find(colours.begin(), colours.end(), colour) - colours.begin()));
        }
        out << (y + 1 < height ? "\",\n" : "\"\n");
    }
    out << "};\n";
}
