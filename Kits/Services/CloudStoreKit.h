#pragma once
// The cloud key-value kit: a local simulator of the platform's cloud key-value store (numbers by
// key and whether the store is usable), kept in one file and driven and inspected by tests. Every
// request is logged in call order. Any thread: one mutex guards the state.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CloudStoreKit
{
struct State
{
    bool available = true;   // whether the person is signed in to the cloud and the store usable
    std::map<std::string, double> values;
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

    State GetState();
    // Replaces the state and saves it at once.
    void SetState(const State& state);
    // Writes the state file atomically (a temporary file renamed into place); false on failure.
    bool Save();

    // Requests, logged as "IsAvailable", "DoubleForKey KEY", "SetDouble KEY VALUE" (the value
    // as it round-trips), "RemoveObjectForKey KEY". Changes are saved at once. An absent key
    // reads 0; removing one is no error.
    bool IsAvailable();
    double DoubleForKey(const std::string& key);
    void SetDouble(const std::string& key, double value);
    void RemoveObjectForKey(const std::string& key);

    std::vector<std::string> TakeRequestLog();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

std::string WriteStateText(const State& state);
bool ReadStateText(const std::string& text, State& state, std::string& error);
}
