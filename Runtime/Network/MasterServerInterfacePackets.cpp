// The master-server interface's packet handling: connection events of either peer, the
// database's replies and the master server's own messages. Every packet is outside input: only
// the master server's address is listened to, each message is read against its length, and a
// host-list row is taken only whole, with its numbers clamped into the integer range.
#include <climits>
#include <cmath>
#include <cstring>
#include "Runtime/Network/MasterServerInterfaceLocal.h"
#include "Runtime/Network/NetworkManagerLocal.h"
#include "Runtime/Network/NetworkUtility.h"

namespace
{
// Columns of a reply row: the master server's own 0 to 3, the eight host cells, its text.
enum ReplyColumn
{
    // These values index a row's cells directly, and ReadHostRow compares the cell count with
    // kReplyColumns before it touches one. A column added at the end must therefore raise
    // kReplyColumns as well.
    kReplyNat = 4,
    kReplyGameName = 5,
    kReplyPlayers = 6,
    kReplyLimit = 7,
    kReplyPassword = 8,
    kReplyAddresses = 9,
    kReplyPort = 10,
    kReplyComment = 11,
    kReplyRowText = 12,
    kReplyColumns = 13
};
// [201][address 6][address 6]
constexpr size_t kRedirectBytes = 13;
// [200][identifier 4], [202][length 4]
constexpr size_t kIdentifierBytes = 5;
constexpr size_t kMessageHeaderBytes = 5;

// Truncates toward zero; NaN is 0 and values past the integer range take its ends.
int ClampToInt(double value)
{
    // NaN has to be caught first: each comparison with it is false, so it would fall through to
    // the cast, and casting a value outside int's range is undefined. For example, 3e9 gives
    // INT_MAX and -2.7 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= (double)INT_MAX)
        return INT_MAX;
    if (value <= (double)INT_MIN)
        return INT_MIN;
    return (int)value;
}

// An empty cell and a cell of another type both read as 0, so a caller cannot tell a missing
// number from a real zero. ReadHostRow uses this to turn down rows without a port.
int NumberOf(const DatabaseCell& cell) { return !cell.isEmpty && cell.type == kDatabaseNumber ? ClampToInt(cell.number) : 0; }
bool HasText(const DatabaseCell& cell) { return !cell.isEmpty && cell.type == kDatabaseText; }

void SendEvent(int event) { NetworkManager::SendNetworkMessage("OnMasterServerEvent", event); }
}

