// Atlases are packed in the listed order, in rows from the top-left (a sprite may also be placed
// at its own position), and each sprite is drawn straight into its rectangle; nothing is
// scaled, so the texture holds exactly the pixels the text describes.
#include "Tools/VeltaData/AtlasPacker.h"

#include <yaml-cpp/yaml.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include "Runtime/Utilities/UTF8.h"
#include "Tools/VeltaData/TypeTreeFill.h"

namespace
{
// Larger textures than this are refused: the device's limit.
const int kMaxAtlasSide = 2048;
// Font faces come from this folder only, by their file's stem.
const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// The error texts for font sprites and labels spell out this limit as 256, so they have to change
// with it.
const int kMaxFontPixels = 256;

// A symbol of a font sprite waits for the sprite it is cut from.
struct PendingSymbol
{
    // An index into the atlas's fonts and not a pointer, because the vector may move its elements
    // as later fonts are added.
    size_t font = 0;
    std::string sequence, sprite;
    // Kept so that an unknown sprite name, found only after the whole list is read, is still
    // reported at its own place in the text.
    YAML::Node at;
};

struct Colour
{
    // Red, green, blue and alpha from 0 to 1. The default is opaque white, so a colour given with
    // three channels keeps an alpha of 1.
    float c[4] = {1, 1, 1, 1};
};

// The result is false in every case, so a reader can fill in the error and give up in one return
// statement.
bool Fail(std::string& error, const std::string& file, const YAML::Node& at, const std::string& reason)
{
    error = DescribeAt(file, at, reason);
    return false;
}

// A missing node, a list of another length or an entry that is not a whole number gives false
// without throwing. The first number may already be stored when the second fails, so the outputs
// count only on success.
bool ReadPair(const YAML::Node& node, int& a, int& b)
{
    return node && node.IsSequence() && node.size() == 2 && YAML::convert<int>::decode(node[0], a) &&
           YAML::convert<int>::decode(node[1], b);
}

bool ReadColour(const YAML::Node& colour, const std::string& file, Colour& into, std::string& error)
{
    if (!colour.IsSequence() || (colour.size() != 3 && colour.size() != 4))
        return Fail(error, file, colour, "a colour is [r, g, b] or [r, g, b, a]");
    for (size_t k = 0; k < colour.size(); k++)
        if (!YAML::convert<float>::decode(colour[k], into.c[k]) || into.c[k] < 0 || into.c[k] > 1)
            return Fail(error, file, colour[k], "colour channels are numbers from 0 to 1");
    return true;
}

bool ReadColours(const YAML::Node& node, const std::string& file, std::vector<Colour>& colours, std::string& error)
{
    // There are two colours after every success, so Shade can index both unchecked: opaque white
    // twice when none are given, and the same colour twice when one is.
    colours.assign(2, Colour());
    if (!node)
        return true;
    if (!node.IsSequence() || node.size() < 1 || node.size() > 2)
        return Fail(error, file, node, "colors is a list of one or two colours");
    for (size_t i = 0; i < node.size(); i++)
        if (!ReadColour(node[i], file, colours[i], error))
            return false;
    if (node.size() == 1)
        colours[1] = colours[0];
    return true;
}

// Values outside 0 to 1 are clamped and the rest rounded to the nearest step: 0.5 gives 127.5 and
// so 128.
unsigned char ToByte(float value) { return (unsigned char)std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f); }

