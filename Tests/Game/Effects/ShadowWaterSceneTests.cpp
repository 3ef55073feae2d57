// The shadow and water test scene of the game's content, run by the built player headless: a
// dark box over a pale ground with its projected shadow beside it, and a yellow box over a water
// tile that shows the reflection its hidden camera rendered. The last frame is held against the
// reference image (text, next to this file), and the two effects are checked where they show.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const int kTolerance = 8;   // one red or blue step of the 5-6-5 surface

struct Pixel
{
    int r, g, b;
};

Pixel At(const std::vector<uint8_t>& rgba, uint32_t width, int x, int y)
{
    const uint8_t* p = &rgba[((size_t)y * width + x) * 4];
    return {p[0], p[1], p[2]};
}
}   // namespace

TEST(ShadowWaterScene, TheShadowLiesBesideTheBoxAndTheWaterShowsItsReflection)
{
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    const PlayerProcessResult run = PlayGameScene("ShadowWaterTest", 6, "240x160", folder.path);
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << run.output;
    const std::vector<std::string> frames = CapturedFrames(capture);
    ASSERT_FALSE(frames.empty());

    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(frames.back(), width, height, rgba)) << frames.back();
    FrameComparison how;
    how.tolerance = kTolerance;
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Effects/shadow-water-scene.xpm", width, height, rgba, how);

    // The ground is pale, its shadow a third as bright in every channel; the water is blue with
    // the yellow box's reflection in it.
    const Pixel ground = At(rgba, width, 30, 110), shadow = At(rgba, width, 70, 83);
    EXPECT_GT(ground.r, 180);
    EXPECT_LT(shadow.r, ground.r / 2) << shadow.r << " " << shadow.g << " " << shadow.b;
    EXPECT_GT(shadow.r, 20) << "the tint lifts the shadow above black";
    const Pixel water = At(rgba, width, 200, 110), reflected = At(rgba, width, 173, 78);
    EXPECT_GT(water.b, water.r + 60);
    EXPECT_GT(reflected.r, water.r + 40) << reflected.r << " " << reflected.g << " " << reflected.b;
}
