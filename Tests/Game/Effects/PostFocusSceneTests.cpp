// The focus-blur, curve and image-effect test scene of the game's content, run by the built
// player headless. This device renders neither depth nor half-float textures: the depth focus and
// the tone mapper say once that they are off, the occlusion steps aside silently, and the picture
// passes them unchanged; the channel curves' warm grade (remapped over the read-back picture), the
// colour composite and the grain show. The last frame is held against its reference image (text, next to this file).
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/TextImage.h"

namespace
{
const int kTolerance = 8;   // one red or blue step of the 5-6-5 surface

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
}   // namespace

TEST(PostFocusScene, TheDepthAndHalfFloatEffectsStepAsideAndTheCompositeAndGrainShow)
{
    const int level = GameLevelIndex("PostFocusTest");
    ASSERT_GE(level, 0) << "PostFocusTest is not in the game's build settings";
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    const PlayerProcessResult run = RunPlayerProcess(
        VELTA_PLAYER_PATH, "--data " + QuoteArgument(VELTA_GAME_STAGE_DATA_DIR) + " --level " + std::to_string(level) +
                               " --frames 6 --size 240x160 --home " + QuoteArgument(folder.path) + " --capture " + QuoteArgument(capture));
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(2u, Count(run.output, "(Filename: ")) << run.output;
    EXPECT_EQ(1u, Count(run.output, "(DepthFocusEffect) is not supported")) << run.output;
    EXPECT_EQ(1u, Count(run.output, "(CurveBlitEffect) is not supported")) << run.output;
    EXPECT_EQ(0u, Count(run.output, "DepthBasedEffect")) << "the occlusion steps aside silently";

    const std::vector<std::string> frames = CapturedFrames(capture);
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_FALSE(frames.empty());
    ASSERT_TRUE(HostTest::DecodePNG(frames.back(), width, height, rgba));
    if (const char* out = std::getenv("VELTA_TEST_FRAMES"))
        WriteTextImage(std::string(out) + "/post-focus-scene.xpm", "post_focus_scene", width, height, rgba);
    TextImage want;
    const std::string path = std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Effects/post-focus-scene.xpm";
    ASSERT_TRUE(ReadTextImage(path, want)) << path;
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
}
