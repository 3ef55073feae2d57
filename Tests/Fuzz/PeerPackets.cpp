// A remote peer's packets as the network manager of a server receives them: a client of the
// network kit joins once (connection, client init, server init), then sends each input as one
// reliable message and the server runs frames until it has taken it. A client the input got
// disconnected or kicked joins again before the next input.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include "Kits/Network/NetPeer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"

namespace
{
NetworkManagerFixture* g_Server = nullptr;
NetPeer* g_Client = nullptr;

// Frames of the server and the client's traffic until the client got a packet of that
// identifier, or for a few frames when none is awaited; false when it never came.
bool Pump(int awaited)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(awaited >= 0 ? 5 : 0);
    bool seen = false;
    for (int frame = 0; frame < 3 || (awaited >= 0 && !seen && std::chrono::steady_clock::now() < until); frame++)
    {
        while (Packet* packet = g_Client->Receive())
        {
            seen |= packet->length > 0 && packet->data[0] == awaited;
            g_Client->DeallocatePacket(packet);
        }
        g_Server->manager->PerFrameUpdate();
        if (awaited >= 0 && !seen)
            NetSleep(0);
    }
    return awaited < 0 || seen;
}

void Join()
{
    if (g_Client != nullptr)
    {
        g_Client->Shutdown(0);
        delete g_Client;
        Pump(-1);
    }
    g_Client = new NetPeer();
    if (!g_Client->Startup(4, 0, "127.0.0.1") ||
        !g_Client->Connect("127.0.0.1", g_Server->manager->GetInternalPort(), nullptr, 0) || !Pump(ID_CONNECTION_REQUEST_ACCEPTED))
        std::abort();
    static const uint8_t kClientInit[] = {0x83, 0x00, 0x00, 0x00, 0x01};
    g_Client->Send(kClientInit, sizeof kClientInit, HIGH_PRIORITY, RELIABLE_ORDERED, 0, g_Server->manager->GetInternalAddress(), false);
    if (!Pump(ID_SERVER_INIT))
        std::abort();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    EnsureEngineCoreInitialized();
    g_Server = new NetworkManagerFixture();
    if (!g_Server->manager->StartServerForTests(8, 0, 0))
        std::abort();
    Join();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_Server->manager->GetConnectionCount() != 1 || !g_Client->IsConnected(g_Server->manager->GetInternalAddress()))
        Join();
    if (size == 0)
        return 0;
    // The first byte picks the ordering channel (the kit's own channels among them).
    g_Client->Send(data + 1, size - 1, HIGH_PRIORITY, RELIABLE_ORDERED, (char)(data[0] % 32), g_Server->manager->GetInternalAddress(), false);
    Pump(-1);
    g_Server->received.clear();
    g_Server->recording.messages.clear();
    return 0;
}
