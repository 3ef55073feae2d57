// The server's share of remote calls against kit clients on loopback: forwarding by target, the
// relay to one chosen player, the buffer (replay, removal, its bounds, a client's removal
// request) and the header checks of the receiving side. Calls are written by hand
// (RPCTestWriter.h); the game objects here carry no scripts, so a call the server runs itself
// ends in the report that no script has the method.
#include <gtest/gtest.h>

#include <memory>
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"
#include "Tests/Runtime/Network/RPCTestWriter.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
const std::vector<uint8_t> kClientInit = {0x83, 0x00, 0x00, 0x00, 0x01};
const char* const kNoScript = "does not exist in any script attached to'Target'";

std::string HexOf(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t b : bytes)
        text += Format("%02x", b);
    return text;
}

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

class NetworkRPCTest : public ::testing::Test, public NetworkManagerFixture
{
protected:
    ~NetworkRPCTest() override
    {
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
    }

    void StartServer()
    {
        ASSERT_TRUE(manager->StartServerForTests(8, 0, 0));
        manager->RegisterRPC("Ping");
    }
    SystemAddress ServerAddress() const { return manager->GetInternalAddress(); }

    void Join(KitPeer& client)
    {
        ASSERT_TRUE(client.peer.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0));
        ASSERT_TRUE(PumpUntil([&] { return FindReceived(&client.peer, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&client.peer}));
        ASSERT_TRUE(client.Send(kClientInit, ServerAddress()));
        ASSERT_TRUE(PumpUntil([&] { return FindReceived(&client.peer, ID_SERVER_INIT) != nullptr; }, {&client.peer}));
    }

    // A server-side view "Target" with an allocated ID.
    NetworkView& View(uint32_t number)
    {
        Velta::GameObject* gameObject = CreateGameObject("Target", "Transform", nullptr);
        m_Created.push_back(gameObject->GetInstanceID());
        std::string error;
        NetworkView* view = ObjectCast<NetworkView>(AddComponent(*gameObject, NetworkView::GetClassIDStatic(), nullptr, &error));
        EXPECT_NE(nullptr, view) << error;
        view->SetViewIDValue(AllocatedViewID(number));
        return *view;
    }

    // Stamped with the sender's clock now (every peer here shares one clock).
    static void Call(KitPeer& from, const NetBitStream& parameters, const SystemAddress& to, const char* name = "Ping")
    {
        s_LastStamp = NetGetTime();
        ASSERT_TRUE(from.peer.RPC(name, &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false, &s_LastStamp));
    }
    static inline uint64_t s_LastStamp = 0;

    // The calls a peer received, in order (the batches HandledUpTo asked for aside).
    std::vector<ReceivedCall> CallsOf(KitPeer& peer) const
    {
        std::vector<ReceivedCall> calls;
        for (const Received& r : received)
            if (r.peer == &peer.peer && !r.bytes.empty() && r.bytes[0] == ID_RPC)
            {
                ReceivedCall call = ParseCall(r.bytes);
                if (call.name != "__RPCReceiveViewIDBatch")
                    calls.push_back(std::move(call));
            }
        return calls;
    }
    // The first byte of the arguments of each script call a peer received (8 bits behind a
    // 16-bit view ID and the mode).
    std::vector<int> MarkersOf(KitPeer& peer) const
    {
        std::vector<int> markers;
        for (ReceivedCall& call : CallsOf(peer))
        {
            NetworkViewID id;
            uint64_t mode = 0, marker = 0;
            if (call.name == "Ping" && id.Read(call.parameters) && call.parameters.ReadBits(mode, 3) && call.parameters.ReadBits(marker, 8))
                markers.push_back((int)marker);
        }
        return markers;
    }

    // Everything the peer sent before now was handled.
    void HandledUpTo(KitPeer& peer) { ASSERT_TRUE(NetworkManagerFixture::HandledUpTo(peer.peer, {&peer.peer})); }

    std::vector<int32_t> m_Created;
};

