// The connection test server's replies as the connection tester takes them: a tester of the NAT
// type test or of the external-port test (the first byte picks) starts its own peer towards the
// test server, and each packet of the input (FuzzSupport::SplitMessages) arrives on that peer
// from the server's address. They enter the peer's queue where its transport leaves received
// packets (PushBackPacket), so the kit's NAT type detection sees each first, and the tester's
// frame update takes them as the network manager runs it, until the test ends. The test server
// is a closed local port: the tester's own connection attempt goes nowhere.
#include <cstdint>
#include "Kits/Network/NetPeer.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"

namespace
{
NetworkManagerFixture* g_Network = nullptr;
const SystemAddress kTestServer("127.0.0.1", 9);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    EnsureEngineCoreInitialized();
    g_Network = new NetworkManagerFixture();
    g_Network->manager->SetConnectionTesterAddressForTests(kTestServer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The manager's previous tester goes as this one starts.
    ConnectionTester& tester = g_Network->manager->StartConnectionTestForTests(1 + data[0] % 2);
    RakNetGUID server;
    server.g = 0x5e7e5e7e5e7e5e7eULL;
    for (const auto& [bytes, length] : FuzzSupport::SplitMessages(data + 1, size - 1))
    {
        if (tester.GetState() <= 0)
            break;
        tester.GetPeer().PushBackPacket(kTestServer, server, bytes, length);
        tester.Update();
    }
    g_Network->recording.messages.clear();
    return 0;
}
