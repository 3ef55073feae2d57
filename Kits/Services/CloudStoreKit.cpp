// The cloud key-value simulator: every request is logged and answered under one mutex; changes
// are saved at once, so a test reading the file after a run sees every value written.
#include "Kits/Services/CloudStoreKit.h"
#include <mutex>
#include "Kits/Services/StateFileText.h"

namespace CloudStoreKit
{
using namespace StateFileText;

namespace
{
// Stores numbers by key and mirrors them in a small text file. Each request locks the store, adds
// a log line, then reads or changes the state; changes go to the file before the lock is released.
// WriteStateText and ReadStateText define the format, a header line followed by one record per
// line, and the store base class gets both as its reader and writer.
const char* const kHeader = "velta-cloud-store 1";
}

struct Simulator::Impl : StateStore<State>
{
    std::vector<std::string> requestLog;

    explicit Impl(const std::string& stateFile) : StateStore(stateFile, "cloud-store", ReadStateText, WriteStateText) {}
};

Simulator::Simulator(const std::string& stateFile) : m(new Impl(stateFile)) {}

Simulator::~Simulator() = default;

State Simulator::GetState() { return m->Get(); }

void Simulator::SetState(const State& state) { m->Set(state); }

bool Simulator::Save() { return m->Save(); }

bool Simulator::IsAvailable()
{
    std::lock_guard<std::mutex> lock(m->mutex);
    m->requestLog.push_back("IsAvailable");
    return m->state.available;
}

double Simulator::DoubleForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m->mutex);
    m->requestLog.push_back("DoubleForKey " + key);
    // Looked up with find, since operator[] would add the missing key to the state.
    auto it = m->state.values.find(key);
    return it != m->state.values.end() ? it->second : 0.0;
}

void Simulator::SetDouble(const std::string& key, double value)
{
    std::lock_guard<std::mutex> lock(m->mutex);
    m->requestLog.push_back("SetDouble " + key + " " + Number(value));
    m->state.values[key] = value;
    m->SaveOrReportLocked();
}

void Simulator::RemoveObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m->mutex);
    m->requestLog.push_back("RemoveObjectForKey " + key);
    // The file is rewritten only when a key was really there.
    if (m->state.values.erase(key) != 0)
        m->SaveOrReportLocked();
}

std::vector<std::string> Simulator::TakeRequestLog()
{
    std::lock_guard<std::mutex> lock(m->mutex);
    std::vector<std::string> log;
    // Swapping empties the log, so the next call returns only later requests.
    log.swap(m->requestLog);
    return log;
}

std::string WriteStateText(const State& s)
{
    std::string out = std::string(kHeader) + "\n";
    Line(out, {"available", Flag(s.available)});
    // The map iterates in key order, so equal states give equal text.
    for (const auto& entry : s.values)
        Line(out, {"value", Escape(entry.first), Number(entry.second)});
    return out;
}

bool ReadStateText(const std::string& text, State& state, std::string& error)
{
    // Filled apart from the caller's state, which stays untouched if any record is bad.
    State read;
    auto readLine = [&](const std::vector<std::string>& f) {
        if (f[0] == "available" && f.size() == 2)
            return ParseFlag(f[1], read.available);
        if (f[0] == "value" && f.size() == 3)
        {
            std::string key;
            double value = 0.0;
            if (!Unescape(f[1], key) || !ParseDouble(f[2], value))
                return false;
            // If a key appears twice, the later record wins.
            read.values[key] = value;
            return true;
        }
        return false;
    };
    if (!ReadRecords(text, kHeader, readLine, error))
        return false;
    state = read;
    return true;
}
}