NetBitStream Marked(int mode, int marker, uint32_t view = 60)
{
    return RPCTestWriter(AllocatedViewID(view), mode).Bits((uint64_t)marker, 8).stream;
}
}

TEST_F(NetworkRPCTest, TargetsDecideWhereACallGoesAndTheBufferedBitKeepsIt)
{
    StartServer();
    KitPeer a, b, c;
    Join(a);
    Join(b);
    Join(c);
    View(60);
    ExpectReport ranOnServer(kNoScript, 6);
    // Target 0 runs on the server only, buffered bit or not.
    Call(a, Marked(0, 1), ServerAddress());
    Call(a, Marked(4, 2), ServerAddress());
    // Targets 1 and 2 reach everybody but the sender; the buffered bit keeps the second.
    Call(a, Marked(1, 3), ServerAddress());
    const uint64_t stamp = s_LastStamp;
    HandledUpTo(a);
    Call(b, Marked(6, 4), ServerAddress());
    ASSERT_TRUE(PumpUntil([&] { return MarkersOf(c).size() == 2 && MarkersOf(a).size() == 1; }, {&a.peer, &b.peer, &c.peer}));
    EXPECT_EQ((std::vector<int>{3, 4}), MarkersOf(c));
    EXPECT_EQ((std::vector<int>{3}), MarkersOf(b));
    EXPECT_EQ((std::vector<int>{4}), MarkersOf(a));
    ASSERT_EQ(1u, manager->GetRPCBuffer().size());
    const BufferedRPC& entry = manager->GetRPCBuffer().front();
    EXPECT_EQ("Ping", entry.name);
    EXPECT_EQ(2, entry.playerID);
    EXPECT_EQ(AllocatedViewID(60), entry.viewID);
    EXPECT_EQ(0u, entry.group);
    EXPECT_EQ("403cc080",
              HexOf(std::vector<uint8_t>(entry.stream.GetData(), entry.stream.GetData() + entry.stream.GetNumberOfBytesUsed())));
    // The forwarded call keeps the sender's time stamp.
    EXPECT_TRUE(CallsOf(c)[0].hasTime);
    EXPECT_EQ(stamp, CallsOf(c)[0].time);

    // A record marked disconnected and one whose group is switched off get nothing.
    manager->FindPlayerByID(2)->disconnected = true;
    manager->FindPlayerByID(3)->sendGroupMask = 0;
    Call(a, Marked(1, 5), ServerAddress());
    HandledUpTo(a);
    manager->FindPlayerByID(2)->disconnected = false;
    manager->FindPlayerByID(3)->sendGroupMask = 0xFFFFFFFFu;
    Call(a, Marked(1, 6), ServerAddress());
    ASSERT_TRUE(PumpUntil([&] { return MarkersOf(c).size() == 3 && MarkersOf(b).size() == 2; }, {&a.peer, &b.peer, &c.peer}));
    EXPECT_EQ((std::vector<int>{3, 4, 6}), MarkersOf(c));
    EXPECT_EQ((std::vector<int>{3, 6}), MarkersOf(b));
    // Group 32 is off for everybody; the answer is the number of records.
    EXPECT_EQ(3, manager->BroadcastRPC("Ping", Marked(1, 7), HIGH_PRIORITY, UNASSIGNED_SYSTEM_ADDRESS, nullptr, 32));
}

