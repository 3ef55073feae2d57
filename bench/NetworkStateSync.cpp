// One send round of 1000 network views on moving transforms, from the network manager as server
// to one kit client that receives every state and decodes it with the field packer, in delta
// mode (1) and full-state mode (2); against bare kit peers moving the same number of packets of
// the same sizes and flags.
#include <chrono>
#include <string>
#include <vector>
#include "BenchEngineMain.h"
#include "Kits/Network/NetBitStream.h"
#include "Kits/Network/NetPeer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
// Compares sending the state of many network views through NetworkManager with sending equally
// large packets straight through NetPeer. Each row first connects its peers over loopback, then
// times rounds of kViewCount sends followed by ReceivePackets, and counts the packets that really
// arrived. The manager row stores the size of its packets in g_PacketSize and the bare row reads
// it, so the manager row of a mode has to run first. Nothing here runs in the background on behalf
// of the manager: the loops have to call both ends in turn to move the connection forward.
constexpr int kViewCount = 1000;

// What the manager's rounds put on the wire, per mode: packet size and reliability.
size_t g_PacketSize[3] = {0, 0, 0};

// Receives until count packets the handler accepts arrived or nothing came for 20 ms (unreliable
// packets may be dropped on the way); the same rule for both sides. The kit moves
// traffic only inside its calls, so the sending peer is serviced too (what it gets is dropped).
template<class Handler> int ReceivePackets(NetPeer& peer, int count, Handler&& handler, NetPeer* sender = nullptr)
{
    int received = 0;
    // A limit on silence, not on the whole call: it is renewed below after each packet, accepted
    // or not. Callers therefore have to cope with a result smaller than count.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (received < count && std::chrono::steady_clock::now() < deadline)
    {
        if (sender != nullptr)
            if (Packet* other = sender->Receive())
                sender->DeallocatePacket(other);
        Packet* packet = peer.Receive();
        if (packet == nullptr)
        {
            NetSleep(0);
            continue;
        }
        // Packets the handler refuses, such as connection notices, are freed like the others but
        // don't count.
        if (handler(*packet))
            ++received;
        peer.DeallocatePacket(packet);
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    }
    return received;
}

void BM_ManagerStateRound(benchmark::State& state)
{
    const int mode = (int)state.range(0);
    NetworkManager* manager = ObjectCast<NetworkManager>(ProduceObject(149, 0, kMemBaseObject, kCreateObjectDefault));
    // The benchmark's own manager takes the context slot for the run; the previous one is kept so
    // that it can be put back during cleanup.
    GameManager* previous = GetManagerFromContext(kNetworkManagerSlot);
    SetManagerInContext(kNetworkManagerSlot, manager);
    manager->SetSendrate(30.0f);
    NetPeer client;
    // The order matters: the manager's port can only be asked for once its server has started, and
    // the client has to be started before it connects.
    if (!manager->StartServerForTests(4, 0, 0) || !client.Startup(1, 0, "127.0.0.1") ||
        !client.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0))
    {
        state.SkipWithError("no loopback peers");
        return;
    }
    // Runs the server and the client in turn until the client gets a packet whose first byte is
    // the identifier, for at most 5 seconds. Other packets are dropped on the way, so notices have
    // to be waited for in the order they arrive.
    auto pump = [&](uint8_t identifier) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
        {
            manager->PerFrameUpdate();
            if (Packet* packet = client.Receive())
            {
                bool found = packet->length > 0 && packet->data[0] == identifier;
                client.DeallocatePacket(packet);
                if (found)
                    return true;
            }
            NetSleep(0);
        }
        return false;
    };
    const uint8_t clientInit[] = {0x83, 0x00, 0x00, 0x00, 0x01};
    // Each step needs the one before: the client may send only once its connection is accepted,
    // and ID_SERVER_INIT is awaited only after the message has gone out. The || stops at the first
    // failure.
    if (!pump(ID_CONNECTION_REQUEST_ACCEPTED) ||
        !client.Send(clientInit, sizeof(clientInit), HIGH_PRIORITY, RELIABLE_ORDERED, 0, manager->GetInternalAddress(), false) ||
        !pump(ID_SERVER_INIT))
    {
        state.SkipWithError("the client did not join");
        return;
    }

    std::vector<Velta::GameObject*> objects;
    std::vector<NetworkView*> views;
    std::vector<Transform*> transforms;
    for (int i = 0; i < kViewCount; ++i)
    {
        Velta::GameObject* gameObject = CreateGameObject("Mover", "Transform", nullptr);
        std::string error;
        NetworkView* view = ObjectCast<NetworkView>(AddComponent(*gameObject, NetworkView::GetClassIDStatic(), nullptr, &error));
        NetworkViewID id;
        // IDs run from 1 to 1000, since decode treats 0 as invalid. This is also why received has
        // one entry more than there are views.
        id.SetAllocatedID((uint32_t)i + 1);
        view->SetViewIDValue(id);
        view->SetStateSynchronization(mode);
        objects.push_back(gameObject);
        views.push_back(view);
        transforms.push_back(GetTransformOf(*gameObject));
    }
    // The client's decoding: one previous state per view in delta mode.
    std::vector<std::vector<uint8_t>> received((size_t)kViewCount + 1);
    // Reads one state packet as the client would and returns false for anything else, so that
    // ReceivePackets doesn't count it.
    auto decode = [&](Packet& packet) {
        NetBitStream stream(packet.data, packet.length, false);
        uint8_t identifier = 0, message = 0;
        uint64_t time = 0;
        NetworkViewID id;
        // The fields are read in the order they lie in the packet, and a failed read stops the
        // chain. The range check on the ID also keeps the index into received within bounds.
        if (!stream.Read(identifier) || identifier != ID_TIMESTAMP || !stream.Read(time) || !stream.Read(message) || !id.Read(stream) ||
            id.m_ID == 0 || id.m_ID > (uint32_t)kViewCount)
            return false;
        std::vector<uint8_t>& previousState = received[id.m_ID];
        std::vector<uint8_t> newState;
        // An initial state doesn't build on an earlier one, so whatever was stored for this view
        // is dropped before decoding.
        if (message == ID_STATE_INITIAL)
            previousState.clear();
        // In delta mode the packer reads against the view's previous state and collects the new
        // one in newState. In full mode it gets neither, so newState stays empty.
        BitstreamPacker packer = mode == 1 ? BitstreamPacker(stream, &newState, previousState.data(), previousState.size(), true)
                                           : BitstreamPacker(stream, true);
        Vector3f position, scale;
        Quaternionf rotation;
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
        benchmark::DoNotOptimize(position);
        // Comes after the last Serialize, because the packer fills newState until then. The new
        // state becomes the base for the view's next delta, without a copy.
        previousState.swap(newState);
        g_PacketSize[mode] = packet.length;
        return true;
    };
    // The initial states first.
    for (NetworkView* view : views)
        view->SendToAllButOwner();
    // Done before timing, so in delta mode the timed rounds start with a previous state for each
    // view whose packet arrived.
    ReceivePackets(client, kViewCount, decode, &manager->GetPeer());

    float x = 0.0f;
    int64_t synchronised = 0;
    for (auto _ : state)
    {
        // Moves every transform a little each round, so there is a changed position to send and
        // not just a repeat of the last state.
        x += 0.01f;
        for (Transform* transform : transforms)
            transform->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
        for (NetworkView* view : views)
            view->SendToAllButOwner();
        // Adds the packets decoded, not the views sent, so a packet lost on the way lowers the
        // item count.
        synchronised += ReceivePackets(client, kViewCount, decode, &manager->GetPeer());
    }
    state.SetItemsProcessed(synchronised);

    // The objects go while the manager is still in its slot; the manager is destroyed last, after
    // it has disconnected and the slot no longer points to it.
    for (Velta::GameObject* gameObject : objects)
        DestroyObjectImmediate(gameObject);
    manager->Disconnect(100, true);
    SetManagerInContext(kNetworkManagerSlot, previous);
    DestroySingleObject(manager);
}

