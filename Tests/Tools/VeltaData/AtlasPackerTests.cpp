// The atlas packer: sprites in rows from the top-left with their spacing, their pixels in the
// texture's bottom-up rows, inner rectangles and paddings, and sprites that leave the texture.
#include <gtest/gtest.h>
#include <algorithm>
#include <yaml-cpp/yaml.h>
#include <string>
#include <vector>
#include "Tests/TestSupport/HexBytes.h"
#include "Tools/VeltaData/AtlasPacker.h"

namespace
{
std::vector<unsigned char> Row(const PackedAtlas& atlas, int rowFromTop)
{
    // The pixels are stored bottom row first with 4 bytes each, so the row is flipped. In a
    // texture of 4 x 6 the top row starts at (6 - 1 - 0) * 4 * 4 = 80 of 96 bytes. rowFromTop must
    // lie from 0 to height - 1, as nothing here checks it.
    const size_t start = (size_t)(atlas.height - 1 - rowFromTop) * atlas.width * 4;
    return std::vector<unsigned char>(atlas.rgba.begin() + start, atlas.rgba.begin() + start + atlas.width * 4);
}
}

// A 4 x 6 texture: Red and Fade share the first row, the 3 x 3 Frame starts the second.
TEST(AtlasPacker, SpritesGoInRowsWithTheirPixelsRectanglesAndPaddings)
{
    // The layout works out to exact fits: Red takes x 0 to 1, spacing x 2 and Fade x 3, the last
    // column. Frame needs y 3 to 5, the last three rows of 6.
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
    // 0.5 and 0.25 are exact in binary, so plain equality is enough. Only the two non-zero entries
    // are looked at, in the order the text lists them.
    EXPECT_EQ(0.5f, red.padding[0]);
    EXPECT_EQ(0.25f, red.padding[3]);
    // Fade after Red and one pixel of spacing; Frame does not fit beside it: the next row starts
    // below the tallest (2) plus spacing.
    EXPECT_EQ(3, atlas.sprites[1].x);
    EXPECT_EQ(0, atlas.sprites[1].y);
    const PackedAtlasSprite& frame = atlas.sprites[2];
    EXPECT_EQ(0, frame.x);
    EXPECT_EQ(3, frame.y);
    // A border of 1 moves the inner rectangle in by one pixel on each side: from 0, 3 to 1, 4,
    // leaving 3 - 2 = 1 pixel each way.
    EXPECT_EQ(1, frame.innerX);
    EXPECT_EQ(4, frame.innerY);
    EXPECT_EQ(1, frame.innerWidth);
    EXPECT_EQ(1, frame.innerHeight);
    // Two red pixels, the spacing, then Fade's upper pixel. That one is white, the gradient's
    // second colour, so the gradient runs from its first colour at the bottom to its second at the
    // top.
    EXPECT_EQ(Hex("ff0000ff ff0000ff 00000000 ffffffff"), Row(atlas, 0));
    // Fade's lower pixel is its first colour, fully transparent, and so looks just like the empty
    // space beside it. The row after this is the spacing between the sprite rows.
    EXPECT_EQ(Hex("00000000 00000000 00000000 00000000"), Row(atlas, 1));
    EXPECT_EQ(Hex("00000000 00000000 00000000 00000000"), Row(atlas, 2));
    // A bordered shape draws its ring in the second colour, blue, and its middle in the first,
    // green. The fourth column belongs to no sprite and stays transparent.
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
    // With radius 2 the corner pixel's centre lies about 2.12 pixels from the middle of the arc,
    // outside it, and its neighbour's about 1.58, inside. So only the corner itself is cut, and
    // the next row is full.
    EXPECT_EQ(Hex("00000000 ffffffff ffffffff 00000000"), Row(atlas, 0));
    EXPECT_EQ(Hex("ffffffff ffffffff ffffffff ffffffff"), Row(atlas, 1));
    // The same atlas is packed into again without being reset. The check below holds only if the
    // second call replaces the pixels, since the rounded sprite left these corners transparent.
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
    // The symbol names Dot, which is listed after the font, so a symbol must be able to refer to a
    // sprite further down. The exact metrics checked below depend on the installed DejaVu Sans and
    // on the rasteriser; another version of either may shift them.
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
    // One glyph for each code of the two ranges, in their order: 32, then 65 and 66.
    ASSERT_EQ(3u, font.glyphs.size());
    const RasterisedGlyph& space = font.glyphs[0];
    EXPECT_EQ(32u, space.code);
    // A space draws nothing but still moves the pen, so its width is 0 while its advance is not.
    EXPECT_EQ(0, space.width);
    EXPECT_EQ(5, space.advance);
    const RasterisedGlyph& a = font.glyphs[1];
    EXPECT_EQ(65u, a.code);
    // The capital stands on the baseline: its top lies 12 pixels above it, 3 below the line's top.
    EXPECT_EQ(3, a.offsetY);
    EXPECT_EQ(12, a.height);
    EXPECT_EQ(11, a.advance);
    // Glyphs start one pixel in from the sprite's edges and keep one pixel between them, as the
    // check on the next glyph's x shows.
    EXPECT_EQ(1, a.x);
    EXPECT_EQ(1, a.y);
    EXPECT_EQ(a.x + a.width + 1, font.glyphs[2].x);
    // Inside the glyph's rectangle there is coverage, around it none; every texel is white.
    int covered = 0, outside = 0;
    // The font sprite lies at 0, 0 and is as wide as the atlas, so its own coordinates, the
    // glyphs' and the atlas's are the same, and these 24 rows are exactly its area.
    for (int y = 0; y < 24; y++)
    {
        const std::vector<unsigned char> row = Row(atlas, y);
        for (int x = 0; x < 64; x++)
        {
            // Uncovered texels are white too, with only their alpha at 0, so the colour is checked
            // everywhere and not just on the glyphs.
            EXPECT_EQ(0xffffffu, (unsigned)(row[x * 4] << 16 | row[x * 4 + 1] << 8 | row[x * 4 + 2]));
            const bool inA = x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
            // Pixels in the second letter's rectangle go into neither count below. Those in the
            // first letter's add to covered, and whatever has alpha beyond both rectangles adds to
            // outside, which must stay 0.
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
    // The font counts as an ordinary sprite besides its entry in fonts. It has no border, so its
    // inner width is the full 64.
    ASSERT_EQ(2u, atlas.sprites.size());
    EXPECT_EQ(64, atlas.sprites[0].innerWidth);
}

TEST(AtlasPacker, AFontWithoutGlyphsNoSizeOrAMissingSymbolSpriteEndsWithFileAndLine)
{
    const std::string head = "m_Name: A\nsize: [64, 64]\nshader: S\nsprites:\n";
    // The face with slashes is refused with the message about naming a face, not with one about
    // reading a font file. The range from 65 to 90 is valid but its letters do not fit 8 x 8; the
    // same range reversed is refused as a range.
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

namespace
{
// Two solid blue 40 x 32 sprites side by side; the second (at 42, 0) may carry a label.
PackedAtlas PackLabelled(const std::string& label)
{
    // The first sprite ends at 40 and the spacing is 2, so the second covers x 42 to 81 of the 96
    // columns and y 0 to 31 of the 40 rows. Without a label the key is left out altogether.
    const std::string text = "m_Name: L\nsize: [96, 40]\nshader: S\nspacing: 2\nsprites:\n"
                             "  - { name: Plain, size: [40, 32], colors: [[0, 0, 1, 1]] }\n"
                             "  - { name: Badge, size: [40, 32], colors: [[0, 0, 1, 1]]" +
                             (label.empty() ? std::string() : ", label: " + label) + " }\n";
    PackedAtlas atlas;
    std::string error;
    EXPECT_TRUE(PackAtlas(YAML::Load(text), "a.yaml", atlas, error)) << error;
    return atlas;
}
}

// A label is drawn over its sprite's shape only: the pixels it changes lie on the second sprite,
// their box centred on it, fully covered ones in the label's colour, partly covered ones between
// it and the shape's blue; the first sprite and the rest of the shape stay as they were.
TEST(AtlasPacker, ALabelIsDrawnCentredOverItsShape)
{
    // Both atlases differ only in the label, so any pixel that differs between them was changed by
    // it.
    const PackedAtlas plain = PackLabelled("");
    const PackedAtlas labelled = PackLabelled("{ text: \"GO\", face: DejaVuSans-Bold, pixels: 20, color: [1, 0.5, 0, 1] }");
    ASSERT_EQ(plain.rgba.size(), labelled.rgba.size());
    ASSERT_EQ(2u, labelled.sprites.size());
    // The starting values lie outside the 96 x 40 atlas, so the first changed pixel sets all four
    // bounds. If nothing changed, the counts checked after the loop would still be 0 and fail.
    int minX = 1000, minY = 1000, maxX = -1, maxY = -1, full = 0, partial = 0;
    for (int y = 0; y < plain.height; y++)
    {
        const std::vector<unsigned char> before = Row(plain, y), after = Row(labelled, y);
        for (int x = 0; x < plain.width; x++)
        {
            const unsigned char* b = &before[x * 4];
            const unsigned char* a = &after[x * 4];
            if (std::equal(a, a + 4, b))
                continue;
            ASSERT_TRUE(x >= 42 && x < 82 && y < 32) << x << ", " << y;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            // Over opaque blue: red is the coverage, green half of it, blue what shows through.
            EXPECT_EQ(255, a[3]);
            // With coverage c the mix of orange (1, 0.5, 0) over blue (0, 0, 1) has red 255c,
            // green 127.5c and blue 255(1 - c): a coverage of 0.4 gives 102, 51 and 153. The
            // tolerance of 1 is for rounding.
            EXPECT_NEAR(a[0] / 2.0, a[1], 1.0);
            EXPECT_NEAR(255 - a[0], a[2], 1.0);
            if (a[0] == 255)
            {
                full++;
                // Full coverage leaves no blue, and the green of 0.5 becomes 127.5, rounded up to
                // 128, which is 80 in hex.
                EXPECT_EQ(Hex("ff8000ff"), std::vector<unsigned char>(a, a + 4));
            }
            else
                partial++;
        }
    }
    // Two bold capitals at 20 pixels: about 15 pixels tall and 28 wide together.
    EXPECT_GT(full, 60);
    EXPECT_GT(partial, 10);
    EXPECT_NEAR(14, maxY - minY + 1, 2);
    EXPECT_NEAR(28, maxX - minX + 1, 4);
    // The last pixel reaches to maxX + 1, hence the added 1: a box from 48 to 75 has its middle at
    // (48 + 75 + 1) / 2 = 62, which is the sprite's left edge 42 plus half its width. The same
    // holds for rows, with 32 / 2 = 16.
    EXPECT_NEAR(42 + 20.0, (minX + maxX + 1) / 2.0, 1.0);
    EXPECT_NEAR(16.0, (minY + maxY + 1) / 2.0, 1.0);
}

// A half-transparent label over a transparent shape keeps its own colour and half its coverage.
TEST(AtlasPacker, ALabelOverTransparencyKeepsItsColour)
{
    PackedAtlas atlas;
    std::string error;
    ASSERT_TRUE(PackAtlas(YAML::Load("{m_Name: T, size: [24, 24], shader: S, sprites: [{name: Clear, size: [24, 24], colors: [[0, 0, 0, 0]],"
                                     " label: {text: \"I\", face: DejaVuSans, pixels: 16, color: [0, 1, 0, 0.5]}}]}"),
                          "a.yaml", atlas, error))
        << error;
    int drawn = 0;
    for (int y = 0; y < 24; y++)
    {
        const std::vector<unsigned char> row = Row(atlas, y);
        for (int x = 0; x < 24; x++)
            if (row[x * 4 + 3] != 0)
            {
                drawn++;
                // Red, green and blue only. A plain mix with the transparent black below would
                // darken partly covered pixels, so they must come out as pure green with the
                // coverage in alpha alone.
                EXPECT_EQ(Hex("00ff00"), std::vector<unsigned char>(&row[x * 4], &row[x * 4 + 3]));
                // The label's alpha of 0.5 is 127.5 of 255, so even a fully covered pixel may
                // reach 128 at most.
                EXPECT_LE(row[x * 4 + 3], 128);
            }
    }
    // The checks above run only on pixels with alpha, so without this a label that drew nothing
    // would pass.
    EXPECT_GT(drawn, 10);
}

TEST(AtlasPacker, AWrongLabelEndsWithFileAndLine)
{
    const std::string head = "m_Name: A\nsize: [64, 64]\nshader: S\nsprites:\n  - { name: B, size: [32, 32], label: ";
    // Blank text is told apart from missing text: two spaces are a text but draw nothing.
    // NoSuchFace is well formed as a name and fails only when the font is read, while
    // ../DejaVuSans is refused as a name. The sizes 0 and 257 lie just outside the range, and the
    // last two labels with a text are each too large in one direction only: 64 wide and 40 tall
    // against 32.
    const struct
    {
        std::string label;
        const char* expected;
    } cases[] = {
        {"{ face: DejaVuSans, pixels: 16 } }\n", "a.yaml:5: the label of B has a text"},
        {"{ text: \"\", face: DejaVuSans, pixels: 16 } }\n", "a.yaml:5: the label of B has a text"},
        {"{ text: \"  \", face: DejaVuSans, pixels: 16 } }\n", "a.yaml:5: the label of B draws nothing"},
        {"{ text: \"3\", pixels: 16 } }\n", "a.yaml:5: a label names its face, a file stem of /usr/share/fonts/truetype/dejavu/"},
        {"{ text: \"3\", face: ../DejaVuSans, pixels: 16 } }\n",
         "a.yaml:5: a label names its face, a file stem of /usr/share/fonts/truetype/dejavu/"},
        {"{ text: \"3\", face: NoSuchFace, pixels: 16 } }\n",
         "a.yaml:5: could not read the font /usr/share/fonts/truetype/dejavu/NoSuchFace.ttf at 16 pixels"},
        {"{ text: \"3\", face: DejaVuSans } }\n", "a.yaml:5: a label's pixels is its font size, 1 to 256 pixels"},
        {"{ text: \"3\", face: DejaVuSans, pixels: 0 } }\n", "a.yaml:5: a label's pixels is its font size, 1 to 256 pixels"},
        {"{ text: \"3\", face: DejaVuSans, pixels: 257 } }\n", "a.yaml:5: a label's pixels is its font size, 1 to 256 pixels"},
        {"{ text: \"3\", face: DejaVuSans, pixels: 16, color: [1, 2, 1] } }\n", "a.yaml:5: colour channels are numbers from 0 to 1"},
        {"{ text: \"\xe4\xb8\xad\", face: DejaVuSans, pixels: 16 } }\n",
         "a.yaml:5: the face DejaVuSans has no glyph for a character of the label \xe4\xb8\xad"},
        {"{ text: \"WWWW\", face: DejaVuSans, pixels: 16 } }\n", "a.yaml:5: the label WWWW (64 x 12 pixels) does not fit the sprite B (32 x 32)"},
        {"{ text: \"|\", face: DejaVuSans, pixels: 40 } }\n", "a.yaml:5: the label | (4 x 40 pixels) does not fit the sprite B (32 x 32)"},
        {"3 }\n", "a.yaml:5: a label is { text, face, pixels, color }"},
    };
    for (const auto& c : cases)
    {
        PackedAtlas atlas;
        std::string error;
        EXPECT_FALSE(PackAtlas(YAML::Load(head + c.label), "a.yaml", atlas, error)) << c.label;
        EXPECT_EQ(c.expected, error);
    }
    PackedAtlas atlas;
    std::string error;
    EXPECT_FALSE(PackAtlas(YAML::Load("{m_Name: A, size: [64, 64], shader: S, sprites: [{name: F, shape: font, size: [32, 32], face: DejaVuSans,"
                                      " pixels: 16, characters: [[65, 65]], label: {text: A}}]}"),
                           "a.yaml", atlas, error));
    EXPECT_EQ("a.yaml:1: the font F takes no label", error);
}
