// The master server's answers as the master-server interface takes them from the kit (the
// network manager hands over every packet from the master server's address): the input is the
// packets of one conversation (FuzzSupport::SplitMessages), each from the master server, read in
// turn: host-list replies (the database's table serializer, then the host rows), the row
// identifier, redirects, text messages, refusals and connection events. The interface is idle
// (no game type asked for, no host registered, the manager neither server nor client), so no
// answer makes it send or connect anywhere; a redirect still moves the master server, which
// each input puts back.
#include <cstdint>
#include <cstring>
#include "Runtime/Network/MasterServerInterface.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"

namespace
{
NetworkManagerFixture* g_Network = nullptr;
MasterServerInterface* g_Master = nullptr;
const SystemAddress kMasterServer("127.0.0.1", MasterServerInterface::kDefaultPort);

double FixedClock() { return 1000.0; }
int OneAddress(char (*records)[16])
{
    std::strcpy(records[0], "192.168.1.20");
    return 1;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    EnsureEngineCoreInitialized();
    g_Network = new NetworkManagerFixture();
    g_Master = ObjectCast<MasterServerInterface>(ProduceObject(155, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInContext(kMasterServerInterfaceSlot, g_Master);
    g_Master->SetClockForTests(FixedClock);
    g_Master->SetInterfaceAddressSourceForTests(OneAddress);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Master->SetMasterServerAddress(kMasterServer);
    for (const auto& [bytes, length] : FuzzSupport::SplitMessages(data, size))
    {
        Packet packet;
        packet.systemAddress = g_Master->GetMasterServerAddress();
        packet.data = const_cast<uint8_t*>(bytes);
        packet.length = (uint32_t)length;
        g_Master->ProcessPacket(&packet);
    }
    g_Network->recording.messages.clear();
    return 0;
}
