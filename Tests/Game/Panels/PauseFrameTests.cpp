// The pause screen seen from outside: the built player plays the first level (a copy of the
// game's content with a probe, Probes/PauseProbe.cs) headless; the probe writes a recorded run
// into the replay list, pauses and presses play. The replay camera's view of the replayed body
// rig, with the replay controls slid in over the bottom of the heads-up display, is held against
// the reference image next to this file.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/Panels/Probes/PauseProbe.cs", "PauseProbes", "Level", "PauseProbe");
    return probe;
}

// The probe's lines by frame: "time index rig paused=...".
std::map<int, std::string> ProbeLines(const std::string& output)
{
    std::map<int, std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string tag, rest;
        int frame = 0;
        words >> tag >> frame;
        if (tag != "PauseProbe" || !words)
            continue;
        std::getline(words, rest);
        lines[frame] = rest;
    }
    return lines;
}
// The replay controls as the probe lists them once they are in: each widget shown lies wholly
// on the screen (the bar, its six buttons, resume and the menu with their words).
void ExpectControlsOnScreen(const std::string& output, int width, int height)
{
    std::istringstream in(output);
    int widgets = 0;
    for (std::string line; std::getline(in, line);)
    {
        const size_t at = line.find("PauseProbe widget ");
        if (at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + 18));
        std::string name, rect, word, screen;
        words >> name >> rect >> word >> screen;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_EQ(4, std::sscanf(rect.c_str(), "%f,%f,%f,%f", &x0, &y0, &x1, &y1)) << line;
        EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), screen) << line;
        EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= width && y1 <= height && x0 < x1 && y0 < y1)
            << name << " not wholly on the screen: " << rect;
        ++widgets;
    }
    EXPECT_EQ(11, widgets) << output;
}
}   // namespace

TEST(PauseFrame, TheReplayShowsTheRecordedRigUnderTheReplayControls)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    // Only the presents about the run's end: the range reaches past it, so the last one captured
    // is the run's last (seen from runs capturing every present).
    const int last = 52;
    const PlayerProcessResult run = RunPlayerProcess(
        VELTA_PLAYER_PATH, "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("Level1")) +
                               " --frames " + std::to_string(last) + " --size 960x640 --home " + QuoteArgument(folder.path) + " --capture " +
                               QuoteArgument(folder.path + "/frames") + CaptureRangeArgument(last - 2, last + 20));
    ASSERT_EQ(0, run.status) << run.output;
    ASSERT_EQ(last, LastCapturedPresent(folder.path + "/frames")) << "the run ended elsewhere";
    ExpectControlsOnScreen(run.output, 960, 640);
    const std::map<int, std::string> lines = ProbeLines(run.output);
    ASSERT_FALSE(lines.empty()) << run.output;
    // The replay index after each frame: the first ten records as the pause begins, the view
    // held until play, then one record per frame.
    auto index = [&lines](int frame) {
        const auto found = lines.find(frame);
        if (found == lines.end())
            return -1;
        std::istringstream words(found->second);
        std::string time;
        int value = -1;
        words >> time >> value;
        return value;
    };
    EXPECT_EQ(0, index(7));
    EXPECT_EQ(10, index(17));
    EXPECT_EQ(10, index(30));
    EXPECT_EQ(11, index(31));
    EXPECT_EQ(32, index(52));
    const std::vector<std::string> frames = CapturedFrames(folder.path + "/frames");
    ASSERT_FALSE(frames.empty());
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(frames.back(), width, height, rgba)) << frames.back();
    // Sampled every 4 pixels.
    const int step = 4;
    std::vector<uint8_t> samples;
    samples = SamplePixels(rgba, width, height, step);
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Panels/pause-replay-rig.xpm", width / step, height / step, samples);
    // The course wears the materials its loaders put on at the start, not the scene's own: the
    // lit full-detail ground of a device that is not a high-detail one, and the plain reduced
    // track (0.78, 0.66, 0.46).
    const auto sample = [&](int x, int y) {
        const uint8_t* p = &samples[((size_t)y * (width / step) + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const auto near = [](const std::vector<int>& got, const std::vector<int>& want) {
        bool ok = true;
        for (int c = 0; c < 3; c++)
            ok = ok && std::abs(got[c] - want[c]) <= 8;
        return ok;
    };
    for (const auto& at : {std::pair{230, 60}, std::pair{10, 60}})
    {
        EXPECT_TRUE(near(sample(at.first, at.second), {107, 150, 66})) << "ground at " << at.first << "," << at.second;
        EXPECT_FALSE(near(sample(at.first, at.second), {140, 158, 102})) << "the scene's own ground colour";
    }
    EXPECT_TRUE(near(sample(150, 115), {199, 168, 117})) << "track, beside the resume button";
    EXPECT_TRUE(near(sample(60, 120), {199, 168, 117})) << "track";
}

// The small phone (480 x 320 at one pixel a point) and the tablet: on the small phone the
// controls take the level's interface units over its height, so on both the bar and its buttons
// lie wholly on the screen, as the frames show.
TEST(PauseFrame, TheReplayControlsFitTheSmallPhoneAndTheTablet)
{
    ASSERT_EQ("", Probe().error);
    struct Screen
    {
        const char* device;
        int width, height;
        const char* reference;
        int step;
    };
    for (const Screen& screen :
         {Screen{"iPhone2,1", 480, 320, "pause-replay-small-phone", 2}, Screen{"iPad2,1", 1024, 768, "pause-replay-tablet", 4}})
    {
        SCOPED_TRACE(screen.device);
        HostTest::TempFolder folder;
        // These generations ride at 60 frames a second: the same moment as the frame above.
        const int last = 97;
        const PlayerProcessResult run = RunPlayerProcess(
            VELTA_PLAYER_PATH, "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("Level1")) +
                                   " --frames " + std::to_string(last) + " --device " + screen.device + " --size " + std::to_string(screen.width) + "x" +
                                   std::to_string(screen.height) + " --home " + QuoteArgument(folder.path) + " --capture " +
                                   QuoteArgument(folder.path + "/frames") + CaptureRangeArgument(last - 2, last + 20));
        ASSERT_EQ(0, run.status) << run.output;
        ASSERT_EQ(last, LastCapturedPresent(folder.path + "/frames")) << "the run ended elsewhere";
        ExpectControlsOnScreen(run.output, screen.width, screen.height);
        const std::vector<std::string> frames = CapturedFrames(folder.path + "/frames");
        ASSERT_FALSE(frames.empty());
        ExpectFrameMatchesReference(frames.back(), screen.step,
                                    std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Panels/" + screen.reference + ".xpm");
    }
}
