// The input script: each event kind parsed and formatted back, and bad lines and files reported.
#include <gtest/gtest.h>
#include "Kits/Host/InputScript.h"
#include "Tests/Kits/Host/HostTestSupport.h"

using namespace HostKit;

namespace
{
// Feeds script text to the parser and compares the events, or the error message, with tables
// written by hand. Good lines are parsed one at a time and checked field by field; bad ones must
// give an exact message with a line number and no events. Some rules reach across lines, such as
// frames that may not go back and fingers that must be down before they move, so several cases are
// small scripts. The last test goes the other way and formats parsed events back into their lines.
struct GoodLine
{
    const char* text;
    InputEventKind kind;
    uint32_t frame;
    int32_t finger;
    // Events other than touches are expected to hold kTouchBegan, the value left in place when a
    // line names no phase.
    TouchPhase phase;
    // Touches use the first two and leave the third 0; accel and gyro lines fill all three.
    float x, y, z;
    // Shared by several kinds: the orientation, the alert button or the network port, and 0 for
    // the rest.
    int32_t value;
    // The typed text of a key event, or the host of a network connect; empty for other kinds.
    const char* typed;
};

TEST(InputScript, EachEventKindParses)
{
    // The terminate row shows that spaces and tabs around the words do not matter. In the key text
    // row the double space and the "#" survive, so typed text is taken as it stands and "#" does
    // not start a comment there.
    const GoodLine cases[] = {
        {"0 pause", InputEventKind::kPause, 0, 0, kTouchBegan, 0, 0, 0, 0, ""},
        {"3 resume", InputEventKind::kResume, 3, 0, kTouchBegan, 0, 0, 0, 0, ""},
        {"4 background", InputEventKind::kBackground, 4, 0, kTouchBegan, 0, 0, 0, 0, ""},
        {"4 foreground", InputEventKind::kForeground, 4, 0, kTouchBegan, 0, 0, 0, 0, ""},
        {"5 memorywarning", InputEventKind::kMemoryWarning, 5, 0, kTouchBegan, 0, 0, 0, 0, ""},
        {"  9\tterminate  ", InputEventKind::kTerminate, 9, 0, kTouchBegan, 0, 0, 0, 0, ""},
        {"2 touch began 7 100.5 -3", InputEventKind::kTouch, 2, 7, kTouchBegan, 100.5f, -3.0f, 0, 0, ""},
        {"2 accel 0.25 -0.5 -1", InputEventKind::kAccelerometer, 2, 0, kTouchBegan, 0.25f, -0.5f, -1.0f, 0, ""},
        {"2 gyro 1e-2 0 3", InputEventKind::kGyroscope, 2, 0, kTouchBegan, 0.01f, 0, 3.0f, 0, ""},
        {"6 key text hello  world #1", InputEventKind::kKeyText, 6, 0, kTouchBegan, 0, 0, 0, 0, "hello  world #1"},
        {"6 key return", InputEventKind::kKeyReturn, 6, 0, kTouchBegan, 0, 0, 0, 0, ""},
        {"6 key done", InputEventKind::kKeyDone, 6, 0, kTouchBegan, 0, 0, 0, 0, ""},
        {"7 orientation 6", InputEventKind::kOrientation, 7, 0, kTouchBegan, 0, 0, 0, 6, ""},
        {"8 alert 1", InputEventKind::kAlertButton, 8, 0, kTouchBegan, 0, 0, 0, 1, ""},
        {"9 network server 25000", InputEventKind::kNetworkServer, 9, 0, kTouchBegan, 0, 0, 0, 25000, ""},
        {"9 network connect 127.0.0.1 65535", InputEventKind::kNetworkConnect, 9, 0, kTouchBegan, 0, 0, 0, 65535, "127.0.0.1"},
        {"10 network disconnect", InputEventKind::kNetworkDisconnect, 10, 0, kTouchBegan, 0, 0, 0, 0, ""},
    };
    for (const GoodLine& c : cases)
    {
        SCOPED_TRACE(c.text);
        InputEventList events;
        std::string error;
        ASSERT_TRUE(ParseInputScript(c.text, events, error)) << error;
        // Fatal on purpose, because events[0] below needs an event to exist.
        ASSERT_EQ(1u, events.size());
        const InputEvent& e = events[0];
        EXPECT_EQ(c.kind, e.kind);
        EXPECT_EQ(c.frame, e.frame);
        EXPECT_EQ(1, e.line);
        EXPECT_EQ(c.finger, e.finger);
        EXPECT_EQ(c.phase, e.phase);
        // Exact comparison works because parsing must give the float nearest to the decimal, the
        // same one the compiler picks: "1e-2" equals 0.01f.
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.z, e.z);
        EXPECT_EQ(c.value, e.value);
        EXPECT_EQ(std::string(c.typed), e.text);
    }
}