// Checks the sender, then picks a handler by the first byte. The caller frees the packet
// afterwards, so a handler must copy whatever it keeps.
void MasterServerInterface::ProcessPacket(Packet* packet)
{
    // Counted before the checks, so null, empty and ignored packets are included.
    ++m_PacketsHandled;
    if (packet == nullptr || packet->length == 0)
        return;
    std::string senderText = packet->systemAddress.ToString();
    // NetworkManager::RunPacketLoop has already compared the address for the game peer's packets,
    // but those of the query peer do not pass through that loop. Once OnRedirect has replaced
    // m_MasterServerAddress, packets still arriving from the old server end here.
    if (packet->systemAddress != m_MasterServerAddress)
    {
        MasterServerError("Message %d from %s, which is not the master server, was ignored", packet->data[0], senderText.c_str());
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    switch (packet->data[0])
    {
        case ID_CONNECTION_REQUEST_ACCEPTED:
            MasterServerLog(1, "Connected to master server at %s", senderText.c_str());
            // The two flags tell which operation was waiting for the connection, and both can be
            // set at once. Each is cleared before its operation is repeated, so a value the
            // repeated call sets itself is not overwritten. The arguments are references to this
            // object's own strings, so RegisterHost and QueryHostList must not clear the members
            // before reading their parameters.
            if (m_RegistrationConnectPending)
            {
                m_RegistrationConnectPending = false;
                RegisterHost(m_GameType, m_GameName, m_Comment);
            }
            if (m_QueryConnectPending)
            {
                m_QueryConnectPending = false;
                QueryHostList(m_GameType);
            }
            break;
        case ID_CONNECTION_ATTEMPT_FAILED:
            MasterServerError("Failed to connect to master server at %s", senderText.c_str());
            NetworkManager::SendNetworkMessage("OnFailedToConnectToMasterServer", ID_CONNECTION_ATTEMPT_FAILED);
            m_RegistrationConnectPending = false;
            m_Registered = false;
            break;
        case ID_ALREADY_CONNECTED:
            // NetworkError reads the debug level from the manager, hence the null test. Unlike
            // MasterServerError, it is silent at a negative level.
            if (manager != nullptr)
                NetworkError(*manager, "Already connected to the master server, the server probably hasn't cleaned up because of an abrupt "
                                       "disconnection.");
            NetworkManager::SendNetworkMessage("OnFailedToConnectToMasterServer", ID_ALREADY_CONNECTED);
            m_QueryConnectPending = false;
            break;
        case ID_DISCONNECTION_NOTIFICATION:
            MasterServerLog(1, "Disconnected from master server");
            NetworkManager::SendNetworkMessage("OnDisconnectedFromMasterServer", ID_DISCONNECTION_NOTIFICATION);
            m_QueryConnectPending = false;
            break;
        case ID_CONNECTION_LOST: OnConnectionLost(); break;
        case ID_CONNECTION_BANNED:
            MasterServerError("Temporarily banned from the master server");
            NetworkManager::SendNetworkMessage("OnFailedToConnectToMasterServer", ID_CONNECTION_BANNED);
            break;
        // The kit answers the occasional pings of a connection with pongs; they carry nothing
        // for the interface.
        case ID_PONG: break;
        case ID_DATABASE_QUERY_REPLY: OnQueryReply(*packet); break;
        case ID_DATABASE_UNKNOWN_TABLE: MasterServerError("Unkown game type"); break;
        case ID_DATABASE_INCORRECT_PASSWORD: MasterServerError("Incorrect master server password"); break;
        case ID_MASTER_SERVER_IDENTIFIER: OnIdentifier(*packet); break;
        case ID_MASTER_SERVER_REDIRECT: OnRedirect(*packet); break;
        case ID_MASTER_SERVER_MESSAGE: OnMessage(*packet); break;
        default:
            // This report goes through the manager's limiter. Its format opens with fixed text and
            // so serves as the report's kind, whatever number or address the message contains.
            if (manager != nullptr)
                NetworkPeerError(*manager, packet->systemAddress, "Unknown message from master server (%s) %d", senderText.c_str(),
                                 packet->data[0]);
            break;
    }
}

void MasterServerInterface::OnConnectionLost()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // A running server registers its host again by itself and scripts get no disconnect message.
    // The flags of the lost connection are dropped first, so that SendHostUpdate does not start
    // from a registration that is gone.
    if (manager != nullptr && manager->IsServer())
    {
        MasterServerLog(1, "Lost connection to master server, reconnecting and resending host info");
        m_RegistrationConnectPending = false;
        m_Registered = false;
        SendHostUpdate();
        return;
    }
    MasterServerError("Connection with master server lost");
    NetworkManager::SendNetworkMessage("OnDisconnectedFromMasterServer", ID_CONNECTION_LOST);
    m_QueryConnectPending = false;
}

void MasterServerInterface::OnQueryReply(const Packet& packet)
{
    MasterServerLog(1, "Incoming host list query response from master server.");
    DatabaseTable table;
    // Cleared before parsing, so a reply that cannot be read leaves an empty list and not the
    // hosts of an earlier query.
    m_HostList.clear();
    // The first byte is the message identifier. ProcessPacket has turned away empty packets, so
    // length - 1 cannot wrap around.
    if (!TableSerializer::DeserializeTable(packet.data + 1, packet.length - 1, table))
    {
        SendEvent(kHostListReceived);
        return;
    }
    for (const DatabaseTable::Row& row : table.rows)
    {
        HostData host;
        if (!ReadHostRow(row.cells, host))
        {
            MasterServerError("Received malformed data in the host list from the master server\n");
            continue;
        }
        m_HostList.push_back(host);
        // Sent once for each accepted row. For three rows with a malformed second one, the event
        // goes out twice, when the list holds one and then two hosts.
        SendEvent(kHostListReceived);
    }
}

