#pragma once
#include <cstdint>
#include <string>

// The review prompt of the native-dialog plug-in: it counts the player's launches and remembers
// when it first counted one and when it last prompted, in a state file saved atomically. Asked
// with a launch count N and a number of hours H, it shows an alert (accept, decline) once N
// launches were counted, H hours have passed since the first launch and H hours since the last
// prompt; the accept button opens the store address (HostKit::OpenURL). Main thread only.
class ReviewPrompt
{
public:
    struct State
    {
        int32_t launches = 0;
        double firstLaunch = 0.0;   // seconds since 1970; 0: no launch counted yet
        double lastPrompt = 0.0;    // 0: never prompted
    };

    // The state is read now: a missing file gives the default state, a damaged one is reported on
    // standard error and gives the default state too.
    explicit ReviewPrompt(const std::string& stateFile);

    // The first ask of a launch counts the launch. True when the prompt was shown.
    bool Ask(int32_t launchCount, double hoursBetweenPrompts, const std::string& title, const std::string& message,
             const std::string& storeAddress, double now);
    // The next ask belongs to a new launch (each process starts with one).
    void BeginLaunch() { m_LaunchCounted = false; }

    State GetState() const { return m_State; }
    void SetState(const State& state);

    static const char* const kAcceptTitle;
    static const char* const kDeclineTitle;

private:
    void Save();
    std::string m_File;
    State m_State;
    bool m_LaunchCounted = false;
};

std::string WriteReviewPromptText(const ReviewPrompt::State& state);
bool ReadReviewPromptText(const std::string& text, ReviewPrompt::State& state, std::string& error);
