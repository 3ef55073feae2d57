// The toolkit's test scene of the game data, played headless in the player: its eighth frame at
// two screen sizes against the reference images (plain, padded and pivoted sprites; a clipped
// panel that culls the sprite beyond its rectangle once the real-time clock has left 0, from the
// fifth frame on; stretched, tiled, filled and animated sprites, a texture quad, corner anchors
// and a bar stretched over the width; labels in the baked bitmap font: wrapped, coloured with a
// symbol, shadowed, outlined, masked, and a greeting in the language stored at launch). Flat colours must match exactly; filtered and blended edges within one
// step of the 5-6-5 surface. VELTA_TEST_FRAMES=<folder> writes the frames seen as text images.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/TextImage.h"

namespace
{
const int kEdgeTolerance = 8;
const std::array<uint8_t, 3> kClear = {66, 65, 74};   // (0.25, 0.25, 0.3) on the 5-6-5 surface

// The eighth frame at a size against its reference: wrong pixels are reported, at most six.
// With a language, the player's preferences hold it under the interface language key first, as
// the launch scene leaves it.
void ExpectFrameMatches(const std::string& size, const std::string& referenceName, const std::string& language = std::string())
{
    HostTest::TempFolder folder;
    if (!language.empty())
    {
        std::filesystem::create_directories(folder.path + "/home/Library/Preferences");
        PlayerPrefs::Reload(folder.path + "/home/Library/Preferences/prefs");
        ASSERT_TRUE(PlayerPrefs::SetString("InterfaceLanguage", language));
        ASSERT_TRUE(PlayerPrefs::Sync());
        PlayerPrefs::Reload();
    }
    const std::string capture = folder.path + "/frames";
    const int level = GameLevelIndex("ToolkitTest");
    ASSERT_GE(level, 1);
    const PlayerProcessResult run = RunPlayerProcess(
        VELTA_PLAYER_PATH, "--data " + QuoteArgument(VELTA_GAME_DATA_DIR) + " --level " + std::to_string(level) + " --frames 8 --size " +
                               size + " --home " + QuoteArgument(folder.path + "/home") + " --capture " + QuoteArgument(capture));
    ASSERT_EQ(0, run.status) << run.output;
    // No error or warning report: each names its source file.
    EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << run.output;
    const std::vector<std::string> frames = CapturedFrames(capture);
    // The seventh present shows the scene after eight frames (the first level runs two at once).
    ASSERT_GE(frames.size(), 7u);
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(frames[6], w, h, rgba)) << frames[6];
    const std::string reference = std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/WidgetToolkit/" + referenceName + ".xpm";
    if (const char* seen = std::getenv("VELTA_TEST_FRAMES"))
    {
        std::string symbol = referenceName;
        std::replace(symbol.begin(), symbol.end(), '-', '_');
        WriteTextImage(std::string(seen) + "/" + referenceName + ".xpm", symbol, w, h, rgba);
    }
    TextImage want;
    ASSERT_TRUE(ReadTextImage(reference, want)) << reference;
    ASSERT_EQ(want.width, w);
    ASSERT_EQ(want.height, h);
    int wrong = 0, clear = 0;
    for (size_t i = 0; i < (size_t)w * h; ++i)
    {
        const uint8_t* got = &rgba[i * 4];
        const uint8_t* expected = &want.rgb[i * 3];
        const bool isClear = std::equal(expected, expected + 3, kClear.begin());
        clear += isClear;
        bool near = got[3] == 255;
        for (int c = 0; c < 3; ++c)
            near = near && std::abs((int)got[c] - (int)expected[c]) <= (isClear ? 0 : kEdgeTolerance);
        if (!near && wrong++ < 6)
            ADD_FAILURE() << "pixel " << i % w << "," << i / w << ": " << (int)got[0] << " " << (int)got[1] << " " << (int)got[2]
                          << ", reference " << (int)expected[0] << " " << (int)expected[1] << " " << (int)expected[2];
    }
    EXPECT_EQ(0, wrong);
    EXPECT_GT(clear, (int)(w * h / 2));
}
}

TEST(ToolkitSceneFrames, TheTestScenesFrameMatchesItsReference) { ExpectFrameMatches("480x320", "toolkit-scene-frame-8"); }

// A wider screen: the root keeps 640 units over the height, so the middle stays as it was while
// the corner anchors and the stretched bottom bar follow the wider edges.
TEST(ToolkitSceneFrames, OnAWiderScreenTheAnchorsAndTheStretchedBarFollowTheEdges)
{
    ExpectFrameMatches("568x320", "toolkit-scene-frame-8-wide");
}

// The interface starts in the language chosen at launch: the greeting in German, umlauts
// included, and every other label as before.
TEST(ToolkitSceneFrames, TheGreetingIsShownInTheStoredLanguage) { ExpectFrameMatches("480x320", "toolkit-scene-frame-8-german", "German"); }
