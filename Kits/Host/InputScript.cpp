// Reading the headless host's input script: each line split into words, checked and made an event.
#include "Kits/Host/InputScript.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace HostKit
{
namespace
{
// Turns script text into a list of timed events, and an event back into its line. Each line is cut
// into words, the first gives the frame and the second picks the branch that checks the rest; a
// branch records a reason instead of returning, and one place near the end of the loop turns that
// reason into a failure. Two things carry over between lines: the last frame and which fingers are
// down. The tables of plain events and touch phases serve both directions, so a name changed there
// changes for reading and writing alike.
const int32_t kMaxFinger = 1023;

struct Tokens
{
    const char* words[8];
    size_t lengths[8];
    size_t count = 0;
    const char* rest[8];  // the line from word i on, for free text
};

void Split(const std::string& line, Tokens& tokens)
{
    // The words point into the line's own buffer, so the line must stay alive and unchanged while
    // the tokens are used.
    const char* p = line.c_str();
    // Words after the eighth are not recorded, so count stops at 8. That still exceeds the longest
    // fixed form, a touch with six words, so surplus words are noticed.
    while (tokens.count < 8)
    {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0')
            break;
        tokens.words[tokens.count] = p;
        tokens.rest[tokens.count] = p;
        while (*p != '\0' && *p != ' ' && *p != '\t')
            ++p;
        tokens.lengths[tokens.count] = static_cast<size_t>(p - tokens.words[tokens.count]);
        ++tokens.count;
    }
}

bool Is(const Tokens& t, size_t i, const char* word)
{
    // Comparing lengths first stops "key" from matching "keys". A missing word simply does not
    // match, so callers need not test the count beforehand.
    return i < t.count && t.lengths[i] == strlen(word) && memcmp(t.words[i], word, t.lengths[i]) == 0;
}

std::string Word(const Tokens& t, size_t i)
{
    return i < t.count ? std::string(t.words[i], t.lengths[i]) : std::string();
}

bool ParseInteger(const Tokens& t, size_t i, long long lo, long long hi, long long& out)
{
    if (i >= t.count)
        return false;
    const std::string word = Word(t, i);
    // strtoll by itself would also take a leading plus sign; here a number must start with a digit
    // or a minus.
    if (word.empty() || !(isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-'))
        return false;
    // strtoll reports overflow only through errno and leaves it alone on success, so an older
    // error has to be cleared first.
    errno = 0;
    char* end = nullptr;
    const long long value = strtoll(word.c_str(), &end, 10);
    // A stop before the end of the word means trailing characters, as in "12a". out is written
    // only on success, so callers keep their previous value otherwise.
    if (errno != 0 || *end != '\0' || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

bool ParseFloat(const Tokens& t, size_t i, float& out)
{
    if (i >= t.count)
        return false;
    const std::string word = Word(t, i);
    errno = 0;
    char* end = nullptr;
    const double value = strtod(word.c_str(), &end);
    // The empty test is needed because strtod on an empty word also stops at the terminator. Words
    // such as "nan" and "inf" parse, hence the finite test, and the 1e30 limit keeps the narrowing
    // to float within range.
    if (word.empty() || errno != 0 || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 1e30)
        return false;
    out = static_cast<float>(value);
    return true;
}

bool Fail(std::string& error, int32_t line, const std::string& reason)
{
    char prefix[32];
    snprintf(prefix, sizeof(prefix), "line %d: ", line);
    // LoadInputScript cuts the first five characters, "line ", off this message to put the path
    // there, so the prefix must keep that form.
    error = prefix + reason;
    return false;
}

struct Simple
{
    const char* word;
    InputEventKind kind;
};
// FormatInputEvent searches this table by kind, so a plain event added here is both read and
// written.
const Simple kSimpleEvents[] = {
    {"pause", InputEventKind::kPause},           {"resume", InputEventKind::kResume},
    {"background", InputEventKind::kBackground}, {"foreground", InputEventKind::kForeground},
    {"memorywarning", InputEventKind::kMemoryWarning}, {"terminate", InputEventKind::kTerminate},
};

// Indexed by TouchPhase, so the order must match the enum's values 0 to 4.
const char* const kPhaseNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
}

bool ParseInputScript(const std::string& text, InputEventList& events, std::string& error)
{
    events.clear();
    // One entry per finger from 0 to kMaxFinger, nonzero while that finger is down. It lasts for
    // the whole script, since a touch spans several lines.
    std::vector<uint8_t, STLAllocator<uint8_t, kMemDefault>> fingerDown(kMaxFinger + 1, 0);
    uint32_t lastFrame = 0;
    int32_t lineNumber = 0;
    size_t start = 0;
    // Equality is let in so that empty text, or the part after a final newline, still passes as
    // one blank line.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Files with CR LF line ends leave the CR here, where it would otherwise stick to the last
        // word.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        Tokens t;
        Split(line, t);
        // The count is tested first because words[0] is not set on a blank line. A '#' starts a
        // comment only as the first character of the first word.
        if (t.count == 0 || t.words[0][0] == '#')
        {
            if (end == text.size())
                break;
            continue;
        }

        InputEvent event;
        event.line = lineNumber;
        long long number = 0;
        if (!ParseInteger(t, 0, 0, 0x7fffffff, number))
        {
            events.clear();
            return Fail(error, lineNumber, "expected a frame number (0 or more), got '" + Word(t, 0) + "'");
        }
        event.frame = static_cast<uint32_t>(number);
        // Equal frames are accepted, so several events can share one: 5, 5, 9 passes, while 5, 9,
        // 7 fails at the third line.
        if (event.frame < lastFrame)
        {
            events.clear();
            return Fail(error, lineNumber, "frame " + Word(t, 0) + " comes after frame " + std::to_string(lastFrame));
        }
        if (t.count < 2)
        {
            events.clear();
            return Fail(error, lineNumber, "missing event after the frame number");
        }

        // Two words, frame and name, suit the plain events; the other branches set their own
        // total, checked once after them all.
        size_t expectedWords = 2;
        std::string reason;
        bool simple = false;
        for (const Simple& s : kSimpleEvents)
        {
            if (Is(t, 1, s.word))
            {
                event.kind = s.kind;
                simple = true;
            }
        }
        // A plain event has no values of its own; the empty branch keeps it out of the chain that
        // ends in "unknown event".
        if (simple)
        {
        }
        else if (Is(t, 1, "touch"))
        {
            expectedWords = 6;
            event.kind = InputEventKind::kTouch;
            int phase = -1;
            for (int i = 0; i < 5; ++i)
                if (Is(t, 2, kPhaseNames[i]))
                    phase = i;
            // The checks run in word order, so the message names the first bad value. A missing
            // phase also lands here and is quoted as ''.
            if (phase < 0)
                reason = "touch phase must be began, moved, stationary, ended or cancelled, got '" + Word(t, 2) + "'";
            else if (!ParseInteger(t, 3, 0, kMaxFinger, number))
                reason = "touch finger must be a number from 0 to 1023, got '" + Word(t, 3) + "'";
            else if (!ParseFloat(t, 4, event.x) || !ParseFloat(t, 5, event.y))
                reason = "touch needs a position x y in points";
            else
            {
                event.phase = static_cast<TouchPhase>(phase);
                event.finger = static_cast<int32_t>(number);
                // The range check above makes this index valid. The reference lets the new state
                // be stored below.
                uint8_t& down = fingerDown[event.finger];
                // A finger must begin before any other phase and end or be cancelled before it
                // begins again: began, moved, ended, began passes, but began, began fails on the
                // second.
                if (phase == kTouchBegan && down)
                    reason = "finger " + std::to_string(event.finger) + " is already down";
                else if (phase != kTouchBegan && !down)
                    reason = "finger " + std::to_string(event.finger) + " is not down";
                else
                    down = phase == kTouchEnded || phase == kTouchCancelled ? 0 : 1;
            }
        }
        else if (Is(t, 1, "accel") || Is(t, 1, "gyro"))
        {
            expectedWords = 5;
            event.kind = Is(t, 1, "accel") ? InputEventKind::kAccelerometer : InputEventKind::kGyroscope;
            if (!ParseFloat(t, 2, event.x) || !ParseFloat(t, 3, event.y) || !ParseFloat(t, 4, event.z))
                reason = Word(t, 1) + " needs three numbers x y z";
        }
        else if (Is(t, 1, "key"))
        {
            if (Is(t, 2, "text"))
            {
                event.kind = InputEventKind::kKeyText;
                if (t.count < 4)
                    reason = "key text needs the text to type";
                else
                {
                    // Takes the line from the fourth word to its end, keeping inner and trailing
                    // blanks: "10 key text a  b" types "a  b" with both spaces. Free text may have
                    // any number of words, so the expected total is set to whatever was found.
                    event.text = t.rest[3];
                    expectedWords = t.count;
                }
            }
            else if (Is(t, 2, "return") || Is(t, 2, "done"))
            {
                expectedWords = 3;
                event.kind = Is(t, 2, "return") ? InputEventKind::kKeyReturn : InputEventKind::kKeyDone;
            }
            else
                reason = "key must be followed by text, return or done, got '" + Word(t, 2) + "'";
        }
        else if (Is(t, 1, "orientation"))
        {
            expectedWords = 3;
            event.kind = InputEventKind::kOrientation;
            if (!ParseInteger(t, 2, 0, 6, number))
                reason = "orientation must be a number from 0 to 6, got '" + Word(t, 2) + "'";
            // After a failed parse number still holds the frame, but the reason set above discards
            // the event.
            event.value = static_cast<int32_t>(number);
        }
        else if (Is(t, 1, "alert"))
        {
            expectedWords = 3;
            event.kind = InputEventKind::kAlertButton;
            if (!ParseInteger(t, 2, 0, 63, number))
                reason = "alert needs a button index from 0 to 63, got '" + Word(t, 2) + "'";
            event.value = static_cast<int32_t>(number);
        }
        else if (Is(t, 1, "network"))
        {
            if (Is(t, 2, "server"))
            {
                expectedWords = 4;
                event.kind = InputEventKind::kNetworkServer;
                if (!ParseInteger(t, 3, 1, 65535, number))
                    reason = "network server needs a port from 1 to 65535, got '" + Word(t, 3) + "'";
                event.value = static_cast<int32_t>(number);
            }
            else if (Is(t, 2, "connect"))
            {
                expectedWords = 5;
                event.kind = InputEventKind::kNetworkConnect;
                event.text = Word(t, 3);
                if (t.count < 4)
                    reason = "network connect needs a host and a port";
                else if (!ParseInteger(t, 4, 1, 65535, number))
                    reason = "network connect needs a port from 1 to 65535, got '" + Word(t, 4) + "'";
                event.value = static_cast<int32_t>(number);
            }
            else if (Is(t, 2, "disconnect"))
            {
                expectedWords = 3;
                event.kind = InputEventKind::kNetworkDisconnect;
            }
            else
                reason = "network must be followed by server, connect or disconnect, got '" + Word(t, 2) + "'";
        }
        else
            reason = "unknown event '" + Word(t, 1) + "'";

        // Runs only when the branch found nothing wrong, so a more exact message is not replaced.
        // "5 pause now" has three words against two expected and reports 'now'.
        if (reason.empty() && t.count != expectedWords)
            reason = t.count > expectedWords ? "unexpected '" + Word(t, expectedWords) + "' at the end" : "missing values";
        if (!reason.empty())
        {
            // One bad line empties the whole list, so a caller never gets the first part of a
            // script.
            events.clear();
            return Fail(error, lineNumber, reason);
        }
        lastFrame = event.frame;
        events.push_back(event);
        if (end == text.size())
            break;
    }
    error.clear();
    return true;
}

bool LoadInputScript(const std::string& path, InputEventList& events, std::string& error)
{
    // Cleared before the file is opened, so an unreadable file also leaves the list empty.
    events.clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        error = path + ": " + strerror(errno);
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, got);
    // The stream's error flag has to be read before fclose ends the stream. fread returns 0 both
    // at the end and on an error, and this tells them apart.
    const bool readError = ferror(file) != 0;
    fclose(file);
    if (readError)
    {
        error = path + ": read error";
        return false;
    }
    if (!ParseInputScript(text, events, error))
    {
        // "line N: reason" becomes "PATH:N: reason".
        error = path + ":" + error.substr(5);
        return false;
    }
    return true;
}

std::string FormatInputEvent(const InputEvent& event)
{
    char text[160];
    const char* simple = nullptr;
    // Stays null for a kind outside the table, which makes the default case below return an empty
    // string.
    for (const Simple& s : kSimpleEvents)
        if (s.kind == event.kind)
            simple = s.word;
    const unsigned frame = event.frame;
    // Nine significant digits bring every float back exactly.
    switch (event.kind)
    {
        case InputEventKind::kTouch:
            // Guards the index into kPhaseNames, since the enum can hold a value outside its named
            // ones.
            if (event.phase < kTouchBegan || event.phase > kTouchCancelled)
                return std::string();
            snprintf(text, sizeof(text), "%u touch %s %d %.9g %.9g", frame, kPhaseNames[event.phase], event.finger, event.x, event.y);
            return text;
        case InputEventKind::kAccelerometer:
        case InputEventKind::kGyroscope:
            snprintf(text, sizeof(text), "%u %s %.9g %.9g %.9g", frame, event.kind == InputEventKind::kGyroscope ? "gyro" : "accel",
                     event.x, event.y, event.z);
            return text;
        case InputEventKind::kKeyText:
        {
            // The parser skips blanks ahead of the text, so they are left out: "  hi" at frame 4
            // gives "4 key text hi". A line break would split the event over two lines, so such
            // text gives an empty string.
            const size_t first = event.text.find_first_not_of(" \t");
            if (first == std::string::npos || event.text.find_first_of("\r\n") != std::string::npos)
                return std::string();
            return std::to_string(frame) + " key text " + event.text.substr(first);
        }
        case InputEventKind::kKeyReturn:
        case InputEventKind::kKeyDone:
            return std::to_string(frame) + (event.kind == InputEventKind::kKeyReturn ? " key return" : " key done");
        case InputEventKind::kOrientation:
            return std::to_string(frame) + " orientation " + std::to_string(event.value);
        case InputEventKind::kAlertButton:
            return std::to_string(frame) + " alert " + std::to_string(event.value);
        case InputEventKind::kNetworkServer:
            return std::to_string(frame) + " network server " + std::to_string(event.value);
        case InputEventKind::kNetworkConnect:
            return std::to_string(frame) + " network connect " + event.text + " " + std::to_string(event.value);
        case InputEventKind::kNetworkDisconnect:
            return std::to_string(frame) + " network disconnect";
        default:
            return simple != nullptr ? std::to_string(frame) + " " + simple : std::string();
    }
}
}
