#pragma once
// Loopback stand-ins for the servers outside the system: a NAT facilitator, a relay proxy, a
// connection test server and a master server, each a kit peer on 127.0.0.1 with an ephemeral
// port. Each answers as its role does by default; a test scripts it through its public fields
// (answers, refusals, redirects, malformed replies) or sends bytes of its own. Driven from the
// test's thread: Pump receives everything and answers.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "Kits/Network/NetBitStream.h"
#include "Kits/Network/NetDatabase.h"
#include "Kits/Network/NetNatPunchthrough.h"
#include "Kits/Network/NetPeer.h"

struct StandInPacket
{
    SystemAddress from;
    RakNetGUID guid;
    std::vector<uint8_t> bytes;
    uint8_t Identifier() const { return bytes.empty() ? 0 : bytes[0]; }
};

class StandInServer
{
public:
    explicit StandInServer(unsigned connections = 8) { m_Started = peer.Startup(connections, 0, "127.0.0.1"); }
    virtual ~StandInServer() {}
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    bool IsStarted() const { return m_Started; }
    SystemAddress Address() const { return peer.GetInternalID(); }
    uint16_t Port() const { return peer.GetInternalID().port; }

    // Receives every packet, keeps a copy and answers it (the role's answer, unless the test's
    // handler is set and returns true for having answered itself).
    void Pump()
    {
        if (!peer.IsActive())
            return;
        while (Packet* packet = peer.Receive())
        {
            StandInPacket copy{packet->systemAddress, packet->guid, std::vector<uint8_t>(packet->data, packet->data + packet->length)};
            peer.DeallocatePacket(packet);
            received.push_back(copy);
            if (!handler || !handler(copy))
                OnPacket(copy);
        }
    }
    bool Send(const std::vector<uint8_t>& bytes, const SystemAddress& to)
    {
        return peer.Send(bytes.data(), bytes.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
    }
    bool Send(const NetBitStream& stream, const SystemAddress& to)
    {
        return peer.Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
    }
    int Count(uint8_t identifier) const
    {
        int count = 0;
        for (const StandInPacket& p : received)
            count += p.Identifier() == identifier ? 1 : 0;
        return count;
    }
    const StandInPacket* Find(uint8_t identifier, int nth = 0) const
    {
        for (const StandInPacket& p : received)
            if (p.Identifier() == identifier && nth-- == 0)
                return &p;
        return nullptr;
    }

    NetPeer peer;
    std::vector<StandInPacket> received;
    std::function<bool(const StandInPacket&)> handler;

protected:
    virtual void OnPacket(const StandInPacket&) {}
    bool m_Started = false;
};

// The facilitator: knows the identities of its connections; a punch-through request for a
// connected target gets both ends the other's address, one for an unknown target 69.
class StandInFacilitator : public StandInServer
{
public:
    enum Answer
    {
        kArrange,
        kTargetNotConnected,
        kTargetLost
    };
    Answer answer = kArrange;
    std::map<uint64_t, SystemAddress> connections;

