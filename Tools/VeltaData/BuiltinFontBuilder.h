#pragma once
// Rasterising the built-in font's glyphs.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Font;
class Texture2D;

// The built-in font's glyphs: printable ASCII rasterised from a system font file through
// FreeType into an Alpha8 atlas, with one glyph rectangle per character. Builder only; the
// engine reads the result as a plain static font. False, with the reason, when the font file
// cannot be read or the glyphs do not fit the atlas.
bool BuildBuiltinFont(Font& font, Texture2D& atlas, std::string& error);

// The font file the built-in font is made from.
extern const char* const kBuiltinFontSourcePath;

// Glyphs of a font file rasterised for an interface bitmap font: each character's coverage is
// packed left to right in rows into a sheet of the given size (rows from the top, one byte per
// texel), with the pen metrics the interface font prints with: the rectangle's offset from the
// pen at the top of the line (y down), the advance and the kerning against the other listed
// characters. Characters the face lacks are left out.
struct RasterisedGlyph
{
    uint32_t code = 0;
    int x = 0, y = 0, width = 0, height = 0;   // in the sheet, y down from its top edge
    int offsetX = 0, offsetY = 0, advance = 0;
    std::vector<std::pair<uint32_t, int>> kerning;   // (previous character, pixels)
};

struct RasterisedFont
{
    int lineHeight = 0, baseline = 0;
    int width = 0, height = 0;
    std::vector<unsigned char> coverage;   // width x height, rows from the top
    std::vector<RasterisedGlyph> glyphs;
};

// False, with the reason, when the file cannot be read at that size or the glyphs do not fit.
bool RasteriseFontGlyphs(const std::string& path, int pixelSize, const std::vector<uint32_t>& codes, int width, int height,
                         RasterisedFont& font, std::string& error);
