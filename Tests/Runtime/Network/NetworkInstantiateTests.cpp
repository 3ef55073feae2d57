// Network instantiation and destruction arriving at a server from kit clients on loopback: the
// clone of a listed prefab with the message's view IDs, every refusal with its text, forwarding
// and buffering (instantiations) or forwarding only (destructions), and the ownership a client
// needs. Messages are written by hand in the layout of the two internal calls.
#include <cmath>
#include <gtest/gtest.h>

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"
#include "Tests/Runtime/Network/RPCTestWriter.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
const std::vector<uint8_t> kClientInit = {0x83, 0x00, 0x00, 0x00, 0x01};

struct KitPeer
{
    NetPeer peer;
    KitPeer() { EXPECT_TRUE(peer.Startup(4, 0, "127.0.0.1")); }
    SystemAddress Address() const { return peer.GetInternalID(); }
    bool Send(const std::vector<uint8_t>& bytes, const SystemAddress& to)
    {
        return peer.Send(bytes.data(), bytes.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
    }
};

VeltaGUID PrefabGuid()
{
    VeltaGUID guid;
    guid.data[0] = 0x11111111u;
    guid.data[1] = 2;
    guid.data[2] = 3;
    guid.data[3] = 0xFFFFFFFFu;
    return guid;
}

// [group][GUID words][component index][position][rotation][count][view IDs].
NetBitStream InstantiateMessage(const VeltaGUID& guid, uint8_t index, const std::vector<uint32_t>& ids, int32_t count = -1,
                                uint32_t group = 0, float x = 1.0f)
{
    NetBitStream stream;
    stream.Write(group);
    for (uint32_t word : guid.data)
        stream.Write(word);
    stream.Write(index);
    for (float f : {x, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        stream.Write(f);
    stream.Write(count >= 0 ? count : (int32_t)ids.size());
    for (uint32_t id : ids)
        AllocatedViewID(id).Write(stream);
    return stream;
}

class NetworkInstantiateTest : public ::testing::Test, public NetworkManagerFixture
{
protected:
    ~NetworkInstantiateTest() override
    {
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
    }

    void SetUp() override
    {
        ASSERT_TRUE(manager->StartServerForTests(8, 0, 0));
        Join(a);
        Join(b);
        // Player 1 owns view numbers 0 to 99, player 2 100 to 199.
        ASSERT_EQ(1, manager->GetViewIDOwner(60, 0));
        ASSERT_EQ(2, manager->GetViewIDOwner(150, 0));
        // The prefab: a view on the root and one on its child, which carries ID 42.
        m_Prefab = ViewObject("Prefab");
        Velta::GameObject* child = ViewObject("Child");
        child->QueryComponent<NetworkView>()->SetViewIDValue(AllocatedViewID(42));
        GetTransformOf(*child)->SetParent(GetTransformOf(*m_Prefab));
        NetworkManager::AssetToPrefab prefabs;
        prefabs[PrefabGuid()] = PPtr<Velta::GameObject>(m_Prefab);
        manager->SetAssetToPrefab(prefabs);
    }

    void Join(KitPeer& client)
    {
        ASSERT_TRUE(client.peer.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0));
        ASSERT_TRUE(PumpUntil([&] { return FindReceived(&client.peer, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&client.peer}));
        ASSERT_TRUE(client.Send(kClientInit, manager->GetInternalAddress()));
        ASSERT_TRUE(PumpUntil([&] { return FindReceived(&client.peer, ID_SERVER_INIT) != nullptr; }, {&client.peer}));
    }

    Velta::GameObject* ViewObject(const char* name)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", "NetworkView", nullptr);
        m_Created.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    // Sends the call from a and waits until the server handled everything a sent.
    void Send(const char* name, const NetBitStream& parameters)
    {
        m_Stamp = NetGetTime();
        ASSERT_TRUE(a.peer.RPC(name, &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, manager->GetInternalAddress(), false, &m_Stamp));
        ASSERT_TRUE(HandledUpTo(a.peer, {&a.peer, &b.peer}));
    }
    // The calls of that name b received so far (b is never their sender).
    std::vector<ReceivedCall> Forwarded(const char* name)
    {
        PumpUntil([] { return true; }, {&a.peer, &b.peer});
        std::vector<ReceivedCall> calls;
        for (const Received& r : received)
            if (r.peer == &b.peer && !r.bytes.empty() && r.bytes[0] == ID_RPC)
            {
                ReceivedCall call = ParseCall(r.bytes);
                if (call.name == name)
                    calls.push_back(call);
            }
        return calls;
    }
    // The clone whose root view has the ID; null when there is none.
    Velta::GameObject* CloneWithView(uint32_t number)
    {
        ExpectReport lookup("not found during lookup", ExpectReport::kAnyTimes);
        NetworkView* view = manager->FindView(AllocatedViewID(number));
        if (view == nullptr)
            return nullptr;
        m_Created.push_back(view->GetGameObject().GetInstanceID());
        return &view->GetGameObject();
    }

    KitPeer a, b;
    // The sender's clock when the last call went (every peer here shares one clock).
    uint64_t m_Stamp = 0;
    Velta::GameObject* m_Prefab = nullptr;
    std::vector<int32_t> m_Created;
};
}

TEST_F(NetworkInstantiateTest, TheWholePrefabIsClonedWithTheMessagesIDsThenForwardedAndBuffered)
{
    NetBitStream message = InstantiateMessage(PrefabGuid(), 255, {60, 61});
    Send("__RPCNetworkInstantiate", message);
    Velta::GameObject* clone = CloneWithView(60);
    ASSERT_NE(nullptr, clone);
    EXPECT_STREQ("Prefab(Clone)", clone->GetName());
    Transform* root = GetTransformOf(*clone);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), root->GetPosition());
    ASSERT_EQ(1, root->GetChildrenCount());
    NetworkView* childView = root->GetChild(0)->GetGameObject().QueryComponent<NetworkView>();
    EXPECT_EQ(AllocatedViewID(61), childView->GetViewID());
    // The clone's views belong to their owner.
    EXPECT_EQ(a.Address(), childView->GetOwnerAddress());

