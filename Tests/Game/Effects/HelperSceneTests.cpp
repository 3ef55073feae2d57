// The scene helpers' test scene played in the player with a probe (Probes/HelperSceneProbe.cs)
// that logs the crate, the dragger's joint, the drag item and the trigger markers every frame,
// and the messages the slot listener, the drag item and marker C receive. Touches come from
// input scripts in the view's points (half the pixels of a 480 x 320 screen, origin top left):
// the crate lies at points (51, 94), the kinematic block at (85, 94), the bare block at (120,
// 94); the shelf at (45, 137), slot 1 at (120, 137) and the taken slot 2 at (195, 137).
// VELTA_TEST_FRAMES=<folder> writes the combined and uncombined frames seen as text images.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/TextImage.h"

namespace
{
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/Effects/Probes/HelperSceneProbe.cs", "GameProbes", "HelpersTest", "HelperSceneProbe");
    return probe;
}

struct HelperRun
{
    std::string output;
    std::vector<std::string> states;     // "Helpers N ..." past the frame count, one per frame
    std::vector<std::string> messages;   // "OBJECT MESSAGE ARGUMENT" in order
    std::vector<std::string> frames;
};

HelperRun RunScene(const std::string& setup, const std::string& input, int frames, const std::string& size, const std::string& capture = "")
{
    HelperRun result;
    EXPECT_EQ("", Probe().error);
    HostTest::TempFolder home;
    std::string arguments = "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("HelpersTest")) +
                            " --frames " + std::to_string(frames) + " --size " + size + " --home " + QuoteArgument(home.path);
    if (!input.empty())
    {
        HostTest::WriteFile(home.path + "/input.txt", input);
        arguments += " --input " + QuoteArgument(home.path + "/input.txt");
    }
    if (!capture.empty())
        arguments += " --capture " + QuoteArgument(capture);
    const PlayerProcessResult run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments, "HELPERS_SETUP=" + QuoteArgument(setup) + " ");
    EXPECT_EQ(0, run.status) << run.output;
    result.output = run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.compare(0, 8, "Helpers ") == 0)
            result.states.push_back(line.substr(8));
        else if (line.compare(0, 15, "HelpersMessage ") == 0)
        {
            const size_t at = line.find(' ', 15);
            if (at != std::string::npos)
                result.messages.push_back(line.substr(at + 1));
        }
    }
    if (!capture.empty())
        result.frames = CapturedFrames(capture);
    return result;
}

// The word after `key` in the state line.
std::string Field(const std::string& state, const std::string& key, int words = 1)
{
    std::istringstream in(state);
    std::string word, text;
    while (in >> word)
        if (word == key)
        {
            for (int i = 0; i < words && in >> word; i++)
                text += (i ? " " : "") + word;
            return text;
        }
    return "?";
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Reports other than the probe's own log lines, which start with "Helpers". A report of one line
// ends with the part naming its source file; a longer one has its message's lines, then that part
// on a line of its own (the engine's notes may come just before its message).
int Reports(const std::string& output)
{
    const std::string source = "(Filename: ";
    std::istringstream lines(output);
    bool probeLine = false;
    int count = 0;
    for (std::string line; std::getline(lines, line);)
    {
        const size_t at = line.find(source);
        const bool probe = line.compare(0, 7, "Helpers") == 0;
        if (line.empty())
            probeLine = false;
        else if (at == std::string::npos)
            probeLine = probeLine || probe;
        else
        {
            count += at == 0 ? !probeLine : !probe;
            probeLine = false;
        }
    }
    return count;
}

// The first frames are settled; a second on the virtual clock passes before the touches.
const int kSettle = 30;

std::string Shifted(const std::string& input)
{
    std::string shifted;
    std::istringstream in(input);
    for (std::string line; std::getline(in, line);)
    {
        const size_t space = line.find(' ');
        shifted += std::to_string(std::stoi(line.substr(0, space)) + kSettle) + line.substr(space) + "\n";
    }
    return shifted;
}
}   // namespace

