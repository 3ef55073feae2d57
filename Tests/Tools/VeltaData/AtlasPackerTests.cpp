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
