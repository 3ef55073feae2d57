// The connection tester and NAT punch-through through the network manager.
#include <gtest/gtest.h>

#include <ctime>
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"
#include "Tests/TestSupport/NetworkStandIns.h"

namespace
{
class NetworkNATTest : public ::testing::Test, public NetworkManagerFixture
{
protected:
    // Runs the manager's frames, the stand-ins and the kit peers until the condition holds.
    bool Pump(std::vector<StandInServer*> servers, const std::function<bool()>& condition, std::vector<NetPeer*> peers = {})
    {
        return PumpUntil(
            [&] {
                for (StandInServer* server : servers)
                    server->Pump();
                return condition();
            },
            peers);
    }
    void PumpFor(std::vector<StandInServer*> servers, int milliseconds, std::vector<NetPeer*> peers = {})
    {
        // The end time is fixed before the first round, so the wait does not stretch with slow
        // frames. Use this to show that something does not happen; when a result is expected, Pump
        // with a condition ends sooner.
        uint64_t end = NetGetTime() + (uint64_t)milliseconds;
        Pump(
            servers, [&] { return NetGetTime() >= end; }, peers);
    }
    // Compares whole texts, so "OnFailedToConnect(69)" matches only with its number. Other
    // messages may be present, unlike in the tests that compare the full list from Texts().
    bool HasMessage(const std::string& text) const
    {
        for (const std::string& t : recording.Texts())
            if (t == text)
                return true;
        return false;
    }
    // A client with NAT on, connected to the facilitator (so its punch-through request went).
    void ConnectNatClient(StandInFacilitator& facilitator, RakNetGUID target)
    {
        // The ASSERT macros return from the enclosing function, so this helper has to return void.
        // NAT and the target are set before Connect because the punch-through request follows from
        // the facilitator connection and must already find its target.
        ASSERT_TRUE(manager->StartClientForTests(0));
        manager->SetNatForTests(true, facilitator.Address());
        manager->SetNatTargetForTests(target);
        ASSERT_TRUE(manager->GetPeer().Connect("127.0.0.1", facilitator.Port(), nullptr, 0));
        ASSERT_TRUE(Pump({&facilitator}, [&] { return facilitator.Count(ID_NAT_PUNCHTHROUGH_REQUEST) == 1; }));
    }
};

SystemAddress AddressOf(const NetPeer& peer) { return peer.GetInternalID(); }
}

TEST_F(NetworkNATTest, NatTypeCodesGiveTheirTestStatuses)
{
    const struct
    {
        uint8_t code;
        // The status does not follow the order of the codes: code 0 gives 2, while code 3 gives 5.
        // Code 5 lies past the known types and ends in -2, the same status as a timeout or a
        // refused connection.
        int32_t status;
    } cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {5, -2}};
    for (const auto& c : cases)
    {
        StandInConnectionTester tester;
        tester.natTypeCode = c.code;
        manager->SetConnectionTesterAddressForTests(tester.Address());
        ConnectionTester& test = manager->StartConnectionTestForTests(1);
        EXPECT_EQ(1, test.GetState());
        // An expected count of 0 for codes 0 to 4 also checks that a valid type raises no report.
        ExpectReport invalid("Connection Tester returned invalid NAT type.", c.code == 5 ? 1 : 0);
        // A status of -1 means the test is still running, so leaving -1 is the sign that it
        // finished, whatever the result.
        ASSERT_TRUE(Pump({&tester}, [&] { return manager->GetConnectionTestStatus() != -1; })) << (int)c.code;
        EXPECT_EQ(c.status, manager->GetConnectionTestStatus()) << (int)c.code;
        EXPECT_EQ(0, test.GetState());
        EXPECT_FALSE(test.GetPeer().IsActive());
        // The status alone does not show how often the tester was asked; this pins it to one
        // detection request per test.
        EXPECT_EQ(1, tester.Count(ID_NAT_TYPE_DETECTION_REQUEST));
    }
}

