// The window backend's pixel copy into every window layout, from 5-6-5 and from RGBA pictures.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Kits/Host/PresentPixels.h"

using namespace HostKit;

namespace
{
// Nine pixels a row, so that the eight-pixel lanes and the one-pixel tail both take part; two
// rows, given bottom first as GL reads them.
const int kWidth = 9;

// 5-6-5 values as little-endian bytes: red, green, blue, mid grey (16, 32, 16), black, white,
// 0x1234 (2, 17, 20), 0x0821 (1, 1, 1) and 0x7BEF (15, 31, 15); the top row is the same one
// backwards.
const uint8_t kBottom565[kWidth * 2] = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84, 0x00,
                                        0x00, 0xFF, 0xFF, 0x34, 0x12, 0x21, 0x08, 0xEF, 0x7B};
const uint32_t kWidened[kWidth][3] = {{255, 0, 0},     {0, 255, 0},   {0, 0, 255}, {132, 130, 132}, {0, 0, 0},
                                      {255, 255, 255}, {16, 69, 165}, {8, 4, 8},   {123, 125, 123}};

std::vector<uint8_t> Source565()
{
    std::vector<uint8_t> rows(kWidth * 2 * 2);
    for (int i = 0; i < kWidth; ++i)
    {
        rows[i * 2] = kBottom565[i * 2];
        rows[i * 2 + 1] = kBottom565[i * 2 + 1];
        rows[kWidth * 2 + i * 2] = kBottom565[(kWidth - 1 - i) * 2];
        rows[kWidth * 2 + i * 2 + 1] = kBottom565[(kWidth - 1 - i) * 2 + 1];
    }
    return rows;
}

uint32_t Expected(const uint32_t rgb[3], const WindowPixelLayout& l)
{
    return (rgb[0] << l.redShift) | (rgb[1] << l.greenShift) | (rgb[2] << l.blueShift) | l.setBits;
}

struct LayoutCase
{
    const char* name;
    WindowPixelLayout layout;
};
const LayoutCase kLayouts[] = {
    {"X8R8G8B8", {16, 8, 0, 0u}},
    {"A8R8G8B8", {16, 8, 0, 0xFF000000u}},
    {"A8B8G8R8", {0, 8, 16, 0xFF000000u}},
    {"R8G8B8X8", {24, 16, 8, 0u}},
};
}   // namespace

// Rows come out top first (the source's second row first) and each 5-6-5 value widens by
// repeating its top bits, in every window layout; a padded target row keeps its padding.
TEST(PresentPixels, PackedPicturesWidenIntoEveryWindowLayoutUpsideDown)
{
    const std::vector<uint8_t> source = Source565();
    for (const LayoutCase& c : kLayouts)
    {
        SCOPED_TRACE(c.name);
        const size_t targetRow = kWidth * 4 + 8;
        std::vector<uint8_t> target(targetRow * 2, 0xAB);
        CopyPictureToWindowRows(source.data(), kWidth * 2, true, kWidth, 2, target.data(), targetRow, c.layout);
        for (int x = 0; x < kWidth; ++x)
        {
            uint32_t top = 0, bottom = 0;
            memcpy(&top, &target[(size_t)x * 4], 4);
            memcpy(&bottom, &target[targetRow + (size_t)x * 4], 4);
            EXPECT_EQ(Expected(kWidened[kWidth - 1 - x], c.layout), top) << x;
            EXPECT_EQ(Expected(kWidened[x], c.layout), bottom) << x;
        }
        for (size_t i = kWidth * 4; i < targetRow; ++i)
            EXPECT_EQ(0xAB, target[i]) << i;
    }
}

// RGBA bytes keep their values; alpha is replaced by the layout's set bits.
TEST(PresentPixels, ByteRGBAPicturesReorderIntoEveryWindowLayout)
{
    std::vector<uint8_t> source(kWidth * 4 * 2);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = (uint8_t)(i * 29 + 7);
    for (const LayoutCase& c : kLayouts)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> target(kWidth * 4 * 2);
        CopyPictureToWindowRows(source.data(), kWidth * 4, false, kWidth, 2, target.data(), kWidth * 4, c.layout);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const uint8_t* in = &source[((size_t)(1 - y) * kWidth + (size_t)x) * 4];
                const uint32_t rgb[3] = {in[0], in[1], in[2]};
                uint32_t got = 0;
                memcpy(&got, &target[((size_t)y * kWidth + (size_t)x) * 4], 4);
                EXPECT_EQ(Expected(rgb, c.layout), got) << x << "," << y;
            }
    }
}