    std::vector<ReceivedCall> forwarded = Forwarded("__RPCNetworkInstantiate");
    ASSERT_EQ(1u, forwarded.size());
    EXPECT_EQ(message.GetNumberOfBitsUsed(), forwarded[0].bits);
    EXPECT_EQ(m_Stamp, forwarded[0].time);
    ASSERT_EQ(1u, manager->GetRPCBuffer().size());
    const BufferedRPC& entry = manager->GetRPCBuffer().front();
    EXPECT_EQ("__RPCNetworkInstantiate", entry.name);
    EXPECT_EQ(1, entry.playerID);
    EXPECT_EQ(NetworkViewID(), entry.viewID);
}

TEST_F(NetworkInstantiateTest, OneIDForTwoViewsGivesTheParentTheIDAndTheCloneStays)
{
    ExpectReport mismatch("Network.Instantiate received non-matching number of view id's as contained in prefab", 1);
    Send("__RPCNetworkInstantiate", InstantiateMessage(PrefabGuid(), 255, {62}));
    Velta::GameObject* clone = CloneWithView(62);
    ASSERT_NE(nullptr, clone);
    NetworkView* childView = GetTransformOf(*clone)->GetChild(0)->GetGameObject().QueryComponent<NetworkView>();
    EXPECT_EQ(AllocatedViewID(42), childView->GetViewID());
    EXPECT_EQ(1u, Forwarded("__RPCNetworkInstantiate").size());
}

TEST_F(NetworkInstantiateTest, RefusedInstantiationsCloneNothing)
{
    VeltaGUID unknown = PrefabGuid();
    unknown.data[3] = 7;
    const int componentCount = m_Prefab->GetComponentCount();
    struct Row
    {
        const char* error;
        NetBitStream message;
        bool forwarded;
    };
    // The second ID takes the 32-bit form, so the count passes and the read fails.
    NetBitStream cutIDs = InstantiateMessage(PrefabGuid(), 255, {63, 20000});
    NetBitStream cut;
    cut.WriteBitsFrom(cutIDs.GetData(), 0, cutIDs.GetNumberOfBitsUsed() - 3);
    const Row rows[] = {
        {"Network.Instantiate component index is out of bounds.", InstantiateMessage(PrefabGuid(), (uint8_t)componentCount, {63, 64}),
         true},
        {"Network.Instantiate on the receiving client failed because the asset couldn't be found in the project",
         InstantiateMessage(unknown, 255, {63, 64}), true},
        {"Network.Instantiate received 1000 view IDs, more than the message can hold",
         InstantiateMessage(PrefabGuid(), 255, {63, 64}, 1000), false},
        {"Network.Instantiate message is cut short in its view IDs", cut, false},
        {"Network.Instantiate position or rotation is not a finite number", InstantiateMessage(PrefabGuid(), 255, {63, 64}, -1, 0, NAN),
         false},
        {"Network.Instantiate from player 1 (", InstantiateMessage(PrefabGuid(), 255, {63, 150}), false},
    };
    size_t forwarded = 0, buffered = 0;
    for (const Row& row : rows)
    {
        {
            ExpectReport error(row.error, 1);
            Send("__RPCNetworkInstantiate", row.message);
        }
        forwarded += row.forwarded ? 1 : 0;
        buffered += row.forwarded ? 1 : 0;
        EXPECT_EQ(forwarded, Forwarded("__RPCNetworkInstantiate").size()) << row.error;
        EXPECT_EQ(buffered, manager->GetRPCBuffer().size()) << row.error;
        EXPECT_EQ(nullptr, CloneWithView(63)) << row.error;
    }
}