// The colour of pixel (x, y) of a w x h sprite, y down from its top edge.
Colour Shade(const std::string& shape, const std::string& icon, const std::vector<Colour>& colours, int radius, int border, int x, int y,
             int w, int h)
{
    // A default Colour is opaque white, so the transparent one has to have its channels set to
    // zero.
    const Colour clear = [] {
        Colour c;
        for (float& channel : c.c)
            channel = 0;
        return c;
    }();
    if (shape == "gradient")
    {
        // The first colour is at the bottom and the second at the top. With h = 5, the row y = 1
        // gives t = 3 / 4 = 0.75. A sprite one pixel high would divide by zero, so it takes the
        // first colour.
        const float t = h > 1 ? (float)(h - 1 - y) / (float)(h - 1) : 0.0f;
        Colour c;
        for (int i = 0; i < 4; i++)
            c.c[i] = colours[0].c[i] + (colours[1].c[i] - colours[0].c[i]) * t;
        return c;
    }
    if (shape == "rounded")
    {
        // Distance of the pixel's centre beyond the corner circle's centre.
        const float cx = std::fmax(0.0f, std::fmax(radius - (x + 0.5f), (x + 0.5f) - (w - radius)));
        const float cy = std::fmax(0.0f, std::fmax(radius - (y + 0.5f), (y + 0.5f) - (h - radius)));
        // With radius 4 and a 16 x 16 sprite, pixel (0, 0) has cx = cy = 3.5, and 24.5 is more
        // than 16, so it is clear. Between the corner columns cx is 0, which keeps the straight
        // edges filled. Radius 0 fills the whole rectangle.
        return cx * cx + cy * cy <= (float)radius * radius ? colours[0] : clear;
    }
    // The frame lies inside the sprite's size, in the second colour. With a border of 0 no pixel
    // meets the test and all of it takes the first colour.
    if (shape == "bordered")
        return x < border || y < border || x >= w - border || y >= h - border ? colours[1] : colours[0];
    if (shape == "icon")
    {
        if (icon == "dot")
        {
            // The largest circle that fits the shorter side, centred on the sprite and measured
            // from pixel centres.
            const float dx = x + 0.5f - w * 0.5f, dy = y + 0.5f - h * 0.5f, r = std::fmin(w, h) * 0.5f;
            return dx * dx + dy * dy <= r * r ? colours[0] : clear;
        }
        if (icon == "lock")
        {
            // A padlock: a body in the lower half, with a keyhole, under a ring-shaped shackle.
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            // Positions are fractions of the sprite's size with v running down, so the padlock
            // stretches with the sprite.
            const bool body = u >= 0.15f && u <= 0.85f && v >= 0.45f && v <= 0.95f;
            const float hu = u - 0.5f, hv = v - 0.65f;
            const bool keyhole = hu * hu + hv * hv <= 0.08f * 0.08f;
            const float su = u - 0.5f, sv = v - 0.45f, ring = std::sqrt(su * su + sv * sv);
            // The ring is centred on the middle of the body's top edge; the limit on v keeps only
            // its upper half, which therefore meets the body without a gap.
            const bool shackle = v <= 0.45f && ring >= 0.17f && ring <= 0.29f;
            return (body && !keyhole) || shackle ? colours[0] : clear;
        }
        // A cross of the two diagonals, about a pixel wide.
        const float u = (x + 0.5f) / w, v = (y + 0.5f) / h, reach = 0.5f / std::fmin(w, h);
        return std::fabs(u - v) <= reach || std::fabs(u + v - 1.0f) <= reach ? colours[0] : clear;
    }
    // Only solid is left here: ReadSprite refuses unknown shapes and hands fonts to ReadFont
    // before any shading.
    return colours[0];
}

bool ReadFont(const YAML::Node& node, const std::string& file, const PackedAtlasSprite& sprite, PackedAtlas& atlas,
              std::vector<PendingSymbol>& pending, std::string& error);
bool DrawLabel(const YAML::Node& label, const std::string& file, const PackedAtlasSprite& sprite, PackedAtlas& atlas, std::string& error);

// A face is a file stem of the font folder, never a path that could leave it.
bool IsFaceStem(const YAML::Node& face)
{
    return face && face.IsScalar() && !face.Scalar().empty() && face.Scalar().find_first_of("/\\") == std::string::npos &&
           face.Scalar().find("..") == std::string::npos;
}

