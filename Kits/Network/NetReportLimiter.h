#pragma once
// Keeps a flood of bad datagrams from filling the log: the first report of a kind from an
// address goes out in full; more of that kind from that address within the interval are only
// counted, and one line a second then says how many there were ("... (and 311 more like it from
// 127.0.0.1:5000 in the last second)"). A kind reported from many addresses at once is reported
// in full for a few of them and counted for the rest, so the number of lines a second stays
// bounded whatever the senders do. Single-threaded, like the peer that owns it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include "Kits/Network/NetTypes.h"

class NetReportLimiter
{
public:
    static constexpr uint64_t kIntervalMs = 1000;
    // Addresses of one kind reported in full within an interval; the others are counted together.
    static constexpr size_t kAddressesPerKind = 8;

    typedef std::function<void(const std::string&)> Sink;
    explicit NetReportLimiter(Sink sink) : m_Sink(std::move(sink)) {}

    // text is the whole report (its sender named in it); it goes out unless a report of that kind
    // from that address went out within the interval.
    void Report(const std::string& kind, const std::string& text, const SystemAddress& from, uint64_t now);
    // Writes the counts of intervals that ended by now (or of every interval with all).
    void Flush(uint64_t now, bool all = false);

private:
    struct Entry
    {
        uint64_t intervalStart = 0;
        uint64_t held = 0;
        std::string last;
    };
    typedef std::pair<std::string, uint64_t> Key;
    static uint64_t AddressKey(const SystemAddress& address) { return (uint64_t)address.binaryAddress << 16 | address.port; }
    static SystemAddress AddressOf(uint64_t key);

    Sink m_Sink;
    std::map<Key, Entry> m_Entries;
    // Per kind: what came from addresses beyond the ones reported in full.
    std::map<std::string, Entry> m_Others;
};

inline SystemAddress NetReportLimiter::AddressOf(uint64_t key)
{
    SystemAddress address;
    address.binaryAddress = (uint32_t)(key >> 16);
    address.port = (uint16_t)key;
    return address;
}

inline void NetReportLimiter::Report(const std::string& kind, const std::string& text, const SystemAddress& from, uint64_t now)
{
    Flush(now);
    const Key key(kind, AddressKey(from));
    auto found = m_Entries.find(key);
    if (found != m_Entries.end())
    {
        found->second.held++;
        found->second.last = text;
        return;
    }
    const size_t addresses = (size_t)std::count_if(m_Entries.begin(), m_Entries.end(), [&](const auto& e) { return e.first.first == kind; });
    if (addresses >= kAddressesPerKind)
    {
        Entry& others = m_Others[kind];
        if (others.held == 0)
            others.intervalStart = now;
        others.held++;
        others.last = text;
        return;
    }
    m_Sink(text);
    Entry& entry = m_Entries[key];
    entry.intervalStart = now;
    entry.last = text;
}

inline void NetReportLimiter::Flush(uint64_t now, bool all)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        Entry& entry = it->second;
        if (!all && now - entry.intervalStart < kIntervalMs)
        {
            ++it;
            continue;
        }
        if (entry.held == 0)
        {
            it = m_Entries.erase(it);
            continue;
        }
        m_Sink(entry.last + " (and " + std::to_string(entry.held) + " more like it from " + AddressOf(it->first.second).ToString() +
               " in the last second)");
        // The sender goes on counted: one line a second while it lasts.
        entry.held = 0;
        entry.intervalStart = now;
        ++it;
    }
    for (auto it = m_Others.begin(); it != m_Others.end();)
    {
        Entry& others = it->second;
        if (!all && now - others.intervalStart < kIntervalMs)
        {
            ++it;
            continue;
        }
        m_Sink(others.last + " (and " + std::to_string(others.held) + " more like it from other addresses in the last second)");
        it = m_Others.erase(it);
    }
}
