// The toolkit's test scene of the game data, played headless in the player: its eighth frame at
// two screen sizes against the reference images (plain, padded and pivoted sprites; a clipped
// panel that culls the sprite beyond its rectangle once the real-time clock has left 0, from the
// fifth frame on; stretched, tiled, filled and animated sprites, a texture quad, corner anchors
// and a bar stretched over the width; labels in the baked bitmap font: wrapped, coloured with a
// symbol, shadowed, outlined, masked, and a greeting in the language stored at launch). Flat
// colours must match exactly; filtered and blended edges within one step of the 5-6-5 surface.
// VELTA_TEST_FRAMES=<folder> writes the frames seen as text images.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/Platform/PlayerPrefs.h"
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const int kEdgeTolerance = 8;
const std::array<uint8_t, 3> kClear = {66, 65, 74};   // (0.25, 0.25, 0.3) on the 5-6-5 surface

// One run of the test scene: the data folder, the screen size, an input script (or none), the
// present that shows the frame of the reference (1 is the first) and, when given, the language
// the player's preferences hold under the interface language key first, as the launch scene
// leaves it.
struct SceneRun
{
    std::string data = VELTA_GAME_STAGE_DATA_DIR;
    std::string size;
    std::string input;
    size_t present = 7;
    std::string language;
};

// A frame of the run against its reference: wrong pixels are reported, at most six.
void ExpectFrameMatches(const SceneRun& scene, const std::string& referenceName)
{
    HostTest::TempFolder folder;
    if (!scene.language.empty())
    {
        std::filesystem::create_directories(folder.path + "/home/Library/Preferences");
        PlayerPrefs::Reload(folder.path + "/home/Library/Preferences/prefs");
        ASSERT_TRUE(PlayerPrefs::SetString("InterfaceLanguage", scene.language));
        ASSERT_TRUE(PlayerPrefs::Sync());
        PlayerPrefs::Reload();
    }
    const std::string capture = folder.path + "/frames";
    const int level = GameLevelIndex("ToolkitTest");
    ASSERT_GE(level, 1);
    std::string arguments = "--data " + QuoteArgument(scene.data) + " --level " + std::to_string(level) + " --frames 8 --size " + scene.size +
                            " --home " + QuoteArgument(folder.path + "/home") + " --capture " + QuoteArgument(capture);
    if (!scene.input.empty())
    {
        HostTest::WriteFile(folder.path + "/input.txt", scene.input);
        arguments += " --input " + QuoteArgument(folder.path + "/input.txt");
    }
    const PlayerProcessResult run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments);
    ASSERT_EQ(0, run.status) << run.output;
    // No error or warning report: each names its source file.
    EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << run.output;
    const std::vector<std::string> frames = CapturedFrames(capture);
    ASSERT_GE(frames.size(), scene.present);
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const std::string& frame = frames[scene.present - 1];
    ASSERT_TRUE(HostTest::DecodePNG(frame, w, h, rgba)) << frame;
    int clear = 0;
    FrameComparison how;
    how.tolerance = kEdgeTolerance;
    how.exactColour = kClear.data();
    how.exactCount = &clear;
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/WidgetToolkit/" + referenceName + ".xpm", w, h, rgba, how);
    EXPECT_GT(clear, (int)(w * h / 2));
}
}

// The seventh present shows the scene after eight frames (the first level runs two at once).
TEST(ToolkitSceneFrames, TheTestScenesFrameMatchesItsReference) { ExpectFrameMatches({VELTA_GAME_STAGE_DATA_DIR, "480x320", "", 7}, "toolkit-scene-frame-8"); }

// A wider screen: the root keeps 640 units over the height, so the middle stays as it was while
// the corner anchors and the stretched bottom bar follow the wider edges.
TEST(ToolkitSceneFrames, OnAWiderScreenTheAnchorsAndTheStretchedBarFollowTheEdges)
{
    ExpectFrameMatches({VELTA_GAME_STAGE_DATA_DIR, "568x320", "", 7}, "toolkit-scene-frame-8-wide");
}

