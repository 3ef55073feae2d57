// The first level played headless by the built player, with a probe that starts the run as the
// flow controller would and holds the accelerator as the heads-up display would (the level's
// wheels report the ground contact); the input script's accelerometer lines tilt. The probe's
// lines give the body's path, the clock text, the gauge sprite and the chase rig over the frames,
// and with recording on the rewind list's lines.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Game/GameState/GameTestSupport.h"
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

// A record line cut at every separator, empty fields kept.
std::vector<std::string> Fields(const std::string& line, char separator)
{
    std::vector<std::string> fields(1);
    for (char c : line)
    {
        if (c == separator)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

float Number(const std::string& text)
{
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    EXPECT_TRUE(!text.empty() && *end == '\0') << "\"" << text << "\" is no number";
    return value;
}

Played Play(const std::string& mode, const std::string& input, int frames, const std::string& size = "240x160",
            const std::string& scene = "Level1")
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
    const int level = GameLevelIndex(scene);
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
    const Played played = Play("tilt", "3 accel 0 0 0\n102 accel 0 -0.5 0\n", 200);
    ASSERT_EQ(0, played.run.status) << played.run.output;
    EXPECT_EQ(std::string::npos, played.run.output.find("Exception")) << played.run.output;

    const std::vector<float> straight = played.Numbers(90, "body");
    ASSERT_EQ(3u, straight.size()) << played.At(90, "body");
    EXPECT_GT(straight[1], 3.0f) << "moved forward";
    EXPECT_NEAR(0, straight[0], 0.05f) << "straight while level";
    EXPECT_NEAR(0, straight[2], 0.5f);
    // Half a second into the turn, still on the track (the probes beside it would put it back).
    const std::vector<float> turned = played.Numbers(130, "body");
    ASSERT_EQ(3u, turned.size());
    EXPECT_GT(turned[1], straight[1] + 3) << "still forward";
    EXPECT_GT(turned[0], 0.5f) << "turned right";
    EXPECT_GT(turned[2], 20.0f);
    EXPECT_LT(turned[2], 180.0f);

    // The clock counts up in minutes, seconds and hundredths.
    EXPECT_EQ("00:0", played.At(90, "clock").substr(0, 4)) << played.At(90, "clock");
    EXPECT_NE(played.At(90, "clock"), played.At(190, "clock"));
    // The gauge left its first step once the body was fast (before the turn takes it off the
    // track and the probes put it back).
    EXPECT_EQ("Gauge", played.At(130, "gauge").substr(0, 5));
    EXPECT_NE("Gauge0", played.At(130, "gauge"));

    // The rig follows: near the body, turned after it, its pivot at the play height behind it.
    const std::vector<float> rig = played.Numbers(130, "rig");
    ASSERT_EQ(5u, rig.size()) << played.At(130, "rig");
    EXPECT_NEAR(turned[1], rig[1], 3.0f);
    EXPECT_GT(rig[2], 5.0f) << "rig yaw follows the body";
    EXPECT_NEAR(2.5f, rig[3], 0.3f);
    EXPECT_NEAR(-4.2f, rig[4], 0.5f) << "the follow distance, give or take the speed pull";
    EXPECT_EQ("True False True False", played.At(130, "state"));
    // A device of neither high-detail kind with a 240-wide screen: quality level 6.
    EXPECT_EQ("6", played.At(10, "quality"));
    EXPECT_EQ("0.6 1 -0.6 1", played.At(10, "attachments"));
    // Outside a race the distance is kept as well: the four opponents start ahead and stay
    // ahead of a rider put back near the start, so the label shows the last of the five riders.
    EXPECT_EQ("Place 5 / 5", played.At(10, "position"));
    EXPECT_EQ("Place 5 / 5", played.At(190, "position"));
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
    // level's target (far down the course, 5000 beyond the finish) is kept.
    EXPECT_EQ("7", played.At(10, "quality"));
    const std::vector<float> distance = played.Numbers(10, "distance");
    ASSERT_EQ(1u, distance.size());
    EXPECT_NEAR(5370, distance[0], 1.0f);
    // All four opponents start ahead of the player, nearer the target: last of five.
    EXPECT_EQ("Place 5 / 5", played.At(10, "position"));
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

TEST(LevelPlay, WithRecordingOnEveryFrameLeavesOneRewindLineOfTheBodyTheWheelsAndTheCrashBody)
{
    const Played played = Play("record", "3 accel 0 0 0\n", 64);
    ASSERT_EQ(0, played.run.status) << played.run.output;
    EXPECT_EQ(std::string::npos, played.run.output.find("Exception")) << played.run.output;

    // One line a frame, counted as the list grows.
    const std::vector<float> first = played.Numbers(20, "count"), later = played.Numbers(50, "count");
    ASSERT_EQ(2u, first.size()) << played.At(20, "count");
    ASSERT_EQ(2u, later.size()) << played.At(50, "count");
    EXPECT_EQ(first[0], first[1]);
    EXPECT_EQ(later[0], later[1]);
    EXPECT_EQ(30, later[0] - first[0]);
    // The wheels found the ground and report it, the level counts the body as on it.
    EXPECT_EQ("True True", played.At(50, "contact"));

    const std::string separator = GameLiteral("recordSeparator");
    ASSERT_EQ(1u, separator.size());
    for (int frame : {30, 50})
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::vector<std::string> fields = Fields(played.At(frame, "line"), separator[0]);
        ASSERT_EQ(47u, fields.size()) << played.At(frame, "line");
        // 0-2: the rig's position, on the body (damped within a frame's travel).
        const std::vector<float> body = played.Numbers(frame, "rigbody");
        ASSERT_EQ(3u, body.size());
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(body[i], Number(fields[i]), 0.5f) << "field " << i;
        // 3-6 the rig's rotation, 8-11 the model's, 42-45 the crash body's: unit quaternions.
        for (int at : {3, 8, 42})
        {
            float norm = 0;
            for (int i = at; i < at + 4; i++)
                norm += Number(fields[i]) * Number(fields[i]);
            EXPECT_NEAR(1, norm, 1e-3f) << "fields " << at << " to " << at + 3;
        }
        for (int i : {7, 12, 13, 14, 15, 36})
            Number(fields[i]);
        // 16-17 the rear and front wheel spins as the wheels left them; turning on the move.
        const std::vector<float> spins = played.Numbers(frame, "spins");
        ASSERT_EQ(2u, spins.size());
        EXPECT_NEAR(spins[0], Number(fields[16]), 1e-3f);
        EXPECT_NEAR(spins[1], Number(fields[17]), 1e-3f);
        EXPECT_GT(Number(fields[16]), 0) << "the rear wheel turns forward";
        // 18-22 the clip texts: no clip waits, so the placeholder closes them.
        EXPECT_EQ(GameLiteral("recordPlaceholder"), fields[22]);
        // 23-35, 37, 38 and 46 the flags; 24 the ground flag the wheels' contact sets.
        for (int i = 23; i <= 46; i++)
            if (i <= 35 || i == 37 || i == 38 || i == 46)
                EXPECT_TRUE(fields[i] == "True" || fields[i] == "False") << "field " << i << " \"" << fields[i] << "\"";
        EXPECT_EQ("True", fields[24]);
        EXPECT_EQ("False", fields[46]) << "no crash";
        // 39-41: the crash body, parked on its marker over the rider.
        const std::vector<float> crash = played.Numbers(frame, "crashbody");
        ASSERT_EQ(3u, crash.size());
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(crash[i], Number(fields[39 + i]), 1e-3f) << "field " << 39 + i;
        EXPECT_NEAR(Number(fields[1]) + 1.3f, crash[1], 0.2f) << "the marker sits 1.3 over the rig";
    }
    // The run went forward: the recorded position moved along the course.
    EXPECT_GT(Number(Fields(played.At(50, "line"), separator[0])[2]), Number(Fields(played.At(30, "line"), separator[0])[2]));
}

// In the air the rig turns the rider on its model: a vertical-swipe manoeuvre released at once
// turns the model a whole loop at 360 degrees a second and ends at the wrap, the rider's heading
// turning with it while the body's stays.
TEST(LevelPlay, AManoeuvreInTheAirTurnsTheRiderOnTheBodyRigOneLoop)
{
    const Played played = Play("trick", "3 accel 0 0 0\n", 70);
    ASSERT_EQ(0, played.run.status) << played.run.output;
    EXPECT_EQ(std::string::npos, played.run.output.find("Exception")) << played.run.output;
    EXPECT_EQ("True", played.At(23, "airborne"));
    const std::vector<float> start = played.Numbers(23, "trick");
    ASSERT_EQ(3u, start.size()) << played.At(23, "trick");
    int ended = 0;
    float last = 0;
    for (int frame = 24; frame <= 60; frame++)
    {
        const std::vector<float> trick = played.Numbers(frame, "trick");
        ASSERT_EQ(3u, trick.size()) << played.At(frame, "trick");
        const bool running = played.At(frame, "trick").find("True") != std::string::npos;
        if (!running && ended == 0)
            ended = frame;
        if (running)
        {
            // The rider's heading is the body's plus the model's turn, give or take the frame
            // the rig lags behind.
            const float apart = std::fmod(trick[1] - start[1] - trick[0] + 1260.0f, 360.0f) - 180.0f;
            EXPECT_NEAR(0, apart, 14.0f) << "frame " << frame;
            EXPECT_NEAR(start[2], trick[2], 2.0f) << "the body keeps its heading, frame " << frame;
            EXPECT_GE(trick[0], last);
            last = trick[0];
        }
    }
    // 12 degrees a frame at 30 frames a second: 30 frames to the loop's end, the wrap in the next
    // (the probe reads the angle a frame late); it stops there, within one frame's turn of 0.
    EXPECT_GE(ended, 23 + 30) << "ended at frame " << ended;
    EXPECT_LE(ended, 23 + 32) << "ended at frame " << ended;
    const std::vector<float> done = played.Numbers(ended, "trick");
    EXPECT_GE(done[0], 0);
    EXPECT_LT(done[0], 12.5f);
}

// A level with a ramp on its track (the first practice level: one ramp 10 degrees up, its low
// end 65 ahead of the start, its lip 1.7 high): the accelerated body (resting 0.3 above the
// ground) climbs it, leaves its lip in the air and comes down again beyond it.
TEST(LevelPlay, TheBodyRidesUpARampOfALevelThatHasOneAndComesDownBeyondIt)
{
    const Played played = Play("tilt", "3 accel 0 0 0\n", 302, "240x160", "Practice1");
    ASSERT_EQ(0, played.run.status) << played.run.output;
    EXPECT_EQ(std::string::npos, played.run.output.find("Exception")) << played.run.output;
    float highest = 0, highestZ = 0;
    int highestFrame = 0, downFrame = 0;
    for (int frame = 10; frame <= 300; frame += 10)
    {
        const std::vector<float> body = played.Numbers(frame, "body");
        const std::vector<float> height = played.Numbers(frame, "height");
        ASSERT_EQ(3u, body.size()) << frame;
        ASSERT_EQ(1u, height.size()) << frame;
        if (body[1] < 60)
            EXPECT_NEAR(0.3f, height[0], 0.1f) << "on the flat before the ramp, frame " << frame;
        if (height[0] > highest)
        {
            highest = height[0];
            highestZ = body[1];
            highestFrame = frame;
        }
        if (highestFrame != 0 && downFrame == 0 && height[0] < 1.0f && body[1] > 80)
            downFrame = frame;
    }
    EXPECT_GT(highest, 2.0f) << "up on the ramp";
    EXPECT_GT(highestZ, 65.0f);
    EXPECT_LT(highestZ, 90.0f);
    EXPECT_GT(downFrame, highestFrame) << "came down beyond the ramp";
}