void BM_BareKitPackets(benchmark::State& state)
{
    const int mode = (int)state.range(0);
    NetPeer server, client;
    bool accepted = false, known = false;
    SystemAddress clientAddress;
    if (server.Startup(4, 0, "127.0.0.1") && client.Startup(1, 0, "127.0.0.1") &&
        client.Connect("127.0.0.1", server.GetInternalID().port, nullptr, 0))
    {
        // Both ends see their notice: the client its acceptance, the server the client's address.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The two notices can arrive in either order, so both peers are polled until each has its
        // own or 5 seconds have passed.
        while ((!accepted || !known) && std::chrono::steady_clock::now() < deadline)
        {
            if (Packet* packet = client.Receive())
            {
                accepted = accepted || (packet->length > 0 && packet->data[0] == ID_CONNECTION_REQUEST_ACCEPTED);
                client.DeallocatePacket(packet);
            }
            if (Packet* packet = server.Receive())
            {
                if (packet->length > 0 && packet->data[0] == ID_NEW_INCOMING_CONNECTION)
                {
                    // The server has no other source for the client's address, which it needs for
                    // the sends in the timed loop.
                    clientAddress = packet->systemAddress;
                    known = true;
                }
                server.DeallocatePacket(packet);
            }
            NetSleep(0);
        }
    }
    if (!accepted || !known)
    {
        state.SkipWithError("no loopback peers");
        return;
    }
    // Uses the size of the last state packet decoded in this mode. If the manager row was filtered
    // out or received nothing, the size is still 0 and 20 bytes are sent instead.
    std::vector<uint8_t> payload(g_PacketSize[mode] != 0 ? g_PacketSize[mode] : 20, 0);
    // The handler below counts only packets that start with this byte, which keeps connection
    // notices out of the total.
    payload[0] = ID_TIMESTAMP;
    // Delta states need every predecessor to arrive in order, so mode 1 is reliable; full states
    // stand alone, so mode 2 may lose some.
    PacketReliability reliability = mode == 1 ? RELIABLE_ORDERED : UNRELIABLE_SEQUENCED;
    int64_t moved = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kViewCount; ++i)
            server.Send(payload.data(), payload.size(), HIGH_PRIORITY, reliability, 0, clientAddress, false);
        moved += ReceivePackets(
            client, kViewCount, [&](Packet& packet) { return packet.length > 0 && packet.data[0] == ID_TIMESTAMP; }, &server);
    }
    state.SetItemsProcessed(moved);
}
}

// Registered ahead of the bare row so that g_PacketSize is filled for modes 1 and 2 before
// BM_BareKitPackets looks at it.
BENCHMARK(BM_ManagerStateRound)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareKitPackets)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    // The argument becomes part of the reported name, so "/1" pairs the delta rows and "/2" the
    // full-state rows.
    reporter.AddRatio("BM_ManagerStateRound/1", "BM_BareKitPackets/1");
    reporter.AddRatio("BM_ManagerStateRound/2", "BM_BareKitPackets/2");
    return RunEngineBenchmarks(argc, argv, false, &reporter);
}