TEST_F(NetworkNATTest, PortTestSendsTheInternalPortAndPassesWhenTheServerReachesUs)
{
    // The port test needs a running server, as the internal port it sends is the one that server
    // is bound to.
    ASSERT_TRUE(manager->StartServerForTests(8, 0, 0));
    uint16_t port = manager->GetInternalPort();
    StandInConnectionTester tester;
    manager->SetConnectionTesterAddressForTests(tester.Address());
    ConnectionTester& test = manager->StartConnectionTestForTests(2);
    ASSERT_TRUE(Pump({&tester}, [&] { return manager->GetConnectionTestStatus() != -1; }));
    EXPECT_EQ(2, manager->GetConnectionTestStatus());
    // The port follows identifier 253 as a four-byte integer, high byte first. Port 25000, which
    // is 0x61A8, would give 253, 0, 0, 0x61, 0xA8.
    EXPECT_EQ((std::vector<uint8_t>{253, 0, 0, (uint8_t)(port >> 8), (uint8_t)port}), tester.Find(253)->bytes);
    EXPECT_EQ(0, test.GetState());
    // The tester's connection made no player.
    EXPECT_EQ(0, manager->GetConnectionCount());

    // The second tester answers with 254 instead of reaching the server, and the same test now
    // ends in 3 rather than 2. Its address must be set before the new test starts.
    StandInConnectionTester answering;
    answering.portAnswer = StandInConnectionTester::kAnswer254;
    manager->SetConnectionTesterAddressForTests(answering.Address());
    manager->StartConnectionTestForTests(2);
    ASSERT_TRUE(Pump({&answering}, [&] { return manager->GetConnectionTestStatus() != -1; }));
    EXPECT_EQ(3, manager->GetConnectionTestStatus());
}

TEST_F(NetworkNATTest, ATestWithoutPacketsForSixtySecondsTimesOutWhileStillConnecting)
{
    ConsoleText console;
    // Nobody listens there: the tester's peer is still connecting.
    manager->SetConnectionTesterAddressForTests(SystemAddress("127.0.0.1", 9));
    ConnectionTester& test = manager->StartConnectionTestForTests(1);
    manager->PerFrameUpdate();
    EXPECT_EQ(-1, manager->GetConnectionTestStatus());
    // Moving the start time back 61 seconds puts the test one second past its limit without a real
    // wait. The frame before it shows that the same test was still undecided at -1.
    test.SetStartTimeForTests((int64_t)time(nullptr) - 61);
    manager->PerFrameUpdate();
    EXPECT_EQ(-2, manager->GetConnectionTestStatus());
    EXPECT_EQ(0, test.GetState());
    EXPECT_EQ(1, console.Count("Timeout during connection test"));
    // Another frame after the timeout must not log again: the count stays at 1 because the
    // finished test is back in state 0.
    manager->PerFrameUpdate();
    EXPECT_EQ(1, console.Count("Timeout during connection test"));
}

TEST_F(NetworkNATTest, FacilitatorReportsOnTheTargetFailTheConnection)
{
    const struct
    {
        StandInFacilitator::Answer answer;
        const char* format;
        // The identifier comes back to scripts as the argument of OnFailedToConnect, so 69 and 71
        // tell them which of the two failures happened.
        int identifier;
    } cases[] = {{StandInFacilitator::kTargetNotConnected, "NAT target %s not connected to NAT facilitator %s\n", 69},
                 {StandInFacilitator::kTargetLost, "Connection to target %s lost\n", 71}};
    for (const auto& c : cases)
    {
        StandInFacilitator facilitator;
        facilitator.answer = c.answer;
        RakNetGUID target(0xabc);
        // Only the report for 69 names the facilitator as well as the target, so the two formats
        // take a different number of arguments.
        std::string text = c.identifier == 69 ? Format(c.format, target.ToString().c_str(), facilitator.Address().ToString().c_str())
                                              : Format(c.format, target.ToString().c_str());
        ExpectReport report(text, 1);
        ConnectNatClient(facilitator, target);
        // The request is its identifier byte, 0x40, followed by the target GUID as eight bytes,
        // high byte first: 0xabc ends in 0a bc.
        EXPECT_EQ(Hex("40 00 00 00 00 00 00 0a bc"), facilitator.Find(ID_NAT_PUNCHTHROUGH_REQUEST)->bytes);
        std::string expected = Format("OnFailedToConnect(%d)", c.identifier);
        ASSERT_TRUE(Pump({&facilitator}, [&] { return HasMessage(expected); }));
        // Both cases share one manager. Without the disconnect the next client would start on a
        // live one, and without the clear the messages of this case would carry over.
        manager->Disconnect(0, true);
        recording.messages.clear();
    }
}

