// The post effects' test scenes of the game's content, run by the built player headless: lit
// boxes on a ground under a gradient sky, seen through the vignette (the fog beside it switches
// itself off on this device, which has no depth textures) and through the glow and light shafts.
// The last frame of each is held against its reference image (text, next to this file).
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

struct Frame
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::string output;
};

// The scene's last frame at 240 x 160, compared with its reference; empty on failure.
Frame PlayScene(const char* scene, const char* reference)
{
    Frame frame;
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    const PlayerProcessResult run = PlayGameScene(scene, 6, "240x160", folder.path);
    EXPECT_EQ(0, run.status) << run.output;
    if (run.status != 0)
        return frame;
    frame.output = run.output;
    const std::vector<std::string> frames = CapturedFrames(capture);
    if (frames.empty() || !HostTest::DecodePNG(frames.back(), frame.width, frame.height, frame.rgba))
    {
        ADD_FAILURE() << "no frame of " << scene;
        return Frame();
    }
    if (const char* out = std::getenv("VELTA_TEST_FRAMES"))
        WriteTextImage(std::string(out) + "/" + reference + ".xpm", "post_effect_scene", frame.width, frame.height, frame.rgba);
    TextImage want;
    const std::string path = std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Effects/" + reference + ".xpm";
    EXPECT_TRUE(ReadTextImage(path, want)) << path;
    EXPECT_EQ(want.width, frame.width);
    EXPECT_EQ(want.height, frame.height);
    if (want.width != frame.width || want.height != frame.height)
        return frame;
    int wrong = 0;
    for (size_t i = 0; i < (size_t)frame.width * frame.height; ++i)
    {
        bool near = frame.rgba[i * 4 + 3] == 255;
        for (int c = 0; c < 3; ++c)
            near = near && std::abs((int)frame.rgba[i * 4 + c] - (int)want.rgb[i * 3 + c]) <= kTolerance;
        if (!near && wrong++ < 6)
            ADD_FAILURE() << scene << " pixel " << i % frame.width << "," << i / frame.width << ": " << (int)frame.rgba[i * 4] << " "
                          << (int)frame.rgba[i * 4 + 1] << " " << (int)frame.rgba[i * 4 + 2] << ", reference " << (int)want.rgb[i * 3]
                          << " " << (int)want.rgb[i * 3 + 1] << " " << (int)want.rgb[i * 3 + 2];
    }
    EXPECT_EQ(0, wrong) << scene;
    return frame;
}

int Green(const Frame& frame, int x, int y) { return frame.rgba[((size_t)y * frame.width + x) * 4 + 1]; }

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
}   // namespace

// The glow lights the ground beyond what the vignette's scene shows of the same ground; the fog
// says once that it is off, and nothing else is reported.
TEST(PostEffectScenes, TheVignetteAndTheGlowShowAndTheFogStepsAsideOnce)
{
    const Frame blit = PlayScene("PostBlitTest", "post-blit-scene");
    const Frame glow = PlayScene("PostGlowTest", "post-glow-scene");
    ASSERT_FALSE(blit.rgba.empty());
    ASSERT_FALSE(glow.rgba.empty());
    EXPECT_EQ(1u, Count(blit.output, "(Filename: ")) << blit.output;
    EXPECT_EQ(1u, Count(blit.output, "(FrustumCornersEffect) is not supported")) << blit.output;
    EXPECT_EQ(0u, Count(glow.output, "(Filename: ")) << glow.output;
    EXPECT_GT(Green(glow, 120, 140), Green(blit, 120, 140) + 20) << "the ground in front glows";
}
