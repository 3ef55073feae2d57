#pragma once
// The network manager tests' fixture: the manager with its peers, the console and the script
// messages the game objects get.
#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include "Kits/Network/NetPeer.h"
#include "Kits/Network/NetReportLimiter.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"

// Script messages as the active game objects would get them, with what the manager held when
// each went out.
struct RecordingMessages : GameObjectUtilityInterface
{
    struct Message
    {
        std::string name;
        int parameterType;
        int value;
        int connections;
    };
    std::vector<Message> messages;
    NetworkManager* manager = nullptr;
    void SendMessageToAllActiveGameObjects(const char* message, int parameterType, int value) override
    {
        messages.push_back({message, parameterType, value, manager != nullptr ? manager->GetConnectionCount() : -1});
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Message& m : messages)
            texts.push_back(m.parameterType == kPlayerMessageIntParameter ? Format("%s(%d)", m.name.c_str(), m.value) : m.name);
        return texts;
    }
};

// Counts a text in everything printed to the console (plain messages are not error reports).
class ConsoleText
{
public:
    ConsoleText()
    {
        Printed().clear();
        SetConsoleSink([](const char* text) { Printed() += text; });
    }
    ~ConsoleText() { SetConsoleSink(nullptr); }
    int Count(const std::string& text) const { return CountOccurrences(Printed(), text); }

private:
    static std::string& Printed()
    {
        static std::string printed;
        return printed;
    }
};

// The manager in slot 15, script messages recorded; removed again at the end.
class NetworkManagerFixture
{
public:
    NetworkManagerFixture()
    {
        EnsureEngineClasses();
        manager = ObjectCast<NetworkManager>(ProduceObject(149, 0, kMemBaseObject, kCreateObjectDefault));
        previous = GetManagerFromContext(kNetworkManagerSlot);
        SetManagerInContext(kNetworkManagerSlot, manager);
        recording.manager = manager;
        SetGameObjectUtilityInterface(&recording);
    }
    ~NetworkManagerFixture()
    {
        SetGameObjectUtilityInterface(nullptr);
        SetManagerInContext(kNetworkManagerSlot, previous);
        DestroyTestObject(manager);
    }

    struct Received
    {
        NetPeer* peer;
        SystemAddress from;
        std::vector<uint8_t> bytes;
    };

    // Runs frames of the manager and receives on the peers until the condition holds; false
    // after 5 s. Every packet the peers got is kept in received. Loopback traffic answers within
    // a few frames: those follow at once for 2 ms after the start or the last packet a peer got,
    // later frames a millisecond apart, so that a test waiting for a time-out does not spin.
    bool PumpUntil(const std::function<bool()>& condition, const std::vector<NetPeer*>& peers)
    {
        using Clock = std::chrono::steady_clock;
        const auto busy = std::chrono::milliseconds(2);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        auto busyUntil = Clock::now() + busy;
        for (auto now = Clock::now(); now < deadline; now = Clock::now())
        {
            const size_t before = received.size();
            manager->PerFrameUpdate();
            for (NetPeer* peer : peers)
                while (Packet* packet = peer->Receive())
                {
                    received.push_back({peer, packet->systemAddress, std::vector<uint8_t>(packet->data, packet->data + packet->length)});
                    peer->DeallocatePacket(packet);
                }
            if (condition())
                return true;
            if (received.size() != before)
                busyUntil = now + busy;
            NetSleep(now < busyUntil ? 0 : 1);
        }
        return false;
    }
    // Everything the peer sent the manager before now has been handled: a view-ID batch request
    // behind it was answered (the manager gave the peer one more batch). The manager's errors
    // about bad messages are limited per sender, so they cannot serve as such a marker.
    bool HandledUpTo(NetPeer& peer, const std::vector<NetPeer*>& peers)
    {
        const size_t batches = manager->GetAllocator().GetBatchOwners().size();
        NetBitStream none;
        if (!peer.RPC("__RPCRequestViewIDBatch", &none, HIGH_PRIORITY, RELIABLE_ORDERED, 0, manager->GetInternalAddress(), false, nullptr))
            return false;
        return PumpUntil([&] { return manager->GetAllocator().GetBatchOwners().size() > batches; }, peers);
    }
    // The manager's errors about bad messages go out once a second per kind and sender, the rest
    // counted; a test that provokes one of them again from the same sender starts a new second
    // first (what was counted since is written out).
    void StartNewReportSecond() { manager->GetPeerReports().Flush(NetGetTime(), true); }
    // The first packet a peer got whose first byte is the identifier, or null.
    const Received* FindReceived(NetPeer* peer, uint8_t identifier) const
    {
        for (const Received& r : received)
            if (r.peer == peer && !r.bytes.empty() && r.bytes[0] == identifier)
                return &r;
        return nullptr;
    }

    NetworkManager* manager = nullptr;
    GameManager* previous = nullptr;
    RecordingMessages recording;
    std::vector<Received> received;
};
