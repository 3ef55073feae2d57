// NAT punch-through and type detection between local peers, and the lightweight database's tables
// and requests.
#include <gtest/gtest.h>

#include "Kits/Network/NetDatabase.h"
#include "Kits/Network/NetNatPunchthrough.h"
#include "Tests/Kits/Network/PeerHarness.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"
#include "Tests/TestSupport/NetworkStandIns.h"

namespace
{
std::vector<uint8_t> BytesOf(const NetBitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Pumps the harness's peers and the stand-ins until the condition holds (10 s at most).
bool PumpUntil(PeerHarness& harness, std::vector<StandInServer*> servers, const std::function<bool()>& condition)
{
    return harness.WaitUntil([&] {
        for (StandInServer* server : servers)
            server->Pump();
        return condition();
    });
}

// Picks a packet by sender as well as identifier, for cases where several results of one kind
// arrive in no fixed order. Gives null when there is none, so callers must check before using it.
const ReceivedPacket* FirstFrom(PeerHarness& harness, const NetPeer& peer, uint8_t identifier, const SystemAddress& from)
{
    for (const ReceivedPacket& packet : harness.Received(peer))
        if (packet.Identifier() == identifier && packet.from == from)
            return &packet;
    return nullptr;
}
}

TEST(NetDatabaseTest, TableSerializerWritesAndReadsTheHandWrittenBytes)
{
    // [1 column][13-bit length 1]["N"][type 0][1 row][row id 5][not empty][1.0 as a double]
    std::vector<uint8_t> bytes = Hex("00 01 00 0a 70 00 00 00 00 08 00 00 00 28 ff c0 00 00 00 00 00 00");
    // The cells are matched to the columns by position. This cell gets no name of its own; the
    // reader fills in N from the column, as checked below.
    DatabaseTable table;
    table.columns.push_back({"N", kDatabaseNumber});
    DatabaseTable::Row row;
    row.rowId = 5;
    row.cells.resize(1);
    row.cells[0].SetNumber(1.0);
    table.rows.push_back(row);
    NetBitStream written;
    TableSerializer::SerializeTable(table, written);
    // Nothing is aligned after the 16-bit column count: the length ends at bit 29 and N at bit 37.
    // The 8-bit type and the 32-bit row count follow, which puts the count's 1 in the byte 08. The
    // not-empty flag is a 0 bit, and 174 bits in all make 22 bytes.
    EXPECT_EQ(bytes, BytesOf(written));

    DatabaseTable read;
    ASSERT_TRUE(TableSerializer::DeserializeTable(bytes.data(), bytes.size(), read));
    ASSERT_EQ(1u, read.rows.size());
    EXPECT_EQ(5u, read.rows[0].rowId);
    EXPECT_EQ("N", read.rows[0].cells[0].columnName);
    EXPECT_FALSE(read.rows[0].cells[0].isEmpty);
    EXPECT_EQ(1.0, read.rows[0].cells[0].number);
}

TEST(NetDatabaseTest, TablesOfEveryCellTypeSurviveAndDamagedOnesAreRefusedWhole)
{
    DatabaseTable table;
    // The second column's name has 64 characters, the longest accepted; 65 is refused further
    // down.
    table.columns = {{"Count", kDatabaseNumber}, {std::string(64, 'c'), kDatabaseText}, {"Blob", kDatabaseBytes}};
    for (uint32_t id = 1; id <= 2; ++id)
    {
        DatabaseTable::Row row;
        row.rowId = id;
        row.cells.resize(3);
        row.cells[0].SetNumber(-2.5 * id);
        // Row 2 leaves its text cell unset, so an empty cell has to survive between two filled
        // ones.
        if (id == 1)
            row.cells[1].SetText("first");
        // The length is passed because the middle byte is zero and would end a C string early.
        row.cells[2].SetBytes("\x01\x00\x02", 3);
        table.rows.push_back(row);
    }
    NetBitStream stream;
    TableSerializer::SerializeTable(table, stream);
    std::vector<uint8_t> bytes = BytesOf(stream);
    DatabaseTable read;
    ASSERT_TRUE(TableSerializer::DeserializeTable(bytes.data(), bytes.size(), read));
    ASSERT_EQ(2u, read.rows.size());
    EXPECT_EQ(-5.0, read.rows[1].cells[0].number);
    EXPECT_EQ("first", read.rows[0].cells[1].text);
    EXPECT_TRUE(read.rows[1].cells[1].isEmpty);
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 2}), read.rows[1].cells[2].bytes);

    // Every cut is refused, and so is a byte too many.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(TableSerializer::DeserializeTable(bytes.data(), length, read)) << length;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(TableSerializer::DeserializeTable(longer.data(), longer.size(), read));
    // The table held two rows after the good read; a refused one leaves neither rows nor columns
    // behind, so a caller cannot mistake old data for new.
    EXPECT_TRUE(read.rows.empty() && read.columns.empty());

    struct Case
    {
        const char* what;
        DatabaseTable table;
    };
    DatabaseTable longName;
    longName.columns = {{std::string(65, 'x'), kDatabaseNumber}};
    DatabaseTable badType;
    badType.columns = {{"T", (DatabaseCellType)3}};
    for (const Case& c : {Case{"a name of 65 characters", longName}, Case{"type 3", badType}})
    {
        NetBitStream damaged;
        TableSerializer::SerializeTable(c.table, damaged);
        std::vector<uint8_t> d = BytesOf(damaged);
        EXPECT_FALSE(TableSerializer::DeserializeTable(d.data(), d.size(), read)) << c.what;
    }
    // A row count far beyond the bytes allocates nothing.
    std::vector<uint8_t> huge = Hex("00 00 ff ff ff ff");
    // Zero columns, then a count of 4294967295. Even a row without cells needs its 32-bit id, and
    // no bytes follow the count.
    EXPECT_FALSE(TableSerializer::DeserializeTable(huge.data(), huge.size(), read));
    // A byte cell claiming more than there is.
    std::vector<uint8_t> bigCell = Hex("00 01 00 0a 72 00 00 00 01 00 00 00 01 00 7f ff ff ff 80");
    EXPECT_FALSE(TableSerializer::DeserializeTable(bigCell.data(), bigCell.size(), read));
}

