// The music-library simulator: requests change the state under one mutex and save it at once, so
// a test that reads the file after a run sees the last request's effect. The file is outside
// input: the current item and the play state are checked against the item list.
#include "Kits/Services/MusicLibraryKit.h"
#include <mutex>
#include "Kits/Services/StateFileText.h"

namespace MusicLibraryKit
{
using namespace StateFileText;

namespace
{
// WriteStateText puts this line first and ReadRecords compares it whole, so a change to any
// character makes existing files refused and the simulator start from the default state.
const char* const kHeader = "velta-music-library 1";
}

struct Simulator::Impl : StateStore<State>
{
    // Guarded by the store's mutex. It is not part of State, so it is never written to the file
    // and SetState leaves it alone.
    std::vector<std::string> requestLog;

    explicit Impl(const std::string& stateFile) : StateStore(stateFile, "music-library", ReadStateText, WriteStateText) {}

    // Logs the request, changes the state and saves it.
    template<class Change> void Request(const char* name, Change change)
    {
        // One lock covers the log entry, the change and the save, so the log order is also the
        // order of the changes. The mutex is not recursive: a change must not call back into the
        // simulator.
        std::lock_guard<std::mutex> lock(mutex);
        requestLog.push_back(name);
        change(state);
        SaveOrReportLocked();
    }
};

Simulator::Simulator(const std::string& stateFile) : m(new Impl(stateFile)) {}

Simulator::~Simulator() = default;

State Simulator::GetState() { return m->Get(); }

void Simulator::SetState(const State& state) { m->Set(state); }

bool Simulator::Save() { return m->Save(); }

void Simulator::Play()
{
    // With an empty library the play state stays as it was, but the request is still logged and
    // the file written.
    m->Request("Play", [](State& s) {
        if (!s.items.empty())
            s.playbackState = kPlaying;
    });
}

void Simulator::Pause()
{
    // Only a playing state can become paused; a stopped player stays stopped.
    m->Request("Pause", [](State& s) {
        if (s.playbackState == kPlaying)
            s.playbackState = kPaused;
    });
}

void Simulator::Stop()
{
    m->Request("Stop", [](State& s) { s.playbackState = kStopped; });
}

void Simulator::SkipToNextItem()
{
    // With three items, item 2 goes to (2 + 1) % 3 = 0. The empty check also prevents a remainder
    // by zero.
    m->Request("SkipToNextItem", [](State& s) {
        if (!s.items.empty())
            s.currentItem = (s.currentItem + 1) % static_cast<int32_t>(s.items.size());
    });
}

void Simulator::ShowMediaPicker()
{
    m->Request("ShowMediaPicker", [](State& s) { s.pickerShown = true; });
}

void Simulator::ClosePicker()
{
    // Takes the lock itself instead of going through Request, which would add an entry to the
    // request log.
    std::lock_guard<std::mutex> lock(m->mutex);
    m->state.pickerShown = false;
    m->SaveLocked();
}

std::vector<std::string> Simulator::TakeRequestLog()
{
    std::lock_guard<std::mutex> lock(m->mutex);
    std::vector<std::string> log;
    log.swap(m->requestLog);
    return log;
}

std::string WriteStateText(const State& s)
{
    std::string out = std::string(kHeader) + "\n";
    Line(out, {"state", std::to_string(s.playbackState)});
    Line(out, {"current", std::to_string(s.currentItem)});
    Line(out, {"picker", Flag(s.pickerShown)});
    // Items are written in list order because the current item is an index into them. Escaping
    // keeps a tab or line break in a title from splitting the record.
    for (const Item& item : s.items)
        Line(out, {"item", Escape(item.title), Escape(item.artist)});
    return out;
}

bool ReadStateText(const std::string& text, State& state, std::string& error)
{
    // Everything is parsed into a local copy, so the caller's state is untouched by any refusal
    // below.
    State read;
    // A default State already holds three items; without this the file's items would be added
    // after them.
    read.items.clear();
    int64_t playback = kStopped, current = 0;
    auto readLine = [&](const std::vector<std::string>& f) {
        if (f[0] == "state" && f.size() == 2)
            return ParseInt(f[1], kStopped, kPaused, playback);
        if (f[0] == "current" && f.size() == 2)
            return ParseInt(f[1], 0, INT32_MAX, current);
        if (f[0] == "picker" && f.size() == 2)
            return ParseFlag(f[1], read.pickerShown);
        if (f[0] == "item" && f.size() == 3)
        {
            read.items.emplace_back();
            return Unescape(f[1], read.items.back().title) && Unescape(f[2], read.items.back().artist);
        }
        return false;
    };
    if (!ReadRecords(text, kHeader, readLine, error))
        return false;
    // Checked after all records, since the "current" line is written before the items it refers
    // to. With three items 2 passes and 3 is refused; 0 passes even for an empty library.
    if (current != 0 && current >= static_cast<int64_t>(read.items.size()))
    {
        error = "the current item is not in the library";
        return false;
    }
    read.playbackState = static_cast<int32_t>(playback);
    read.currentItem = static_cast<int32_t>(current);
    state = read;
    return true;
}
}