// The face and pixel size of a font sprite or a label, each refused with its own words.
bool ReadFaceAndPixels(const YAML::Node& node, const std::string& file, const std::string& faceRule, const std::string& pixelsRule,
                       std::string& face, int& pixels, std::string& error)
{
    // Errors point at the offending field when it is present and at the whole map when it is
    // missing, so they have a place in the text either way.
    const YAML::Node named = node["face"];
    if (!IsFaceStem(named))
        return Fail(error, file, named ? named : node, faceRule + ", a file stem of " + std::string(kFontFolder));
    face = named.Scalar();
    if (!node["pixels"] || !YAML::convert<int>::decode(node["pixels"], pixels) || pixels < 1 || pixels > kMaxFontPixels)
        return Fail(error, file, node["pixels"] ? node["pixels"] : node, pixelsRule);
    return true;
}

// Reads, places and draws one sprite, then appends it to the atlas. The pen and row height belong
// to PackAtlas and carry the row layout from one call to the next, so the sprites must be read in
// their listed order.
bool ReadSprite(const YAML::Node& node, const std::string& file, PackedAtlas& atlas, int& penX, int& penY, int& rowHeight, int spacing,
                std::vector<PendingSymbol>& pending, std::string& error)
{
    if (!node.IsMap())
        return Fail(error, file, node, "a sprite is a map of name, size and shape");
    PackedAtlasSprite sprite;
    if (!node["name"] || !node["name"].IsScalar() || node["name"].Scalar().empty())
        return Fail(error, file, node, "a sprite has a name");
    sprite.name = node["name"].Scalar();
    if (!ReadPair(node["size"], sprite.width, sprite.height) || sprite.width < 1 || sprite.height < 1)
        return Fail(error, file, node["size"] ? node["size"] : node, "the sprite " + sprite.name + " has a size [w, h] of whole pixels");
    const std::string shape = node["shape"] ? node["shape"].Scalar() : "solid";
    if (shape != "solid" && shape != "gradient" && shape != "rounded" && shape != "bordered" && shape != "icon" && shape != "font")
        return Fail(error, file, node["shape"], "unknown shape " + shape);
    const std::string icon = node["icon"] ? node["icon"].Scalar() : "cross";
    if (icon != "cross" && icon != "dot" && icon != "lock")
        return Fail(error, file, node["icon"], "unknown icon " + icon);
    // Radius and border are checked whenever they are given, even for a shape that does not use
    // them.
    int radius = 0, border = 0;
    if (node["radius"] && (!YAML::convert<int>::decode(node["radius"], radius) || radius < 0))
        return Fail(error, file, node["radius"], "radius is a whole number of pixels");
    // At least one pixel must remain inside: a 10 x 8 sprite may have a border of 3, leaving 4 x
    // 2, but not of 4.
    if (node["border"] &&
        (!YAML::convert<int>::decode(node["border"], border) || border < 0 || 2 * border >= std::min(sprite.width, sprite.height)))
        return Fail(error, file, node["border"], "border is a whole number of pixels that leaves an inside");
    std::vector<Colour> colours;
    if (!ReadColours(node["colors"], file, colours, error))
        return false;
    if (const YAML::Node padding = node["padding"])
    {
        if (!padding.IsSequence() || padding.size() != 4)
            return Fail(error, file, padding, "padding is [left, right, top, bottom]");
        for (int i = 0; i < 4; i++)
            if (!YAML::convert<float>::decode(padding[i], sprite.padding[i]) || sprite.padding[i] < 0)
                return Fail(error, file, padding[i], "paddings are fractions of 0 or more");
    }
    // A sprite with its own position leaves the pen and the row height alone, so the next flowing
    // sprite goes where it would have gone without it.
    if (const YAML::Node at = node["at"])
    {
        if (!ReadPair(at, sprite.x, sprite.y))
            return Fail(error, file, at, "at is [x, y] in whole pixels");
    }
    else
    {
        // In a 64 wide atlas with spacing 1, sprites of 30 x 10, 30 x 20 and 30 x 5 land at (0,
        // 0), (31, 0) and (0, 21): the third would end at 92, so it starts a row below the tallest
        // of the first. At penX 0 a new row would not help, and a sprite that is too wide is left
        // to the bounds check.
        if (penX > 0 && penX + sprite.width > atlas.width)
        {
            penX = 0;
            penY += rowHeight + spacing;
            rowHeight = 0;
        }
        sprite.x = penX;
        sprite.y = penY;
        penX += sprite.width + spacing;
        rowHeight = std::max(rowHeight, sprite.height);
    }
    // This covers flowing and placed sprites alike and must come before any drawing, since the
    // pixel writes below rely on it to stay inside the texture. The sums are made in long, so that
    // a huge position is not wrapped around in int.
    if (sprite.x < 0 || sprite.y < 0 || (long)sprite.x + sprite.width > atlas.width || (long)sprite.y + sprite.height > atlas.height)
        return Fail(error, file, node,
                    "the sprite " + sprite.name + " (" + std::to_string(sprite.width) + " x " + std::to_string(sprite.height) + " at " +
                        std::to_string(sprite.x) + ", " + std::to_string(sprite.y) + ") leaves the " + std::to_string(atlas.width) + " x " +
                        std::to_string(atlas.height) + " texture");
    if (shape == "font")
    {
        if (node["label"])
            return Fail(error, file, node["label"], "the font " + sprite.name + " takes no label");
        // ReadFont draws the rectangle and appends the sprite itself, so nothing below may run for
        // a font.
        return ReadFont(node, file, sprite, atlas, pending, error);
    }
    // Only a bordered sprite has an inner rectangle smaller than itself: 10 x 8 with border 3
    // gives 4 x 2, starting 3 pixels in from the left and top.
    const int inset = shape == "bordered" ? border : 0;
    sprite.innerX = sprite.x + inset;
    sprite.innerY = sprite.y + inset;
    sprite.innerWidth = sprite.width - 2 * inset;
    sprite.innerHeight = sprite.height - 2 * inset;
    for (int y = 0; y < sprite.height; y++)
        for (int x = 0; x < sprite.width; x++)
        {
            const Colour c = Shade(shape, icon, colours, radius, border, x, y, sprite.width, sprite.height);
            // The texture's rows run from the bottom.
            const size_t row = (size_t)(atlas.height - 1 - (sprite.y + y));
            // In a 64 high texture, line y = 3 of a sprite at y = 2 goes to row 64 - 1 - 5 = 58.
            unsigned char* p = &atlas.rgba[(row * atlas.width + sprite.x + x) * 4];
            for (int i = 0; i < 4; i++)
                p[i] = ToByte(c.c[i]);
        }
    // The label is blended with the pixels already there, so the shape has to be drawn first.
    if (const YAML::Node label = node["label"])
        if (!DrawLabel(label, file, sprite, atlas, error))
            return false;
    atlas.sprites.push_back(sprite);
    return true;
}

