#pragma once
// Render-texture targets of the Mesa frame tests, and reading back what a target holds.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/TestSupport/MesaContext.h"

// Makes target a size x size colour target on the device; withDepth keeps its default depth
// buffer. Returns target.
inline RenderTexture* SetUpSquareTarget(RenderTexture* target, int size, bool withDepth = false)
{
    target->SetWidth(size);
    target->SetHeight(size);
    if (!withDepth)
        target->SetDepthFormat(RenderTexture::kDepthNone);
    target->AwakeAfterLoad(0);
    return target;
}

// Makes target the active one with a viewport over all of it, its colour cleared to color.
inline void ActivateClearedTarget(GfxDeviceGLES& device, RenderTexture* target, int size, const float (&color)[4])
{
    ASSERT_TRUE(RenderTexture::SetActive(target));
    device.SetViewport(0, 0, size, size);
    device.Clear(kClearColor, color, 1.0f, 0);
}

// The active target's size x size RGBA pixels, top row first (the device reads the bottom row
// first), written out as "<name>.png" when VELTA_TEST_FRAMES names a folder and name is not null.
// Empty, with a test failure, when the read fails.
inline std::vector<uint8_t> ReadTargetTopFirst(GfxDeviceGLES& device, int size, const char* name)
{
    Image image(size, size, kTexFormatRGBA32);
    if (!device.ReadbackImage(image, 0, 0, size, size, 0, 0))
    {
        ADD_FAILURE() << "the device could not read back the target";
        return {};
    }
    const size_t row = (size_t)size * 4;
    std::vector<uint8_t> top(row * (size_t)size);
    for (int y = 0; y < size; ++y)
        memcpy(&top[(size_t)y * row], image.GetImageData() + (size_t)(size - 1 - y) * row, row);
    if (name != nullptr)
        WriteTestFrame(name, size, size, top.data());
    return top;
}

// Compares a top-first frame with a reference of size rows of size characters, where
// colorOf(c) gives the exact RGBA a character stands for; names the first few wrong pixels.
template<class ColorOf>
void ExpectFrameMatchesReference(const std::vector<uint8_t>& top, int size, const char* const* reference, ColorOf colorOf)
{
    ASSERT_EQ(top.size(), (size_t)size * size * 4);
    int wrong = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const uint8_t* p = &top[((size_t)y * size + x) * 4];
            const std::array<uint8_t, 4> want = colorOf(reference[y][x]);
            if (memcmp(p, want.data(), 4) != 0 && wrong++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2] << " " << (int)p[3];
        }
    EXPECT_EQ(0, wrong);
}
