// The interface camera's event dispatch, played in the player on the events' test scene with a
// probe (Probes/UIEventProbe.cs) that records every message its buttons receive. Touches come
// from input scripts in the view's points (half the pixels of a 480 x 320 screen, origin top
// left); the buttons lie at pixels (from the bottom left) A x 50..190, B x 290..430, both y
// 130..190, and C (drawn by the overlay camera of the left half) x 140..200 over A's right end.
#include <gtest/gtest.h>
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
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/WidgetToolkit/Probes/UIEventProbe.cs", "GameProbes", "ToolkitEventsTest", "UIEventProbe");
    return probe;
}

struct EventRun
{
    std::string output;
    // "BUTTON MESSAGE ARGUMENT POINTER" for each recorded message, in order.
    std::vector<std::string> events;
};

// Input lines "F event..." are delivered `shift` frames later, and the run is as much longer.
EventRun RunEvents(const std::string& setup, const std::string& input, int frames, const std::string& size, int shift)
{
    EventRun result;
    HostTest::TempFolder home;
    std::string shifted;
    std::istringstream in(input);
    for (std::string line; std::getline(in, line);)
    {
        const size_t space = line.find(' ');
        shifted += std::to_string(std::stoi(line.substr(0, space)) + shift) + line.substr(space) + "\n";
    }
    frames += shift;
    HostTest::WriteFile(home.path + "/input.txt", shifted);
    const PlayerProcessResult run = RunPlayerProcess(
        VELTA_PLAYER_PATH,
        "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("ToolkitEventsTest")) + " --frames " +
            std::to_string(frames) + " --size " + size + " --home " + QuoteArgument(home.path) + " --input " +
            QuoteArgument(home.path + "/input.txt"),
        "EVENTS_SETUP=" + QuoteArgument(setup) + " ");
    EXPECT_EQ(0, run.status) << run.output;
    result.output = run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.compare(0, 8, "UIEvent ") != 0)
            continue;
        // Past the count of frames.
        const size_t at = line.find(' ', 8);
        if (at != std::string::npos)
            result.events.push_back(line.substr(at + 1));
    }
    return result;
}

std::string Joined(const std::vector<std::string>& events)
{
    std::string text;
    for (const std::string& event : events)
        text += event + "\n";
    return text;
}

// A tap's click time is real time, and a new record's last click was at 0: every case but the
// one on start-up begins after a second (frames of 1/30 s on the virtual clock), so that its
// clicks are no double clicks.
const int kSettleFrames = 30;

struct EventCase
{
    const char* name;
    const char* setup;
    const char* input;
    int frames;
    const char* size;
    std::vector<std::string> expected;
    int shift = kSettleFrames;
};

