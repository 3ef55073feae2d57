// The network manager against kit peers: players, view-ID batches, packets, state, calls and their
// buffering.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <thread>
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// A time as the wire carries it: 8 bytes, most significant first.
std::vector<uint8_t> WireTime(uint64_t time)
{
    std::vector<uint8_t> bytes;
    // The shift is signed so that the loop can end at -8. A time of 5 comes out as seven zero
    // bytes and then 05.
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back((uint8_t)(time >> shift));
    return bytes;
}

std::vector<uint8_t> Joined(std::vector<uint8_t> head, const std::vector<uint8_t>& tail)
{
    // The head is a copy, so a caller may use one header for several messages, as the relay test
    // does for its two stamped ones.
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A client's init: the identifier 0x83 and a 32-bit 1, most significant byte first. A manager
// running as a client sends these same five bytes, which the client test checks.
const std::vector<uint8_t> kClientInit = {0x83, 0x00, 0x00, 0x00, 0x01};

// A kit peer on loopback standing in for a client or a server.
struct KitPeer
{
    NetPeer peer;
    // A constructor cannot use ASSERT, since that returns from the function, so a failed start is
    // only noted here and the test runs on. No test assumes a fixed port for a peer; they ask
    // Port() or Address() once it has started.
    explicit KitPeer(unsigned connections = 4) { EXPECT_TRUE(peer.Startup(connections, 0, "127.0.0.1")); }
    uint16_t Port() const { return peer.GetInternalID().port; }
    SystemAddress Address() const { return peer.GetInternalID(); }
    bool Send(const std::vector<uint8_t>& bytes, const SystemAddress& to)
    {
        // Everything goes out reliably and in order on channel 0, the channel the tests' remote
        // calls use too. That order is what lets a later request mark the end of what a peer sent
        // before it.
        return peer.Send(bytes.data(), bytes.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
    }
};

// The test framework builds a new object for each test, so the manager, the recorded messages and
// the received packets start afresh. Local peers and views of a test are gone before the fixture's
// destructor destroys the manager.
class NetworkManagerTest : public ::testing::Test, public NetworkManagerFixture
{
protected:
    // A failed ASSERT in a helper leaves only the helper, and the test that called it goes on. The
    // same holds for JoinClient.
    void StartServer() { ASSERT_TRUE(manager->StartServerForTests(8, 0, 0)); }
    SystemAddress ServerAddress() const { return manager->GetInternalAddress(); }

    // Connects a kit client, sends its init and waits for the server's reply.
    void JoinClient(KitPeer& client)
    {
        ASSERT_TRUE(client.peer.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0));
        // The init may go out only once the connection stands. FindReceived searches everything
        // kept since the test began, so this wait means something only for a peer that has not
        // connected before.
        ASSERT_TRUE(PumpUntil([&] { return FindReceived(&client.peer, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&client.peer}));
        ASSERT_TRUE(client.Send(kClientInit, ServerAddress()));
        // The condition is looked at after a whole manager frame, so once the reply is here the
        // player's record, its batches and the script message can be checked without another wait.
        ASSERT_TRUE(PumpUntil([&] { return FindReceived(&client.peer, ID_SERVER_INIT) != nullptr; }, {&client.peer}));
    }
};

// Bytes are compared as text so that a mismatch shows readable hex. Each byte takes two lower-case
// digits, 5 being "05", which the expected strings must follow.
std::string HexOf(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t b : bytes)
        text += Format("%02x", b);
    return text;
}
}

TEST_F(NetworkManagerTest, SerializesDebugLevelSendRateAndPrefabsInGuidOrder)
{
    NetworkManager::AssetToPrefab prefabs;
    VeltaGUID high, low;
    high.data[0] = 2;
    low.data[0] = 1;
    // The last word is set against the first: low has the smaller first word but the larger last
    // one. Only a comparison that starts at the first word puts low ahead.
    low.data[3] = 0xFFFFFFFFu;
    // The higher key goes in first, so the order in the output cannot come from the order of
    // insertion.
    prefabs[high] = PPtr<Velta::GameObject>();
    prefabs[low] = PPtr<Velta::GameObject>();
    manager->SetAssetToPrefab(prefabs);
    manager->SetDebugLevel(2);
    EXPECT_EQ(15.0f, manager->GetSendrate());
    // In order: debug level 2, the rate 15.0 as a float (0x41700000, low byte first), the count 2,
    // then for each entry 16 bytes of GUID and 8 zero bytes for its null prefab. A change in
    // layout or field order breaks this text.
    EXPECT_EQ("02000000"
              "00007041"
              "02000000"
              "010000000000000000000000ffffffff"
              "0000000000000000"
              "02000000000000000000000000000000"
              "0000000000000000",
              HexOf(WriteObjectBytes(*manager)));
    manager->AwakeAfterLoad(0);
    // The reverse map is keyed by prefab. Both entries hold the null prefab, so two GUIDs fall
    // together into one entry.
    EXPECT_EQ(1u, manager->GetPrefabToAsset().size());
}