TEST_F(NetworkInstantiateTest, DestructionsAreForwardedButNeverBufferedAndNeedTheOwner)
{
    Velta::GameObject* target = ViewObject("Target");
    NetworkView* view = target->QueryComponent<NetworkView>();
    view->SetViewIDValue(AllocatedViewID(60));
    const int32_t targetID = target->GetInstanceID();
    NetBitStream destroy;
    AllocatedViewID(60).Write(destroy);
    Send("__RPCNetworkDestroy", destroy);
    EXPECT_FALSE(view->GetEnabled());
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
    {
        calls->Update(kDelayedCallDynamicFrame);
        EXPECT_EQ(nullptr, LookupObjectByInstanceID(targetID));
    }
    std::vector<ReceivedCall> destroyed = Forwarded("__RPCNetworkDestroy");
    ASSERT_EQ(1u, destroyed.size());
    EXPECT_EQ(16u, destroyed[0].bits);
    EXPECT_EQ("403c", ParameterHex(destroyed[0]));
    EXPECT_FALSE(destroyed[0].hasTime);

    // An unknown view of the sender's is reported and still forwarded, with group 0.
    {
        ExpectReport missing("Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 70' could not be located.", 1);
        ExpectReport lookup("View ID AllocatedID: 70 not found during lookup", 1);
        NetBitStream unknown;
        AllocatedViewID(70).Write(unknown);
        Send("__RPCNetworkDestroy", unknown);
    }
    EXPECT_EQ(2u, Forwarded("__RPCNetworkDestroy").size());
    // Another player's view is not the sender's to destroy; a cut ID is refused.
    {
        ExpectReport refused("Network.Destroy from player 1 (" + a.Address().ToString() + ") of view ID 'AllocatedID: 150'", 1);
        ExpectReport cut("Network.Destroy message from " + a.Address().ToString() + " is cut short", 1);
        NetBitStream theirs, short15;
        AllocatedViewID(150).Write(theirs);
        short15.WriteBits(0x4000, 15);
        Send("__RPCNetworkDestroy", theirs);
        Send("__RPCNetworkDestroy", short15);
    }
    EXPECT_EQ(2u, Forwarded("__RPCNetworkDestroy").size());
    EXPECT_TRUE(manager->GetRPCBuffer().empty());
}

namespace
{
// Runs one frame of a manager as the manager in slot 15, where its handlers look for it.
void FrameOf(NetworkManager& manager)
{
    GameManager* before = GetManagerFromContext(kNetworkManagerSlot);
    SetManagerInContext(kNetworkManagerSlot, &manager);
    manager.PerFrameUpdate();
    SetManagerInContext(kNetworkManagerSlot, before);
}

NetworkView* ViewOf(NetworkManager& manager, uint32_t number)
{
    GameManager* before = GetManagerFromContext(kNetworkManagerSlot);
    SetManagerInContext(kNetworkManagerSlot, &manager);
    ExpectReport lookup("not found during lookup", ExpectReport::kAnyTimes);
    NetworkView* view = manager.FindView(AllocatedViewID(number));
    SetManagerInContext(kNetworkManagerSlot, before);
    return view;
}
}

