// The first level played headless by the built player, with a probe that starts the run as the
// flow controller would and keeps the ground contact and the accelerator as the body orientation
// and the heads-up display would; the input script's accelerometer lines tilt. The probe's lines
// give the body's path, the clock text, the gauge sprite and the chase rig over the frames.
#include <gtest/gtest.h>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"

namespace
{
GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/GameState/Probes/LevelPlayProbe.cs", "GameProbes", "Level", "LevelPlayProbe");
    return probe;
}

// The probe's lines: frame -> name -> value.
typedef std::map<int, std::map<std::string, std::string>> ProbeLines;

struct Played
{
    PlayerProcessResult run;
    ProbeLines lines;
    std::string At(int frame, const std::string& name) const
    {
        auto f = lines.find(frame);
        if (f == lines.end())
            return "<no frame " + std::to_string(frame) + ">";
        auto v = f->second.find(name);
        return v != f->second.end() ? v->second : "<no " + name + ">";
    }
    std::vector<float> Numbers(int frame, const std::string& name) const
    {
        std::istringstream in(At(frame, name));
        std::vector<float> numbers;
        float value;
        while (in >> value)
            numbers.push_back(value);
        return numbers;
    }
};

Played Play(const std::string& mode, const std::string& input, int frames, const std::string& size = "240x160")
{
    Played played;
    if (!Probe().error.empty())
    {
        played.run = {-1, Probe().error};
        return played;
    }
    HostTest::TempFolder home;
    std::string arguments;
    if (!input.empty())
    {
        HostTest::WriteFile(home.path + "/input.txt", input);
        arguments = "--input " + QuoteArgument(home.path + "/input.txt");
    }
    setenv("LEVEL_PLAY_PROBE", mode.c_str(), 1);
    const int level = GameLevelIndex("Level1");
    played.run = RunPlayerProcess(VELTA_PLAYER_PATH, "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(level) +
                                                         " --frames " + std::to_string(frames) + " --size " + size + " --home " +
                                                         QuoteArgument(home.path) + " " + arguments);
    unsetenv("LEVEL_PLAY_PROBE");
    std::istringstream text(played.run.output);
    std::string line;
    while (std::getline(text, line))
    {
        const size_t at = line.find("LevelPlayProbe ");
        if (at == std::string::npos)
            continue;
        std::istringstream fields(line.substr(at + 15));
        int frame = 0;
        std::string name, value;
        fields >> frame >> name;
        std::getline(fields, value);
        played.lines[frame][name] = value.empty() ? value : value.substr(1);
    }
    return played;
}
}   // namespace

TEST(LevelPlay, TheAcceleratedBodyRunsStraightThenTurnsRightByTiltWithTheClockTheGaugeAndTheRigFollowing)
{
    // Level, then tilted to the right from frame 100.
    const Played played = Play("tilt", "1 accel 0 0 0\n100 accel 0 -0.5 0\n", 200);
    ASSERT_EQ(0, played.run.status) << played.run.output;
    EXPECT_EQ(std::string::npos, played.run.output.find("Exception")) << played.run.output;

    const std::vector<float> straight = played.Numbers(90, "body");
    ASSERT_EQ(3u, straight.size()) << played.At(90, "body");
    EXPECT_GT(straight[1], 3.0f) << "moved forward";
    EXPECT_NEAR(0, straight[0], 0.05f) << "straight while level";
    EXPECT_NEAR(0, straight[2], 0.5f);
    const std::vector<float> turned = played.Numbers(190, "body");
    ASSERT_EQ(3u, turned.size());
    EXPECT_GT(turned[1], straight[1] + 3) << "still forward";
    EXPECT_GT(turned[0], 0.5f) << "turned right";
    EXPECT_GT(turned[2], 20.0f);
    EXPECT_LT(turned[2], 180.0f);

    // The clock counts up in minutes, seconds and hundredths.
    EXPECT_EQ("00:0", played.At(90, "clock").substr(0, 4)) << played.At(90, "clock");
    EXPECT_NE(played.At(90, "clock"), played.At(190, "clock"));
    // The gauge left its first step once the body was fast.
    EXPECT_EQ("Gauge", played.At(190, "gauge").substr(0, 5));
    EXPECT_NE("Gauge0", played.At(190, "gauge"));

    // The rig follows: near the body, turned after it, its pivot at the play height behind it.
    const std::vector<float> rig = played.Numbers(190, "rig");
    ASSERT_EQ(5u, rig.size()) << played.At(190, "rig");
    EXPECT_NEAR(turned[1], rig[1], 3.0f);
    EXPECT_GT(rig[2], 5.0f) << "rig yaw follows the body";
    EXPECT_NEAR(2.5f, rig[3], 0.3f);
    EXPECT_NEAR(-4.2f, rig[4], 0.5f) << "the follow distance, give or take the speed pull";
    EXPECT_EQ("True False True False", played.At(190, "state"));
    // A device of neither high-detail kind with a 240-wide screen: quality level 6.
    EXPECT_EQ("6", played.At(10, "quality"));
    EXPECT_EQ("0.6 1 -0.6 1", played.At(10, "attachments"));
}