TEST_F(NetworkManagerTest, ServerGivesPlayersIDsSlotsAndBatchesInOrder)
{
    StartServer();
    KitPeer first, second;
    JoinClient(first);
    // The last five fields are the player ID 1, the batch size 0x32 (50), the batch count 2 and
    // the batches 0 and 1. The second client's reply continues with player 2 and batches 2 and 3.
    EXPECT_EQ("81"
              "00000001"
              "00000000"
              "00000001"
              "00000032"
              "00000002"
              "00000000"
              "00000001",
              HexOf(FindReceived(&first.peer, ID_SERVER_INIT)->bytes));
    JoinClient(second);
    EXPECT_EQ("81"
              "00000001"
              "00000000"
              "00000002"
              "00000032"
              "00000002"
              "00000002"
              "00000003",
              HexOf(FindReceived(&second.peer, ID_SERVER_INIT)->bytes));
    EXPECT_EQ((std::vector<std::string>{"OnPlayerConnected(1)", "OnPlayerConnected(2)"}), recording.Texts());
    // A view number divided by the batch size of 50 gives its batch: 50 is in batch 1 of the first
    // player, 199 in batch 3 of the second. 200 would be in batch 4, which nobody holds, so the
    // answer is -1, while a second argument of 1 gives 0 for the same number.
    EXPECT_EQ(1, manager->GetViewIDOwner(50, 0));
    EXPECT_EQ(2, manager->GetViewIDOwner(199, 0));
    EXPECT_EQ(-1, manager->GetViewIDOwner(200, 0));
    EXPECT_EQ(0, manager->GetViewIDOwner(200, 1));

    // A second init from an address with a record makes nothing.
    {
        ExpectReport expected("A second client init from");
        ASSERT_TRUE(second.Send(kClientInit, ServerAddress()));
        ASSERT_TRUE(PumpUntil([&] { return expected.Count() > 0; }, {&second.peer}));
    }
    // The repeated init has taken neither a player slot nor batches: still two players with two
    // batches each.
    EXPECT_EQ(2, manager->GetConnectionCount());
    EXPECT_EQ(4u, manager->GetAllocator().GetBatchOwners().size());

    // The first leaves: scripts hear of it while its record still exists.
    first.peer.CloseConnection(ServerAddress(), true);
    ASSERT_TRUE(PumpUntil([&] { return manager->GetConnectionCount() == 1; }, {&first.peer}));
    ASSERT_EQ(3u, recording.messages.size());
    EXPECT_EQ("OnPlayerDisconnected(1)", recording.Texts()[2]);
    // The recorder notes the connection count at the moment of the message. It is 2 here although
    // the wait above ended at 1, so the record goes only after the scripts were told.
    EXPECT_EQ(2, recording.messages[2].connections);

    KitPeer third;
    JoinClient(third);
    ASSERT_NE(nullptr, manager->FindPlayerByID(3));
    // IDs go on counting while slots are used again: the third client gets ID 3 but the slot 0
    // that the first one left. The second keeps its slot 1, so a departure does not shift the
    // others.
    EXPECT_EQ(0, manager->FindPlayerByID(3)->playerIndex);
    EXPECT_EQ(1, manager->FindPlayerByID(2)->playerIndex);
}

TEST_F(NetworkManagerTest, RoutesTimestampedPacketsByByteNineOnlyWhenLonger)
{
    StartServer();
    KitPeer client;
    ASSERT_TRUE(client.peer.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0));
    // The client stops at the connection and sends no init. Routing and its errors therefore do
    // not depend on the sender being a player.
    ASSERT_TRUE(PumpUntil([&] { return FindReceived(&client.peer, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&client.peer}));
    std::string from = client.Address().ToString();
    // [27][the sender's clock now] and what follows.
    auto stamped = [](const std::vector<uint8_t>& tail) { return Joined(Joined({27}, WireTime(NetGetTime())), tail); };
    {
        // A bare stamp is 1 + 8 = 9 bytes. There is no byte at index 9 to route by, so the message
        // is reported under 27 itself; one byte more, as in the next block, and it is reported
        // under that byte, 200.
        ExpectReport expected(Format("Unhandled message 27 from %s", from.c_str()), 1);
        client.Send(stamped({}), ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return expected.Count() == 1; }, {&client.peer}));
    }
    {
        // From a second client: more of one kind from one sender within a second are only counted.
        KitPeer second;
        ASSERT_TRUE(second.peer.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0));
        ASSERT_TRUE(PumpUntil([&] { return FindReceived(&second.peer, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&second.peer}));
        ExpectReport expected(Format("Unhandled message 200 from %s", second.Address().ToString().c_str()), 1);
        second.Send(stamped({200}), ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return expected.Count() == 1; }, {&second.peer}));
    }
    // At debug level -1 the manager's errors are silent.
    manager->SetDebugLevel(-1);
    // The same byte 200 was reported for the second client above; this time the test expects no
    // report for it.
    client.Send({200}, ServerAddress());
    // A peer's data never passes for the kit's own events, bare or behind a time stamp: the kit
    // drops it before the manager sees it.
    ExpectReport ping(Format("Network: dropped a message under the kit's own identifier 1 from %s", from.c_str()), 1);
    ExpectReport pong(Format("Network: dropped a message under the kit's own identifier 28 from %s", from.c_str()), 1);
    ConsoleText console;
    client.Send({1}, ServerAddress());
    // Ten bytes: the stamp's identifier, eight bytes of time and 28 at index 9, the place the
    // manager would route by.
    ASSERT_TRUE(client.Send({27, 0, 0, 0, 0, 0, 0, 0, 0, 28}, ServerAddress()));
    // Both reports arrive although the debug level is -1, so that level does not govern the kit's
    // own errors.
    ASSERT_TRUE(PumpUntil([&] { return ping.Count() == 1 && pong.Count() == 1; }, {&client.peer}));
    EXPECT_EQ(0, console.Count("Received pong from"));
}