    static std::vector<uint8_t> GuidMessage(uint8_t identifier, RakNetGUID guid)
    {
        NetBitStream stream;
        stream.Write(identifier);
        stream.Write(guid);
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    static NetBitStream ConnectTo(const SystemAddress& other, RakNetGUID guid, bool initiator)
    {
        NetBitStream stream;
        stream.Write((uint8_t)ID_NAT_CONNECT_TO);
        stream.Write(other);
        stream.Write(guid);
        stream.Write(initiator);
        return stream;
    }

protected:
    void OnPacket(const StandInPacket& packet) override
    {
        if (packet.Identifier() == ID_NEW_INCOMING_CONNECTION)
            connections[packet.guid.g] = packet.from;
        if (packet.Identifier() != ID_NAT_PUNCHTHROUGH_REQUEST || packet.bytes.size() < 9)
            return;
        NetBitStream stream(packet.bytes.data(), packet.bytes.size(), false);
        RakNetGUID target;
        stream.IgnoreBits(8);
        stream.Read(target);
        auto found = connections.find(target.g);
        if (answer == kTargetLost)
            Send(GuidMessage(ID_NAT_CONNECTION_TO_TARGET_LOST_RESULT, target), packet.from);
        else if (answer == kTargetNotConnected || found == connections.end())
            Send(GuidMessage(ID_NAT_TARGET_NOT_CONNECTED_RESULT, target), packet.from);
        else
        {
            Send(ConnectTo(found->second, target, true), packet.from);
            Send(ConnectTo(packet.from, packet.guid, false), found->second);
        }
    }
};

// The relay proxy: a server connects and asks for a relay port; clients name their server in
// their init and everything between them is carried across, wrapped as the engine expects.
class StandInProxy : public StandInServer
{
public:
    int32_t version = 3;
    uint16_t relayPort = 40001;
    struct Client
    {
        SystemAddress server;
        bool hasPassword = false;
        std::string password;
        bool useNat = false;
    };
    std::map<std::string, Client> clients;

protected:
    void OnPacket(const StandInPacket& packet) override
    {
        const std::vector<uint8_t>& b = packet.bytes;
        NetBitStream in(b.data(), b.size(), false);
        in.IgnoreBits(8);
        switch (packet.Identifier())
        {
            case 136:
            {
                NetBitStream reply;
                reply.Write((uint8_t)136);
                reply.Write(version);
                reply.Write(relayPort);
                Send(reply, packet.from);
                break;
            }
            case 132:
            {
                Client client;
                int32_t first = 0, last = 0;
                in.Read(first);
                in.Read(client.server);
                in.Read(client.hasPassword);
                if (client.hasPassword)
                {
                    int32_t length = 0;
                    in.Read(length);
                    client.password.resize(length > 0 && length < 256 ? (size_t)length : 0);
                    in.ReadBytes(client.password.data(), client.password.size());
                }
                in.Read(client.useNat);
                in.Read(last);
                clients[packet.from.ToString()] = client;
                NetBitStream init;
                init.Write((uint8_t)135);
                init.Write(packet.from);
                init.Write((uint8_t)131);
                init.Write((int32_t)1);
                Send(init, client.server);
                break;
            }
            case 133:
            {
                auto found = clients.find(packet.from.ToString());
                if (found == clients.end())
                    break;
                // A relay hands stamps on as its own clock has them, as every sender does.
                std::vector<uint8_t> inner(b.begin() + 1, b.end());
                std::string reason;
                if (!peer.StampToLocalClock(inner.data(), inner.size(), packet.from, reason))
                    break;
                NetBitStream relayed;
                relayed.Write((uint8_t)135);
                relayed.Write(packet.from);
                relayed.WriteBytes(inner.data(), inner.size());
                Send(relayed, found->second.server);
                break;
            }
            case 134:
            {
                SystemAddress destination;
                std::vector<uint8_t> inner(b.size() > 7 ? b.begin() + 7 : b.end(), b.end());
                std::string reason;
                if (!in.Read(destination) || !peer.StampToLocalClock(inner.data(), inner.size(), packet.from, reason))
                    break;
                Send(inner, destination);
                break;
            }
        }
    }
};

// The connection test server: answers the NAT type request with its code and the port test by
// connecting back to the port named (or with 254).
class StandInConnectionTester : public StandInServer
{
public:
    uint8_t natTypeCode = 0;
    enum PortAnswer
    {
        kConnectBack,
        kAnswer254,
        kSilent
    };
    PortAnswer portAnswer = kConnectBack;

protected:
    void OnPacket(const StandInPacket& packet) override
    {
        if (packet.Identifier() == ID_NAT_TYPE_DETECTION_REQUEST)
            Send({ID_NAT_TYPE_DETECTION_RESULT, natTypeCode}, packet.from);
        if (packet.Identifier() != 253 || packet.bytes.size() < 5)
            return;
        NetBitStream in(packet.bytes.data(), packet.bytes.size(), false);
        int32_t port = 0;
        in.IgnoreBits(8);
        in.Read(port);
        if (portAnswer == kAnswer254)
            Send({254}, packet.from);
        else if (portAnswer == kConnectBack)
            peer.Connect("127.0.0.1", (uint16_t)port, nullptr, 0);
    }
};

// The master server: keeps a table of rows per game type from the row updates it gets, hands
// out row identifiers, answers queries with its own columns 0 to 3 ahead of the host cells and
// a text column behind them.
class StandInMasterServer : public StandInServer
{
public:
    struct Row
    {
        uint32_t id = 0;
        SystemAddress owner;
        std::vector<DatabaseCell> cells;
    };
    std::map<std::string, std::vector<Row>> tables;
    std::vector<DatabaseRequest> requests;
    bool answerIdentifier = true;
    uint32_t nextIdentifier = 7;
    // When set, the query's answer is these bytes instead.
    std::vector<uint8_t> queryReplyOverride;

