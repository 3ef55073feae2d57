// The atlas packer: sprites in rows from the top-left with their spacing, their pixels in the
// texture's bottom-up rows, inner rectangles and paddings, and sprites that leave the texture.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include <string>
#include <vector>
#include "Tests/TestSupport/HexBytes.h"
#include "Tools/VeltaData/AtlasPacker.h"

namespace
{
std::vector<unsigned char> Row(const PackedAtlas& atlas, int rowFromTop)
{
    const size_t start = (size_t)(atlas.height - 1 - rowFromTop) * atlas.width * 4;
    return std::vector<unsigned char>(atlas.rgba.begin() + start, atlas.rgba.begin() + start + atlas.width * 4);
}
}

// A 4 x 6 texture: Red and Fade share the first row, the 3 x 3 Frame starts the second.
TEST(AtlasPacker, SpritesGoInRowsWithTheirPixelsRectanglesAndPaddings)
{
    const YAML::Node text = YAML::Load(R"(
m_Name: Tiny
size: [4, 6]
shader: Toolkit/Unlit Transparent Colored
spacing: 1
sprites:
  - { name: Red, size: [2, 1], colors: [[1, 0, 0, 1]], padding: [0.5, 0, 0, 0.25] }
  - { name: Fade, shape: gradient, size: [1, 2], colors: [[0, 0, 0, 0], [1, 1, 1, 1]] }
  - { name: Frame, shape: bordered, size: [3, 3], border: 1, colors: [[0, 1, 0, 1], [0, 0, 1, 1]] }
)");
    PackedAtlas atlas;
    std::string error;
    ASSERT_TRUE(PackAtlas(text, "a.yaml", atlas, error)) << error;
    ASSERT_EQ(3u, atlas.sprites.size());
    const PackedAtlasSprite& red = atlas.sprites[0];
    EXPECT_EQ(0, red.x);
    EXPECT_EQ(0, red.y);
    EXPECT_EQ(0.5f, red.padding[0]);
    EXPECT_EQ(0.25f, red.padding[3]);
    // Fade after Red and one pixel of spacing; Frame does not fit beside it: the next row starts
    // below the tallest (2) plus spacing.
    EXPECT_EQ(3, atlas.sprites[1].x);
    EXPECT_EQ(0, atlas.sprites[1].y);
    const PackedAtlasSprite& frame = atlas.sprites[2];
    EXPECT_EQ(0, frame.x);
    EXPECT_EQ(3, frame.y);
    EXPECT_EQ(1, frame.innerX);
    EXPECT_EQ(4, frame.innerY);
    EXPECT_EQ(1, frame.innerWidth);
    EXPECT_EQ(1, frame.innerHeight);
    EXPECT_EQ(Hex("ff0000ff ff0000ff 00000000 ffffffff"), Row(atlas, 0));
    EXPECT_EQ(Hex("00000000 00000000 00000000 00000000"), Row(atlas, 1));
    EXPECT_EQ(Hex("00000000 00000000 00000000 00000000"), Row(atlas, 2));
    EXPECT_EQ(Hex("0000ffff 0000ffff 0000ffff 00000000"), Row(atlas, 3));
    EXPECT_EQ(Hex("0000ffff 00ff00ff 0000ffff 00000000"), Row(atlas, 4));
    EXPECT_EQ(Hex("0000ffff 0000ffff 0000ffff 00000000"), Row(atlas, 5));
}