TEST_F(NetworkManagerTest, PacketsFromTheMasterServerGoToItsInterface)
{
    StartServer();
    KitPeer master;
    MasterServerInterface* masterInterface = ObjectCast<MasterServerInterface>(ProduceObject(155, 0, kMemBaseObject, kCreateObjectDefault));
    // Whatever was in the slot is put back before the test's object is destroyed, so the context
    // is not left pointing at a destroyed interface. The quit test treats its input manager the
    // same way.
    GameManager* previousMaster = GetManagerFromContext(kMasterServerInterfaceSlot);
    SetManagerInContext(kMasterServerInterfaceSlot, masterInterface);
    // Packets are told apart by the sender's address, so this has to be set before the peer
    // connects. Otherwise its first packet would be taken for one from a game client.
    masterInterface->SetMasterServerAddress(master.Address());
    {
        // A master server never connects to a game; its connection is an unknown message there.
        ExpectReport unknown("Unknown message from master server (" + master.Address().ToString() + ") 17", 1);
        ASSERT_TRUE(master.peer.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0));
        ASSERT_TRUE(PumpUntil([&] { return masterInterface->GetPacketsHandled() > 0; }, {&master.peer}));
    }
    // From an ordinary client the byte 200 is an unhandled message; from this address it goes to
    // the interface. The four bytes behind it are a number, most significant byte first, and come
    // back below as the row identifier 9.
    master.Send({200, 0, 0, 0, 9}, ServerAddress());
    EXPECT_TRUE(PumpUntil([&] { return masterInterface->GetPacketsHandled() > 1; }, {&master.peer}));
    EXPECT_EQ(0, manager->GetConnectionCount());
    EXPECT_EQ(9, masterInterface->GetRowIdentifier());
    EXPECT_EQ(std::vector<std::string>{"OnMasterServerEvent(3)"}, recording.Texts());
    SetManagerInContext(kMasterServerInterfaceSlot, previousMaster);
    DestroyTestObject(masterInterface);
}

namespace
{
// The clock is handed over as a plain function, which cannot capture a test's local variable, so
// its time lives here. It moves only when the test sets it.
double g_Now = 0.0;
double TestNow() { return g_Now; }
}

TEST_F(NetworkManagerTest, StateRoundsRunAtTheSendRateOnlyWithPlayers)
{
    manager->SetRealtimeSourceForTests(TestNow);
    StartServer();
    g_Now = 100.0;
    manager->PerFrameUpdate();
    // A frame without players leaves the time of the last round at -1, so a skipped round does not
    // count as sent.
    EXPECT_EQ(-1.0f, manager->GetLastSendTime());

    KitPeer client;
    JoinClient(client);
    // Joining ran an unknown number of frames, so the last round is pinned to a known time before
    // the interval is measured.
    manager->SetLastSendTimeForTests(100.0f);
    // At 15 rounds a second the interval is about 0.0667 s. At 100.0567 the round is not yet due;
    // at 100.0767 it runs and takes the current time as its own. The margin of 0.01 s is far above
    // a float's rounding near 100.
    g_Now = 100.0 + 1.0 / 15.0 - 0.01;
    manager->PerFrameUpdate();
    EXPECT_EQ(100.0f, manager->GetLastSendTime());
    g_Now = 100.0 + 1.0 / 15.0 + 0.01;
    manager->PerFrameUpdate();
    EXPECT_EQ((float)g_Now, manager->GetLastSendTime());

    // A rate of 0 switches the rounds off: even 900 s later the time of the last round is not
    // moved to 1000.
    manager->SetSendrate(0.0f);
    g_Now = 1000.0;
    manager->PerFrameUpdate();
    EXPECT_NE(1000.0f, manager->GetLastSendTime());
}

