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
#include "Tests/TestSupport/TextImage.h"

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
    const std::string reference = std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Effects/shadow-water-scene.xpm";
    if (const char* out = std::getenv("VELTA_TEST_FRAMES"))
        WriteTextImage(std::string(out) + "/shadow-water-scene.xpm", "shadow_water_scene", width, height, rgba);
    TextImage want;
    ASSERT_TRUE(ReadTextImage(reference, want)) << reference;
    ASSERT_EQ(want.width, width);
    ASSERT_EQ(want.height, height);
    int wrong = 0;
    for (size_t i = 0; i < (size_t)width * height; ++i)
    {
        bool near = rgba[i * 4 + 3] == 255;
        for (int c = 0; c < 3; ++c)
            near = near && std::abs((int)rgba[i * 4 + c] - (int)want.rgb[i * 3 + c]) <= kTolerance;
        if (!near && wrong++ < 6)
            ADD_FAILURE() << "pixel " << i % width << "," << i / width << ": " << (int)rgba[i * 4] << " " << (int)rgba[i * 4 + 1] << " "
                          << (int)rgba[i * 4 + 2] << ", reference " << (int)want.rgb[i * 3] << " " << (int)want.rgb[i * 3 + 1] << " "
                          << (int)want.rgb[i * 3 + 2];
    }
    EXPECT_EQ(0, wrong);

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