TEST_F(NetworkRPCTest, ACallForOnePlayerIsRebuiltWithTheRelayBitClearAndNotRunOnTheServer)
{
    StartServer();
    KitPeer a, b, c;
    Join(a);
    Join(b);
    Join(c);
    View(60);
    // View ID allocated 60 (403c), mode 7 (target 3, buffered), relay to player 3, then
    // 8 bits of argument and 3 more.
    NetBitStream relayed = RPCTestWriter(AllocatedViewID(60), 7).Relay(true, 3).Bits(0xA5, 8).Bits(5, 3).stream;
    Call(a, relayed, ServerAddress());
    ASSERT_TRUE(PumpUntil([&] { return CallsOf(c).size() == 1; }, {&a.peer, &b.peer, &c.peer}));
    const ReceivedCall call = CallsOf(c)[0];
    ASSERT_TRUE(call.valid);
    // 403c, then 111 0 1010 0101 101: the same mode, the relay bit clear, the rest unchanged.
    EXPECT_EQ(16u + 3 + 1 + 11, call.bits);
    EXPECT_EQ("403cea5a", ParameterHex(call));
    EXPECT_TRUE(call.hasTime);
    EXPECT_TRUE(CallsOf(b).empty());
    EXPECT_TRUE(manager->GetRPCBuffer().empty());

    {
        ExpectReport absent("Couldn't relay RPC call 'Ping' because the player 9 is not connected", 1);
        Call(a, RPCTestWriter(AllocatedViewID(60), 3).Relay(true, 9).stream, ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return absent.Count() == 1; }, {&a.peer}));
    }
    // With the relay bit clear the call runs here, and a server forwards target 3 to nobody.
    {
        ExpectReport ran(kNoScript, 1);
        Call(a, RPCTestWriter(AllocatedViewID(60), 3).Relay(false).Bits(1, 8).stream, ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return ran.Count() == 1; }, {&a.peer, &b.peer, &c.peer}));
    }
    EXPECT_EQ(1u, CallsOf(c).size());
}

TEST_F(NetworkRPCTest, ANewcomerGetsEveryBufferedCallOldestFirst)
{
    StartServer();
    KitPeer a, b;
    Join(a);
    Join(b);
    View(60);
    ExpectReport ran(kNoScript, 3);
    Call(a, Marked(6, 1), ServerAddress());
    HandledUpTo(a);
    Call(b, Marked(5, 2), ServerAddress());
    HandledUpTo(b);
    Call(a, Marked(6, 3), ServerAddress());
    ASSERT_TRUE(PumpUntil([&] { return manager->GetRPCBuffer().size() == 3; }, {&a.peer, &b.peer}));

    KitPeer newcomer;
    Join(newcomer);
    ASSERT_TRUE(PumpUntil([&] { return MarkersOf(newcomer).size() == 3; }, {&newcomer.peer}));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), MarkersOf(newcomer));
    // The init comes first, the buffered calls after it.
    size_t init = 0, firstCall = 0;
    for (size_t i = 0; i < received.size(); ++i)
        if (received[i].peer == &newcomer.peer)
        {
            if (received[i].bytes[0] == ID_SERVER_INIT && init == 0)
                init = i + 1;
            if (received[i].bytes[0] == ID_RPC && firstCall == 0)
                firstCall = i + 1;
        }
    EXPECT_LT(init, firstCall);
    EXPECT_EQ("OnPlayerConnected(3)", recording.Texts().back());

    // A replay sends a player its own earlier calls too.
    manager->SendBufferedRPCs(*manager->FindPlayerByID(1));
    ASSERT_TRUE(PumpUntil([&] { return MarkersOf(a).size() == 1 + 3; }, {&a.peer, &b.peer}));
    EXPECT_EQ((std::vector<int>{2, 1, 2, 3}), MarkersOf(a));
}

