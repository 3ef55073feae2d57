// The master-server interface against a kit peer standing in for the lobby: registration, host
// lists, redirects and their messages to scripts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/NetworkStandIns.h"

namespace
{
// Time in seconds as the interface reads it through FakeClock. Tests move it by hand, so the 2 s
// registration guard, the 10 s update interval and the 20 s life of an idle query peer pass
// without waiting. Pumping does not move it: PumpFor counts real milliseconds from NetGetTime.
double g_Clock = 1000.0;
double FakeClock() { return g_Clock; }
// Replaces the machine's own list of addresses with one fixed record. Only the text and its
// terminator are written, 13 of 16 bytes, so the comparison with a zero-padded record in the
// registration test also relies on the caller's buffer being zeroed.
int OneAddress(char (*records)[16])
{
    strcpy(records[0], "192.168.1.20");
    return 1;
}

// The host cells a game server registers.
std::vector<DatabaseCell> HostCells(const std::string& name, double port, const std::vector<uint8_t>& addresses, double players = 2)
{
    std::vector<DatabaseCell> cells(8);
    for (int i = 0; i < 8; ++i)
    {
        // Every cell gets its column name and type, also one that is given no value below, so a
        // row can lack a value and still have all eight columns.
        cells[i].columnName = StandInMasterServer::kHostColumns[i];
        cells[i].type = StandInMasterServer::kHostTypes[i];
    }
    cells[0].SetNumber(1);
    cells[1].SetText(name);
    cells[2].SetNumber(players);
    cells[3].SetNumber(8);
    cells[4].SetNumber(1);
    if (!addresses.empty())
        cells[5].SetBytes(addresses.data(), addresses.size());
    // Port 0 leaves the cell without a value; the "NoPort" row uses this to be a row the interface
    // must drop.
    if (port != 0)
        cells[6].SetNumber(port);
    cells[7].SetText("comment of " + name);
    return cells;
}

// Packs each text into a 16-byte, zero-padded record, the form of the "IP address" cell: two
// addresses make 32 bytes. A text must not exceed 16 characters, as the copy has no bound of its
// own.
std::vector<uint8_t> Records(std::initializer_list<const char*> texts)
{
    std::vector<uint8_t> bytes;
    for (const char* text : texts)
    {
        uint8_t record[16] = {};
        memcpy(record, text, strlen(text));
        bytes.insert(bytes.end(), record, record + 16);
    }
    return bytes;
}

class MasterServerTest : public ::testing::Test, public NetworkManagerFixture
{
protected:
    MasterServerTest()
    {
        g_Clock = 1000.0;
        master = ObjectCast<MasterServerInterface>(ProduceObject(155, 0, kMemBaseObject, kCreateObjectDefault));
        previousMaster = GetManagerFromContext(kMasterServerInterfaceSlot);
        SetManagerInContext(kMasterServerInterfaceSlot, master);
        master->SetClockForTests(FakeClock);
        master->SetInterfaceAddressSourceForTests(OneAddress);
        master->SetMasterServerAddress(server.Address());
    }
    ~MasterServerTest() override
    {
        SetManagerInContext(kMasterServerInterfaceSlot, previousMaster);
        DestroyTestObject(master);
    }
    bool Pump(const std::function<bool()>& condition, std::vector<StandInServer*> servers = {})
    {
        servers.push_back(&server);
        return PumpUntil(
            [&] {
                master->PerFrameUpdate();
                for (StandInServer* s : servers)
                    s->Pump();
                return condition();
            },
            peers);
    }
    // Keeps everything running for a stretch of real time, mostly so that a packet which should
    // not be sent would have had time to show up. The result is dropped because the condition is
    // just the end of that time.
    void PumpFor(int milliseconds, std::vector<StandInServer*> servers = {})
    {
        uint64_t end = NetGetTime() + (uint64_t)milliseconds;
        Pump([&] { return NetGetTime() >= end; }, servers);
    }
    // Brings each client through connection and initialisation before the next one starts, so the
    // player count is settled on return. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void StartServerWithClients(int count)
    {
        ASSERT_TRUE(manager->StartServerForTests(8, 0, 0));
        for (int i = 0; i < count; ++i)
        {
            clients.push_back(std::make_unique<NetPeer>());
            NetPeer& client = *clients.back();
            ASSERT_TRUE(client.Startup(2, 0, "127.0.0.1"));
            peers.push_back(&client);
            ASSERT_TRUE(client.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0));
            ASSERT_TRUE(Pump([&] { return FindReceived(&client, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }));
            uint8_t init[] = {0x83, 0, 0, 0, 1};
            client.Send(init, sizeof(init), HIGH_PRIORITY, RELIABLE_ORDERED, 0, manager->GetInternalAddress(), false);
            ASSERT_TRUE(Pump([&] { return FindReceived(&client, ID_SERVER_INIT) != nullptr; }));
        }
        // Events from starting and joining are dropped, so tests can compare the whole recorded
        // list with what they cause themselves.
        recording.messages.clear();
    }
    // Waits for the master server's row identifier, not just for the request to go out. It must be
    // called while no row is held (-1), otherwise the wait ends at once.
    void Register(const std::string& name)
    {
        master->RegisterHost("racing", name, "fast laps");
        ASSERT_TRUE(Pump([&] { return master->GetRowIdentifier() != -1; }));
    }
    // Hands a packet to the interface as if it came from that address.
    void Deliver(std::vector<uint8_t> bytes, const SystemAddress& from)
    {
        Packet packet;
        packet.systemAddress = from;
        packet.data = bytes.data();
        packet.length = (uint32_t)bytes.size();
        master->ProcessPacket(&packet);
    }
    // Counts since the recording was last cleared. Value 3 follows a successful registration;
    // value 4 comes once per host in a list, or once for a reply that cannot be read.
    int Events(int value) const
    {
        int count = 0;
        for (const RecordingMessages::Message& m : recording.messages)
            count += m.name == "OnMasterServerEvent" && m.value == value;
        return count;
    }

