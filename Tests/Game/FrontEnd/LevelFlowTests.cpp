// The level flow seen from outside: the built player plays the level template (a copy of the
// game's content with a probe, Probes/LevelFlowProbe.cs) headless on its virtual clock as a
// device of its own size. The probe sets the run's settings from FLOW_SETUP, sends the flow's
// handlers by name at the times of FLOW_STEPS and logs every frame's flow state; recorders on the
// level manager's object, the pausable object and the audio object log what the flow sends them.
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"

namespace
{
// Plays each row of a table of level set-ups through one parameterised test. PlayFlow starts the
// player once for a row and sorts its output lines into frames and messages, both kept in log
// order. Mismatch then looks up the flow's state at a moment, and MessagesFrom joins what the
// recorders heard from a moment on; both return text, so a failed comparison shows what was found.
// The probe data is built at the first call and shared by all rows, and its error has to be
// checked before a run uses its data.
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/FrontEnd/Probes/LevelFlowProbe.cs", "LevelFlowProbes", "Level", "LevelFlowProbe");
    return probe;
}

struct FlowRun
{
    PlayerProcessResult run;
    std::vector<std::pair<double, std::map<std::string, std::string>>> frames;   // time -> key -> value
    std::vector<std::string> messages;                                              // "TIME OBJECT NAME ARGUMENT"
};

FlowRun PlayFlow(const std::string& device, const std::string& setup, const std::string& steps, double seconds)
{
    FlowRun result;
    HostTest::TempFolder home;
    // Sixty frames to the second and two to spare, so the cast's rounding down can't cost the last
    // moment asked for: 2.2 seconds give 134 frames.
    const int frames = (int)(seconds * 60) + 2;
    // The settings and steps reach the probe through the environment. The home folder is new for
    // each call, so what one run saves there doesn't carry over into the next row.
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH,
                                  "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("Level1")) +
                                      " --frames " + std::to_string(frames) + " --device " + device + " --home " + QuoteArgument(home.path),
                                  "FLOW_SETUP=" + QuoteArgument(setup) + " FLOW_STEPS=" + QuoteArgument(steps) + " ");
    std::istringstream lines(result.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string tag;
        // Only a line whose first word is the tag counts; all other output stays in run.output for
        // the test's text searches.
        words >> tag;
        if (tag == "FlowFrame")
        {
            int frame = 0;
            words >> frame;
            std::map<std::string, std::string> values;
            for (std::string pair; words >> pair;)
            {
                const size_t eq = pair.find('=');
                // The first value of a repeated key stands. The split is at the first equals sign,
                // and a value ends at the next blank, so a list such as cull's must be logged
                // without spaces.
                if (eq != std::string::npos && values.count(pair.substr(0, eq)) == 0)
                    values[pair.substr(0, eq)] = pair.substr(eq + 1);
            }
            // A frame without a time gets -1, which puts it before every moment the table asks
            // for, so Mismatch passes over it.
            const double time = values.count("time") ? std::stod(values["time"]) : -1;
            result.frames.emplace_back(time, values);
        }
        else if (tag == "FlowMessage")
        {
            std::string time, object, name, argument;
            // Only one word is kept as the argument; the table's rows expect "-" in that place.
            words >> time >> object >> name >> argument;
            result.messages.push_back(time + " " + object + " " + name + " " + argument);
        }
    }
    return result;
}

// The values of the keys in want ("key=value ...") in the first frame at or after time; "" when
// all match, else the first mismatch.
std::string Mismatch(const FlowRun& run, double time, const std::string& want)
{
    for (const auto& frame : run.frames)
    {
        // The small allowance takes a frame logged as 0.54995 for the moment 0.55, yet is far
        // shorter than a frame's sixtieth of a second.
        if (frame.first + 1e-4 < time)
            continue;
        std::istringstream pairs(want);
        for (std::string pair; pairs >> pair;)
        {
            const size_t eq = pair.find('=');
            const std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
            const auto have = frame.second.find(key);
            if (have == frame.second.end())
                return "time " + std::to_string(frame.first) + " has no " + key;
            // Values are compared as text, not as numbers: a wanted 1.0 doesn't match a logged 1.
            if (have->second != value)
                return "time " + std::to_string(frame.first) + ": " + key + "=" + have->second + ", want " + value;
        }
        // Only the first frame reached is judged; a later frame that would match doesn't help.
        return "";
    }
    return "no frame at " + std::to_string(time);
}

// The messages "OBJECT NAME ARGUMENT" received from time on, in order.
std::string MessagesFrom(const FlowRun& run, double from)
{
    std::string text;
    for (const std::string& message : run.messages)
    {
        const size_t space = message.find(' ');
        // The same allowance as in Mismatch, so a message logged a hair before the moment still
        // counts.
        if (std::stod(message.substr(0, space)) + 1e-4 >= from)
            text += message.substr(space + 1) + "\n";
    }
    return text;
}

struct TimeWant
{
    double time;
    const char* values;
};

// The rows fill these fields by position, so a new field in the middle shifts the values of every
// row.
struct FlowCase
{
    const char* name;
    const char* device;
    const char* setup;
    // "TIME STEP" entries parted by semicolons; an empty text leaves the run to its set-up alone.
    const char* steps;
    double seconds;
    std::vector<TimeWant> want;
    // With 0 and an empty list a row demands that no message comes at all; a time beyond the run's
    // end, as the 10 of the large-screen row, leaves messages out of the check.
    double messagesFrom;                 // the messages checked are those from this time on
    std::vector<std::string> messages;   // "OBJECT NAME ARGUMENT"
};

