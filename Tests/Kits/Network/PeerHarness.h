#pragma once
// Peers on 127.0.0.1 with ephemeral ports, driven from the test's thread. Pump receives from
// every peer once and keeps a copy of each packet per peer; WaitUntil pumps until a condition
// holds, with a generous bound, so tests wait on what they expect rather than for fixed times.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Kits/Network/NetPeer.h"

struct ReceivedPacket
{
    SystemAddress from;
    RakNetGUID guid;
    std::vector<uint8_t> bytes;
    uint8_t Identifier() const { return bytes.empty() ? 0 : bytes[0]; }
};

class PeerHarness
{
public:
    struct Entry
    {
        std::unique_ptr<NetPeer> peer;
        std::vector<ReceivedPacket> received;
        bool handleCalls = false;
    };

    // A started peer taking maxConnections connections.
    NetPeer& Add(unsigned maxConnections = 4)
    {
        auto entry = std::make_unique<Entry>();
        entry->peer = std::make_unique<NetPeer>();
        EXPECT_TRUE(entry->peer->Startup(maxConnections, 0, "127.0.0.1"));
        m_Entries.push_back(std::move(entry));
        return *m_Entries.back()->peer;
    }
    Entry& Of(const NetPeer& peer)
    {
        for (auto& entry : m_Entries)
            if (entry->peer.get() == &peer)
                return *entry;
        ADD_FAILURE() << "not a harness peer";
        return *m_Entries.front();
    }
    std::vector<ReceivedPacket>& Received(const NetPeer& peer) { return Of(peer).received; }
    static uint16_t PortOf(const NetPeer& peer) { return peer.GetInternalID().port; }
    static SystemAddress AddressOf(const NetPeer& peer) { return peer.GetInternalID(); }

    void Pump()
    {
        for (auto& entry : m_Entries)
        {
            if (!entry->peer->IsActive())
                continue;
            while (Packet* packet = entry->handleCalls ? entry->peer->ReceiveHandlingRPC() : entry->peer->Receive())
            {
                entry->received.push_back(
                    {packet->systemAddress, packet->guid, std::vector<uint8_t>(packet->data, packet->data + packet->length)});
                entry->peer->DeallocatePacket(packet);
            }
        }
    }
    bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
    {
        uint64_t end = NetGetTime() + static_cast<uint64_t>(timeoutMs);
        while (true)
        {
            Pump();
            if (condition())
                return true;
            if (NetGetTime() >= end)
                return false;
            NetSleep(1);
        }
    }
    // Pumps for a while, for checks that something does not arrive.
    void PumpFor(int milliseconds)
    {
        WaitUntil([] { return false; }, milliseconds);
    }
    int Count(const NetPeer& peer, uint8_t identifier)
    {
        int count = 0;
        for (const ReceivedPacket& packet : Received(peer))
            count += packet.Identifier() == identifier;
        return count;
    }
    const ReceivedPacket* First(const NetPeer& peer, uint8_t identifier)
    {
        for (const ReceivedPacket& packet : Received(peer))
            if (packet.Identifier() == identifier)
                return &packet;
        return nullptr;
    }
    bool WaitFor(const NetPeer& peer, uint8_t identifier, int timeoutMs = 10000)
    {
        return WaitUntil([&] { return Count(peer, identifier) > 0; }, timeoutMs);
    }
    // Connects a to b and waits for both ends of the hand-shake.
    bool ConnectPair(NetPeer& a, NetPeer& b, const char* password = nullptr, uint32_t timeoutMs = 0)
    {
        int accepted = Count(a, ID_CONNECTION_REQUEST_ACCEPTED);
        int incoming = Count(b, ID_NEW_INCOMING_CONNECTION);
        int length = password != nullptr ? static_cast<int>(strlen(password)) : 0;
        if (!a.Connect("127.0.0.1", PortOf(b), password, length, 0, 12, 500, timeoutMs))
            return false;
        return WaitUntil(
            [&] { return Count(a, ID_CONNECTION_REQUEST_ACCEPTED) > accepted && Count(b, ID_NEW_INCOMING_CONNECTION) > incoming; });
    }

private:
    std::vector<std::unique_ptr<Entry>> m_Entries;
};