TEST_F(NetworkManagerTest, ClientTakesTheServerInitOnceFromItsServer)
{
    KitPeer server, stranger;
    ASSERT_TRUE(manager->StartClientForTests(0));
    manager->SetDebugLevel(1);
    // 0 means only that the attempt has begun. The manager sends its init by itself once
    // connected, and it does not count as a client until the server's init has been taken.
    ASSERT_EQ(0, manager->Connect("127.0.0.1", server.Port(), ""));
    SystemAddress client = manager->GetInternalAddress();
    ASSERT_TRUE(PumpUntil([&] { return FindReceived(&server.peer, ID_CLIENT_INIT) != nullptr; }, {&server.peer}));
    EXPECT_EQ(HexOf(kClientInit), HexOf(FindReceived(&server.peer, ID_CLIENT_INIT)->bytes));

    // A stranger's init is refused.
    ASSERT_TRUE(stranger.peer.Connect("127.0.0.1", client.port, nullptr, 0));
    {
        ExpectReport refused("New incoming connection but not a server.");
        ASSERT_TRUE(PumpUntil([&] { return refused.Count() > 0; }, {&stranger.peer}));
    }
    // The manager also ends the connection: the stranger receives a disconnection notification
    // without having sent anything.
    ASSERT_TRUE(PumpUntil([&] { return FindReceived(&stranger.peer, ID_DISCONNECTION_NOTIFICATION) != nullptr; }, {&stranger.peer}));

    // A batch count beyond the message is refused.
    {
        ExpectReport expected("does not hold its fields");
        // The count says three batches, but only 4 and 7 follow.
        server.Send(Hex("81 00000001 00000000 00000005 00000032 00000003 00000004 00000007"), client);
        ASSERT_TRUE(PumpUntil([&] { return expected.Count() > 0; }, {&server.peer}));
    }
    // Batches whose view numbers would run past a view ID's (29 bits) are refused, the init whole:
    // batch 10737418 of 50, and batch 0 of a size beyond the numbers.
    for (const char* init :
         {"81 00000001 00000000 00000005 00000032 00000002 00000004 00A3D70A", "81 00000001 00000000 00000005 20000001 00000001 00000000"})
    {
        ExpectReport expected("gives view ID batches beyond the view numbers", 1);
        // View numbers end at 2^29 - 1 = 536870911. Batch 0x00A3D70A (10737418) of 50 starts at
        // 536870900, still inside, but would end at 536870949. In the second init the size
        // 0x20000001 (536870913) alone is too large, even for batch 0.
        server.Send(Hex(init), client);
        ASSERT_TRUE(PumpUntil([&] { return expected.Count() > 0; }, {&server.peer}));
    }
    // The refused inits have left no trace, neither a player ID nor a role. This is also what lets
    // the proper init that follows be taken as the first.
    EXPECT_EQ(kDisconnected, manager->GetPeerType());
    EXPECT_EQ(-1, manager->GetPlayerID());
    {
        ConsoleText console;
        // Player 5 with two batches of 50: batch 4 holds the view numbers 200 to 249, batch 7
        // holds 350 to 399.
        server.Send(Hex("81 00000001 00000000 00000005 00000032 00000002 00000004 00000007"), client);
        ASSERT_TRUE(PumpUntil([&] { return manager->IsClient(); }, {&server.peer}));
        EXPECT_EQ(1, console.Count("Set player ID to 5\n"));
    }
    // A client keeps a single record, that of its server, in slot 0.
    EXPECT_EQ(1, manager->GetConnectionCount());
    EXPECT_EQ(0, manager->GetPlayerRecords()[0].playerIndex);
    EXPECT_EQ(server.Address(), manager->GetPlayerRecords()[0].address);
    EXPECT_EQ(5, manager->GetPlayerID());
    EXPECT_EQ(5, manager->GetViewIDOwner(399, 0));
    // 400 falls in batch 8, which this client was not given. A client answers 0 for such a number,
    // where the server answered -1.
    EXPECT_EQ(0, manager->GetViewIDOwner(400, 0));
    EXPECT_EQ(0xFFFFFFFFu, manager->GetSendGroupMask());
    {
        ExpectReport again("was not expected and is ignored");
        // This init is whole and names player 9 with no batches, so it can be turned away only
        // because the client already has one. The ID stays 5.
        server.Send(Hex("81 00000001 00000000 00000009 00000032 00000000"), client);
        ASSERT_TRUE(PumpUntil([&] { return again.Count() > 0; }, {&server.peer}));
    }
    EXPECT_EQ(5, manager->GetPlayerID());

    // Batches come only from the server, whole.
    NetBitStream shortBatch;
    // One bit short of the 32-bit batch index, so the read has to fail rather than yield a number.
    shortBatch.WriteBits(9, 31);
    {
        ExpectReport refused("Failed receiving RPC batch index");
        server.peer.RPC("__RPCReceiveViewIDBatch", &shortBatch, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client, false, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return refused.Count() > 0; }, {&server.peer}));
    }
    {
        ExpectReport refused("Failed receiving RPC batch index");
        NetBitStream beyond;
        // This index is whole, but with the size 50 from the init it is the batch that runs past
        // the last view number. It is refused under the same text as the short one; each block has
        // its own expectation, so the earlier report does not count here.
        beyond.Write((uint32_t)0x00A3D70A);
        server.peer.RPC("__RPCReceiveViewIDBatch", &beyond, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client, false, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return refused.Count() > 0; }, {&server.peer}));
    }
    NetBitStream batch;
    batch.Write((uint32_t)9);
    server.peer.RPC("__RPCReceiveViewIDBatch", &batch, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client, false, nullptr);
    // Batches 4 and 7 came with the init and 9 is the third, so neither refused call added one.
    // Batch 9 covers 450 to 499.
    ASSERT_TRUE(PumpUntil([&] { return manager->GetAllocator().GetOwnBatches().size() == 3; }, {&server.peer}));
    EXPECT_EQ(5, manager->GetViewIDOwner(450, 0));

    // The server goes away.
    {
        ConsoleText console;
        server.peer.CloseConnection(client, true);
        ASSERT_TRUE(PumpUntil([&] { return !manager->IsClient(); }, {&server.peer}));
        EXPECT_EQ(1, console.Count("The server has disconnected from the client. Most likely the server has shut down."));
    }
    EXPECT_EQ(0, manager->GetConnectionCount());
    // The full list of messages also shows that the refused and ignored inits told the scripts
    // nothing.
    EXPECT_EQ((std::vector<std::string>{"OnConnectedToServer", "OnDisconnectedFromServer(19)"}), recording.Texts());
}

