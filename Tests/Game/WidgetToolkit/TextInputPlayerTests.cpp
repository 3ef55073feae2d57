// Text fields on the interface events' test scene, played in the player with a probe
// (Probes/TextInputProbe.cs) that logs their selection, submits, text and label. A tap selects a
// field, which on this device opens the on-screen keyboard; input scripts type into it (`key
// text`) and finish it (`key done`). Touches are in the view's points (half the pixels of a
// 480 x 320 screen, origin top left): the name field's left part at (60, 12), the saved field's
// at (60, 47).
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
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/WidgetToolkit/Probes/TextInputProbe.cs", "GameProbes", "ToolkitEventsTest", "TextInputProbe");
    return probe;
}

// "OBJECT WHAT TEXT" of each logged line, in order.
std::vector<std::string> RunFields(const std::string& home, const std::string& setup, const std::string& input, int frames)
{
    HostTest::WriteFile(home + "/input.txt", input);
    const PlayerProcessResult run = RunPlayerProcess(
        VELTA_PLAYER_PATH,
        "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("ToolkitEventsTest")) + " --frames " +
            std::to_string(frames) + " --size 480x320 --home " + QuoteArgument(home) + " --input " + QuoteArgument(home + "/input.txt"),
        "TEXTINPUT_SETUP=" + QuoteArgument(setup) + " ");
    EXPECT_EQ(0, run.status) << run.output;
    std::vector<std::string> events;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.compare(0, 10, "TextInput ") != 0)
            continue;
        const size_t at = line.find(' ', 10);
        if (at != std::string::npos)
            events.push_back(line.substr(at + 1));
    }
    return events;
}

std::vector<std::string> Only(const std::vector<std::string>& events, const std::string& object)
{
    std::vector<std::string> kept;
    for (const std::string& event : events)
        if (event.compare(0, object.size() + 1, object + " ") == 0)
            kept.push_back(event);
    return kept;
}

class TextInputPlayer : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ("", Probe().error); }
    HostTest::TempFolder home;
};

// Selecting starts empty over the default text and opens the keyboard; the typed text shows with
// the caret; done submits it (with the field as the current one) and deselects.
TEST_F(TextInputPlayer, TheKeyboardTypesIntoTheSelectedFieldAndDoneSubmits)
{
    const std::vector<std::string> events =
        RunFields(home.path, "", "5 touch began 0 60 12\n6 touch ended 0 60 12\n8 key text Ada\n10 key done\n", 12);
    const std::vector<std::string> expected = {
        "Name-Field label Your name", "Name-Field OnSelect True keyboard", "Name-Field label |",
        "Name-Field text Ada",        "Name-Field label Ada|",             "Name-Field OnSubmit Ada current True",
        "Name-Field OnSelect False",  "Name-Field label Ada",
    };
    EXPECT_EQ(expected, Only(events, "Name-Field"));
    // The other fields only showed their default texts.
    EXPECT_EQ(std::vector<std::string>{"Password-Field label Password"}, Only(events, "Password-Field"));
}

// Pressing elsewhere ends the selection and hides the keyboard, which then reports done: the
// field still polls it once and submits what was typed.
TEST_F(TextInputPlayer, PressingElsewhereHidesTheKeyboardAndSubmitsTheTypedText)
{
    const std::vector<std::string> events = RunFields(
        home.path, "", "5 touch began 0 60 12\n6 touch ended 0 60 12\n8 key text Ada\n10 touch began 0 180 80\n11 touch ended 0 180 80\n", 14);
    const std::vector<std::string> expected = {
        "Name-Field label Your name", "Name-Field OnSelect True keyboard",   "Name-Field label |",
        "Name-Field text Ada",        "Name-Field label Ada|",               "Name-Field OnSelect False keyboard",
        "Name-Field OnSubmit Ada current True", "Name-Field label Ada",
    };
    EXPECT_EQ(expected, Only(events, "Name-Field"));
}

// Done on an empty keyboard submits the empty text and the default text comes back.
TEST_F(TextInputPlayer, DoneOnAnEmptyFieldBringsTheDefaultTextBack)
{
    const std::vector<std::string> events =
        RunFields(home.path, "", "5 touch began 0 60 30\n6 touch ended 0 60 30\n9 key done\n", 10);
    const std::vector<std::string> expected = {
        "Password-Field label Password",  "Password-Field OnSelect True keyboard", "Password-Field label |",
        "Password-Field OnSubmit  current True", "Password-Field OnSelect False",  "Password-Field label Password",
    };
    EXPECT_EQ(expected, Only(events, "Password-Field"));
}

