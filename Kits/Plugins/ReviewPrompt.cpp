// The review prompt decides from its own state file alone, so that the count of launches and the
// times survive the player's restarts; the file is outside input and every field is checked.
#include "Kits/Plugins/ReviewPrompt.h"
#include <cstdio>
#include "Kits/Host/HostKit.h"
#include "Kits/Services/StateFileText.h"

using namespace StateFileText;

namespace
{
// The writer puts this line first and the reader hands the same constant to ReadRecords, so both
// sides change together.
const char* const kHeader = "velta-review-prompt 1";
const double kSecondsPerHour = 3600.0;
}

const char* const ReviewPrompt::kAcceptTitle = "Rate it now";
const char* const ReviewPrompt::kDeclineTitle = "Not now";

ReviewPrompt::ReviewPrompt(const std::string& stateFile) : m_File(stateFile)
{
    std::string text, error;
    // Parsing runs only after a successful read, so a file that cannot be read gives no message.
    // m_State keeps its defaults on refusal because the reader assigns it only at the end.
    if (ReadWholeFile(stateFile, text) && !ReadReviewPromptText(text, m_State, error))
        std::fprintf(stderr, "The review-prompt state file %s is refused (%s); starting from the default state.\n", stateFile.c_str(),
                     error.c_str());
}

void ReviewPrompt::SetState(const State& state)
{
    m_State = state;
    Save();
}

void ReviewPrompt::Save()
{
    // With an empty path the state lives in memory only. A failed write is reported, and m_State
    // keeps the new values.
    if (!m_File.empty() && !WriteFileAtomically(m_File, WriteReviewPromptText(m_State)))
        std::fprintf(stderr, "The review-prompt state could not be written to %s.\n", m_File.c_str());
}

bool ReviewPrompt::Ask(int32_t launchCount, double hoursBetweenPrompts, const std::string& title, const std::string& message,
                       const std::string& storeAddress, double now)
{
    // Counting comes before the conditions, so an ask that shows nothing still counts its launch,
    // and further asks in that launch do not.
    if (!m_LaunchCounted)
    {
        m_LaunchCounted = true;
        // Stops at the maximum, since signed overflow is undefined.
        if (m_State.launches < INT32_MAX)
            m_State.launches++;
        if (m_State.firstLaunch == 0.0)
            m_State.firstLaunch = now;
        // Saved before the early return below, which would otherwise lose the count.
        Save();
    }
    const double interval = hoursBetweenPrompts * kSecondsPerHour;
    // With 3 launches and 24 hours the interval is 86400 seconds: a third launch 80000 seconds
    // after the first is refused, one at 90000 prompts, and the next prompt waits until 176400.
    if (m_State.launches < launchCount || now - m_State.firstLaunch < interval ||
        (m_State.lastPrompt != 0.0 && now - m_State.lastPrompt < interval))
        return false;
    // Stored before the alert opens, so the wait restarts whichever button is pressed.
    m_State.lastPrompt = now;
    Save();
    // The address is captured by copy, so the callback does not depend on the caller's string.
    // Button 0 is the accept title's place in the list.
    HostKit::ShowAlert(title, message, {kAcceptTitle, kDeclineTitle}, [storeAddress](int32_t button) {
        if (button == 0)
            HostKit::OpenURL(storeAddress);
    });
    return true;
}

std::string WriteReviewPromptText(const ReviewPrompt::State& s)
{
    std::string out = std::string(kHeader) + "\n";
    Line(out, {"launches", std::to_string(s.launches)});
    Line(out, {"first", Number(s.firstLaunch)});
    Line(out, {"last", Number(s.lastPrompt)});
    return out;
}

bool ReadReviewPromptText(const std::string& text, ReviewPrompt::State& state, std::string& error)
{
    // Fields are gathered in a local, so a refusal halfway leaves the caller's state untouched.
    ReviewPrompt::State read;
    int64_t launches = 0;
    auto readLine = [&](const std::vector<std::string>& f) {
        // The range check makes the later cast to int32_t lossless.
        if (f[0] == "launches" && f.size() == 2)
            return ParseInt(f[1], 0, INT32_MAX, launches);
        if (f[0] == "first" && f.size() == 2)
            return ParseDouble(f[1], read.firstLaunch);
        if (f[0] == "last" && f.size() == 2)
            return ParseDouble(f[1], read.lastPrompt);
        return false;
    };
    if (!ReadRecords(text, kHeader, readLine, error))
        return false;
    read.launches = static_cast<int32_t>(launches);
    state = read;
    return true;
}
