// The generated textures' texels and the default texture IDs.
#include <gtest/gtest.h>
#include <vector>

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Math/Random.h"

namespace
{

// Texel functions are run on plain memory, without a device or texture objects, and their bytes
// are compared with values worked out by hand. Most go through this helper, which lets
// FillBuiltinTexels call the function for the whole image; the dither function is called directly,
// one layer at a time. The rotation texels draw from a shared generator and the default IDs live
// in a global table, so those tests set their starting state or restore it.
std::vector<uint8_t> Fill(int width, int height, int bytesPerPixel, BuiltinTexelFunction fill)
{
    // 0xEE is none of the expected values below, so a byte the fill missed shows up as a mismatch.
    std::vector<uint8_t> data(width * height * bytesPerPixel, 0xEE);
    FillBuiltinTexels(nullptr, data.data(), width, height, bytesPerPixel, fill);
    return data;
}

TEST(BuiltinTexels, SolidColoursAndTheRamp)
{
    struct Case
    {
        BuiltinTexelFunction fill;
        uint8_t rgba[4];
    };
    const Case cases[] = {
        {&FlatNormalTexel, {127, 127, 255, 127}},
        {&WhiteTexel, {255, 255, 255, 255}},
        {&BlackTexel, {0, 0, 0, 0}},
        {&RedTexel, {255, 0, 0, 0}},
        {&GreyTexel, {127, 127, 127, 127}},
        {&DefaultGreyTexel, {128, 128, 128, 128}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> data = Fill(4, 4, 4, c.fill);
        for (size_t i = 0; i < data.size(); ++i)
            ASSERT_EQ(data[i], c.rgba[i % 4]) << i;
    }
    // The ramp is 256 texels wide, so each column number fits a byte exactly and no scaling is
    // involved.
    const std::vector<uint8_t> ramp = Fill(256, 2, 4, &GreyRampTexel);
    for (int x : {0, 1, 127, 255})
        for (int row : {0, 1})
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_EQ(ramp[(row * 256 + x) * 4 + channel], x);
}

TEST(BuiltinTexels, HaloFallsOffToTheRim)
{
    const std::vector<uint8_t> halo = Fill(64, 64, 1, &HaloTexel);
    auto at = [&](int x, int y) { return halo[y * 64 + x]; };
    // d is the squared distance from (32, 32) in units of 32 texels. Here it is 0, and trunc(0.5 +
    // 255) = 255.
    EXPECT_EQ(at(32, 32), 255);
    EXPECT_EQ(at(0, 32), 0);
    // The corner has d = 2, beyond the rim, so the falloff must stop at zero and not wrap round in
    // the byte.
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(32, 0), 0);
    // d = 0.25: trunc(0.5 + 0.75 * 255) = 191.
    EXPECT_EQ(at(48, 32), 191);
    EXPECT_EQ(at(32, 16), 191);
}

TEST(BuiltinTexels, RandomRotationsFollowTheGeneratorSeededWithZero)
{
    // Must come right before the fill, since any other draw would shift the whole sequence.
    GetBuiltinTextureRandom().SetSeed(0);
    const std::vector<uint8_t> data = Fill(16, 16, 4, &RandomRotationTexel);
    // Draws 0x714ac516, 0x714ac336, 0x215638c0: angles of about 5.53, 5.53 and 0.82 radians.
    const uint8_t expected[3][4] = {{17, 192, 63, 17}, {17, 192, 63, 17}, {69, 241, 14, 69}};
    // The middle channels are opposite sines: 192 + 63 and 241 + 14 both make 255.
    for (int texel = 0; texel < 3; ++texel)
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(data[texel * 4 + channel], expected[texel][channel]) << texel << " " << channel;
    // Each texel's first and last channel are the same cosine.
    for (size_t i = 0; i < data.size(); i += 4)
        ASSERT_EQ(data[i], data[i + 3]);
}

TEST(BuiltinTexels, DitherLayersCountUpAndMirrorDown)
{
    // Returns the indices 4 * y + x of the texels that are set in layer z of a 4 by 4 by 16
    // volume.
    auto layer = [](int z) {
        std::vector<int> on;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // Neither 0 nor 255, so a call that writes nothing fails the check below.
                uint8_t texel = 0x11;
                DitherMaskTexel(&texel, x, y, z, 4, 4, 16);
                EXPECT_TRUE(texel == 0 || texel == 255);
                if (texel == 255)
                    on.push_back(4 * y + x);
            }
        return on;
    };
    EXPECT_TRUE(layer(0).empty());
    EXPECT_EQ(layer(1), std::vector<int>({0}));
    EXPECT_EQ(layer(7), std::vector<int>({0, 2, 5, 8, 10, 13, 15}));
    // From layer 8 on, layer z is the complement of layer 15 - z: these nine are exactly the
    // texels missing from layer 7, and layer 14 lacks only the texel of layer 1.
    EXPECT_EQ(layer(8), std::vector<int>({1, 3, 4, 6, 7, 9, 11, 12, 14}));
    EXPECT_EQ(layer(15).size(), 16u);
    EXPECT_EQ(layer(14), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST(DefaultTextureIDs, ZeroUntilSetAndOutsideTheDimensions)
{
    // Runs one past the valid dimensions at each end, where the lookup must give 0 and not read
    // outside the table.
    for (int dimension = -1; dimension <= 6; ++dimension)
        EXPECT_EQ(GetDefaultTextureID(dimension), 0u) << dimension;
    SetDefaultTextureID(2, 11);
    SetDefaultTextureID(5, 11);
    // Dimension 6 is out of range, so the store is dropped, as the lookup below shows.
    SetDefaultTextureID(6, 99);
    EXPECT_EQ(GetDefaultTextureID(2), 11u);
    EXPECT_EQ(GetDefaultTextureID(5), 11u);
    EXPECT_EQ(GetDefaultTextureID(3), 0u);
    EXPECT_EQ(GetDefaultTextureID(4), 0u);
    EXPECT_EQ(GetDefaultTextureID(6), 0u);
    // The table is global, so the entries are put back to zero for whatever test runs next.
    SetDefaultTextureID(2, 0);
    SetDefaultTextureID(5, 0);
}

}   // namespace