const char* const kCull = "cull=11:20,12:10,26:125,27:250,28:350,29:3800,31:20";

// The off pair is 1.1 times the screen: 960 x 640 gives 1056,704 and 2048 x 1536 gives
// 2252.8,1689.6. In the last row the step at 1.0 starts a tween of 0.8 seconds, so ready is looked
// for at 2.0, after its end at 1.8, and the camera at 1.2, after 1.15.
const FlowCase kCases[] = {
    {"set-up on a standard device: 60 fps with shadows at 1024, the main camera off, the panels off screen, the panel view put away "
     "after the options screen; no transition camera, so the start tap stays unarmed",
     "iPhone3,1", "progress=4", "", 1.0,
     {{0.1, "rate=60 shadows=1/1024/0 mainCam=0 intro=1 off=1056,704 main=1056 second=-1056 third=1056 result=704 resultExtra=704 "
            "resultAlt=704 backdrop=0 panelCam=0/80 rig=1/0/0/1 ready=0 thrust=1.26 extra=1.26 rootHeight=640 fov=60"},
      {0.1, kCull},
      {0.55, "rig=0/0/2/1 f833=0 f626=0 opt1=1/1/ToggleOn/1 sound=1/ToggleOn/1 music=1/2/ToggleOn/ToggleOff/1 control=1/1/Buttons/1 control2=1/Gauge_off/1"}},
     0, {"PlayerBody OnControlOn -", "PlayerBody OnOption1On -"}},
    {"choice C sets the variant flags true/false; choice A keeps shadows off and the force factors follow the rule",
     "iPhone3,1", "choiceC", "", 0.2, {{0.1, "f638=1 f639=0 shadows=1/1024/0 thrust=1 extra=1"}}, 0,
     {}},
    {"choice A: variant flags false/false and no shadows", "iPhone3,1", "choiceA", "", 0.2, {{0.1, "f638=0 f639=0 shadows=0/512/0 rate=60"}}, 0,
     {}},
    {"choice B: variant flags false/true; the selected page 2 keeps the force factors", "iPhone3,1", "choiceB,page2,thrust=1.7,progress=4",
     "", 0.2, {{0.1, "f638=0 f639=1 thrust=1.7 extra=1.7"}}, 0, {}},
    {"choice E with a saved 5: thrust 1.85, extra raised to 1.45", "iPhone3,1", "choiceE,progress=5", "", 0.2,
     {{0.1, "thrust=1.85 extra=1.45"}}, 0, {}},
    {"the large-screen layout at 2048 wide: the reduced-rate generation runs 30 fps without shadows; the root, camera, panel "
     "rig and the shifted objects take their large-screen values",
     "iPad3,1", "large", "", 0.3,
     {{0.1, "rate=30 shadows=0/512/0 off=2252.8,1689.6 fov=76 rig=1/0/0/0.83 rootHeight=768 shiftX=28.4151 shiftY=-84.2693,-84.2693 "
            "corner=0.6,0.6@40,-70"}},
     10, {}},
    {"mode 0 opens the panels: paused message, pause to the pausable object, panel rig on, the play camera off only 0.15 s later; "
     "the main panel arrives in 0.8 s and its callback makes the panels ready",
     "iPhone3,1", "", "1.0 playcam=1;1.0 StartPlayIfReady", 2.2,
     {{1.0, "f590=1 f589=0 rig=1/1/2/1 play=1 overlay=0 ready=0 tweens=FlowMainPanel:0:0.8:BackOut:SetReadyFlag1"},
      {1.2, "play=0"},
      {2.0, "ready=1 main=0"}},
     0.9, {"PlayerBody OnFlowPlayPaused -", "FlowPausableA OnFlowPause -", "PersistentAudio SelectTrackForState 9"}},
};

// GoogleTest finds this by argument type, so it must stay in FlowCase's namespace; it makes a
// failure show the row's description.
void PrintTo(const FlowCase& c, std::ostream* out) { *out << c.name; }

class LevelFlow : public ::testing::TestWithParam<FlowCase>
{
};

TEST_P(LevelFlow, StateAndMessagesFollowTheSteps)
{
    ASSERT_EQ("", Probe().error);
    const FlowCase& c = GetParam();
    const FlowRun run = PlayFlow(c.device, c.setup, c.steps, c.seconds);
    // A run that ended badly may have logged only part of its frames, so the test stops here; the
    // checks below go on after a failure and report together.
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Level flow: the level scene has no object")) << run.run.output;
    for (const TimeWant& want : c.want)
        EXPECT_EQ("", Mismatch(run, want.time, want.values)) << want.values;
    std::string messages;
    for (const std::string& m : c.messages)
        messages += m + "\n";
    // Comparing the whole joined text holds the order and number of the messages too: an extra or
    // repeated one fails the row.
    EXPECT_EQ(messages, MessagesFrom(run, c.messagesFrom));
}

// Without a name generator the tests are numbered by their row from 0, so a row put in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Flow, LevelFlow, ::testing::ValuesIn(kCases));
}   // namespace