    StandInMasterServer server;
    MasterServerInterface* master = nullptr;
    GameManager* previousMaster = nullptr;
    std::vector<std::unique_ptr<NetPeer>> clients;
    // Borrowed pointers for PumpUntil; the clients vector owns the peers.
    std::vector<NetPeer*> peers;
};
}

TEST_F(MasterServerTest, RefusedRegistrationsTellScriptsAndSendNothing)
{
    const struct
    {
        const char* type;
        const char* name;
        bool running;
        int event;
        const char* text;
    } cases[] = {{"", "Hill Run", true, 0, "Empty game type given during host registration, aborting"},
                 {"racing", "", true, 1, "Empty game name given during host registration, aborting"},
                 {"racing", "Hill Run", false, 2, "It's not possible to register a host until it is running."}};
    for (const auto& c : cases)
    {
        // The first two cases share one running server: the second finds it active and does not
        // start another.
        if (c.running && !manager->GetPeer().IsActive())
            ASSERT_TRUE(manager->StartServerForTests(8, 0, 0));
        if (!c.running)
            manager->Disconnect(0, true);
        // Cleared after the possible Disconnect, so an event from stopping the server is not taken
        // for one of the refusal.
        recording.messages.clear();
        ExpectReport report(c.text, 1);
        master->RegisterHost(c.type, c.name, "");
        EXPECT_EQ(std::vector<std::string>{Format("OnMasterServerEvent(%d)", c.event)}, recording.Texts()) << c.text;
        EXPECT_FALSE(master->IsRegistered());
    }
    // received holds every packet, so this also rules out a mere connection attempt.
    PumpFor(200);
    EXPECT_TRUE(server.received.empty());
}

