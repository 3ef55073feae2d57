#pragma once
// The text form shared by the service simulators' state files: a header line, then one record a
// line, fields separated by tabs, texts escaped (backslash, tab, line break). The files are
// outside input: the readers check every field before they use it.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace StateFileText
{
std::string Escape(const std::string& text);
// False for a backslash that starts no known escape.
bool Unescape(const std::string& text, std::string& out);

// Doubles round-trip ("%.17g"); only finite numbers parse.
std::string Number(double value);
bool ParseDouble(const std::string& text, double& value);
// A whole decimal number within [minimum, maximum].
bool ParseInt(const std::string& text, int64_t minimum, int64_t maximum, int64_t& value);
std::string Flag(bool value);
bool ParseFlag(const std::string& text, bool& value);

std::vector<std::string> SplitFields(const std::string& line);
// Appends the fields joined by tabs and a line break.
void Line(std::string& out, std::initializer_list<std::string> fields);

// Calls readLine with each record's fields after the header line; false with the reason when the
// header differs, a line has no line break, or readLine refuses a line (by its number).
template<class ReadLine> bool ReadRecords(const std::string& text, const char* header, ReadLine readLine, std::string& error)
{
    size_t start = 0;
    int number = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            error = "the last line has no line break";
            return false;
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (++number == 1)
        {
            if (line != header)
            {
                error = std::string("the first line is not \"") + header + "\"";
                return false;
            }
            continue;
        }
        if (!readLine(SplitFields(line)))
        {
            error = "line " + std::to_string(number) + " is damaged";
            return false;
        }
    }
    if (number == 0)
    {
        error = "the file is empty";
        return false;
    }
    return true;
}

// The whole file; false when it cannot be opened (a missing file).
bool ReadWholeFile(const std::string& path, std::string& text);
// Writes a temporary file beside the path and renames it into place, so a reader never sees a
// half-written file; false on failure.
bool WriteFileAtomically(const std::string& path, const std::string& text);

// A simulator's state kept in its file: read when the simulator starts (a missing file gives the
// default state, a damaged one is reported on standard error and gives the default state too),
// and saved atomically after each change. `what` names the state in the reports
// ("cloud-store"); an empty path keeps the state in memory only. Callers hold `mutex` around
// every use of `state` and of the Locked calls.
template<class State> struct StateStore
{
    using Reader = bool (*)(const std::string& text, State& state, std::string& error);
    using Writer = std::string (*)(const State& state);

    std::string file;
    const char* what;
    Writer write;
    std::mutex mutex;
    State state;

    StateStore(const std::string& path, const char* name, Reader read, Writer writer) : file(path), what(name), write(writer)
    {
        std::string text, error;
        if (ReadWholeFile(file, text) && !read(text, state, error))
            std::fprintf(stderr, "The %s state file %s is refused (%s); starting from the default state.\n", what, file.c_str(),
                         error.c_str());
    }

    bool SaveLocked() { return file.empty() || WriteFileAtomically(file, write(state)); }
    void SaveOrReportLocked()
    {
        if (!SaveLocked())
            std::fprintf(stderr, "The %s state could not be written to %s.\n", what, file.c_str());
    }

    State Get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return state;
    }
    void Set(const State& replacement)
    {
        std::lock_guard<std::mutex> lock(mutex);
        state = replacement;
        SaveOrReportLocked();
    }
    bool Save()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return SaveLocked();
    }
};
}