// The label's text is set on one line with its glyphs' pen metrics and kerning, and the box of
// its ink is centred on the sprite, so that a numeral sits in the middle of its badge whatever
// its side bearings. Each glyph's coverage, times the label's alpha, is laid over the shape.
bool DrawLabel(const YAML::Node& label, const std::string& file, const PackedAtlasSprite& sprite, PackedAtlas& atlas, std::string& error)
{
    if (!label.IsMap())
        return Fail(error, file, label, "a label is { text, face, pixels, color }");
    const YAML::Node text = label["text"];
    if (!text || !text.IsScalar() || text.Scalar().empty())
        return Fail(error, file, text ? text : label, "the label of " + sprite.name + " has a text");
    std::string face;
    int pixels = 0;
    if (!ReadFaceAndPixels(label, file, "a label names its face", "a label's pixels is its font size, 1 to 256 pixels", face, pixels, error))
        return false;
    Colour colour;
    if (label["color"] && !ReadColour(label["color"], file, colour, error))
        return false;
    dynamic_array<uint16_t> units;
    if (!ConvertUTF8ToUTF16String(text.Scalar(), units) || units.empty())
        return Fail(error, file, text, "the label of " + sprite.name + " is not UTF-8 text");
    std::vector<uint32_t> codes;
    // Each distinct unit is rasterised once, in order of first use: "1001" needs two glyphs.
    for (uint16_t unit : units)
        if (std::find(codes.begin(), codes.end(), unit) == codes.end())
            codes.push_back(unit);
    // A scratch sheet with room for every distinct glyph at twice the size.
    RasterisedFont raster;
    std::string reason;
    // At 20 pixels a cell is 42, so a label with two distinct characters gets a sheet of 86 x 44.
    // The sheet is separate from the atlas and is dropped when the label is done.
    const int cell = 2 * pixels + 2;
    if (!RasteriseFontGlyphs(kFontFolder + face + ".ttf", pixels, codes, cell * (int)codes.size() + 2, cell + 2, raster, reason))
        return Fail(error, file, label, reason);
    struct Placed
    {
        const RasterisedGlyph* glyph;
        int left, top;
    };
    std::vector<Placed> placed;
    // The box starts inside out, so that the first glyph with ink sets all four of its sides.
    int pen = 0, minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    uint32_t previous = 0;
    for (uint16_t unit : units)
    {
        const auto glyph =
            std::find_if(raster.glyphs.begin(), raster.glyphs.end(), [&](const RasterisedGlyph& g) { return g.code == unit; });
        if (glyph == raster.glyphs.end())
            return Fail(error, file, text, "the face " + face + " has no glyph for a character of the label " + text.Scalar());
        // Kerning is kept with the later glyph of a pair, keyed by the code before it, so it moves
        // the pen before this glyph is placed.
        for (const auto& [before, pixelsOfKerning] : glyph->kerning)
            if (before == previous)
                pen += pixelsOfKerning;
        // A glyph without ink, such as a space, advances the pen but does not widen the box to be
        // centred.
        if (glyph->width > 0)
        {
            // Placed points into raster.glyphs, so that list must not change until the drawing is
            // finished.
            const Placed at{&*glyph, pen + glyph->offsetX, glyph->offsetY};
            minX = std::min(minX, at.left);
            minY = std::min(minY, at.top);
            maxX = std::max(maxX, at.left + glyph->width);
            maxY = std::max(maxY, at.top + glyph->height);
            placed.push_back(at);
        }
        pen += glyph->advance;
        previous = unit;
    }
    // Without this, a label of blanks would reach the subtraction below with the box still at its
    // extreme starting values, and that would overflow.
    if (placed.empty())
        return Fail(error, file, text, "the label of " + sprite.name + " draws nothing");
    const int inkWidth = maxX - minX, inkHeight = maxY - minY;
    // The ink box has to fit because the drawing loop does not clip; together with the sprite's
    // own bounds check this keeps the writes inside the texture.
    if (inkWidth > sprite.width || inkHeight > sprite.height)
        return Fail(error, file, label,
                    "the label " + text.Scalar() + " (" + std::to_string(inkWidth) + " x " + std::to_string(inkHeight) +
                        " pixels) does not fit the sprite " + sprite.name + " (" + std::to_string(sprite.width) + " x " +
                        std::to_string(sprite.height) + ")");
    // For ink 9 wide starting at minX = 2 on a sprite 20 wide, the shift is 5 - 2 = 3: the ink
    // begins at 5, with 5 pixels free on the left and 6 on the right.
    const int shiftX = (sprite.width - inkWidth) / 2 - minX, shiftY = (sprite.height - inkHeight) / 2 - minY;
    for (const Placed& at : placed)
        for (int y = 0; y < at.glyph->height; y++)
            for (int x = 0; x < at.glyph->width; x++)
            {
                const float a = colour.c[3] * raster.coverage[(size_t)(at.glyph->y + y) * raster.width + at.glyph->x + x] / 255.0f;
                // Skipping empty pixels also keeps alpha above zero for the division below, even
                // where the shape underneath is clear.
                if (a <= 0)
                    continue;
                const int sx = at.left + shiftX + x, sy = at.top + shiftY + y;
                const size_t row = (size_t)(atlas.height - 1 - (sprite.y + sy));
                unsigned char* p = &atlas.rgba[(row * atlas.width + sprite.x + sx) * 4];
                // Alpha over, on straight (not premultiplied) colours.
                const float below = p[3] / 255.0f * (1 - a), alpha = a + below;
                for (int i = 0; i < 3; i++)
                    p[i] = ToByte((colour.c[i] * a + p[i] / 255.0f * below) / alpha);
                p[3] = ToByte(alpha);
            }
    return true;
}

