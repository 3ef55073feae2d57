#pragma once
// A frame against its reference picture: every pixel opaque and each channel within the
// tolerance, the first six misses reported. With VELTA_TEST_FRAMES set the frame is also written
// into that folder under the reference's file name, to look at or to renew the reference.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/TextImage.h"

struct FrameComparison
{
    int tolerance = 8;
    // Reference pixels of this colour (a clear colour, the sky) must match exactly.
    const uint8_t* exactColour = nullptr;
    // Pixels left out of the comparison, by index.
    std::function<bool(size_t)> skip;
    // Whether every pixel must be opaque.
    bool opaque = true;
    // Filled with the number of reference pixels of exactColour.
    int* exactCount = nullptr;
};

inline void ExpectPixelsMatchReference(const std::string& reference, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba,
                                        const FrameComparison& how = FrameComparison())
{
    const std::filesystem::path path(reference);
    std::string name = path.stem().string();
    std::replace(name.begin(), name.end(), '-', '_');
    if (const char* folder = std::getenv("VELTA_TEST_FRAMES"))
        WriteTextImage(std::string(folder) + "/" + path.filename().string(), name, width, height, rgba);
    TextImage want;
    ASSERT_TRUE(ReadTextImage(reference, want)) << reference;
    ASSERT_EQ(want.width, width) << reference;
    ASSERT_EQ(want.height, height) << reference;
    ASSERT_GE(rgba.size(), (size_t)width * height * 4) << reference;
    int wrong = 0, exact = 0;
    for (size_t i = 0; i < (size_t)width * height; ++i)
    {
        const uint8_t* got = &rgba[i * 4];
        const uint8_t* expected = &want.rgb[i * 3];
        const bool isExact = how.exactColour != nullptr && std::equal(expected, expected + 3, how.exactColour);
        exact += isExact;
        if (how.skip && how.skip(i))
            continue;
        bool near = !how.opaque || got[3] == 255;
        for (int c = 0; c < 3; ++c)
            near = near && std::abs((int)got[c] - (int)expected[c]) <= (isExact ? 0 : how.tolerance);
        if (!near && wrong++ < 6)
            ADD_FAILURE() << name << " pixel " << i % width << "," << i / width << ": " << (int)got[0] << " " << (int)got[1] << " "
                          << (int)got[2] << ", reference " << (int)expected[0] << " " << (int)expected[1] << " " << (int)expected[2];
    }
    EXPECT_EQ(0, wrong) << name;
    if (how.exactCount != nullptr)
        *how.exactCount = exact;
}

// A large frame at the size of its reference: the middle pixel of every step x step cell, row by
// row.
inline std::vector<uint8_t> SamplePixels(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, uint32_t step)
{
    std::vector<uint8_t> samples;
    for (uint32_t y = 0; y < height / step; y++)
        for (uint32_t x = 0; x < width / step; x++)
        {
            const uint8_t* pixel = &rgba[(((size_t)y * step + step / 2) * width + (size_t)x * step + step / 2) * 4];
            samples.insert(samples.end(), pixel, pixel + 4);
        }
    return samples;
}

// A frame the player presented (a PNG it wrote) against its reference, sampled every step pixels.
inline void ExpectFrameMatchesReference(const std::string& png, uint32_t step, const std::string& reference,
                                        const FrameComparison& how = FrameComparison())
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(png, width, height, rgba)) << png;
    ExpectPixelsMatchReference(reference, width / step, height / step, step == 1 ? rgba : SamplePixels(rgba, width, height, step), how);
}