TEST_F(NetworkManagerTest, FailedConnectionsTellScripts)
{
    ASSERT_TRUE(manager->StartClientForTests(0));
    KitPeer guarded;
    guarded.peer.SetIncomingPassword("secret", 6);
    {
        ExpectReport expected(
            "The remote system is using a password and has refused our connection because we did not set the correct password.");
        // Connect returns 0 in every case of this test, since the refusal comes only with the
        // other side's answer. Callers learn of it from the error and the script message, not from
        // the return value.
        ASSERT_EQ(0, manager->Connect("127.0.0.1", guarded.Port(), "wrong"));
        ASSERT_TRUE(PumpUntil([&] { return expected.Count() > 0; }, {&guarded.peer}));
    }
    KitPeer banning;
    banning.peer.AddToBanList("127.0.0.1");
    {
        ExpectReport expected("We are banned from the system we attempted to connect to.");
        ASSERT_EQ(0, manager->Connect("127.0.0.1", banning.Port(), ""));
        ASSERT_TRUE(PumpUntil([&] { return expected.Count() > 0; }, {&banning.peer}));
    }
    KitPeer full(1), other;
    ASSERT_TRUE(other.peer.Connect("127.0.0.1", full.Port(), nullptr, 0));
    // The only place of the full peer must be taken before the manager tries. Both ends are kit
    // peers, so both have to be pumped for the connection to come about.
    ASSERT_TRUE(PumpUntil([&] { return FindReceived(&other.peer, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&full.peer, &other.peer}));
    {
        ExpectReport expected("The system we attempted to connect to is not accepting new connections.");
        ASSERT_EQ(0, manager->Connect("127.0.0.1", full.Port(), ""));
        ASSERT_TRUE(PumpUntil([&] { return expected.Count() > 0; }, {&full.peer, &other.peer}));
    }
    KitPeer quiet;
    {
        ExpectReport expected("because this system is already connected");
        ASSERT_EQ(0, manager->Connect("127.0.0.1", quiet.Port(), ""));
        // The second attempt to the same address also returns 0, and its failure is delivered in a
        // later frame like the others.
        ASSERT_EQ(0, manager->Connect("127.0.0.1", quiet.Port(), ""));
        ASSERT_TRUE(PumpUntil([&] { return expected.Count() > 0; }, {&quiet.peer}));
    }
    // One message for each failure, in the order of the blocks, with a number of its own for each
    // reason. The quiet peer never sends a server init, and no OnConnectedToServer appears for it.
    EXPECT_EQ(
        (std::vector<std::string>{"OnFailedToConnect(23)", "OnFailedToConnect(22)", "OnFailedToConnect(18)", "OnFailedToConnect(16)"}),
        recording.Texts());
}

TEST_F(NetworkManagerTest, DisconnectOfAnIdlePeerSendsNothingAndQuitNeedsTheFlag)
{
    // Nothing has been started yet, so there is no session whose end scripts could hear of.
    manager->Disconnect(0, true);
    EXPECT_TRUE(recording.messages.empty());
    StartServer();
    InputManager* input = ObjectCast<InputManager>(ProduceObject(13, 0, kMemBaseObject, kCreateObjectDefault));
    GameManager* previousInput = GetManagerFromContext(kInputManagerSlot);
    SetManagerInContext(kInputManagerSlot, input);
    input->SetQuitRequested(false);
    // Without the quit request the call must leave a running server alone.
    manager->ShutdownOnQuit();
    EXPECT_TRUE(manager->IsServer());
    input->SetQuitRequested(true);
    manager->ShutdownOnQuit();
    EXPECT_FALSE(manager->IsServer());
    EXPECT_FALSE(manager->GetPeer().IsActive());
    EXPECT_EQ((std::vector<std::string>{"OnDisconnectedFromServer(19)"}), recording.Texts());
    SetManagerInContext(kInputManagerSlot, previousInput);
    DestroyTestObject(input);
}

TEST_F(NetworkManagerTest, NatConnectWaitGivesUpAfterFiveSeconds)
{
    // The start is set back instead of waiting: 4 s ago is still inside the limit, 6 s ago is past
    // it. The clock counts whole seconds, so values right at the limit would depend on when the
    // second turns.
    manager->StartNatConnectWaitForTests((int64_t)time(nullptr) - 4);
    manager->PerFrameUpdate();
    EXPECT_TRUE(manager->IsNatConnectWaiting());
    ExpectReport expected("Unable to connect internally to NAT target(s), no response.", 1);
    manager->StartNatConnectWaitForTests((int64_t)time(nullptr) - 6);
    manager->PerFrameUpdate();
    EXPECT_FALSE(manager->IsNatConnectWaiting());
    EXPECT_EQ((std::vector<std::string>{"OnFailedToConnect(-5)"}), recording.Texts());
}

TEST_F(NetworkManagerTest, GroupsAboveThirtyOneAreDisabledAndTheLowByteCounts)
{
    StartServer();
    KitPeer client;
    JoinClient(client);
    SystemAddress address = client.Address();
    // 31 is the last group a 32-bit mask can hold. 32 must be refused outright, not wrap round to
    // group 0.
    EXPECT_TRUE(manager->IsReceivingEnabledFrom(address, 31));
    EXPECT_FALSE(manager->IsReceivingEnabledFrom(address, 32));
    EXPECT_FALSE(manager->IsSendingEnabledFor(address, 32));
    // Only the low byte of the group counts: 256 & 0xFF is 0, and group 0 is enabled.
    EXPECT_TRUE(manager->IsSendingEnabledFor(address, 256));
    // An address without a player record gets nothing, not even group 0.
    EXPECT_FALSE(manager->IsReceivingEnabledFrom(SystemAddress("127.0.0.1", 1), 0));
}

namespace
{
// Makes views, enters them in a manager's lists and owns them. Declared in the test's body, it
// destroys them while the fixture's manager still exists.
struct Views
{
    std::vector<NetworkView*> views;
    NetworkView* Add(NetworkManager& manager, uint32_t number, bool scene, bool synchronized)
    {
        NetworkView* view = ObjectCast<NetworkView>(ProduceObject(148, 0, kMemBaseObject, kCreateObjectDefault));
        NetworkViewID id;
        if (scene)
            id.SetSceneID(number);
        else
            id.SetAllocatedID(number);
        view->SetViewIDValue(id);
        manager.AddNetworkView(view->GetAllNode());
        // A view is in the list of all views and in one of the two others, depending on whether it
        // synchronizes. Lookup has to find it in either case.
        if (synchronized)
            manager.AddSyncView(view->GetEnabledNode());
        else
            manager.AddNonSyncView(view->GetEnabledNode());
        views.push_back(view);
        return view;
    }
    ~Views()
    {
        for (NetworkView* view : views)
            DestroyTestObject(view);
    }
};
}

TEST_F(NetworkManagerTest, FindsViewsAndRenumbersDuplicateSceneIDs)
{
    Views views;
    NetworkView* a = views.Add(*manager, 4, true, true);
    NetworkView* b = views.Add(*manager, 9, true, false);
    NetworkView* c = views.Add(*manager, 100, false, true);
    // b does not synchronize and c does, so these two lookups cover both lists.
    EXPECT_EQ(b, manager->FindView(b->GetViewID()));
    EXPECT_EQ(c, manager->FindView(c->GetViewID()));
    {
        ExpectReport missing("View ID AllocatedID: 5 not found during lookup. Strange behaviour may occur");
        NetworkViewID id;
        id.SetAllocatedID(5);
        EXPECT_EQ(nullptr, manager->FindView(id));
    }
    // A view that asks for the number it already holds keeps it; only another holder makes a
    // duplicate.
    EXPECT_EQ(a->GetViewID(), manager->ValidateSceneViewID(a, a->GetViewID()));
    ConsoleText console;
    // c asks for the 4 that a holds and is given 10, one above the highest scene number, 9. The
    // allocated number 100 plays no part, as the two kinds are numbered apart.
    NetworkViewID fixedID = manager->ValidateSceneViewID(c, a->GetViewID());
    EXPECT_EQ(1, console.Count("Fixing invalid scene view ID SceneID: 4 Level Prefix: 0"));
    EXPECT_TRUE(fixedID.IsSceneID());
    EXPECT_EQ(10u, fixedID.m_ID);
}

TEST(NetworkViewIDTest, CompactFormsHoldTheirRanges)
{
    // Each row sits at a limit. An allocated number fits 16 bits up to 2^14 - 1 and 32 bits up to
    // 2^29 - 1. A scene number fits 16 bits up to 1023 with a prefix up to 15, and prefix 16
    // already needs 32. Scene number 16384 or prefix 32768 fits neither form, and 0 bits means
    // that nothing is written.
    struct Case
    {
        uint32_t number, prefix;
        bool scene;
        size_t bits;
    } cases[] = {{16383, 0, false, 16}, {16384, 0, false, 32}, {536870911, 0, false, 32}, {536870912, 0, false, 0},
                 {1023, 15, true, 16},  {1023, 16, true, 32},  {16384, 0, true, 0},       {5, 32768, true, 0}};
    for (const Case& c : cases)
    {
        NetworkViewID id;
        c.scene ? id.SetSceneID(c.number) : id.SetAllocatedID(c.number);
        id.SetLevelPrefix(c.prefix);
        NetBitStream stream;
        id.Write(stream);
        EXPECT_EQ(c.bits, stream.GetNumberOfBitsUsed()) << c.number;
        if (c.bits == 0)
            continue;
        NetworkViewID back;
        ASSERT_TRUE(back.Read(stream));
        EXPECT_EQ(id, back);
    }
    NetBitStream fifteen;
    // The shorter form has 16 bits, so 15 cannot hold an ID.
    fifteen.WriteBits(0x1234, 15);
    NetworkViewID empty;
    empty.SetSceneID(3);
    EXPECT_FALSE(empty.Read(fifteen));
    // A failed read also clears the target: the scene ID 3 it held before is gone, so a caller
    // that goes on does not work with the old one.
    EXPECT_EQ("AllocatedID: 0", empty.ToString());
}

TEST_F(NetworkManagerTest, CutEngineMessagesAreDroppedWithOneErrorEach)
{
    StartServer();
    KitPeer client;
    JoinClient(client);
    // The bytes of one whole message for each identifier from 0x7f to 0x86. The whole forms are
    // never sent, only their beginnings.
    const std::vector<std::vector<uint8_t>> full = {
        Hex("7f 4005"),
        Hex("80 4005"),
        Hex("81 00000001 00000000 00000005 00000032 00000001 00000004"),
        Hex("82 00000000"),
        Hex("83 00000001"),
        Hex("84 80fffffe5baa 01"),
        Hex("85 80fffffe5baa 83 00000001"),
        Hex("86 00000001 0010"),
    };
    // Which of the texts answers a cut message depends on its identifier, so each may come any
    // number of times and only their sum is checked.
    std::vector<std::unique_ptr<ExpectReport>> errors;
    for (const char* text :
         {"is too short", "was not expected", "Unhandled message", "A second client init", "which is not the proxy server"})
        errors.push_back(std::make_unique<ExpectReport>(text, ExpectReport::kAnyTimes));
    auto reported = [&] {
        int count = 0;
        for (const auto& e : errors)
            count += e->Count();
        return count;
    };
    // One at a time, each in a report second of its own: more of a kind from one sender within a
    // second would only be counted.
    int sent = 0;
    // Every beginning from one byte up to one short of the whole. The lengths 3, 3, 25, 5, 5, 8,
    // 12 and 7 make 2 + 2 + 24 + 4 + 4 + 7 + 11 + 6 = 60 messages.
    for (const std::vector<uint8_t>& message : full)
        for (size_t length = 1; length < message.size(); ++length)
        {
            ASSERT_TRUE(client.Send(std::vector<uint8_t>(message.begin(), message.begin() + (std::ptrdiff_t)length), ServerAddress()));
            ++sent;
            // The sum must match exactly. A message that causes no error, or two, never meets the
            // condition and fails here with its number instead of being evened out by a later one.
            ASSERT_TRUE(PumpUntil([&] { return reported() == sent; }, {&client.peer})) << sent;
            StartNewReportSecond();
        }
    // After all 60 the state is that of the join alone: one player, its two batches, no relay
    // port.
    EXPECT_EQ(1, manager->GetConnectionCount());
    EXPECT_EQ(2u, manager->GetAllocator().GetBatchOwners().size());
    EXPECT_EQ(0u, manager->GetRelayPort());
    EXPECT_EQ((std::vector<std::string>{"OnPlayerConnected(1)"}), recording.Texts());
}

// A connected peer's flood of bad messages: the first of each kind goes out in full, the rest
// of that second only as one line with their count.
TEST_F(NetworkManagerTest, AConnectedPeersFloodOfBadMessagesIsReportedOnceAKindAndThenCounted)
{
    StartServer();
    KitPeer client;
    JoinClient(client);
    const std::string from = client.Address().ToString();
    const std::string unhandled = "Unhandled message 200 from " + from, cut = "State update from " + from + " is too short";
    const std::string counted = " more like it from " + from + " in the last second)";
    // The count lines go to the later, longer expectations.
    ExpectReport unhandledLines(unhandled, 1), cutLines(cut, 1);
    // 300 messages of the first kind leave 299 behind the one printed in full. The cut state
    // update goes out on every second pass, 150 times, leaving 149. These numbers need the whole
    // flood to be handled within one report second.
    ExpectReport unhandledCount(unhandled + " (and 299" + counted, 1), cutCount(cut + " (and 149" + counted, 1);
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_TRUE(client.Send({200}, ServerAddress()));
        if (i % 2 == 0)
            ASSERT_TRUE(client.Send({0x7f}, ServerAddress()));
    }
    // The marker is a batch request, which the server grants only to a player, so the client had
    // to join first.
    ASSERT_TRUE(HandledUpTo(client.peer, {&client.peer}));
    EXPECT_EQ(1, unhandledLines.Count());
    EXPECT_EQ(1, cutLines.Count());
    // The counts go out once the second is over.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // The count lines are written from the manager's frames, so sleeping alone would not bring
    // them out.
    ASSERT_TRUE(PumpUntil([&] { return unhandledCount.Count() == 1 && cutCount.Count() == 1; }, {&client.peer}));
    EXPECT_EQ(1, manager->GetConnectionCount());
}