// Returns false for a row that must be dropped. Game name, addresses, port and row text are
// required; the other columns fall back to 0, false or an empty string.
bool MasterServerInterface::ReadHostRow(const std::vector<DatabaseCell>& cells, HostData& host)
{
    // This covers every index used below. Longer rows are accepted and their extra cells ignored.
    if (cells.size() < kReplyColumns)
        return false;
    const DatabaseCell& addresses = cells[kReplyAddresses];
    bool addressesPresent = !addresses.isEmpty && addresses.type == kDatabaseBytes && !addresses.bytes.empty();
    if (!HasText(cells[kReplyGameName]) || !addressesPresent || NumberOf(cells[kReplyPort]) == 0 || !HasText(cells[kReplyRowText]))
        return false;
    host.useNat = NumberOf(cells[kReplyNat]);
    // The type is not read from the row: each host takes the game type this interface currently
    // holds.
    host.gameType = m_GameType;
    host.gameName = cells[kReplyGameName].text;
    host.connectedPlayers = NumberOf(cells[kReplyPlayers]);
    host.playerLimit = NumberOf(cells[kReplyLimit]);
    host.port = NumberOf(cells[kReplyPort]);
    host.passwordProtected = NumberOf(cells[kReplyPassword]) != 0;
    host.comment = HasText(cells[kReplyComment]) ? cells[kReplyComment].text : std::string();
    host.rowText = cells[kReplyRowText].text;
    size_t size = addresses.bytes.size();
    // The cell packs addresses as fixed-size records. With 16-byte records, 32 bytes hold two
    // addresses, while 40 bytes are reported and the host is kept with an empty ip list.
    if (size % (size_t)kInterfaceAddressRecordSize != 0)
    {
        MasterServerError("Malformed data inside IP information packet. Size was %f", (double)size);
        return true;
    }
    for (size_t offset = 0; offset < size; offset += kInterfaceAddressRecordSize)
    {
        const char* record = reinterpret_cast<const char*>(addresses.bytes.data() + offset);
        // An address that fills its record has no terminating zero, so the search must stop at the
        // record's end. An empty record ends the list, and records after it are not read.
        size_t length = strnlen(record, kInterfaceAddressRecordSize);
        if (length == 0)
            break;
        host.ip.push_back(std::string(record, length));
    }
    return true;
}

void MasterServerInterface::OnIdentifier(const Packet& packet)
{
    NetBitStream stream(packet.data, packet.length, false);
    uint32_t identifier = 0;
    // The length test covers the identifier byte and four bytes of value; IgnoreBits(8) steps over
    // the former.
    if (packet.length < kIdentifierBytes || !stream.IgnoreBits(8) || !stream.Read(identifier))
    {
        MasterServerError("The master server's row identifier message is too short (%u bytes) and was ignored", packet.length);
        return;
    }
    MasterServerLog(1, "Received identifier %u from master server", identifier);
    SendEvent(kRegistrationSucceeded);
    m_RowIdentifier = (int32_t)identifier;
}

void MasterServerInterface::OnRedirect(const Packet& packet)
{
    NetBitStream stream(packet.data, packet.length, false);
    SystemAddress master, facilitator;
    // Everything is read before any state changes, so a truncated redirect leaves the current
    // server and facilitator in place.
    if (packet.length < kRedirectBytes || !stream.IgnoreBits(8) || !stream.Read(master) || !stream.Read(facilitator))
    {
        MasterServerError("The master server's redirect message is too short (%u bytes) and was ignored", packet.length);
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // Copied before the member is overwritten, because the manager and CloseConnection below need
    // the old address.
    SystemAddress previous = m_MasterServerAddress;
    manager->SetFacilitatorAddress(facilitator.binaryAddress, facilitator.port);
    manager->SetPreviousMasterServer(previous);
    m_MasterServerAddress = master;
    m_RegistrationConnectPending = false;
    m_Registered = false;
    std::string masterText = master.ToString(), facilitatorText = facilitator.ToString();
    if (manager->IsServer())
    {
        manager->GetPeer().CloseConnection(previous, true, 0, LOW_PRIORITY);
        MasterServerLog(1, "Redirecting master server host updates to %s", masterText.c_str());
        MasterServerLog(1, "Changing facilitator location to %s", facilitatorText.c_str());
        SendHostUpdate();
        return;
    }
    MasterServerLog(1, "Redirecting master server host list queries to %s", masterText.c_str());
    MasterServerLog(1, "Changing facilitator location to %s", facilitatorText.c_str());
    // The query peer belongs to the old server's connection, so it is shut down before the query
    // is repeated with the same game type at the new address.
    ShutdownQueryPeer();
    QueryHostListAgain();
}

// The text is the bytes the message holds: a length past them reads only what is there, a
// length below 1 reads nothing.
void MasterServerInterface::OnMessage(const Packet& packet)
{
    NetBitStream stream(packet.data, packet.length, false);
    int32_t length = 0;
    if (packet.length < kMessageHeaderBytes || !stream.IgnoreBits(8) || !stream.Read(length))
    {
        MasterServerError("The master server's text message is too short (%u bytes) and was ignored", packet.length);
        return;
    }
    // Tested while still signed: a negative length cast to size_t would become huge and pass for a
    // long text.
    if (length < 1)
        return;
    // Cannot wrap, since at least five bytes were checked above. A 12-byte packet that claims 100
    // characters yields the 7 it holds.
    size_t available = packet.length - kMessageHeaderBytes;
    size_t taken = (size_t)length < available ? (size_t)length : available;
    std::string text(reinterpret_cast<const char*>(packet.data + kMessageHeaderBytes), taken);
    // The text is passed as an argument and not as the format, so percent signs in it are printed
    // as they are.
    MasterServerMessage("Message from master server: %s", text.c_str());
}