    static const char* const kHostColumns[8];
    static constexpr DatabaseCellType kHostTypes[8] = {kDatabaseNumber, kDatabaseText,  kDatabaseNumber, kDatabaseNumber,
                                                       kDatabaseNumber, kDatabaseBytes, kDatabaseNumber, kDatabaseText};

    // A reply table with the master server's columns and a row per host; cells of a host that
    // holds fewer stay empty.
    static DatabaseTable ReplyTable(const std::vector<Row>& rows)
    {
        DatabaseTable table;
        const char* own[4] = {"__rowid", "__systemAddress", "__systemGuid", "__lastPing"};
        for (int i = 0; i < 4; ++i)
            table.columns.push_back({own[i], kDatabaseNumber});
        for (int i = 0; i < 8; ++i)
            table.columns.push_back({kHostColumns[i], kHostTypes[i]});
        table.columns.push_back({"__hostText", kDatabaseText});
        for (const Row& row : rows)
        {
            DatabaseTable::Row out;
            out.rowId = row.id;
            out.cells.resize(13);
            out.cells[0].SetNumber(row.id);
            for (size_t i = 0; i < 8 && i < row.cells.size(); ++i)
                out.cells[4 + i] = row.cells[i];
            out.cells[12].SetText(row.owner.ToString());
            table.rows.push_back(out);
        }
        return table;
    }
    static std::vector<uint8_t> ReplyBytes(const DatabaseTable& table)
    {
        NetBitStream stream;
        stream.Write((uint8_t)ID_DATABASE_QUERY_REPLY);
        TableSerializer::SerializeTable(table, stream);
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    static std::vector<uint8_t> Redirect(const SystemAddress& master, const SystemAddress& facilitator)
    {
        NetBitStream stream;
        stream.Write((uint8_t)201);
        stream.Write(master);
        stream.Write(facilitator);
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }

protected:
    void OnPacket(const StandInPacket& packet) override
    {
        DatabaseRequest request;
        if (!request.Read(packet.bytes.data(), packet.bytes.size()))
            return;
        requests.push_back(request);
        std::vector<Row>& rows = tables[request.table];
        if (request.identifier == ID_DATABASE_UPDATE_ROW)
            OnUpdate(request, packet.from, rows);
        else if (request.identifier == ID_DATABASE_REMOVE_ROW)
        {
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].id == request.rowId)
                    rows.erase(rows.begin() + (long)i--);
        }
        else if (!queryReplyOverride.empty())
            Send(queryReplyOverride, packet.from);
        else
            Send(ReplyBytes(ReplyTable(rows)), packet.from);
    }
    void OnUpdate(const DatabaseRequest& request, const SystemAddress& from, std::vector<Row>& rows)
    {
        for (Row& row : rows)
            if (request.hasRowId && row.id == request.rowId)
            {
                row.cells = request.cells;
                return;
            }
        Row row;
        row.id = nextIdentifier++;
        row.owner = from;
        row.cells = request.cells;
        rows.push_back(row);
        if (!answerIdentifier)
            return;
        NetBitStream reply;
        reply.Write((uint8_t)200);
        reply.Write(row.id);
        Send(reply, from);
    }
};

inline const char* const StandInMasterServer::kHostColumns[8] = {
    "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};