TEST_F(NetworkManagerTest, RelayedMessagesComeOnlyFromTheConfiguredProxy)
{
    StartServer();
    KitPeer proxy, stranger;
    manager->SetProxyForTests(true, proxy.Address(), "");
    manager->SetDebugLevel(2);
    // The manager's own peer makes this connection, as a server reaches out to its proxy. The
    // manager then greets the proxy by itself, and the proxy's answer carries the relay port:
    // 0x04d2 is 1234.
    ASSERT_TRUE(manager->GetPeer().Connect("127.0.0.1", proxy.Port(), nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] { return FindReceived(&proxy.peer, ID_PROXY_SERVER_INIT) != nullptr; }, {&proxy.peer}));
    EXPECT_EQ("8800000001", HexOf(FindReceived(&proxy.peer, ID_PROXY_SERVER_INIT)->bytes));
    proxy.Send(Hex("88 00000001 04d2"), ServerAddress());
    ASSERT_TRUE(PumpUntil([&] { return manager->GetRelayPort() == 1234; }, {&proxy.peer}));

    // A proxied client: 127.0.0.9:4000 as the original sender.
    const std::vector<uint8_t> relayedInit = Hex("87 80fffff6 0fa0 83 00000001");
    ASSERT_TRUE(stranger.peer.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] { return FindReceived(&stranger.peer, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&stranger.peer}));
    {
        ExpectReport refused("which is not the proxy server", 1);
        // These are the very bytes that are accepted from the proxy further down, so the sender
        // alone decides.
        stranger.Send(relayedInit, ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return refused.Count() == 1; }, {&stranger.peer}));
    }
    {
        ExpectReport cut("is too short", 2);
        // The first message ends after the relayed sender's address, the second after a time
        // stamp. Either way there is nothing left to hand on.
        proxy.Send(Hex("87 80fffff6 0fa0"), ServerAddress());
        proxy.Send(Hex("87 80fffff6 0fa0 1b 0000000000000000"), ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return cut.Count() == 2; }, {&proxy.peer}));
    }
    {
        // The proxy's stamps are on its clock, as any sender's: a state update stamped a minute
        // ahead, or before the proxy's connection began, is refused.
        const std::string dropped = "Relayed message from " + proxy.Address().ToString() + " dropped: a message stamped ";
        ExpectReport early(dropped + "before its connection began", 1);
        // Only the end of this text is matched, because the number of milliseconds before it
        // depends on how long delivery took.
        ExpectReport ahead(" ms ahead of this peer's clock", 1);
        const std::vector<uint8_t> header = Hex("87 80fffff6 0fa0 1b");
        proxy.Send(Joined(Joined(header, WireTime(NetGetTime() + 60000)), Hex("7f 00")), ServerAddress());
        proxy.Send(Joined(Joined(header, WireTime(5)), Hex("7f 00")), ServerAddress());
        ASSERT_TRUE(PumpUntil([&] { return ahead.Count() == 1 && early.Count() == 1; }, {&proxy.peer}));
    }
    // None of the refused messages made a player, so the ID and batches in the reply below are
    // still the first ones.
    EXPECT_EQ(0, manager->GetConnectionCount());

    proxy.Send(relayedInit, ServerAddress());
    ASSERT_TRUE(PumpUntil([&] { return FindReceived(&proxy.peer, ID_PROXY_TO_CLIENT) != nullptr; }, {&proxy.peer}));
    // The reply goes to the proxy as 0x86 and the client's address, followed by the same init a
    // directly connected first client gets. The proxy can tell from the address whom to pass it
    // to.
    EXPECT_EQ("86"
              "80fffff60fa0"
              "81"
              "00000001"
              "00000000"
              "00000001"
              "00000032"
              "00000002"
              "00000000"
              "00000001",
              HexOf(FindReceived(&proxy.peer, ID_PROXY_TO_CLIENT)->bytes));
    ASSERT_EQ(1, manager->GetConnectionCount());
    EXPECT_TRUE(manager->GetPlayerRecords()[0].relayedThroughProxy);
    // The record holds the client's own address, not the proxy's, so several clients behind one
    // proxy stay distinct. The flag tells that the way to it leads through the proxy.
    EXPECT_EQ(SystemAddress("127.0.0.9", 4000), manager->GetPlayerRecords()[0].address);
    EXPECT_EQ(proxy.Address(), manager->GetProxyAddress());

    // The relayed byte 0x13 ends this player's stay only; the connection to the proxy is not
    // closed by it.
    proxy.Send(Hex("87 80fffff6 0fa0 13"), ServerAddress());
    ASSERT_TRUE(PumpUntil([&] { return manager->GetConnectionCount() == 0; }, {&proxy.peer}));
    EXPECT_EQ((std::vector<std::string>{"OnServerInitialized(-2)", "OnPlayerConnected(1)", "OnPlayerDisconnected(1)"}), recording.Texts());
}