TEST(InputScript, CommentsBlankLinesAndLineEndingsKeepLineNumbers)
{
    const std::string text = "# a comment\r\n\r\n1 touch began 0 10 20\r\n   \n2 touch moved 0 11 21\n2 touch ended 0 11 21\n# end";
    InputEventList events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, events, error)) << error;
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(3, events[0].line);
    EXPECT_EQ(5, events[1].line);
    EXPECT_EQ(kTouchMoved, events[1].phase);
    EXPECT_EQ(6, events[2].line);
    EXPECT_EQ(kTouchEnded, events[2].phase);
}

TEST(InputScript, BadLinesAreReportedWithTheirLineNumber)
{
    struct Bad
    {
        const char* text;
        const char* error;
    };
    // Each row breaks one rule, and the message quotes the offending word, or '' where the word is
    // missing. Limits are tried just past the edge: finger 1024, orientation 7, ports 0 and 65536.
    // The rows with more than one line need the earlier lines to set up the state that the last
    // one violates.
    const Bad cases[] = {
        {"pause", "line 1: expected a frame number (0 or more), got 'pause'"},
        {"-1 pause", "line 1: expected a frame number (0 or more), got '-1'"},
        {"1.5 pause", "line 1: expected a frame number (0 or more), got '1.5'"},
        {"99999999999 pause", "line 1: expected a frame number (0 or more), got '99999999999'"},
        {"3", "line 1: missing event after the frame number"},
        {"3 jump", "line 1: unknown event 'jump'"},
        {"3 pause now", "line 1: unexpected 'now' at the end"},
        {"# ok\n5 pause\n4 resume", "line 3: frame 4 comes after frame 5"},
        {"1 touch pressed 0 1 1", "line 1: touch phase must be began, moved, stationary, ended or cancelled, got 'pressed'"},
        {"1 touch began 1024 1 1", "line 1: touch finger must be a number from 0 to 1023, got '1024'"},
        {"1 touch began 0 1", "line 1: touch needs a position x y in points"},
        {"1 touch began 0 1 nan", "line 1: touch needs a position x y in points"},
        {"1 touch began 0 1 2 3", "line 1: unexpected '3' at the end"},
        {"1 touch moved 0 1 2", "line 1: finger 0 is not down"},
        {"1 touch began 2 1 2\n2 touch began 2 1 2", "line 2: finger 2 is already down"},
        {"1 touch began 2 1 2\n2 touch ended 2 1 2\n3 touch ended 2 1 2", "line 3: finger 2 is not down"},
        {"1 accel 0 0", "line 1: accel needs three numbers x y z"},
        {"1 gyro 0 0 inf", "line 1: gyro needs three numbers x y z"},
        {"1 key text", "line 1: key text needs the text to type"},
        {"1 key escape", "line 1: key must be followed by text, return or done, got 'escape'"},
        {"1 orientation 7", "line 1: orientation must be a number from 0 to 6, got '7'"},
        {"1 alert", "line 1: alert needs a button index from 0 to 63, got ''"},
        {"1 network", "line 1: network must be followed by server, connect or disconnect, got ''"},
        {"1 network listen 5", "line 1: network must be followed by server, connect or disconnect, got 'listen'"},
        {"1 network server 0", "line 1: network server needs a port from 1 to 65535, got '0'"},
        {"1 network server 65536", "line 1: network server needs a port from 1 to 65535, got '65536'"},
        {"1 network server", "line 1: network server needs a port from 1 to 65535, got ''"},
        {"1 network connect", "line 1: network connect needs a host and a port"},
        {"1 network connect localhost", "line 1: network connect needs a port from 1 to 65535, got ''"},
        {"1 network connect localhost x", "line 1: network connect needs a port from 1 to 65535, got 'x'"},
        {"1 network connect localhost 5 6", "line 1: unexpected '6' at the end"},
        {"1 network disconnect now", "line 1: unexpected 'now' at the end"},
    };
    for (const Bad& c : cases)
    {
        SCOPED_TRACE(c.text);
        InputEventList events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, events, error));
        EXPECT_EQ(std::string(c.error), error);
        // Holds even when good lines come first: in the script with "5 pause" before "4 resume"
        // the event already read must not be handed out.
        EXPECT_TRUE(events.empty());
    }
}