// The crate is held with drag 10 and angular drag 5 on a spring of 50 while the finger moves far
// off; on release it gets its own 0.25 and 0.125 back and the joint lets go of it.
TEST(HelperScene, TheDraggerPullsTheCrateAndGivesItsDragBackOnRelease)
{
    const HelperRun run = RunScene("", Shifted("3 touch began 0 51 94\n4 touch moved 0 100 60\n5 touch moved 0 230 10\n6 touch moved 0 235 5\n"
                                               "8 touch ended 0 235 5\n"),
                                   kSettle + 10, "480x320");
    ASSERT_GE(run.states.size(), (size_t)kSettle + 9) << run.output;
    EXPECT_EQ("0.25 0.125", Field(run.states[kSettle - 2], "crate", 2));
    EXPECT_EQ("none", Field(run.states[kSettle - 2], "joint"));
    EXPECT_EQ("50", Field(run.states[kSettle - 2], "spring"));
    // Held from the pick to the release, the joint object following the finger to the top right,
    // far from the crate at (-5, -1, 0).
    size_t first = 0, held = 0;
    for (size_t i = 0; i < run.states.size(); i++)
        if (Field(run.states[i], "joint") == "Crate")
        {
            EXPECT_EQ("10 5", Field(run.states[i], "crate", 2)) << run.states[i];
            first = first ? first : i;
            held++;
        }
    ASSERT_GE(held, 4u) << Joined(run.states);
    const std::string last = run.states[first + held - 1];
    float x = 0, y = 0;
    ASSERT_EQ(2, sscanf(Field(last, "joint", 2).c_str(), "Crate %f,%f", &x, &y)) << last;
    EXPECT_GT(x, 5.0f) << last;
    EXPECT_GT(y, 2.0f) << last;
    const std::string released = run.states.back();
    EXPECT_EQ("0.25 0.125", Field(released, "crate", 2)) << released;
    EXPECT_EQ("-", Field(released, "joint", 2).substr(0, 1)) << released;
    EXPECT_EQ(0, Reports(run.output)) << run.output;
}

// A kinematic block, a collider without a body and empty sky are no picks: no joint is made.
TEST(HelperScene, TheDraggerIgnoresKinematicBodiesBareCollidersAndMisses)
{
    const HelperRun run = RunScene("", Shifted("3 touch began 0 85 94\n4 touch ended 0 85 94\n6 touch began 0 120 94\n7 touch ended 0 120 94\n"
                                               "9 touch began 0 150 20\n10 touch ended 0 150 20\n"),
                                   kSettle + 10, "480x320");
    ASSERT_GE(run.states.size(), (size_t)kSettle + 10) << run.output;
    for (size_t frame = 0; frame < run.states.size(); frame++)
        EXPECT_EQ("none", Field(run.states[frame], "joint")) << run.states[frame];
    EXPECT_EQ(0, Reports(run.output)) << run.output;
}

// Into the free slot 1: the shelf hears it go, slot 1 gets the item's value 0.5; then onto the
// taken slot 2 and onto nothing: each time home to slot 1 at (0, 0, -10), which hears the value
// again.
TEST(HelperScene, TheItemDropsIntoAFreeSlotAndGoesHomeFromATakenSlotOrFromNothing)
{
    const HelperRun run = RunScene("",
                                   Shifted("3 touch began 0 45 137\n4 touch moved 0 50 137\n5 touch moved 0 80 137\n6 touch moved 0 110 137\n"
                                           "7 touch moved 0 120 137\n8 touch ended 0 120 137\n"
                                           "42 touch began 0 120 137\n43 touch moved 0 130 137\n44 touch moved 0 170 137\n45 touch moved 0 195 137\n"
                                           "46 touch ended 0 195 137\n"
                                           "82 touch began 0 120 137\n83 touch moved 0 125 130\n84 touch moved 0 140 60\n85 touch ended 0 140 60\n"),
                                   kSettle + 90, "480x320");
    ASSERT_GE(run.states.size(), (size_t)kSettle + 90) << run.output;
    EXPECT_EQ("Shelf 0,0,-10", Field(run.states[kSettle - 1], "item", 2));
    EXPECT_EQ("Drag-Root", Field(run.states[kSettle + 3], "item"));
    EXPECT_EQ("Slot-1 0,0,-10", Field(run.states[kSettle + 10], "item", 2));
    EXPECT_EQ("Slot-1 0,0,-10", Field(run.states[kSettle + 50], "item", 2));
    EXPECT_EQ("Slot-1 0,0,-10", Field(run.states[kSettle + 89], "item", 2));
    std::vector<std::string> slotMessages;
    for (const std::string& message : run.messages)
        if (message.compare(0, 14, "Slot-listener ") == 0 || message.find("OnItemDragStart") != std::string::npos)
            slotMessages.push_back(message);
    EXPECT_EQ("Slot-listener OnSlotValue0 0\nDrag-Item OnItemDragStart -\nSlot-listener OnSlotValue1 0.5\n"
              "Slot-listener OnSlotValue1 0\nDrag-Item OnItemDragStart -\nSlot-listener OnSlotValue1 0.5\n"
              "Slot-listener OnSlotValue1 0\nDrag-Item OnItemDragStart -\nSlot-listener OnSlotValue1 0.5\n",
              Joined(slotMessages));
    EXPECT_EQ(0, Reports(run.output)) << run.output;
}