TEST(NetDatabaseTest, ClientRequestsReachTheServerInTheKitsEncoding)
{
    PeerHarness harness;
    NetPeer& client = harness.Add();
    StandInMasterServer master;
    ASSERT_TRUE(master.IsStarted());
    LightweightDatabaseClient database;
    // Not attached to a peer yet, so there is nothing to send through and the call reports false.
    EXPECT_FALSE(database.RemoveRow("T", nullptr, 9, master.Address(), false));
    client.AttachPlugin(&database);
    ASSERT_TRUE(client.Connect("127.0.0.1", master.Port(), nullptr, 0));
    ASSERT_TRUE(PumpUntil(harness, {&master}, [&] { return harness.Count(client, ID_CONNECTION_REQUEST_ACCEPTED) == 1; }));

    const uint8_t version[3] = {2, 0, 0};
    DatabaseCell cells[2];
    cells[0].columnName = "Game name";
    cells[0].SetText("Lobby");
    cells[1].columnName = "Port";
    cells[1].SetNumber(25000);
    // Mode 1 with a row id given: the row to change is number 12, and the two cells carry its new
    // values. The null takes the place of an optional text.
    ASSERT_TRUE(database.UpdateRow(version, 3, "racing", nullptr, 1, true, 12, cells, 2, master.Address(), false));
    ASSERT_TRUE(database.RemoveRow("T", nullptr, 9, master.Address(), false));
    // Waiting for the removal is enough, because it was sent second; the update is then expected
    // as requests[0].
    ASSERT_TRUE(PumpUntil(harness, {&master}, [&] { return master.Count(ID_DATABASE_REMOVE_ROW) == 1; }));

    // [77][13-bit length 1]["T"][13-bit length 0][row id 9]
    EXPECT_EQ(Hex("4d 00 0a a0 00 00 00 00 02 40"), master.Find(ID_DATABASE_REMOVE_ROW)->bytes);
    ASSERT_EQ(2u, master.requests.size());
    const DatabaseRequest& update = master.requests[0];
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0}), update.header);
    EXPECT_EQ("racing", update.table);
    EXPECT_EQ(1, update.mode);
    EXPECT_TRUE(update.hasRowId);
    EXPECT_EQ(12u, update.rowId);
    ASSERT_EQ(2u, update.cells.size());
    EXPECT_EQ("Lobby", update.cells[0].text);
    EXPECT_EQ(25000.0, update.cells[1].number);
    EXPECT_EQ(9u, master.requests[1].rowId);
    // The plugin is declared after the harness and so is destroyed first; detaching ends the
    // peer's use of it while both still exist.
    client.DetachPlugin(&database);
    EXPECT_FALSE(database.IsAttached());
}

