// The toolkit's soft-clip test stage (Stages/ToolkitClipTest.yaml) played headless in the player:
// a scroll list whose rows cross its soft-clipped window's edges. Above and below, the rows fade
// out over the feather and nothing of them lies past the edges; at the sides, where the window
// has no feather, they are cut hard. Colours are checked against the rows' colours blended over
// the clear colour by the ramp the window asks for, within the steps of the 5-6-5 surface.
// VELTA_TEST_FRAMES=<folder> writes the frame seen as a text image.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/TextImage.h"

namespace
{
const int kWidth = 240, kHeight = 160;
const std::array<float, 3> kClear = {0.25f, 0.25f, 0.3f};
// The rows' colours from the top, each 30 units high from y 60 down.
const std::array<std::array<float, 3>, 4> kRows = {{{0.9f, 0.3f, 0.3f}, {0.95f, 0.85f, 0.25f}, {0.45f, 0.85f, 0.3f}, {0.3f, 0.5f, 0.95f}}};
// Two steps of the surface's red and blue, and the filtering of the ramp.
const int kTolerance = 16;

struct ClipFrame
{
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[((size_t)y * w + x) * 4]; }
};

// The seventh present shows the stage after eight frames, the panel's clip in place.
ClipFrame PlayClipStage()
{
    ClipFrame frame;
    HostTest::TempFolder folder;
    const PlayerProcessResult run = PlayGameScene("ToolkitClipTest", 8, "240x160", folder.path, CaptureFramesArgument({7}));
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << run.output;
    const std::string png = CapturedFrame(folder.path + "/frames", 7);
    EXPECT_TRUE(HostTest::DecodePNG(png, frame.w, frame.h, frame.rgba)) << png;
    if (const char* keep = std::getenv("VELTA_TEST_FRAMES"))
        WriteTextImage(std::string(keep) + "/toolkit-clip-scene.xpm", "toolkit_clip_scene", frame.w, frame.h, frame.rgba);
    return frame;
}

// The colour a row of the list shows at scene point (x, y) of the stage, with the window's alpha.
std::array<float, 3> Expected(float x, float y)
{
    float alpha = std::fabs(x) > 60.0f ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, (40.0f - std::fabs(y)) / 20.0f));
    const int row = std::min(3, std::max(0, (int)std::floor((60.0f - y) / 30.0f)));
    std::array<float, 3> colour;
    for (int c = 0; c < 3; ++c)
        colour[c] = kClear[c] + (kRows[row][c] - kClear[c]) * alpha;
    return colour;
}
}

TEST(ToolkitClipScene, AScrollListIsCutAtItsWindowsEdgesAndFadesOverTheFeather)
{
    const ClipFrame frame = PlayClipStage();
    ASSERT_EQ((uint32_t)kWidth, frame.w);
    ASSERT_EQ((uint32_t)kHeight, frame.h);
    int wrong = 0;
    // Columns through the middle, near the side edges inside and outside the window.
    for (int column : {120, 60, 65, 175, 179, 185, 50})
        for (int top = 0; top < kHeight; ++top)
        {
            const float x = column + 0.5f - kWidth / 2, y = kHeight / 2 - top - 0.5f;
            // Pixels on the window's side edges take either side; the rows' own edges are
            // filtered over a few pixels by the atlas.
            const float inRow = std::fmod(std::fabs(y), 30.0f);
            if (std::fabs(std::fabs(x) - 60.0f) < 1.0f || inRow < 3.0f || inRow > 27.0f)
                continue;
            const std::array<float, 3> want = Expected(x, y);
            const uint8_t* p = frame.At(column, top);
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(p[c] - (int)std::lround(want[c] * 255.0f)) <= kTolerance;
            if (!near && wrong++ < 8)
                ADD_FAILURE() << "pixel " << column << "," << top << " (scene " << x << ", " << y << "): " << (int)p[0] << " "
                              << (int)p[1] << " " << (int)p[2] << ", wanted about " << want[0] * 255.0f << " " << want[1] * 255.0f
                              << " " << want[2] * 255.0f;
        }
    EXPECT_EQ(0, wrong);
    // Halfway through the feather the top row is as far from its own colour as from the clear one.
    const uint8_t* half = frame.At(120, 80 - 35);
    EXPECT_GT(half[0], 66 + 40);
    EXPECT_LT(half[0], 229 - 40);
}