TEST_F(MasterServerTest, ARegistrationPublishesTheHostRowAndUpdatesOnlyChangesAtTheInterval)
{
    StartServerWithClients(3);
    Register("Hill Run");
    EXPECT_EQ(std::vector<std::string>{"OnMasterServerEvent(3)"}, recording.Texts());
    EXPECT_EQ(7, master->GetRowIdentifier());
    EXPECT_TRUE(master->IsRegistered());
    ASSERT_EQ(1u, server.requests.size());
    const DatabaseRequest& sent = server.requests[0];
    EXPECT_EQ(ID_DATABASE_UPDATE_ROW, sent.identifier);
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0}), sent.header);
    EXPECT_EQ("racing", sent.table);
    EXPECT_EQ("", sent.password);
    EXPECT_EQ(1, sent.mode);
    // The first update has no row identifier, since the master server has yet to hand one out;
    // later updates carry it.
    EXPECT_FALSE(sent.hasRowId);
    ASSERT_EQ(8u, sent.cells.size());
    const char* names[] = {"NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};
    const DatabaseCellType types[] = {kDatabaseNumber, kDatabaseText,  kDatabaseNumber, kDatabaseNumber,
                                      kDatabaseNumber, kDatabaseBytes, kDatabaseNumber, kDatabaseText};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(names[i], sent.cells[i].columnName);
        EXPECT_EQ(types[i], sent.cells[i].type);
        EXPECT_FALSE(sent.cells[i].isEmpty);
    }
    EXPECT_EQ(0.0, sent.cells[0].number);
    EXPECT_EQ("Hill Run", sent.cells[1].text);
    // The server counts itself as a player: 3 clients make 4, and the limit of 8 given at the
    // start is published as 9.
    EXPECT_EQ(4.0, sent.cells[2].number);
    EXPECT_EQ(9.0, sent.cells[3].number);
    EXPECT_EQ(0.0, sent.cells[4].number);
    EXPECT_EQ(Records({"192.168.1.20"}), sent.cells[5].bytes);
    EXPECT_EQ((double)manager->GetInternalPort(), sent.cells[6].number);
    EXPECT_EQ("fast laps", sent.cells[7].text);

    // A second registration within 2 s is ignored without a word; an unchanged row sends nothing.
    master->RegisterHost("racing", "Other", "");
    master->SendHostUpdate();
    // The clock goes from 1000 to 1005, still inside the 10 s interval, so the password change
    // below has to wait.
    g_Clock += 5;
    manager->SetIncomingPassword("secret");
    PumpFor(200);
    EXPECT_EQ(1u, server.requests.size());
    EXPECT_EQ("Hill Run", master->GetGameName());

    // After the interval the changed row goes out with its identifier, once.
    g_Clock += 6;
    // The clock now stands at 1011, 11 s after the registration, so the pending password change is
    // due.
    ASSERT_TRUE(Pump([&] { return server.requests.size() == 2; }));
    EXPECT_TRUE(server.requests[1].hasRowId);
    EXPECT_EQ(7u, server.requests[1].rowId);
    EXPECT_EQ(1.0, server.requests[1].cells[4].number);
    // A full interval passes again, but with nothing changed since the last update no third
    // request may follow.
    g_Clock += 11;
    PumpFor(200);
    EXPECT_EQ(2u, server.requests.size());

    // While registered the query peer stays up however old the last query is.
    master->QueryHostList("racing");
    ASSERT_TRUE(Pump([&] { return Events(4) == 1; }));
    // 25 s is beyond the 20 s after which an unregistered interface stops its query peer.
    g_Clock += 25;
    PumpFor(100);
    EXPECT_TRUE(master->GetQueryPeer().IsActive());

    // Disconnecting removes the row.
    manager->Disconnect(100, true);
    ASSERT_TRUE(Pump([&] { return server.Count(ID_DATABASE_REMOVE_ROW) == 1; }));
    EXPECT_EQ(-1, master->GetRowIdentifier());
    EXPECT_FALSE(master->IsRegistered());
}