// The glyphs are rasterised into the sprite's rectangle; the font keeps their metrics.
bool ReadFont(const YAML::Node& node, const std::string& file, const PackedAtlasSprite& sprite, PackedAtlas& atlas,
              std::vector<PendingSymbol>& pending, std::string& error)
{
    std::string face;
    int pixels = 0;
    if (!ReadFaceAndPixels(node, file, "a font sprite names its face", "pixels is the font size, 1 to 256 pixels", face, pixels, error))
        return false;
    std::vector<uint32_t> codes;
    const YAML::Node characters = node["characters"];
    if (!characters || !characters.IsSequence())
        return Fail(error, file, characters ? characters : node, "characters is a list of [first, last] character codes");
    for (const YAML::Node& range : characters)
    {
        int first = 0, last = 0;
        // Both ends are included, so [48, 57] adds ten codes, and a range of one character repeats
        // its code. The upper limit keeps each code within 16 bits.
        if (!ReadPair(range, first, last) || first < 32 || last < first || last > 0xFFFF)
            return Fail(error, file, range, "a character range is [first, last], codes from 32 to 65535");
        for (int c = first; c <= last; c++)
            codes.push_back((uint32_t)c);
    }
    RasterisedFont raster;
    std::string reason;
    // The sheet has exactly the sprite's size, so its coverage can be copied pixel for pixel with
    // the sprite's width as the row length. Glyphs that cannot be rasterised into it fail with the
    // reason given.
    if (!RasteriseFontGlyphs(kFontFolder + face + ".ttf", pixels, codes, sprite.width, sprite.height, raster, reason))
        return Fail(error, file, node, reason);
    // Some glyphs may be blank, as a space is, but a font in which none has ink is refused. This
    // has to run before the glyphs are moved into the font.
    const bool drawn = std::any_of(raster.glyphs.begin(), raster.glyphs.end(), [](const RasterisedGlyph& g) { return g.width > 0; });
    if (!drawn)
        return Fail(error, file, characters, "the font " + sprite.name + " has no glyphs");
    for (int y = 0; y < sprite.height; y++)
        for (int x = 0; x < sprite.width; x++)
        {
            const size_t row = (size_t)(atlas.height - 1 - (sprite.y + y));
            unsigned char* p = &atlas.rgba[(row * atlas.width + sprite.x + x) * 4];
            // The whole rectangle is overwritten with white, the coverage going into alpha, so the
            // colours given for a font sprite do not show.
            p[0] = p[1] = p[2] = 255;
            p[3] = raster.coverage[(size_t)y * sprite.width + x];
        }
    PackedFont font;
    font.name = sprite.name;
    font.lineHeight = raster.lineHeight;
    font.baseline = raster.baseline;
    font.width = sprite.width;
    font.height = sprite.height;
    font.glyphs = std::move(raster.glyphs);
    if (const YAML::Node symbols = node["symbols"])
    {
        if (!symbols.IsSequence())
            return Fail(error, file, symbols, "symbols is a list of { sequence, sprite }");
        for (const YAML::Node& symbol : symbols)
        {
            if (!symbol.IsMap() || !symbol["sequence"] || !symbol["sequence"].IsScalar() || symbol["sequence"].Scalar().empty() ||
                !symbol["sprite"] || !symbol["sprite"].IsScalar())
                return Fail(error, file, symbol, "a symbol is { sequence: text, sprite: name }");
            // The font's index is the current size because the font is appended only after this
            // loop. The sprite is kept by name, since it may be listed later in the atlas.
            pending.push_back({atlas.fonts.size(), symbol["sequence"].Scalar(), symbol["sprite"].Scalar(), symbol["sprite"]});
        }
    }
    atlas.fonts.push_back(std::move(font));
    // ReadSprite leaves for fonts before it sets the inner rectangle, so the copy gets one
    // covering the whole sprite. It shares the font's name, which is how ResolveSymbols finds the
    // font's image.
    PackedAtlasSprite whole = sprite;
    whole.innerX = sprite.x;
    whole.innerY = sprite.y;
    whole.innerWidth = sprite.width;
    whole.innerHeight = sprite.height;
    atlas.sprites.push_back(whole);
    return true;
}