TEST(NetNatTest, PunchThroughOpensAPathBetweenTwoPeersOfOneFacilitator)
{
    PeerHarness harness;
    NetPeer& client = harness.Add();
    NetPeer& server = harness.Add();
    StandInFacilitator facilitator;
    NatPunchthroughClient clientNat, serverNat;
    client.AttachPlugin(&clientNat);
    server.AttachPlugin(&serverNat);
    // The client has no connection to the facilitator yet, so the request cannot be sent.
    EXPECT_FALSE(clientNat.OpenNAT(server.GetMyGUID(), facilitator.Address()));
    ASSERT_TRUE(client.Connect("127.0.0.1", facilitator.Port(), nullptr, 0));
    ASSERT_TRUE(server.Connect("127.0.0.1", facilitator.Port(), nullptr, 0));
    // Both ends must be connected before OpenNAT, since the facilitator can only introduce peers
    // it knows by GUID.
    ASSERT_TRUE(PumpUntil(harness, {&facilitator}, [&] {
        return harness.Count(client, ID_CONNECTION_REQUEST_ACCEPTED) == 1 && harness.Count(server, ID_CONNECTION_REQUEST_ACCEPTED) == 1;
    }));

    ASSERT_TRUE(clientNat.OpenNAT(server.GetMyGUID(), facilitator.Address()));
    ASSERT_TRUE(PumpUntil(harness, {&facilitator}, [&] {
        return harness.Count(client, ID_NAT_PUNCHTHROUGH_SUCCEEDED_RESULT) == 1 &&
               harness.Count(server, ID_NAT_PUNCHTHROUGH_SUCCEEDED_RESULT) == 1;
    }));
    const ReceivedPacket* atClient = harness.First(client, ID_NAT_PUNCHTHROUGH_SUCCEEDED_RESULT);
    // The second byte tells who began: 1 at the peer that called OpenNAT, 0 at the other one.
    EXPECT_EQ((std::vector<uint8_t>{74, 1}), atClient->bytes);
    // The result bears the other peer's address and GUID, not the facilitator's, so it can be used
    // directly to connect.
    EXPECT_EQ(harness.AddressOf(server), atClient->from);
    EXPECT_EQ(server.GetMyGUID(), atClient->guid);
    const ReceivedPacket* atServer = harness.First(server, ID_NAT_PUNCHTHROUGH_SUCCEEDED_RESULT);
    EXPECT_EQ((std::vector<uint8_t>{74, 0}), atServer->bytes);
    EXPECT_EQ(harness.AddressOf(client), atServer->from);
    // The pongs that proved the path were used up.
    EXPECT_EQ(0, harness.Count(client, ID_PONG));

    // A target the facilitator does not know.
    ASSERT_TRUE(clientNat.OpenNAT(RakNetGUID(0x1234), facilitator.Address()));
    ASSERT_TRUE(PumpUntil(harness, {&facilitator}, [&] { return harness.Count(client, ID_NAT_TARGET_NOT_CONNECTED_RESULT) == 1; }));
    // 0x45 is 69, the identifier, followed by the GUID that was asked for as eight big-endian
    // bytes.
    EXPECT_EQ(Hex("45 00 00 00 00 00 00 12 34"), harness.First(client, ID_NAT_TARGET_NOT_CONNECTED_RESULT)->bytes);
    client.DetachPlugin(&clientNat);
    server.DetachPlugin(&serverNat);
}