TEST_F(MasterServerTest, AOneCharacterNameGetsNoAutomaticUpdates)
{
    StartServerWithClients(0);
    Register("X");
    manager->SetIncomingPassword("secret");
    // The same password change and a full interval make "Hill Run" send an update in the test
    // above; here the count must stay at the one registration request.
    g_Clock += 11;
    PumpFor(200);
    EXPECT_EQ(1u, server.requests.size());
}

TEST_F(MasterServerTest, AHostListReplyBecomesHostDataRowByRow)
{
    std::vector<StandInMasterServer::Row>& rows = server.tables["racing"];
    const char* namesOfRows[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i)
    {
        StandInMasterServer::Row row;
        row.id = 20 + i;
        row.owner = SystemAddress("10.1.1.1", (uint16_t)(30000 + i));
        row.cells = HostCells(namesOfRows[i], 25000 + i, Records({"10.0.0.1", "10.0.0.2"}));
        rows.push_back(row);
    }
    master->QueryHostList("racing");
    // The query is held until the connection to the master server stands, and only then sent.
    EXPECT_TRUE(master->IsQueryConnectPending());
    ASSERT_TRUE(Pump([&] { return Events(4) == 3; }));
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0}), server.requests[0].header);
    ASSERT_EQ(3u, master->GetHostList().size());
    const HostData& beta = master->GetHostList()[1];
    EXPECT_EQ(1, beta.useNat);
    EXPECT_EQ("racing", beta.gameType);
    EXPECT_EQ("Beta", beta.gameName);
    EXPECT_EQ(2, beta.connectedPlayers);
    EXPECT_EQ(8, beta.playerLimit);
    EXPECT_EQ((std::vector<std::string>{"10.0.0.1", "10.0.0.2"}), beta.ip);
    EXPECT_EQ(25001, beta.port);
    EXPECT_TRUE(beta.passwordProtected);
    EXPECT_EQ("comment of Beta", beta.comment);
    // The row's text is its owner's address and port, 30000 + 1 for the second row, unlike the
    // game port 25001 taken from the cells.
    EXPECT_EQ("10.1.1.1:30001", beta.rowText);

    // Rows that do not hold what a host needs, and numbers out of the integer range.
    rows.clear();
    StandInMasterServer::Row odd, noPort, nan, huge;
    // 24 bytes are no whole number of 16-byte records: the address list stays empty, but the row
    // itself is kept.
    odd.cells = HostCells("Odd", 25000, std::vector<uint8_t>(24, '1'));
    noPort.cells = HostCells("NoPort", 0, Records({"10.0.0.3"}));
    nan.cells = HostCells("NaN", 25000, Records({"10.0.0.4"}), std::nan(""));
    huge.cells = HostCells("Huge", 1e12, Records({"10.0.0.5"}), -1e12);
    rows = {odd, noPort, nan, huge};
    recording.messages.clear();
    {
        ExpectReport malformedAddress("Malformed data inside IP information packet. Size was 24.000000", 1);
        ExpectReport malformedRow("Received malformed data in the host list from the master server\n", 1);
        master->QueryHostList("racing");
        ASSERT_TRUE(Pump([&] { return Events(4) == 3; }));
    }
    // NoPort is dropped, so the indexes shift: 0 is Odd, 1 is NaN and 2 is Huge. A player count
    // that is not a number becomes 0, and 1e12 and -1e12 are clamped to the ends of the int range.
    const std::vector<HostData>& list = master->GetHostList();
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("Odd", list[0].gameName);
    EXPECT_TRUE(list[0].ip.empty());
    EXPECT_EQ(0, list[1].connectedPlayers);
    EXPECT_EQ(INT_MAX, list[2].port);
    EXPECT_EQ(INT_MIN, list[2].connectedPlayers);

    // A reply that cannot be read empties the list and says so once.
    server.queryReplyOverride = {ID_DATABASE_QUERY_REPLY, 1, 2};
    recording.messages.clear();
    master->QueryHostList("racing");
    ASSERT_TRUE(Pump([&] { return Events(4) == 1; }));
    PumpFor(100);
    EXPECT_EQ(1, Events(4));
    EXPECT_TRUE(master->GetHostList().empty());

    // Unregistered, the query peer stops 20 s after the last query.
    g_Clock += 21;
    PumpFor(100);
    EXPECT_FALSE(master->GetQueryPeer().IsActive());
}