TEST_F(NetworkRPCTest, RemovingBufferedCallsMatchesPlayerViewAndGroup)
{
    StartServer();
    manager->SetDebugLevel(1);
    NetBitStream bytes = Marked(6, 1);
    ASSERT_TRUE(manager->AddRPCToBuffer("One", 1, AllocatedViewID(60), 0, bytes));
    ASSERT_TRUE(manager->AddRPCToBuffer("Two", 2, AllocatedViewID(61), 5, bytes));
    ASSERT_TRUE(manager->AddRPCToBuffer("Three", 1, NetworkViewID(), 5, bytes));
    ASSERT_TRUE(manager->AddRPCToBuffer("Four", 2, AllocatedViewID(60), 31, bytes));
    ASSERT_TRUE(manager->AddRPCToBuffer("Five", 1, AllocatedViewID(61), 0, bytes));
    EXPECT_EQ(5u * 4, manager->GetRPCBufferBytes());
    auto names = [&] {
        std::string text;
        for (const BufferedRPC& entry : manager->GetRPCBuffer())
            text += entry.name + " ";
        return text;
    };
    ConsoleText console;
    // Group 5 survives a mask of 0x1F and goes with 0x20.
    manager->RemoveRPCs(-1, NetworkViewID(), 0x1F);
    EXPECT_EQ("Two Three Four ", names());
    EXPECT_EQ(1, console.Count("RPC One with AllocatedID: 60, player ID 1 and group 0, removed from RPC buffer."));
    manager->RemoveRPCs(-1, AllocatedViewID(61), 0x20);
    EXPECT_EQ("Three Four ", names());
    manager->RemoveRPCs(2, NetworkViewID(), 0x20);
    EXPECT_EQ("Three Four ", names());
    manager->RemoveRPCs(1, NetworkViewID(), 0x20);
    EXPECT_EQ("Four ", names());
    manager->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    EXPECT_TRUE(manager->GetRPCBuffer().empty());
    EXPECT_EQ(0u, manager->GetRPCBufferBytes());
    EXPECT_EQ(1, console.Count("2 RPC function were removed with RemoveRPC"));
    EXPECT_EQ(3, console.Count("1 RPC function were removed with RemoveRPC"));
    EXPECT_EQ(1, console.Count("0 RPC function were removed with RemoveRPC"));
}

TEST_F(NetworkRPCTest, AClientRemovesOnlyCallsOnItsViewsOrItsOwnCalls)
{
    StartServer();
    KitPeer a, b;
    Join(a);
    Join(b);
    // Player 1 owns view numbers 0 to 99, player 2 100 to 199 (two batches of 50 each).
    ASSERT_EQ(1, manager->GetViewIDOwner(60, 0));
    ASSERT_EQ(2, manager->GetViewIDOwner(150, 0));
    NetBitStream bytes = Marked(6, 1);
    auto fill = [&] {
        manager->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
        manager->AddRPCToBuffer("OnOwnView", 2, AllocatedViewID(60), 0, bytes);
        manager->AddRPCToBuffer("OwnCall", 1, AllocatedViewID(150), 0, bytes);
        manager->AddRPCToBuffer("Theirs", 2, AllocatedViewID(150), 0, bytes);
    };
    auto sendRemove = [&](const char* hex) {
        ASSERT_TRUE(a.Send(Hex(hex), ServerAddress()));
        HandledUpTo(a);
    };
    struct Row
    {
        const char* command;
        size_t left;
        bool refused;
    };
    // [130][player][view ID][group mask]; 403c is allocated 60, 4096 allocated 150, 4000 the
    // all-zero ID.
    const Row rows[] = {
        {"82 ffffffff 403c ffffffff", 2, false},   // every call on its own view
        {"82 00000001 4000 ffffffff", 2, false},   // its own calls on any view
        {"82 ffffffff 4000 ffffffff", 3, true},    // everybody's calls
        {"82 00000002 4000 ffffffff", 3, true},    // another player's calls
        {"82 ffffffff 4096 ffffffff", 3, true},    // calls on another player's view
    };
    for (const Row& row : rows)
    {
        fill();
        StartNewReportSecond();
        std::unique_ptr<ExpectReport> refusal;
        if (row.refused)
            refusal = std::make_unique<ExpectReport>("Player 1 (" + a.Address().ToString() + ") may not remove the buffered RPCs", 1);
        sendRemove(row.command);
        EXPECT_EQ(row.left, manager->GetRPCBuffer().size()) << row.command;
    }
}