// The saved field's text comes back in a second run with the same home; a third run that
// limits the field to four characters loads the whole text, cuts it at the first label update
// (the selection) and saves the cut text.
TEST_F(TextInputPlayer, TheSavedFieldRestoresItsTextInTheNextRun)
{
    const std::string type = "5 touch began 0 60 47\n6 touch ended 0 60 47\n8 key text Kept words\n10 key done\n";
    std::vector<std::string> first = Only(RunFields(home.path, "", type, 12), "Saved-Field");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ("Saved-Field loaded ", first.front());
    EXPECT_EQ("Saved-Field label Kept words", first.back());

    const std::vector<std::string> second = Only(RunFields(home.path, "", "", 4), "Saved-Field");
    const std::vector<std::string> restored = {"Saved-Field loaded Kept words", "Saved-Field text Kept words",
                                               "Saved-Field label Kept words"};
    EXPECT_EQ(restored, second);

    const std::vector<std::string> cut =
        Only(RunFields(home.path, "cut", "5 touch began 0 60 47\n6 touch ended 0 60 47\n10 key done\n", 12), "Saved-Field");
    const std::vector<std::string> expected = {
        "Saved-Field loaded Kept words", "Saved-Field text Kept words", "Saved-Field label Kept words",
        "Saved-Field OnSelect True keyboard", "Saved-Field text Kept", "Saved-Field label Kept|",
        "Saved-Field OnSubmit Kept current True", "Saved-Field OnSelect False", "Saved-Field label Kept",
    };
    EXPECT_EQ(expected, cut);
    const std::vector<std::string> fourth = Only(RunFields(home.path, "", "", 4), "Saved-Field");
    ASSERT_FALSE(fourth.empty());
    EXPECT_EQ("Saved-Field loaded Kept", fourth.front());
}
}  // namespace

namespace
{
const int kEdgeTolerance = 8;
const std::array<uint8_t, 3> kClear = {66, 65, 74};   // (0.25, 0.25, 0.3) on the 5-6-5 surface

// The last present of a run against its reference image: flat colours exactly, filtered and
// blended edges within one step of the 5-6-5 surface; wrong pixels are reported, at most six.
// VELTA_TEST_FRAMES=<folder> writes the frame seen as a text image.
void ExpectLastFrameMatches(const std::string& setup, const std::string& input, int frames, const std::string& referenceName)
{
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    HostTest::WriteFile(folder.path + "/input.txt", input);
    const PlayerProcessResult run = RunPlayerProcess(
        VELTA_PLAYER_PATH, "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("ToolkitEventsTest")) +
                               " --frames " + std::to_string(frames) + " --size 480x320 --home " + QuoteArgument(folder.path + "/home") +
                               " --input " + QuoteArgument(folder.path + "/input.txt") + " --capture " + QuoteArgument(capture),
        "TEXTINPUT_SETUP=" + QuoteArgument(setup) + " ");
    ASSERT_EQ(0, run.status) << run.output;
    const std::vector<std::string> captured = CapturedFrames(capture);
    ASSERT_FALSE(captured.empty());
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(captured.back(), w, h, rgba)) << captured.back();
    FrameComparison how;
    how.tolerance = kEdgeTolerance;
    how.exactColour = kClear.data();
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/WidgetToolkit/" + referenceName + ".xpm", w, h, rgba, how);
}
}  // namespace

// Nine chat entries (one wrapped in two lines) in a list of six lines: the newest six at the
// bottom; a typed password masked; and the tooltip, shown while Button B is held near the right
// edge, faded in fully with its background ending at the screen's edge.
TEST(TextInputFrames, TheChatListThePasswordAndTheTooltipMatchTheirReference)
{
    ExpectLastFrameMatches("chat,tooltip",
                           "5 touch began 0 60 30\n6 touch ended 0 60 30\n8 key text secret\n9 key done\n11 touch began 0 210 80\n", 40,
                           "text-input-frame");
}

// Released, the tooltip fades out where it was: the same scene without it.
TEST(TextInputFrames, ReleasedTheTooltipFadesOut)
{
    ExpectLastFrameMatches("chat,tooltip", "5 touch began 0 210 80\n8 touch ended 0 210 80\n", 40, "text-input-frame-hidden");
}