TEST(NetNatTest, UnansweredAttemptsFailOnBothSidesAndBadInstructionsAreDropped)
{
    PeerHarness harness;
    NetPeer& client = harness.Add();
    StandInFacilitator facilitator;
    NatPunchthroughClient nat;
    client.AttachPlugin(&nat);
    ASSERT_TRUE(client.Connect("127.0.0.1", facilitator.Port(), nullptr, 0));
    ASSERT_TRUE(PumpUntil(harness, {&facilitator}, [&] { return harness.Count(client, ID_CONNECTION_REQUEST_ACCEPTED) == 1; }));

    // Addresses where nobody answers: one attempt we started, one the other end started.
    SystemAddress silentA("127.0.0.1", 9), silentB("127.0.0.1", 13);
    // The last argument says whether this side started the attempt, and it comes back in the
    // failure packet.
    facilitator.Send(StandInFacilitator::ConnectTo(silentA, RakNetGUID(0xA), true), harness.AddressOf(client));
    facilitator.Send(StandInFacilitator::ConnectTo(silentB, RakNetGUID(0xB), false), harness.AddressOf(client));
    {
        ExpectReport dropped("Dropped a malformed punch-through instruction from", 1);
        // Three bytes after the identifier are too few for an instruction. It must cause one
        // report and no result packet, so the wait still looks for two failures.
        facilitator.Send({ID_NAT_CONNECT_TO, 1, 2, 3}, harness.AddressOf(client));
        ASSERT_TRUE(PumpUntil(harness, {&facilitator}, [&] { return harness.Count(client, ID_NAT_PUNCHTHROUGH_FAILED_RESULT) == 2; }));
    }
    // The two attempts may fail in either order, so the results are looked up by address, not by
    // arrival.
    const ReceivedPacket* first = FirstFrom(harness, client, ID_NAT_PUNCHTHROUGH_FAILED_RESULT, silentA);
    const ReceivedPacket* second = FirstFrom(harness, client, ID_NAT_PUNCHTHROUGH_FAILED_RESULT, silentB);
    ASSERT_TRUE(first && second);
    // The flag is a single bit here and goes into the top of its byte: started by us gives 0x80,
    // started by the other end 0x00. The success packet above uses a whole byte, 1 or 0.
    EXPECT_EQ((std::vector<uint8_t>{73, 0x80}), first->bytes);
    EXPECT_EQ(RakNetGUID(0xA), first->guid);
    EXPECT_EQ((std::vector<uint8_t>{73, 0x00}), second->bytes);
    // The plugin uses up the instructions, the malformed one included; the application sees none
    // of them.
    EXPECT_EQ(0, harness.Count(client, ID_NAT_CONNECT_TO));
    client.DetachPlugin(&nat);
}

TEST(NetNatTest, NatTypeDetectionAsksTheTestServer)
{
    PeerHarness harness;
    NetPeer& client = harness.Add();
    StandInConnectionTester tester;
    // An arbitrary code set on the tester, which has to come back unchanged as the second byte of
    // the result.
    tester.natTypeCode = 3;
    NatTypeDetectionClient detection;
    // Refused because the plugin has no peer yet; the same call succeeds once it is attached and
    // connected.
    EXPECT_FALSE(detection.SendRequest(tester.Address()));
    client.AttachPlugin(&detection);
    ASSERT_TRUE(client.Connect("127.0.0.1", tester.Port(), nullptr, 0));
    ASSERT_TRUE(PumpUntil(harness, {&tester}, [&] { return harness.Count(client, ID_CONNECTION_REQUEST_ACCEPTED) == 1; }));
    ASSERT_TRUE(detection.SendRequest(tester.Address()));
    ASSERT_TRUE(PumpUntil(harness, {&tester}, [&] { return harness.Count(client, ID_NAT_TYPE_DETECTION_RESULT) == 1; }));
    // The request is its identifier alone, with nothing after it.
    EXPECT_EQ((std::vector<uint8_t>{107}), tester.Find(ID_NAT_TYPE_DETECTION_REQUEST)->bytes);
    EXPECT_EQ((std::vector<uint8_t>{108, 3}), harness.First(client, ID_NAT_TYPE_DETECTION_RESULT)->bytes);
    client.DetachPlugin(&detection);
}