TEST_F(NetworkManagerTest, BatchRequestsStopAtTheLargestViewNumber)
{
    // With batches of 300000000 (0x11e1a300) only batch 0 fits below 2^29 = 536870912, as a second
    // would end near 600000000. The init therefore brings one batch instead of the usual two.
    ASSERT_TRUE(manager->StartServerForTests(8, 0, 0, 300000000));
    KitPeer client;
    JoinClient(client);
    EXPECT_EQ("81"
              "00000001"
              "00000000"
              "00000001"
              "11e1a300"
              "00000001"
              "00000000",
              HexOf(FindReceived(&client.peer, ID_SERVER_INIT)->bytes));
    NetBitStream none;
    ExpectReport refused("No view ID batch left for player 1", 1);
    client.peer.RPC("__RPCRequestViewIDBatch", &none, HIGH_PRIORITY, RELIABLE_ORDERED, 0, ServerAddress(), false, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return refused.Count() == 1; }, {&client.peer}));
    // The refused request has not used up a batch number or entered an owner.
    EXPECT_EQ(1u, manager->GetAllocator().GetBatchOwners().size());
}

TEST_F(NetworkManagerTest, ServerAnswersBatchRequestsOfItsPlayersOnly)
{
    StartServer();
    KitPeer client, stranger;
    JoinClient(client);
    NetBitStream none;
    client.peer.RPC("__RPCRequestViewIDBatch", &none, HIGH_PRIORITY, RELIABLE_ORDERED, 0, ServerAddress(), false, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return FindReceived(&client.peer, ID_RPC) != nullptr; }, {&client.peer}));
    // Batches 0 and 1 came with the init, so the request yields batch 2, the view numbers 100 to
    // 149.
    EXPECT_EQ(1, manager->GetViewIDOwner(100, 0));

    ASSERT_TRUE(stranger.peer.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0));
    // The stranger is connected but has sent no init, so it has no player record and its request
    // must be turned down.
    ASSERT_TRUE(PumpUntil([&] { return FindReceived(&stranger.peer, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&stranger.peer}));
    ExpectReport refused("Failed to send RPC batch to because he is not in the player list!", 1);
    stranger.peer.RPC("__RPCRequestViewIDBatch", &none, HIGH_PRIORITY, RELIABLE_ORDERED, 0, ServerAddress(), false, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return refused.Count() == 1; }, {&stranger.peer}));
    // Two batches from the init and one from the player's request; the stranger's added none.
    EXPECT_EQ(3u, manager->GetAllocator().GetBatchOwners().size());
}