// A symbol's picture is another sprite of the atlas, placed relative to its font's image.
bool ResolveSymbols(const std::vector<PendingSymbol>& pending, const std::string& file, PackedAtlas& atlas, std::string& error)
{
    for (const PendingSymbol& symbol : pending)
    {
        PackedFont& font = atlas.fonts[symbol.font];
        const auto named = [&](const std::string& name) {
            return std::find_if(atlas.sprites.begin(), atlas.sprites.end(), [&](const PackedAtlasSprite& s) { return s.name == name; });
        };
        // With two sprites of one name the first listed is taken.
        const auto picture = named(symbol.sprite);
        if (picture == atlas.sprites.end())
            return Fail(error, file, symbol.at,
                        "the atlas " + atlas.name + " has no sprite " + symbol.sprite + " for the symbol " + symbol.sequence);
        // No check for a missing image is needed, because ReadFont appends a sprite under the
        // font's name along with each font.
        const auto image = named(font.name);
        PackedFontSymbol made;
        made.sequence = symbol.sequence;
        // Offsets run from the image's top-left with y down and may be negative: an image at (0,
        // 40) and a picture at (10, 0) give (10, -40).
        made.x = picture->x - image->x;
        made.y = picture->y - image->y;
        made.width = picture->width;
        made.height = picture->height;
        font.symbols.push_back(made);
    }
    return true;
}
}

