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
#include "Tests/TestSupport/TextImage.h"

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
    std::string name = std::filesystem::path(reference).stem().string();
    std::replace(name.begin(), name.end(), '-', '_');
    if (const char* folder = std::getenv("VELTA_TEST_FRAMES"))
        WriteTextImage(std::string(folder) + "/" + std::filesystem::path(reference).filename().string(), name, w, h, rgba);
    TextImage want;
    ASSERT_TRUE(ReadTextImage(reference, want)) << reference;
    ASSERT_EQ(want.width, w);
    ASSERT_EQ(want.height, h);
    int wrong = 0;
    clouds = 0;
    for (size_t i = 0; i < (size_t)w * h; ++i)
    {
        const uint8_t* got = &rgba[i * 4];
        const uint8_t* expected = &want.rgb[i * 3];
        const bool sky = std::equal(expected, expected + 3, kSky.begin());
        clouds += !sky;
        bool near = got[3] == 255;
        for (int c = 0; c < 3; ++c)
            near = near && std::abs((int)got[c] - (int)expected[c]) <= (sky ? 0 : kTolerance);
        if (!near && wrong++ < 6)
            ADD_FAILURE() << name << " pixel " << i % w << "," << i / w << ": " << (int)got[0] << " " << (int)got[1] << " " << (int)got[2]
                          << ", reference " << (int)expected[0] << " " << (int)expected[1] << " " << (int)expected[2];
    }
    EXPECT_EQ(wrong, 0) << name;
}
}

TEST(CloudScene, FramesOfTheTurningCameraMatchTheirReferences)
{
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    PlayerProcessResult run = PlayGameScene("CloudTest", 30, "240x160", folder.path);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("(Filename: "), std::string::npos) << run.output;
    const std::vector<std::string> frames = CapturedFrames(capture);
    ASSERT_GE(frames.size(), 31u);
    const std::string references = std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Clouds/";
    int early = 0, late = 0;
    // The references are named after the camera turn they show: the first two presents repeat
    // the start-up frames, so turn 2 is the fourth present and turn 30 the thirty-first.
    ExpectNearReference(frames[3], references + "cloud-scene-frame-2.xpm", early);
    ExpectNearReference(frames[30], references + "cloud-scene-frame-30.xpm", late);
    // Four clouds fill a good part of the frame, and the sky the rest.
    EXPECT_GT(early, 240 * 160 / 8);
    EXPECT_LT(early, 240 * 160 / 2);
    EXPECT_GT(late, 240 * 160 / 8);
}