TEST(InputScript, FileErrorsNameThePathAndLine)
{
    HostTest::TempFolder temp;
    const std::string folder = temp.path;
    const std::string path = folder + "/input.txt";
    HostTest::WriteFile(path, "1 pause\n2 resume\n3 touch began x 1 1\n");
    InputEventList events;
    std::string error;
    EXPECT_FALSE(LoadInputScript(path, events, error));
    EXPECT_EQ(path + ":3: touch finger must be a number from 0 to 1023, got 'x'", error);
    // A file that cannot be opened has no line to name, so the path is followed by the system's
    // reason. The same error string is reused and must be replaced, not added to.
    EXPECT_FALSE(LoadInputScript(folder + "/missing.txt", events, error));
    EXPECT_EQ(folder + "/missing.txt: No such file or directory", error);
}
}

// What --record writes: each event as the line that gives it back. The lines are written by
// hand; parsing one and formatting the event must give the same text.
TEST(InputScript, EachEventFormatsAsTheLineThatGivesItBack)
{
    // The order matters, since all lines are parsed as one script: frames never go back, and
    // fingers 3 and 1023 each go down before they move, end or are cancelled. 0.100000001 has the
    // nine significant digits that bring any float back exactly, while 12.5 must stay short.
    const char* const lines[] = {
        "0 touch began 3 12.5 -40",   "7 touch moved 3 1000.25 0.100000001", "7 touch stationary 3 1 2",
        "8 touch ended 3 1 2",        "9 touch began 1023 0 0",             "9 touch cancelled 1023 0 0",
        "10 accel -0.5 0 -0.866025388", "11 gyro 0.125 2 3",                "12 key text hello  world",
        "12 key return",              "12 key done",                        "13 pause",
        "13 resume",                  "14 background",                      "14 foreground",
        "15 memorywarning",           "16 orientation 6",                   "17 alert 2",
        "18 network server 4000",     "18 network connect 127.0.0.1 4000",  "18 network disconnect",
        "19 terminate",
    };
    std::string script;
    for (const char* line : lines)
        script += std::string(line) + "\n";
    InputEventList events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(script, events, error)) << error;
    // One event for each line; the loop below pairs them by index.
    ASSERT_EQ(sizeof(lines) / sizeof(lines[0]), events.size());
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(lines[i], FormatInputEvent(events[i]));

    // Text that no line can hold gives no line.
    InputEvent typed;
    // Built by hand, because the parser could not produce the texts tried below. The frame is left
    // at its default, which the last check shows to be 0.
    typed.kind = InputEventKind::kKeyText;
    typed.text = "two\nlines";
    // Written out, the newline would split the event into two lines, the second of them not an
    // event.
    EXPECT_EQ("", FormatInputEvent(typed));
    typed.text = " \t ";
    // Blanks alone would read back as a key text line without text, which the parser rejects.
    EXPECT_EQ("", FormatInputEvent(typed));
    typed.text = "  leading";
    // Blanks before the text count as separators when a line is read, so the formatter drops them
    // and writes the text that would come back.
    EXPECT_EQ("0 key text leading", FormatInputEvent(typed));
}