// On failure the error names the place and the reason, and the atlas may already hold some drawn
// sprites, so it is usable only after true.
bool PackAtlas(const YAML::Node& description, const std::string& file, PackedAtlas& atlas, std::string& error)
{
    if (!description.IsMap())
        return Fail(error, file, description, "a TextureAtlas expects its fields as a map");
    if (!description["m_Name"] || description["m_Name"].Scalar().empty())
        return Fail(error, file, description, "a TextureAtlas has an m_Name");
    atlas.name = description["m_Name"].Scalar();
    if (!ReadPair(description["size"], atlas.width, atlas.height) || atlas.width < 1 || atlas.height < 1 || atlas.width > kMaxAtlasSide ||
        atlas.height > kMaxAtlasSide)
        return Fail(error, file, description["size"] ? description["size"] : description, "size is [W, H], each 1 to 2048 pixels");
    if (!description["shader"] || !description["shader"].IsScalar())
        return Fail(error, file, description, "a TextureAtlas names its material's shader");
    atlas.shader = description["shader"].Scalar();
    // The gap goes between the sprites of a row and between rows, not along the texture's edges.
    int spacing = 1;
    if (description["spacing"] && (!YAML::convert<int>::decode(description["spacing"], spacing) || spacing < 0))
        return Fail(error, file, description["spacing"], "spacing is a whole number of pixels");
    const YAML::Node sprites = description["sprites"];
    if (!sprites || !sprites.IsSequence() || sprites.size() == 0)
        return Fail(error, file, description, "a TextureAtlas lists its sprites");
    // Pixels no sprite covers stay transparent black. The buffer needs its full size before the
    // first sprite is drawn; at the largest allowed size it takes 16 MiB.
    atlas.rgba.assign((size_t)atlas.width * atlas.height * 4, 0);
    int penX = 0, penY = 0, rowHeight = 0;
    std::vector<PendingSymbol> pending;
    for (const YAML::Node& sprite : sprites)
        if (!ReadSprite(sprite, file, atlas, penX, penY, rowHeight, spacing, pending, error))
            return false;
    // Symbols wait until every sprite has been read, so a font may use pictures listed after it.
    return ResolveSymbols(pending, file, atlas, error);
}