TEST_F(NetworkManagerTest, TwoManagersConnectAsServerAndClient)
{
    StartServer();
    // This manager is not put in the context slot, which stays with the server. Nothing else
    // drives it, so the test has to run its frames and destroy it.
    NetworkManager* client = ObjectCast<NetworkManager>(ProduceObject(149, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(client->StartClientForTests(0));
    ASSERT_EQ(0, client->Connect("127.0.0.1", manager->GetInternalPort(), ""));
    auto pump = [&](const std::function<bool()>& condition) {
        // PumpUntil runs the server's frame, and the condition runs the client's before it looks.
        // The peer list is empty because each manager takes its own packets.
        return PumpUntil(
            [&] {
                client->PerFrameUpdate();
                return condition();
            },
            {});
    };
    ASSERT_TRUE(pump([&] { return client->IsClient(); }));
    EXPECT_EQ(1, client->GetPlayerID());
    EXPECT_EQ(1, manager->GetConnectionCount());
    EXPECT_EQ(manager->GetInternalAddress(), client->GetServerAddress());
    // The client was given batches 0 and 1, that is the numbers 0 to 99, so 100 is not its own.
    EXPECT_EQ(1, client->GetViewIDOwner(99, 0));
    EXPECT_EQ(0, client->GetViewIDOwner(100, 0));

    client->Disconnect(200, true);
    ASSERT_TRUE(pump([&] { return manager->GetConnectionCount() == 0; }));
    // Both managers report to the one recorder, so the list shows their order: the server has its
    // player before the client takes the init, and the client tells its scripts of the
    // disconnection before the server notices it.
    EXPECT_EQ((std::vector<std::string>{"OnPlayerConnected(1)", "OnConnectedToServer", "OnDisconnectedFromServer(19)",
                                        "OnPlayerDisconnected(1)"}),
              recording.Texts());
    DestroyTestObject(client);
}

TEST_F(NetworkManagerTest, ThePlayersHooksReachTheManagerAndItsRemoteProcedures)
{
    StartServer();
    KitPeer client;
    ASSERT_TRUE(client.peer.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool accepted = false;
    while (!accepted && std::chrono::steady_clock::now() < deadline)
    {
        // PumpUntil would call the manager directly. This loop goes through the player's hook
        // instead, so the connection is accepted only if that hook reaches the manager in the
        // context slot.
        GetNetworkManagerInterface().NetworkUpdate();
        while (Packet* packet = client.peer.Receive())
        {
            // The result is kept once it is true, so later packets of the same frame cannot undo
            // it. The byte has to be read before the packet is given back.
            accepted = accepted || packet->data[0] == ID_CONNECTION_REQUEST_ACCEPTED;
            client.peer.DeallocatePacket(packet);
        }
    }
    ASSERT_TRUE(accepted);

    // Every name the manager registered reaches its handler (which finds the empty call cut
    // short); an unknown one is reported by the kit.
    NetBitStream none;
    for (const char* name : {"__RPCNetworkInstantiate", "__RPCNetworkDestroy", "__RPCUnknown"})
        client.peer.RPC(name, &none, HIGH_PRIORITY, RELIABLE_ORDERED, 0, ServerAddress(), false, nullptr);
    ExpectReport unknown("__RPCUnknown", 1);
    ExpectReport instantiate("Network.Instantiate message from", 1);
    ExpectReport destroy("Network.Destroy message from", 1);
    ASSERT_TRUE(PumpUntil([&] { return unknown.Count() == 1 && instantiate.Count() == 1 && destroy.Count() == 1; }, {&client.peer}));
}

TEST_F(NetworkManagerTest, QueuedPingsRunOneAtATimeOnThePingThread)
{
    ExpectReport noAddress("No IP present in PingTime structure.", 2);
    // Without an address a ping ends in an error at once, so no reply from the network is needed.
    // Two queued back to back show that the second still gets its turn, and the test keeps no
    // pointer to either.
    manager->QueuePing(new Ping(""));
    manager->QueuePing(new Ping(""));
    ASSERT_TRUE(PumpUntil([&] { return noAddress.Count() == 2; }, {}));
    // The thread has to be finished before the fixture's destructor destroys the manager.
    manager->WaitForPingThread();
}