TEST_F(MasterServerTest, ARedirectOnAClientMovesBothServersAndQueriesAtOnce)
{
    StandInMasterServer moved;
    StandInFacilitator facilitator;
    master->QueryHostList("racing");
    ASSERT_TRUE(Pump([&] { return server.Count(ID_DATABASE_QUERY_REQUEST) == 1; }));
    // The condition above holds once the request has arrived; this lets the answer to it come back
    // before the redirect is sent.
    PumpFor(100);
    SystemAddress queryPeer = server.Find(ID_NEW_INCOMING_CONNECTION)->from;
    server.Send(StandInMasterServer::Redirect(moved.Address(), facilitator.Address()), queryPeer);
    // QueryHostList is not called again: the interface itself repeats the query for "racing" at
    // the new server.
    ASSERT_TRUE(Pump([&] { return moved.Count(ID_DATABASE_QUERY_REQUEST) == 1; }, {&moved}));
    EXPECT_EQ(moved.Address(), master->GetMasterServerAddress());
    EXPECT_EQ(facilitator.Address(), manager->GetFacilitatorAddress());
    EXPECT_EQ("racing", moved.requests[0].table);
}

TEST_F(MasterServerTest, ARedirectOnAServerSendsTheRowToTheNewMasterServer)
{
    StandInMasterServer moved;
    // Differs from the 7 the first server hands out, so waiting for 40 proves that the new server
    // took the row.
    moved.nextIdentifier = 40;
    StandInFacilitator facilitator;
    StartServerWithClients(0);
    Register("Hill Run");
    // Moves past the 2 s in which a further registration is ignored.
    g_Clock += 3;
    // A registration travels over the network manager's own peer, so the redirect goes to that
    // address and not to the query peer.
    server.Send(StandInMasterServer::Redirect(moved.Address(), facilitator.Address()), manager->GetInternalAddress());
    ASSERT_TRUE(Pump([&] { return master->GetRowIdentifier() == 40; }, {&moved}));
    ASSERT_EQ(1u, moved.requests.size());
    EXPECT_EQ("Hill Run", moved.requests[0].cells[1].text);
    ASSERT_TRUE(Pump([&] { return server.Count(ID_DISCONNECTION_NOTIFICATION) == 1; }, {&moved}));
    EXPECT_EQ(facilitator.Address(), manager->GetFacilitatorAddress());
}