// Manager to manager: an instantiation and a buffered call a kit client sends reach a client
// manager through the server, a client manager joining later gets both from the buffer, and a
// destruction removes the instance everywhere.
TEST_F(NetworkInstantiateTest, InstancesAndBufferedCallsReachClientManagersAndLeaveWithTheDestruction)
{
    // No state rounds: the prefab is a live view of the server here, which the client managers
    // do not have.
    manager->SetSendrate(0.0f);
    manager->RegisterRPC("Ping");
    std::vector<NetworkManager*> clients;
    auto connectClient = [&]() -> NetworkManager* {
        NetworkManager* client = ObjectCast<NetworkManager>(ProduceObject(149, 0, kMemBaseObject, kCreateObjectDefault));
        clients.push_back(client);
        client->SetAssetToPrefab(manager->GetAssetToPrefab());
        client->RegisterRPC("Ping");
        EXPECT_TRUE(client->StartClientForTests(0));
        EXPECT_EQ(0, client->Connect("127.0.0.1", manager->GetInternalPort(), ""));
        EXPECT_TRUE(PumpUntil(
            [&] {
                FrameOf(*client);
                return client->IsClient();
            },
            {&a.peer, &b.peer}));
        return client;
    };
    auto pumpClients = [&](const std::function<bool()>& condition) {
        return PumpUntil(
            [&] {
                for (NetworkManager* client : clients)
                    FrameOf(*client);
                return condition();
            },
            {&a.peer, &b.peer});
    };
    NetworkManager* early = connectClient();
    ExpectReport ran("does not exist in any script attached to'Prefab(Clone)'", 3);

    Send("__RPCNetworkInstantiate", InstantiateMessage(PrefabGuid(), 255, {60, 61}));
    Send("Ping", RPCTestWriter(AllocatedViewID(60), 5).Bits(1, 8).stream);
    ASSERT_TRUE(pumpClients([&] { return ran.Count() == 2; }));
    NetworkView* earlyClone = ViewOf(*early, 60);
    ASSERT_NE(nullptr, earlyClone);
    EXPECT_STREQ("Prefab(Clone)", earlyClone->GetGameObject().GetName());
    m_Created.push_back(earlyClone->GetGameObject().GetInstanceID());
    EXPECT_EQ(2u, manager->GetRPCBuffer().size());

    NetworkManager* late = connectClient();
    ASSERT_TRUE(pumpClients([&] { return ran.Count() == 3; }));
    NetworkView* lateClone = ViewOf(*late, 60);
    ASSERT_NE(nullptr, lateClone);
    m_Created.push_back(lateClone->GetGameObject().GetInstanceID());
    EXPECT_NE(earlyClone, lateClone);
    ASSERT_NE(nullptr, ViewOf(*late, 61));

    NetBitStream destroy;
    AllocatedViewID(60).Write(destroy);
    Send("__RPCNetworkDestroy", destroy);
    ASSERT_TRUE(pumpClients([&] { return ViewOf(*early, 60) == nullptr && ViewOf(*late, 60) == nullptr; }));
    EXPECT_EQ(nullptr, ViewOf(*manager, 60));
    // The instantiation stays buffered after its destruction.
    EXPECT_EQ(2u, manager->GetRPCBuffer().size());
    for (NetworkManager* client : clients)
        DestroyTestObject(client);
}

namespace
{
// A clock that moves on a second at every reading: every frame of the manager is a state round.
double g_InstanceRoundClock = 0.0;
double InstanceRoundEveryFrame() { return g_InstanceRoundClock += 1.0; }
}

// The server sends an instance's state behind the instantiation it forwarded, on the same ordered
// channel: with a state round in every frame, the frame that handles the instantiation included,
// a client manager gets the clone and then its initial state, never a state of a view it lacks.
TEST_F(NetworkInstantiateTest, AnInstancesStateReachesAClientManagerOnlyBehindItsInstantiation)
{
    // No rounds until the prefab is out of the client manager's scope.
    manager->SetSendrate(0.0f);
    NetworkManager* client = ObjectCast<NetworkManager>(ProduceObject(149, 0, kMemBaseObject, kCreateObjectDefault));
    client->SetAssetToPrefab(manager->GetAssetToPrefab());
    ASSERT_TRUE(client->StartClientForTests(0));
    ASSERT_EQ(0, client->Connect("127.0.0.1", manager->GetInternalPort(), ""));
    auto pump = [&](const std::function<bool()>& condition) {
        return PumpUntil(
            [&] {
                FrameOf(*client);
                return condition();
            },
            {&a.peer, &b.peer});
    };
    ASSERT_TRUE(pump([&] { return client->IsClient() && manager->GetConnectionCount() == 3; }));
    // The prefab is a live object of the server here (one stored in an asset is in no round): it
    // stays out of the client manager's scope, its clones do not.
    const PlayerRecord* record = manager->FindPlayerByID(client->GetPlayerID());
    ASSERT_NE(nullptr, record);
    const int index = record->playerIndex;
    m_Prefab->QueryComponent<NetworkView>()->SetScope(index, false);
    GetTransformOf(*m_Prefab)->GetChild(0)->GetGameObject().QueryComponent<NetworkView>()->SetScope(index, false);
    manager->SetSendrate(15.0f);
    manager->SetRealtimeSourceForTests(InstanceRoundEveryFrame);
    manager->SetLastSendTimeForTests(0.0f);

    Send("__RPCNetworkInstantiate", InstantiateMessage(PrefabGuid(), 255, {60, 61}));
    ASSERT_TRUE(pump([&] {
        NetworkView* root = ViewOf(*client, 60);
        NetworkView* child = ViewOf(*client, 61);
        return root != nullptr && child != nullptr && root->HasReceivedInitialState() && child->HasReceivedInitialState();
    }));
    m_Created.push_back(ViewOf(*client, 60)->GetGameObject().GetInstanceID());
    ASSERT_NE(nullptr, CloneWithView(60));
    EXPECT_TRUE(manager->FindView(AllocatedViewID(60))->HasInitialStateSent(index));
    client->Disconnect(0, true);
    DestroyTestObject(client);
}