// The game keeps one orientation; a probe lets the interface follow the device. The device
// turns upright in frame 4: the first present at the upright size (the sixth) already shows the
// layout of that size (the root's 640 units over 480 pixels, the anchors in the upright corners,
// the bar over the narrower width), with no event of the layout's own.
TEST(ToolkitSceneFrames, AfterTheDeviceTurnsTheNextFrameShowsTheLayoutOfTheNewSize)
{
    static GameProbeData probe("Tests/Game/WidgetToolkit/Probes/AutoRotationProbe.cs", "GameProbes", "ToolkitTest", "AutoRotationProbe");
    ASSERT_EQ("", probe.error);
    SceneRun scene{probe.data, "480x320", "6 orientation 1\n", 6};
    ExpectFrameMatches(scene, "toolkit-scene-frame-upright");
}

// Layouts that compute the value already held write nothing: sleeping bodies below a corner
// anchor, the stretched bar and the root stay asleep where they are for six frames, while the
// probe's own sleeper, whose position it writes back unchanged every frame, wakes and falls.
TEST(ToolkitSceneFrames, LayoutsThatComputeTheValueTheyHoldWriteNothing)
{
    static GameProbeData probe("Tests/Game/WidgetToolkit/Probes/LayoutWriteProbe.cs", "GameProbes", "ToolkitTest", "LayoutWriteProbe");
    ASSERT_EQ("", probe.error);
    HostTest::TempFolder folder;
    const PlayerProcessResult run = RunPlayerProcess(VELTA_PLAYER_PATH, "--data " + QuoteArgument(probe.data) + " --level " +
                                                                            std::to_string(GameLevelIndex("ToolkitTest")) +
                                                                            " --frames 10 --size 480x320 --home " + QuoteArgument(folder.path));
    ASSERT_EQ(0, run.status) << run.output;
    std::map<std::string, std::vector<double>> heights;
    std::istringstream lines(run.output);
    const std::string tag = "LayoutWriteProbe ";
    for (std::string line; std::getline(lines, line);)
    {
        if (line.compare(0, tag.size(), tag) != 0)
            continue;
        const size_t space = line.rfind(' ');
        heights[line.substr(tag.size(), space - tag.size())].push_back(std::stod(line.substr(space + 1)));
    }
    for (const char* sleeper : {"Unpadded Dot", "Padded Dot", "Plain Frame"})
    {
        const std::vector<double>& seen = heights[sleeper];
        ASSERT_GE(seen.size(), 6u) << sleeper << "\n" << run.output;
        for (double y : seen)
            EXPECT_EQ(seen.front(), y) << sleeper;
    }
    const std::vector<double>& control = heights["LayoutWriteProbe"];
    ASSERT_GE(control.size(), 6u) << run.output;
    EXPECT_LT(control.back(), control.front() - 0.01);
}

// The interface starts in the language chosen at launch: the greeting in German, umlauts
// included, and every other label as before.
TEST(ToolkitSceneFrames, TheGreetingIsShownInTheStoredLanguage)
{
    ExpectFrameMatches({VELTA_GAME_STAGE_DATA_DIR, "480x320", "", 7, "German"}, "toolkit-scene-frame-8-german");
}

// The font the builder baked, as the player loads it: its atlas sprite, line height and
// baseline, the texture size its rectangles refer to, every printable ASCII and Latin-1
// character (umlauts included), the face's kerning and the symbol cut from the dot sprite.
TEST(ToolkitSceneFrames, TheBakedFontLoadsWithItsMetricsKerningAndSymbol)
{
    static GameProbeData probe("Tests/Game/WidgetToolkit/Probes/BakedFontProbe.cs", "GameProbes", "ToolkitTest", "BakedFontProbe");
    ASSERT_EQ("", probe.error);
    HostTest::TempFolder folder;
    const PlayerProcessResult run = RunPlayerProcess(
        VELTA_PLAYER_PATH, "--data " + QuoteArgument(probe.data) + " --level " + std::to_string(GameLevelIndex("ToolkitTest")) +
                               " --frames 3 --size 480x320 --home " + QuoteArgument(folder.path));
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("baked font: ToolkitFont atlas ToolkitTextAtlas sprite ToolkitFont line 19 baseline 15 "
                                                 "texture 256x224 glyphs 191 A advance 11 A offsetY 3 umlaut True AV kerning -1 "
                                                 "AV width 21 smile 16x16 material True printed [ff5050]Red[-], [50ff50]green[-] "
                                                 "and [7090ff]blue[-] :)"))
        << run.output;
}