TEST(LevelPlay, ACountdownRunsOutWithTheEndOfRunTitle)
{
    const Played played = Play("countdown", "", 150);
    ASSERT_EQ(0, played.run.status) << played.run.output;
    EXPECT_EQ(std::string::npos, played.run.output.find("Exception")) << played.run.output;
    EXPECT_EQ("True False True False", played.At(10, "state"));
    // Under five seconds left the clock blinks: the urgent text and nothing by turns.
    int shown = 0, blank = 0;
    for (int frame = 10; frame <= 60; frame += 10)
    {
        const std::string clock = played.At(frame, "clock");
        shown += clock.rfind("[ff3020]00:0", 0) == 0 ? 1 : 0;
        blank += clock.empty() ? 1 : 0;
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(blank, 0);
    // 1.5 s at the player's frame time: over, and half a second later the end title.
    EXPECT_EQ("False True True False", played.At(140, "state"));
    EXPECT_EQ("Run over", played.At(140, "title"));
    // A race: quality level 7 on a device that is not high-detail, and the distance to the
    // level's target is kept.
    EXPECT_EQ("7", played.At(10, "quality"));
    const std::vector<float> distance = played.Numbers(10, "distance");
    ASSERT_EQ(1u, distance.size());
    EXPECT_NEAR(370, distance[0], 1.0f);
}

TEST(LevelPlay, AScreenExactly2048WideTakesQualityLevel7)
{
    const Played played = Play("tilt", "", 12, "2048x1536");
    ASSERT_EQ(0, played.run.status) << played.run.output;
    EXPECT_EQ("7", played.At(10, "quality"));
}

TEST(LevelPlay, AMissingSelectedModelTakesTheDefaultsWithOneWarningAndTheShortFrameMovesTheAttachments)
{
    const Played played = Play("missing", "", 20);
    ASSERT_EQ(0, played.run.status) << played.run.output;
    const std::string warning = "the selected model or skin is missing";
    const size_t first = played.run.output.find(warning);
    EXPECT_NE(std::string::npos, first) << played.run.output;
    EXPECT_EQ(std::string::npos, played.run.output.find(warning, first + 1));
    EXPECT_EQ(std::string::npos, played.run.output.find("Exception")) << played.run.output;
    EXPECT_EQ("Model1(Clone)", played.At(10, "model"));
    EXPECT_EQ("present", played.At(10, "skin"));
    // The short frame moves the attachments and shortens C and D; choice E sets choice C, which
    // zeroes the clock.
    EXPECT_EQ("0.7 1 -0.7 0.8", played.At(10, "attachments"));
    EXPECT_EQ("True 0", played.At(10, "choices"));
}