TEST_F(MasterServerTest, TheMasterServersOwnMessagesAreReadWithinTheirBytes)
{
    ConsoleText console;
    SystemAddress from = server.Address();
    master->SetMasterServerAddress(from);
    // A null logged means that no line is expected. Text is limited to what the packet holds: the
    // third message logs just its abc.
    const struct
    {
        std::vector<uint8_t> bytes;
        const char* logged;
    } messages[] = {
        {{202, 0, 0, 0, 0}, nullptr},
        {{202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'}, "Message from master server: hello"},
        {{202, 0, 0, 0, 100, 'a', 'b', 'c'}, "Message from master server: abc"},
        {{202, 0xff, 0xff, 0xff, 0xff, 'x', 'y', 'z'}, nullptr},
    };
    for (const auto& m : messages)
    {
        // The console keeps the lines of earlier rounds, so each round checks the growth of the
        // count.
        int before = console.Count("Message from master server");
        Deliver(m.bytes, from);
        EXPECT_EQ(before + (m.logged ? 1 : 0), console.Count("Message from master server"));
        if (m.logged)
            EXPECT_EQ(1, console.Count(m.logged));
    }
    EXPECT_EQ(0, console.Count("xyz"));
    // The kit's answer to its keep-alive ping of the connection carries nothing for the interface.
    Deliver({ID_PONG, 0, 0, 0, 0, 0, 0, 0, 1}, from);

    const struct
    {
        std::vector<uint8_t> bytes;
        std::string report;
    } reports[] = {
        {{79}, "Unkown game type"},
        {{80}, "Incorrect master server password"},
        {{202, 0, 0}, "The master server's text message is too short"},
        {{200, 0, 0, 9}, "The master server's row identifier message is too short"},
        {{201, 0x80, 0xff, 0xff, 0xfe, 0, 1}, "The master server's redirect message is too short"},
        {{99}, "Unknown message from master server (" + from.ToString() + ") 99"},
    };
    for (const auto& r : reports)
    {
        // Each report is expected only during its own delivery, so one message cannot satisfy the
        // expectation of another.
        ExpectReport expected(r.report, 1);
        Deliver(r.bytes, from);
    }
    {
        ExpectReport other("which is not the master server, was ignored", 1);
        Deliver({200, 0, 0, 0, 9}, SystemAddress("127.0.0.1", 1));
    }
    // Neither the short messages nor the one from a foreign address may leave a trace: no row, no
    // new master server, no event to scripts.
    EXPECT_EQ(-1, master->GetRowIdentifier());
    EXPECT_EQ(from, master->GetMasterServerAddress());
    EXPECT_TRUE(recording.messages.empty());
}

TEST_F(MasterServerTest, ShutdownOnQuitRestoresEveryDefault)
{
    StartServerWithClients(0);
    Register("Hill Run");
    // The interval and the dedicated flag are moved off their defaults first, so that the checks
    // for 10 and false below prove a reset.
    master->SetUpdateIntervalForTests(3);
    master->SetDedicatedServerForTests(true);
    master->QueryHostList("racing");
    ASSERT_TRUE(Pump([&] { return Events(4) == 1; }));
    master->ShutdownOnQuit();
    EXPECT_EQ(0u, master->GetMasterServerAddress().binaryAddress);
    EXPECT_EQ(23466, master->GetMasterServerAddress().port);
    EXPECT_EQ(-1, master->GetRowIdentifier());
    EXPECT_EQ("", master->GetGameType());
    EXPECT_EQ("", master->GetGameName());
    EXPECT_EQ("", master->GetComment());
    EXPECT_FALSE(master->IsRegistered() || master->IsRegistrationConnectPending() || master->IsQueryConnectPending());
    EXPECT_EQ(10.0f, master->GetUpdateInterval());
    EXPECT_FALSE(master->IsDedicatedServer());
    EXPECT_TRUE(master->GetHostList().empty());
    EXPECT_FALSE(master->GetQueryPeer().IsActive());
}

TEST_F(MasterServerTest, AHangUpOrABanOfTheMasterServerTellsScripts)
{
    // A connection the master server closes while a query waits for it.
    server.handler = [&](const StandInPacket& packet) {
        // Closing as soon as the connection is announced catches the interface with its query
        // still pending.
        if (packet.Identifier() == ID_NEW_INCOMING_CONNECTION)
            server.peer.CloseConnection(packet.from, true);
        return packet.Identifier() == ID_DATABASE_QUERY_REQUEST;
    };
    master->QueryHostList("racing");
    ASSERT_TRUE(Pump([&] { return !recording.messages.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"OnDisconnectedFromMasterServer(19)"}, recording.Texts());
    EXPECT_FALSE(master->IsQueryConnectPending());

    StandInMasterServer banning;
    banning.peer.AddToBanList("127.0.0.1");
    master->SetMasterServerAddress(banning.Address());
    // Drops the query peer used with the first server, so the next query has to connect afresh, to
    // the banning one.
    master->ShutdownQueryPeer();
    recording.messages.clear();
    ExpectReport banned("Temporarily banned from the master server", 1);
    master->QueryHostList("racing");
    ASSERT_TRUE(Pump([&] { return !recording.messages.empty(); }, {&banning}));
    EXPECT_EQ(std::vector<std::string>{"OnFailedToConnectToMasterServer(22)"}, recording.Texts());
}