TEST_F(NetworkRPCTest, AClientSendsItsRemoveRequestToTheServer)
{
    KitPeer server;
    ASSERT_TRUE(manager->StartClientForTests(0));
    ASSERT_EQ(0, manager->Connect("127.0.0.1", server.peer.GetInternalID().port, ""));
    SystemAddress client = manager->GetInternalAddress();
    ASSERT_TRUE(PumpUntil([&] { return FindReceived(&server.peer, ID_CLIENT_INIT) != nullptr; }, {&server.peer}));
    server.Send(Hex("81 00000001 00000000 00000005 00000032 00000002 00000004 00000007"), client);
    ASSERT_TRUE(PumpUntil([&] { return manager->IsClient(); }, {&server.peer}));
    manager->RemoveRPCs(5, AllocatedViewID(60), 0x20);
    ASSERT_TRUE(PumpUntil([&] { return FindReceived(&server.peer, ID_REMOVE_RPCS) != nullptr; }, {&server.peer}));
    EXPECT_EQ(Hex("82 00000005 403c 00000020"), FindReceived(&server.peer, ID_REMOVE_RPCS)->bytes);
    manager->Disconnect(0, true);
}

TEST_F(NetworkRPCTest, TheBufferIsBoundedAndACallPastItIsStillForwarded)
{
    StartServer();
    KitPeer a, b;
    Join(a);
    Join(b);
    View(60);
    NetBitStream small = Marked(6, 1);
    for (size_t i = 0; i < NetworkManager::kMaxBufferedRPCs; ++i)
        ASSERT_TRUE(manager->AddRPCToBuffer("Ping", 0, AllocatedViewID(60), 0, small));
    {
        ExpectReport full("RPC 'Ping' of player 1 was not added to the buffer", 1);
        ExpectReport ran(kNoScript, 1);
        Call(a, Marked(6, 9), ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return MarkersOf(b).size() == 1; }, {&a.peer, &b.peer}));
    }
    EXPECT_EQ((std::vector<int>{9}), MarkersOf(b));
    EXPECT_EQ(NetworkManager::kMaxBufferedRPCs, manager->GetRPCBuffer().size());

    // The byte bound: four calls of a quarter each fill it, one byte more is refused.
    manager->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    std::vector<uint8_t> quarter(NetworkManager::kMaxBufferedRPCBytes / 4, 0x11);
    NetBitStream big(quarter.data(), quarter.size(), false);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(manager->AddRPCToBuffer("Big", 1, AllocatedViewID(60), 0, big));
    EXPECT_EQ(NetworkManager::kMaxBufferedRPCBytes, manager->GetRPCBufferBytes());
    ExpectReport refused("RPC 'Tiny' of player 1 was not added to the buffer", 1);
    EXPECT_FALSE(manager->AddRPCToBuffer("Tiny", 1, AllocatedViewID(60), 0, small));
    EXPECT_EQ(4u, manager->GetRPCBuffer().size());
}