const EventCase kCases[] = {
    {"pressing A, dragging onto B and releasing drops A on B and clicks nothing",
     "",
     "5 touch began 0 40 80\n6 touch moved 0 75 80\n7 touch moved 0 125 80\n8 touch moved 0 180 80\n9 touch ended 0 180 80\n",
     12,
     "480x320",
     {"Button-A OnPress True 0", "Button-A OnDrag 70,0 0", "Button-A OnDrag 100,0 0", "Button-A OnDrag 110,0 0",
      "Button-A OnPress False 0", "Button-B OnDrop Button-A 0"}},
    // C lies behind A's plane but its camera is deeper in the list; the overlay's ray through B
    // would reach D, but B's point lies beyond the overlay's viewport. Pressing B deselects C at
    // once; B is selected on its release.
    {"the higher camera wins where viewports overlap and a point beyond a viewport misses its colliders",
     "",
     "5 touch began 0 85 80\n6 touch ended 0 85 80\n8 touch began 0 180 80\n9 touch ended 0 180 80\n",
     12,
     "480x320",
     {"Button-C OnPress True 0", "Button-C OnPress False 0", "Button-C OnSelect True 0", "Button-C OnClick - 0", "Button-B OnPress True 0",
      "Button-C OnSelect False 0", "Button-B OnPress False 0", "Button-B OnSelect True 0", "Button-B OnClick - 0"}},
    {"a press that wanders 200 pixels and comes back still clicks",
     "",
     "5 touch began 0 40 80\n6 touch moved 0 140 80\n7 touch moved 0 40 80\n8 touch ended 0 40 80\n",
     10,
     "480x320",
     {"Button-A OnPress True 0", "Button-A OnDrag 200,0 0", "Button-A OnDrag -200,0 0", "Button-A OnPress False 0",
      "Button-A OnSelect True 0", "Button-A OnClick - 0"}},
    // A touch's click distance on a 480-pixel-high screen is 48 pixels (A's left part at points
    // (60, 120) there): 46 pixels out and back click, 50 do not.
    {"within the distance a touch clicks after 46 pixels out and back",
     "distance",
     "5 touch began 0 60 120\n6 touch moved 0 83 120\n7 touch moved 0 60 120\n8 touch ended 0 60 120\n",
     10,
     "720x480",
     {"Button-A OnPress True 0", "Button-A OnDrag 46,0 0", "Button-A OnDrag -46,0 0", "Button-A OnPress False 0",
      "Button-A OnSelect True 0", "Button-A OnClick - 0"}},
    {"within the distance a touch does not click after 50 pixels out and back",
     "distance",
     "5 touch began 0 60 120\n6 touch moved 0 85 120\n7 touch moved 0 60 120\n8 touch ended 0 60 120\n",
     10,
     "720x480",
     {"Button-A OnPress True 0", "Button-A OnDrag 50,0 0", "Button-A OnDrag -50,0 0", "Button-A OnPress False 0",
      "Button-A OnSelect True 0"}},
    // Each touch has a new record whose last click was at 0: a double tap is two clicks, except
    // within 0.25 s of start-up.
    {"a double tap is two clicks and a double click only just after start-up",
     "",
     "5 touch began 0 40 80\n6 touch ended 0 40 80\n32 touch began 0 40 80\n33 touch ended 0 40 80\n35 touch began 0 40 80\n"
     "36 touch ended 0 40 80\n",
     40,
     "480x320",
     {"Button-A OnPress True 0", "Button-A OnPress False 0", "Button-A OnSelect True 0", "Button-A OnClick - 0",
      "Button-A OnDoubleClick - 0", "Button-A OnPress True 0", "Button-A OnPress False 0", "Button-A OnClick - 0", "Button-A OnPress True 0",
      "Button-A OnPress False 0", "Button-A OnClick - 0"},
     0},
    // Releasing over the pressed object selects it directly: B takes the selection from A
    // without an OnSelect false to A.
    {"every finger is a pointer of its own",
     "",
     "5 touch began 0 40 80\n5 touch began 1 180 80\n6 touch ended 0 40 80\n6 touch ended 1 180 80\n",
     10,
     "480x320",
     {"Button-A OnPress True 0", "Button-B OnPress True 1", "Button-A OnPress False 0", "Button-A OnSelect True 0",
      "Button-A OnClick - 0", "Button-B OnPress False 1", "Button-B OnSelect True 1", "Button-B OnClick - 1"}},
    {"without multi-touch other fingers are ignored and finger 0 is pointer 1",
     "single",
     "5 touch began 0 40 80\n5 touch began 1 180 80\n6 touch ended 0 40 80\n6 touch ended 1 180 80\n",
     10,
     "480x320",
     {"Button-A OnPress True 1", "Button-A OnPress False 1", "Button-A OnSelect True 1", "Button-A OnClick - 1"}},
    // Only touches on this device: no hover and no tooltip however long the pointer rests.
    {"on this device a tap gives no hover and no tooltip",
     "",
     "5 touch began 0 40 80\n6 touch ended 0 40 80\n",
     70,
     "480x320",
     {"Button-A OnPress True 0", "Button-A OnPress False 0", "Button-A OnSelect True 0", "Button-A OnClick - 0"}},
    // The mouse, switched on again, follows the touch: it presses and clicks as button 0
    // (pointer -1), hovers A, and asks for A's tooltip a second of real time later.
    {"with the mouse on, a tap hovers and the tooltip follows after its delay",
     "mouse",
     "5 touch began 0 40 80\n6 touch ended 0 40 80\n",
     70,
     "480x320",
     {"Button-A OnPress True -1", "Button-A OnPress True 0", "Button-A OnPress False -1", "Button-A OnSelect True -1",
      "Button-A OnClick - -1", "Button-A OnHover True -3", "Button-A OnPress False 0", "Button-A OnHover True 0",
      "Button-A OnClick - 0", "Button-A OnTooltip True -100"}},
    {"a press reaches both the callbacks and another script, and a second Get adds none",
     "callbacks",
     "5 touch began 0 40 80\n6 touch ended 0 40 80\n",
     10,
     "480x320",
     {"Button-A callbacks True -1", "Button-A OnPress True 0", "Button-A callback-press True 0", "Button-A OnPress False 0",
      "Button-A callback-press False 0", "Button-A OnSelect True 0", "Button-A OnClick - 0"}},
    {"an object destroyed between press and release receives nothing more",
     "destroy",
     "5 touch began 0 40 80\n6 touch ended 0 40 80\n",
     10,
     "480x320",
     {"Button-A OnPress True 0"}},
};

void PrintTo(const EventCase& c, std::ostream* out) { *out << c.name; }

class UIEvents : public ::testing::TestWithParam<EventCase>
{
};

TEST_P(UIEvents, MessagesArriveInTheirOrder)
{
    ASSERT_EQ("", Probe().error);
    const EventCase& c = GetParam();
    const EventRun run = RunEvents(c.setup, c.input, c.frames, c.size, c.shift);
    EXPECT_EQ(Joined(c.expected), Joined(run.events)) << c.name << "\n" << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Touches, UIEvents, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<EventCase>& info) {
    return "Case" + std::to_string(info.index);
});
}