TEST(AtlasPacker, RoundedCornersAndIconsLeaveTransparency)
{
    PackedAtlas atlas;
    std::string error;
    ASSERT_TRUE(
        PackAtlas(YAML::Load("{m_Name: R, size: [4, 4], shader: S, sprites: [{name: Round, shape: rounded, size: [4, 4], radius: 2}]}"),
                  "a.yaml", atlas, error))
        << error;
    EXPECT_EQ(Hex("00000000 ffffffff ffffffff 00000000"), Row(atlas, 0));
    EXPECT_EQ(Hex("ffffffff ffffffff ffffffff ffffffff"), Row(atlas, 1));
    ASSERT_TRUE(PackAtlas(YAML::Load("{m_Name: I, size: [4, 4], shader: S, sprites: [{name: X, shape: icon, icon: cross, size: [4, 4]}]}"),
                          "a.yaml", atlas, error))
        << error;
    EXPECT_EQ(Hex("ffffffff 00000000 00000000 ffffffff"), Row(atlas, 0));
}

TEST(AtlasPacker, ASpriteLeavingItsTextureEndsWithFileAndLine)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"m_Name: A\nsize: [8, 8]\nshader: S\nsprites:\n  - { name: Big, size: [9, 2] }\n",
         "a.yaml:5: the sprite Big (9 x 2 at 0, 0) leaves the 8 x 8 texture"},
        {"m_Name: A\nsize: [8, 8]\nshader: S\nsprites:\n  - { name: Off, size: [2, 2], at: [7, 0] }\n",
         "a.yaml:5: the sprite Off (2 x 2 at 7, 0) leaves the 8 x 8 texture"},
        {"m_Name: A\nsize: [8, 8]\nshader: S\nsprites:\n  - { name: Low, size: [8, 5] }\n  - { name: Lower, size: [8, 3] }\n",
         "a.yaml:6: the sprite Lower (8 x 3 at 0, 6) leaves the 8 x 8 texture"},
        {"m_Name: A\nsize: [8, 8]\nshader: S\nsprites:\n  - { name: Odd, size: [2, 2], shape: star }\n", "a.yaml:5: unknown shape star"},
        {"m_Name: A\nsize: [0, 8]\nshader: S\nsprites: []\n", "a.yaml:2: size is [W, H], each 1 to 2048 pixels"},
    };
    for (const auto& c : cases)
    {
        PackedAtlas atlas;
        std::string error;
        EXPECT_FALSE(PackAtlas(YAML::Load(c.text), "a.yaml", atlas, error)) << c.text;
        EXPECT_EQ(c.expected, error);
    }
}

// A font sprite: three characters of DejaVu Sans at 16 pixels (line 19, ascender 15) rasterised
// into the sprite's rectangle, white with coverage as alpha, and a symbol cut from the dot
// sprite packed after it.
TEST(AtlasPacker, AFontSpriteHoldsItsGlyphsMetricsAndSymbols)
{
    const YAML::Node text = YAML::Load(R"yaml(
m_Name: Letters
size: [64, 48]
shader: S
spacing: 2
sprites:
  - { name: Font, shape: font, size: [64, 24], face: DejaVuSans, pixels: 16, characters: [[32, 32], [65, 66]],
      symbols: [{ sequence: ":)", sprite: Dot }] }
  - { name: Dot, shape: icon, icon: dot, size: [8, 8] }
)yaml");
    PackedAtlas atlas;
    std::string error;
    ASSERT_TRUE(PackAtlas(text, "a.yaml", atlas, error)) << error;
    ASSERT_EQ(1u, atlas.fonts.size());
    const PackedFont& font = atlas.fonts[0];
    EXPECT_EQ("Font", font.name);
    EXPECT_EQ(19, font.lineHeight);
    EXPECT_EQ(15, font.baseline);
    EXPECT_EQ(64, font.width);
    EXPECT_EQ(24, font.height);
    ASSERT_EQ(3u, font.glyphs.size());
    const RasterisedGlyph& space = font.glyphs[0];
    EXPECT_EQ(32u, space.code);
    EXPECT_EQ(0, space.width);
    EXPECT_EQ(5, space.advance);
    const RasterisedGlyph& a = font.glyphs[1];
    EXPECT_EQ(65u, a.code);
    // The capital stands on the baseline: its top lies 12 pixels above it, 3 below the line's top.
    EXPECT_EQ(3, a.offsetY);
    EXPECT_EQ(12, a.height);
    EXPECT_EQ(11, a.advance);
    EXPECT_EQ(1, a.x);
    EXPECT_EQ(1, a.y);
    EXPECT_EQ(a.x + a.width + 1, font.glyphs[2].x);
    // Inside the glyph's rectangle there is coverage, around it none; every texel is white.
    int covered = 0, outside = 0;
    for (int y = 0; y < 24; y++)
    {
        const std::vector<unsigned char> row = Row(atlas, y);
        for (int x = 0; x < 64; x++)
        {
            EXPECT_EQ(0xffffffu, (unsigned)(row[x * 4] << 16 | row[x * 4 + 1] << 8 | row[x * 4 + 2]));
            const bool inA = x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
            const bool inB = x >= font.glyphs[2].x && x < font.glyphs[2].x + font.glyphs[2].width && y >= font.glyphs[2].y &&
                             y < font.glyphs[2].y + font.glyphs[2].height;
            (inA ? covered : outside) += (inA || !inB) && row[x * 4 + 3] != 0;
        }
    }
    EXPECT_GT(covered, 20);
    EXPECT_EQ(0, outside);
    // The dot follows the font sprite's row: 2 pixels of spacing below it, at the left edge.
    ASSERT_EQ(1u, font.symbols.size());
    EXPECT_EQ(":)", font.symbols[0].sequence);
    EXPECT_EQ(0, font.symbols[0].x);
    EXPECT_EQ(26, font.symbols[0].y);
    EXPECT_EQ(8, font.symbols[0].width);
    EXPECT_EQ(8, font.symbols[0].height);
    ASSERT_EQ(2u, atlas.sprites.size());
    EXPECT_EQ(64, atlas.sprites[0].innerWidth);
}