// The item follows the drags after the first by the pointer's delta, halved on a screen 2048
// pixels wide.
TEST(HelperScene, TheItemMovesHalfThePointerDeltaOnlyOnA2048WideScreen)
{
    for (const char* size : {"480x320", "2048x1536"})
    {
        const bool wide = std::string(size) == "2048x1536";
        // The shelf at points (45, 137) of the small screen; (152, 660) of the large one, where
        // the interface's 320 units span 1536 pixels.
        const std::string input = wide ? "3 touch began 0 152 660\n4 touch moved 0 157 660\n5 touch moved 0 167 660\n6 touch moved 0 182 655\n"
                                       : "3 touch began 0 45 137\n4 touch moved 0 50 137\n5 touch moved 0 60 137\n6 touch moved 0 75 132\n";
        const HelperRun run = RunScene("", Shifted(input), kSettle + 6, size);
        ASSERT_GE(run.states.size(), (size_t)kSettle + 5) << run.output;
        EXPECT_EQ(wide ? "0.5" : "1", Field(run.states.back(), "scale")) << size;
        // Each drag as received, with the item's place after it.
        std::vector<std::array<float, 5>> drags;
        for (const std::string& message : run.messages)
        {
            std::array<float, 5> d{};
            if (sscanf(message.c_str(), "Drag-Item OnDrag %f,%f Drag-Root %f,%f,%f", &d[0], &d[1], &d[2], &d[3], &d[4]) == 5)
                drags.push_back(d);
        }
        ASSERT_EQ(3u, drags.size()) << size << "\n" << Joined(run.messages);
        EXPECT_EQ(0.0f, drags[0][4]) << "the first drag puts the item at depth 0";
        const float scale = wide ? 0.5f : 1.0f;
        for (size_t i = 1; i < drags.size(); i++)
        {
            EXPECT_GT(drags[i][0], 0.0f);
            EXPECT_NEAR(drags[i][0] * scale, drags[i][2] - drags[i - 1][2], 0.02f) << size << " drag " << i;
            EXPECT_NEAR(drags[i][1] * scale, drags[i][3] - drags[i - 1][3], 0.02f) << size << " drag " << i;
        }
        EXPECT_EQ(0, Reports(run.output)) << run.output;
    }
}

// Each ball falls into its volume: marker A shows, B goes, C hears the trigger message, D is
// replaced by a copy of the template.
TEST(HelperScene, EachTriggerVolumePerformsItsAction)
{
    const HelperRun run = RunScene("", "", 45, "480x320");
    ASSERT_GE(run.states.size(), 44u) << run.output;
    EXPECT_EQ("-BD-", Field(run.states[0], "markers"));
    EXPECT_EQ("A--R", Field(run.states.back(), "markers"));
    int heard = 0;
    for (const std::string& message : run.messages)
        heard += message == "Marker-C OnTriggerAction -";
    EXPECT_EQ(1, heard) << Joined(run.messages);
    EXPECT_EQ(0, Reports(run.output)) << run.output;
}

// The row, the jointed pair and the two-material set look the same combined and as the objects
// they were made from.
TEST(HelperScene, TheCombinedSetsLookLikeTheObjectsUncombined)
{
    HostTest::TempFolder folder;
    const int present = 6;
    std::vector<std::vector<uint8_t>> pictures;
    uint32_t w = 0, h = 0;
    for (const char* setup : {"", "uncombined"})
    {
        const std::string capture = folder.path + "/" + (setup[0] ? setup : "combined");
        const HelperRun run = RunScene(setup, "", 8, "480x320", capture);
        ASSERT_GE(run.frames.size(), (size_t)present) << run.output;
        ASSERT_FALSE(run.states.empty()) << run.output;
        // Three cubes of 24 vertices, a skinned renderer and two combined children, or none.
        EXPECT_EQ(setup[0] ? "0,-,0" : "72,skinned,2", Field(run.states.back(), "sets")) << setup;
        EXPECT_EQ(0, Reports(run.output)) << run.output;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(HostTest::DecodePNG(run.frames[present - 1], w, h, rgba));
        if (const char* seen = std::getenv("VELTA_TEST_FRAMES"))
        {
            const std::string name = std::string("helpers-") + (setup[0] ? setup : "combined");
            std::string symbol = name;
            std::replace(symbol.begin(), symbol.end(), '-', '_');
            WriteTextImage(std::string(seen) + "/" + name + ".xpm", symbol, w, h, rgba);
        }
        pictures.push_back(rgba);
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    int wrong = 0, coloured = 0;
    for (size_t i = 0; i < (size_t)w * h; i++)
    {
        const uint8_t* a = &pictures[0][i * 4];
        const uint8_t* b = &pictures[1][i * 4];
        if (!std::equal(a, a + 4, b) && wrong++ < 6)
            ADD_FAILURE() << "pixel " << i % w << "," << i / w << ": " << (int)a[0] << " " << (int)a[1] << " " << (int)a[2] << " combined, "
                          << (int)b[0] << " " << (int)b[1] << " " << (int)b[2] << " uncombined";
        // The three sets' colours in the top third: green, orange, red and blue.
        coloured += i / w < h / 3 && (a[1] > a[2] + 60 || a[0] > a[2] + 100 || a[2] > a[0] + 120);
    }
    EXPECT_EQ(0, wrong);
    EXPECT_GT(coloured, 2000);
}