TEST_F(NetworkRPCTest, CutHeadersUnknownViewsAndDisabledGroupsInvokeNothing)
{
    StartServer();
    KitPeer a, b;
    Join(a);
    Join(b);
    View(60);
    // A view ID cut short reads as the all-zero ID.
    {
        ExpectReport missing("Could't invoke RPC function 'Ping' because the networkView 'AllocatedID: 0' doesn't exist", 1);
        ExpectReport lookup("View ID AllocatedID: 0 not found during lookup", 1);
        NetBitStream cut;
        cut.WriteBits(0x40, 9);
        Call(a, cut, ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return missing.Count() == 1; }, {&a.peer}));
    }
    // The view ID whole, the mode or the relay bit missing.
    {
        ExpectReport cut("RPC call 'Ping' from " + a.Address().ToString() + " is cut short before its arguments", 2);
        NetBitStream noMode;
        AllocatedViewID(60).Write(noMode);
        noMode.WriteBits(1, 2);
        Call(a, noMode, ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return cut.Count() == 1; }, {&a.peer, &b.peer}));
        StartNewReportSecond();
        NetBitStream noRelay;
        AllocatedViewID(60).Write(noRelay);
        noRelay.WriteBits(3, 3);
        Call(a, noRelay, ServerAddress());
        Call(a, RPCTestWriter(AllocatedViewID(60), 3).Relay(true, 2).stream, ServerAddress());
        NetBitStream noPlayer = RPCTestWriter(AllocatedViewID(60), 3).Bool(true).Bits(2, 31).stream;
        ExpectReport player("is cut short before its chosen player", 1);
        Call(a, noPlayer, ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return player.Count() == 1 && CallsOf(b).size() == 1; }, {&a.peer, &b.peer}));
    }
    // An unknown view.
    StartNewReportSecond();
    {
        ExpectReport missing("Could't invoke RPC function 'Ping' because the networkView 'AllocatedID: 61' doesn't exist", 1);
        ExpectReport lookup("View ID AllocatedID: 61 not found during lookup", 1);
        Call(a, Marked(1, 1, 61), ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return missing.Count() == 1; }, {&a.peer}));
    }
    // A group the server does not take from the sender: dropped without a report at level 0,
    // neither run nor forwarded.
    manager->FindPlayerByID(1)->receiveGroupMask = 0;
    Call(a, Marked(6, 2), ServerAddress());
    HandledUpTo(a);
    manager->FindPlayerByID(1)->receiveGroupMask = 0xFFFFFFFFu;
    ExpectReport ran(kNoScript, 1);
    Call(a, Marked(1, 3), ServerAddress());
    ASSERT_TRUE(PumpUntil([&] { return MarkersOf(b).size() == 1; }, {&a.peer, &b.peer}));
    EXPECT_EQ((std::vector<int>{3}), MarkersOf(b));
    EXPECT_TRUE(manager->GetRPCBuffer().empty());
}

TEST_F(NetworkRPCTest, CallsForARelayedRecordGoThroughTheProxyWithItsAddress)
{
    StartServer();
    KitPeer proxy, a, b;
    Join(proxy);
    Join(a);
    Join(b);
    View(60);
    // b's record stands for a client behind the proxy.
    manager->SetProxyForTests(true, proxy.Address(), "");
    manager->FindPlayerByID(3)->relayedThroughProxy = true;
    ExpectReport ran(kNoScript, 1);
    Call(a, Marked(6, 4), ServerAddress());
    auto relayed = [&] {
        std::vector<std::vector<uint8_t>> messages;
        for (const Received& r : received)
            if (r.peer == &proxy.peer && !r.bytes.empty() && r.bytes[0] == ID_PROXY_TO_CLIENT)
                messages.push_back(r.bytes);
        return messages;
    };
    ASSERT_TRUE(PumpUntil([&] { return relayed().size() == 1; }, {&proxy.peer, &a.peer, &b.peer}));
    // [134][b's address][the call].
    NetBitStream expectedHeader;
    expectedHeader.Write((uint8_t)ID_PROXY_TO_CLIENT);
    expectedHeader.Write(b.Address());
    std::vector<uint8_t> message = relayed()[0];
    ASSERT_GT(message.size(), 7u);
    EXPECT_EQ(std::vector<uint8_t>(expectedHeader.GetData(), expectedHeader.GetData() + 7),
              std::vector<uint8_t>(message.begin(), message.begin() + 7));
    ReceivedCall call = ParseCall(std::vector<uint8_t>(message.begin() + 7, message.end()));
    ASSERT_TRUE(call.valid);
    EXPECT_EQ("Ping", call.name);
    EXPECT_TRUE(MarkersOf(b).empty());
    // The proxy itself, a direct record, got the call too; so does the replay to the relayed record.
    EXPECT_EQ((std::vector<int>{4}), MarkersOf(proxy));
    manager->SendBufferedRPCs(*manager->FindPlayerByID(3));
    ASSERT_TRUE(PumpUntil([&] { return relayed().size() == 2; }, {&proxy.peer, &a.peer, &b.peer}));
    manager->SetProxyForTests(false, UNASSIGNED_SYSTEM_ADDRESS, "");
}