TEST(AtlasPacker, AFontWithoutGlyphsNoSizeOrAMissingSymbolSpriteEndsWithFileAndLine)
{
    const std::string head = "m_Name: A\nsize: [64, 64]\nshader: S\nsprites:\n";
    const struct
    {
        std::string text;
        const char* expected;
    } cases[] = {
        {head + "  - { name: F, shape: font, size: [32, 32], face: DejaVuSans, pixels: 16,\n      characters: [[20013, 20013]] }\n",
         "a.yaml:6: the font F has no glyphs"},
        {head + "  - { name: F, shape: font, size: [0, 32], face: DejaVuSans, pixels: 16, characters: [[65, 65]] }\n",
         "a.yaml:5: the sprite F has a size [w, h] of whole pixels"},
        {head + "  - { name: F, shape: font, size: [32, 32], face: DejaVuSans, pixels: 16, characters: [[65, 65]],\n"
                "      symbols: [{ sequence: \":)\", sprite: Nowhere }] }\n",
         "a.yaml:6: the atlas A has no sprite Nowhere for the symbol :)"},
        {head + "  - { name: F, shape: font, size: [32, 32], face: ../../etc/passwd, pixels: 16, characters: [[65, 65]] }\n",
         "a.yaml:5: a font sprite names its face, a file stem of /usr/share/fonts/truetype/dejavu/"},
        {head + "  - { name: F, shape: font, size: [8, 8], face: DejaVuSans, pixels: 16, characters: [[65, 90]] }\n",
         "a.yaml:5: the glyphs of /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf at 16 pixels do not fit 8 x 8 pixels"},
        {head + "  - { name: F, shape: font, size: [8, 8], face: DejaVuSans, pixels: 16, characters: [[90, 65]] }\n",
         "a.yaml:5: a character range is [first, last], codes from 32 to 65535"},
    };
    for (const auto& c : cases)
    {
        PackedAtlas atlas;
        std::string error;
        EXPECT_FALSE(PackAtlas(YAML::Load(c.text), "a.yaml", atlas, error)) << c.text;
        EXPECT_EQ(c.expected, error);
    }
}