TEST_F(NetworkNATTest, ASucceededPunchThroughConnectsToTheServerWithItsPassword)
{
    StandInFacilitator facilitator;
    NetPeer server;
    ASSERT_TRUE(server.Startup(4, 0, "127.0.0.1"));
    server.SetIncomingPassword("pw", 2);
    ASSERT_TRUE(server.Connect("127.0.0.1", facilitator.Port(), nullptr, 0));
    // The server has to be connected to the facilitator before the client asks for it, because the
    // facilitator finds a target by the GUID of a connected peer. Otherwise the request would end
    // like the not-connected case.
    ASSERT_TRUE(Pump({&facilitator}, [&] { return FindReceived(&server, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&server}));
    manager->SetServerPasswordForTests("pw");
    ConnectNatClient(facilitator, server.GetMyGUID());
    // The path opens, the client connects with the password and sends its init.
    ASSERT_TRUE(Pump({&facilitator}, [&] { return FindReceived(&server, ID_CLIENT_INIT) != nullptr; }, {&server}));
    EXPECT_EQ(AddressOf(server), manager->GetServerAddress());
    EXPECT_TRUE(recording.messages.empty());
}

TEST_F(NetworkNATTest, AFailedPunchThroughTellsScriptsOnlyOnTheInitiatingSide)
{
    StandInFacilitator facilitator;
    // The two GUIDs keep the attempts apart in the reports: the one sent with true must be
    // reported as initiated, the one sent with false as received.
    RakNetGUID mine(0x11), theirs(0x22);
    // The facilitator names addresses where nobody answers: one attempt ours, one the other end's.
    facilitator.handler = [&](const StandInPacket& packet) {
        if (packet.Identifier() != ID_NAT_PUNCHTHROUGH_REQUEST)
            return false;
        facilitator.Send(StandInFacilitator::ConnectTo(SystemAddress("127.0.0.1", 9), mine, true), packet.from);
        facilitator.Send(StandInFacilitator::ConnectTo(SystemAddress("127.0.0.1", 13), theirs, false), packet.from);
        return true;
    };
    ExpectReport initiated(Format("Initiating NAT punchthrough attempt to target %s failed\n", mine.ToString().c_str()), 1);
    ExpectReport received(Format("Receiving NAT punchthrough attempt from target %s failed\n", theirs.ToString().c_str()), 1);
    ConnectNatClient(facilitator, mine);
    // Both reports are awaited before the messages are checked, so a script message from the
    // receiving side would have had its chance to show up.
    ASSERT_TRUE(Pump({&facilitator}, [&] { return initiated.Count() == 1 && received.Count() == 1; }));
    // Comparing the full list proves that two failed attempts gave one script message, with 73 as
    // the identifier of a failed punch-through.
    EXPECT_EQ(std::vector<std::string>{"OnFailedToConnect(73)"}, recording.Texts());
}

TEST_F(NetworkNATTest, ForgedAndCutNatMessagesAreDroppedWithTheirReports)
{
    StandInFacilitator facilitator;
    // A handler that takes every packet keeps the facilitator silent, so the only NAT answers are
    // those sent by hand below.
    facilitator.handler = [](const StandInPacket&) { return true; };
    ConnectNatClient(facilitator, RakNetGUID(0x5));
    {
        // Outcomes the punch-through client did not make, and a cut target report.
        ExpectReport forged("Dropped NAT message 74 from " + facilitator.Address().ToString(), 1);
        ExpectReport cut("NAT message 69 from " + facilitator.Address().ToString() + " is too short", 1);
        facilitator.Send({ID_NAT_PUNCHTHROUGH_SUCCEEDED_RESULT, 1}, AddressOf(manager->GetPeer()));
        // Three bytes follow the identifier where a target GUID needs eight, so the message is
        // reported as too short instead of being read.
        facilitator.Send({ID_NAT_TARGET_NOT_CONNECTED_RESULT, 0, 0, 0}, AddressOf(manager->GetPeer()));
        ASSERT_TRUE(Pump({&facilitator}, [&] { return forged.Count() == 1 && cut.Count() == 1; }));
    }
    EXPECT_TRUE(recording.messages.empty());
    // Dropping the messages must not cost the facilitator its connection.
    EXPECT_EQ(1, manager->GetPeer().NumberOfConnections());

    // Without NAT in use no punch-through message is taken at all.
    manager->SetUseNat(false);
    // With NAT off the message is refused before its content matters, so this report differs from
    // the "Dropped" one above.
    ExpectReport unexpected("NAT message 73 from " + facilitator.Address().ToString() + " was not expected", 1);
    facilitator.Send({ID_NAT_PUNCHTHROUGH_FAILED_RESULT, 0x80}, AddressOf(manager->GetPeer()));
    ASSERT_TRUE(Pump({&facilitator}, [&] { return unexpected.Count() == 1; }));
    EXPECT_TRUE(recording.messages.empty());
}

TEST_F(NetworkNATTest, APongDuringTheNatConnectWaitConnectsToItsSender)
{
    ConsoleText console;
    ASSERT_TRUE(manager->StartClientForTests(0));
    NetPeer target, connected;
    ASSERT_TRUE(target.Startup(4, 0, "127.0.0.1"));
    ASSERT_TRUE(connected.Startup(4, 0, "127.0.0.1"));
    ASSERT_TRUE(manager->GetPeer().Connect("127.0.0.1", AddressOf(connected).port, nullptr, 0));
    // The peer must be fully connected before the wait starts, otherwise its pong would count as
    // coming from a new system and end the wait.
    ASSERT_TRUE(Pump({}, [&] { return FindReceived(&connected, ID_NEW_INCOMING_CONNECTION) != nullptr; }, {&connected}));
    manager->StartNatConnectWaitForTests((int64_t)time(nullptr));
    // A pong of a system already connected (the kit's keep-alive) does not end the wait.
    ASSERT_TRUE(manager->GetPeer().Ping("127.0.0.1", AddressOf(connected).port));
    // At least one, not exactly one: the keep-alive pings of a live connection can add pongs of
    // their own.
    ASSERT_TRUE(Pump({}, [&] { return console.Count("Received pong from " + AddressOf(connected).ToString()) >= 1; }, {&connected}));
    EXPECT_TRUE(manager->IsNatConnectWaiting());
    ASSERT_TRUE(manager->GetPeer().Ping("127.0.0.1", AddressOf(target).port));
    // The manager is never told to connect to target; the incoming connection there can only come
    // from its handling of the pong.
    ASSERT_TRUE(Pump({}, [&] { return FindReceived(&target, ID_NEW_INCOMING_CONNECTION) != nullptr; }, {&target}));
    EXPECT_FALSE(manager->IsNatConnectWaiting());
    EXPECT_EQ(1, console.Count("Received pong from " + AddressOf(target).ToString()));
    EXPECT_TRUE(recording.messages.empty());
}

TEST_F(NetworkNATTest, AFacilitatorChangeMovesTheConnectionOnlyWhenOneWasOpen)
{
    ASSERT_TRUE(manager->StartServerForTests(8, 0, 0));
    StandInFacilitator first, second, third;
    // No facilitator connection: the address is stored and nothing is connected.
    manager->SetFacilitatorAddress(first.Address().binaryAddress, first.Port());
    // Nothing is expected here, so a fixed 300 milliseconds gives an unwanted connection time to
    // appear.
    PumpFor({&first}, 300);
    EXPECT_EQ(0, first.Count(ID_NEW_INCOMING_CONNECTION));
    EXPECT_EQ(first.Address(), manager->GetFacilitatorAddress());

    ASSERT_TRUE(manager->GetPeer().Connect("127.0.0.1", first.Port(), nullptr, 0));
    ASSERT_TRUE(Pump({&first}, [&] { return manager->GetPeer().IsConnected(first.Address()); }));
    manager->SetFacilitatorAddress(second.Address().binaryAddress, second.Port());
    // The move has two halves that may finish in either order: the old facilitator gets a
    // disconnection notification and the new one is connected. Waiting for both avoids depending
    // on that order.
    ASSERT_TRUE(Pump({&first, &second},
                     [&] { return first.Count(ID_DISCONNECTION_NOTIFICATION) == 1 && manager->GetPeer().IsConnected(second.Address()); }));
    EXPECT_EQ(first.Address(), manager->GetPreviousFacilitator());
    EXPECT_EQ(second.Address(), manager->GetFacilitatorAddress());
    EXPECT_EQ(0, third.Count(ID_NEW_INCOMING_CONNECTION));
}

TEST_F(NetworkNATTest, AProxiedServerGetsItsRelayPort)
{
    ASSERT_TRUE(manager->StartServerForTests(8, 0, 0));
    StandInProxy proxy;
    manager->SetProxyForTests(true, proxy.Address(), "");
    ASSERT_TRUE(manager->GetPeer().Connect("127.0.0.1", proxy.Port(), nullptr, 0));
    ASSERT_TRUE(Pump({&proxy}, [&] { return !recording.messages.empty(); }));
    // Identifier 136 is 0x88, followed by the four-byte value 1.
    EXPECT_EQ(Hex("88 00 00 00 01"), proxy.Find(136)->bytes);
    EXPECT_EQ(std::vector<std::string>{"OnServerInitialized(-2)"}, recording.Texts());
    EXPECT_EQ(40001, manager->GetRelayPort());

    // No port available.
    proxy.Send(Hex("88 00 00 00 03 00 00"), manager->GetInternalAddress());
    // The messages were not cleared, so the second one makes the size 2 and is read at index 1.
    ASSERT_TRUE(Pump({&proxy}, [&] { return recording.messages.size() == 2; }));
    EXPECT_EQ("OnServerInitialized(-1)", recording.Texts()[1]);
}

TEST_F(NetworkNATTest, AProxiedClientNamesItsServerAndTakesItsInitThroughTheProxy)
{
    ASSERT_TRUE(manager->StartClientForTests(0));
    StandInProxy proxy;
    NetPeer server;
    ASSERT_TRUE(server.Startup(4, 0, "127.0.0.1"));
    ASSERT_TRUE(server.Connect("127.0.0.1", proxy.Port(), nullptr, 0));
    ASSERT_TRUE(Pump({&proxy}, [&] { return FindReceived(&server, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&server}));

    // A proxy address of 0 is resolved to the default host; the port stays.
    SystemAddress unresolved;
    unresolved.binaryAddress = 0;
    unresolved.port = proxy.Port();
    manager->SetProxyForTests(true, unresolved, "");
    ASSERT_EQ(0, manager->Connect("127.0.0.1", AddressOf(server).port, "secret"));
    EXPECT_EQ(proxy.Address(), manager->GetProxyAddress());
    ASSERT_TRUE(Pump({&proxy}, [&] { return FindReceived(&server, ID_PROXIED_MESSAGE) != nullptr; }, {&server}));

    // [132][1][server address][has password, length 6, "secret"][no NAT][1]
    uint16_t port = AddressOf(server).port;
    std::vector<uint8_t> init = {0x84, 0, 0, 0, 1, 0x80, 0xff, 0xff, 0xfe, (uint8_t)(port >> 8), (uint8_t)port};
    // The fields after the address are packed by bits. The leading 1 bit says a password follows,
    // which shifts the rest by one: 00 00 03 and the top bit of 39 end the length as 110, or 6.
    // The next bits, 0111001 and 1, make 0x73, the "s" of "secret". After the text come a 0 bit
    // for no NAT and a 32-bit 1, whose last bit is the 40.
    std::vector<uint8_t> tail = Hex("80 00 00 03 39 b2 b1 b9 32 ba 00 00 00 00 40");
    init.insert(init.end(), tail.begin(), tail.end());
    EXPECT_EQ(init, proxy.Find(132)->bytes);

    // The server answers through the proxy; the client takes it from the proxy.
    const Received* relayed = FindReceived(&server, ID_PROXIED_MESSAGE);
    // Bytes 1 to 6 hold the client's address, four for the IP and two for the port. They are
    // copied unread into the reply so the proxy can route it back.
    std::vector<uint8_t> clientAddress(relayed->bytes.begin() + 1, relayed->bytes.begin() + 7);
    EXPECT_EQ(Hex("83 00 00 00 01"), std::vector<uint8_t>(relayed->bytes.begin() + 7, relayed->bytes.end()));
    std::vector<uint8_t> reply = {0x86};
    reply.insert(reply.end(), clientAddress.begin(), clientAddress.end());
    std::vector<uint8_t> serverInit = Hex("81 00000001 00000000 00000001 00000032 00000001 00000001");
    reply.insert(reply.end(), serverInit.begin(), serverInit.end());
    ASSERT_TRUE(server.Send(reply.data(), reply.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, proxy.Address(), false));
    ASSERT_TRUE(Pump({&proxy}, [&] { return manager->IsClient(); }, {&server}));
    // For a proxied client the server address is the proxy's, since that is where its packets come
    // from and go to.
    EXPECT_EQ(proxy.Address(), manager->GetServerAddress());
    EXPECT_EQ(1, manager->GetPlayerID());
    EXPECT_EQ(std::vector<std::string>{"OnConnectedToServer"}, recording.Texts());

    // A set proxy address is never resolved again.
    SystemAddress elsewhere("127.0.0.2", 1);
    manager->SetProxyForTests(true, elsewhere, "");
    // The result is not checked because nothing answers at that address; the test is about the
    // proxy address staying as set.
    manager->Connect("127.0.0.1", port, "");
    EXPECT_EQ(elsewhere, manager->GetProxyAddress());
}

TEST_F(NetworkNATTest, TesterAnswersCutShortOrFromOthersChangeNothing)
{
    StandInConnectionTester tester;
    tester.handler = [](const StandInPacket&) { return true; };
    manager->SetConnectionTesterAddressForTests(tester.Address());
    ConnectionTester& test = manager->StartConnectionTestForTests(1);
    ASSERT_TRUE(Pump({&tester}, [&] { return tester.Count(ID_NEW_INCOMING_CONNECTION) == 1; }));
    PumpFor({&tester}, 100);
    // This is the address of the connection test's own peer, which is separate from the manager's
    // peer.
    SystemAddress testerPeer = tester.Find(ID_NEW_INCOMING_CONNECTION)->from;
    {
        ExpectReport cut("NAT type answer from the connection tester is too short", 1);
        tester.Send({ID_NAT_TYPE_DETECTION_RESULT}, testerPeer);
        // An unknown identifier is only logged at the informational level.
        tester.Send({99}, testerPeer);
        ASSERT_TRUE(Pump({&tester}, [&] { return cut.Count() == 1; }));
        PumpFor({&tester}, 100);
    }
    EXPECT_EQ(-1, manager->GetConnectionTestStatus());
    EXPECT_EQ(1, test.GetState());
    // A complete answer still finishes the test, which shows that the bad ones left it running.
    // Code 4 gives status 6.
    tester.Send({ID_NAT_TYPE_DETECTION_RESULT, 4}, testerPeer);
    ASSERT_TRUE(Pump({&tester}, [&] { return manager->GetConnectionTestStatus() == 6; }));
}

TEST_F(NetworkNATTest, QuitRestoresTheNatProxyAndTesterDefaults)
{
    StandInConnectionTester tester;
    ASSERT_TRUE(manager->StartServerForTests(8, 0, 0));
    manager->SetNatForTests(true, SystemAddress("127.0.0.1", 4000));
    manager->SetProxyForTests(true, SystemAddress("127.0.0.1", 4001), "proxy word");
    manager->SetConnectionTesterAddressForTests(tester.Address());
    manager->StartConnectionTestForTests(1);
    // A finished result is needed first, so that the -1 after quitting shows a reset rather than a
    // test that never ended.
    ASSERT_TRUE(Pump({&tester}, [&] { return manager->GetConnectionTestStatus() == 2; }));

    // The quit request is placed in a temporary input manager, so the one in the context is not
    // changed. It is put back before the temporary one is destroyed, and no ASSERT stands between
    // the swap and the restore, as its early return would leave the context pointing at the wrong
    // object.
    InputManager* input = ObjectCast<InputManager>(ProduceObject(13, 0, kMemBaseObject, kCreateObjectDefault));
    GameManager* previousInput = GetManagerFromContext(kInputManagerSlot);
    SetManagerInContext(kInputManagerSlot, input);
    input->SetQuitRequested(true);
    manager->ShutdownOnQuit();
    SetManagerInContext(kInputManagerSlot, previousInput);
    DestroyTestObject(input);

    EXPECT_FALSE(manager->GetUseNat());
    // The addresses go back to 0, while the ports return to their defaults instead of 0. For the
    // proxy, an address of 0 is what makes the next connect resolve the default host.
    EXPECT_EQ(0u, manager->GetFacilitatorAddress().binaryAddress);
    EXPECT_EQ(50005, manager->GetFacilitatorAddress().port);
    EXPECT_EQ(nullptr, manager->GetConnectionTester());
    EXPECT_EQ(-1, manager->GetConnectionTestStatus());
    EXPECT_FALSE(manager->GetUseProxy());
    EXPECT_EQ(0u, manager->GetProxyAddress().binaryAddress);
    EXPECT_EQ(10746, manager->GetProxyAddress().port);
}

TEST_F(NetworkNATTest, ATesterThatRefusesOrHangsUpEndsTheTestWithMinusTwo)
{
    enum Refusal
    {
        kBanned,
        kFull,
        kHangsUp
    };
    const struct
    {
        Refusal refusal;
        const char* error;
    } cases[] = {{kBanned, nullptr},
                 {kFull, "The connection tester is not accepting new connections, test finished."},
                 {kHangsUp, nullptr}};
    for (const auto& c : cases)
    {
        // Room for a single connection lets one occupant fill the server in the kFull case.
        StandInServer tester(1);
        NetPeer occupant;
        if (c.refusal == kBanned)
            tester.peer.AddToBanList("127.0.0.1");
        if (c.refusal == kFull)
        {
            ASSERT_TRUE(occupant.Startup(1, 0, "127.0.0.1"));
            ASSERT_TRUE(occupant.Connect("127.0.0.1", tester.Port(), nullptr, 0));
            // The occupant must hold the only place before the test starts, otherwise the
            // connection test could take it.
            ASSERT_TRUE(Pump({&tester}, [&] { return FindReceived(&occupant, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&occupant}));
        }
        if (c.refusal == kHangsUp)
            tester.handler = [&](const StandInPacket& packet) {
                // Closing as soon as the connection arrives ends it before any test answer is
                // sent.
                if (packet.Identifier() == ID_NEW_INCOMING_CONNECTION)
                    tester.peer.CloseConnection(packet.from, true);
                return false;
            };
        // Cases without an error text use a placeholder with an expected count of 0, so one
        // declaration serves all three.
        ExpectReport error(c.error != nullptr ? c.error : "(none)", c.error != nullptr ? 1 : 0);
        manager->SetConnectionTesterAddressForTests(tester.Address());
        ConnectionTester& test = manager->StartConnectionTestForTests(1);
        ASSERT_TRUE(Pump({&tester}, [&] { return manager->GetConnectionTestStatus() != -1; }, {&occupant})) << c.refusal;
        EXPECT_EQ(-2, manager->GetConnectionTestStatus()) << c.refusal;
        EXPECT_EQ(0, test.GetState());
        EXPECT_FALSE(test.GetPeer().IsActive());
    }
}
