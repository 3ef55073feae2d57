#pragma once
// The music-library kit: a local simulator of the device's music library and its player (a fixed
// list of items, the play state, the current item, the media picker), kept in one file and
// driven and inspected by tests. Every request is logged in call order. Any thread: one mutex
// guards the state.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace MusicLibraryKit
{
struct Item
{
    std::string title;
    std::string artist;
};

enum PlaybackState
{
    kStopped = 0,
    kPlaying = 1,
    kPaused = 2
};

struct State
{
    std::vector<Item> items = {{"First Light", "The Simulated"}, {"Second Wind", "The Simulated"}, {"Third Time", "The Simulated"}};
    int32_t playbackState = kStopped;
    int32_t currentItem = 0;   // an index into items (0 for an empty library)
    bool pickerShown = false;
};

class Simulator
{
public:
    // The state file; the state is read from it now (a missing file gives the default state, a
    // damaged one is reported on standard error and gives the default state too).
    explicit Simulator(const std::string& stateFile);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // A copy of the state, and replacing it (saved to the file at once).
    State GetState();
    void SetState(const State& state);
    // Writes the state file atomically (a temporary file renamed into place); false on failure.
    bool Save();

    // The player's requests; each changes the state, saves it and logs its name. An empty
    // library plays nothing; skipping past the last item goes back to the first.
    void Play();
    void Pause();
    void Stop();
    void SkipToNextItem();
    void ShowMediaPicker();
    // The person closes the picker (tests); not a request of the player's.
    void ClosePicker();

    // One line per request, its name ("Play", "ShowMediaPicker"), taken and cleared.
    std::vector<std::string> TakeRequestLog();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// The state file's text form, and reading it back; false (the state untouched) for a damaged text.
std::string WriteStateText(const State& state);
bool ReadStateText(const std::string& text, State& state, std::string& error);
}
