// The game's cloud test scene (Content/Game, level 1) in the headless player: one cloud of each
// writer family, two above two, under a camera that turns half a degree on every update. The
// frames at fixed points are held against reference images beside this file (XPM text written
// from the player's frames): the sky's clear colour exactly, the clouds within one step of the
// 5-6-5 surface. The clouds' quads overlap and blend, farthest first: another order would blend
// the overlaps into other colours.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const std::array<uint8_t, 3> kSky = {74, 113, 181};   // (0.3, 0.45, 0.7) on the 5-6-5 surface
const int kTolerance = 8;                             // one red or blue step of that surface

// The sky exactly, the rest within the tolerance; the first few wrong pixels are named. Pixels
// of the clouds (not sky) are counted into clouds.
void ExpectNearReference(const std::string& frame, const std::string& reference, int& clouds)
{
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(frame, w, h, rgba)) << frame;
    int sky = 0;
    FrameComparison how;
    how.tolerance = kTolerance;
    how.exactColour = kSky.data();
    how.exactCount = &sky;
    ExpectPixelsMatchReference(reference, w, h, rgba, how);
    clouds = (int)(w * h) - sky;
}
}

TEST(CloudScene, FramesOfTheTurningCameraMatchTheirReferences)
{
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    PlayerProcessResult run = PlayGameScene("CloudTest", 31, "240x160", folder.path, CaptureFramesArgument({4, 31}));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("(Filename: "), std::string::npos) << run.output;
    ASSERT_TRUE(std::filesystem::exists(CapturedFrame(capture, 31))) << "no present 31";
    const std::string references = std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Clouds/";
    int early = 0, late = 0;
    // The references are named after the camera turn they show: the first two presents repeat
    // the start-up frames, so turn 2 is the fourth present and turn 30 the thirty-first.
    ExpectNearReference(CapturedFrame(capture, 4), references + "cloud-scene-frame-2.xpm", early);
    ExpectNearReference(CapturedFrame(capture, 31), references + "cloud-scene-frame-30.xpm", late);
    // Four clouds fill a good part of the frame, and the sky the rest.
    EXPECT_GT(early, 240 * 160 / 8);
    EXPECT_LT(early, 240 * 160 / 2);
    EXPECT_GT(late, 240 * 160 / 8);
}
