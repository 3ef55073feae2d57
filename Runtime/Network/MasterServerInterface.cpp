// The master-server interface's life, registration and queries. Registrations, updates and
// removals go over the network manager's game peer (the master server must see the game's own
// address and port); host-list queries over a query peer of our own that runs only while
// queries are recent or a registration is active. Packet handling is in
// MasterServerInterfacePackets.cpp. Main thread only.
#include "Runtime/Network/MasterServerInterface.h"

#include <cstdarg>
#include <cstring>
#include <ctime>
#include "Runtime/Network/MasterServerInterfaceLocal.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Lists the running game on a master server and asks that server for the games of a given type.
// RegisterHost and the timed SendHostUpdate fill one shared host row and send it through
// SendRowUpdate, provided EnsureRegistrationConnection finds a live link; if not, a connection
// attempt begins and a pending flag holds back further attempts. QueryHostList follows the same
// pattern on the query peer with a flag of its own. PerFrameUpdate has to run regularly: it
// refreshes the row, closes an idle query peer and hands that peer's packets to ProcessPacket.
const char* const kMasterServerFile = "Runtime/Network/MasterServerInterface";
// Where the master server runs when no address was given.
const char* const kDefaultMasterServerHost = "127.0.0.1";
constexpr double kRegistrationSpacingSeconds = 2.0;
constexpr double kQueryPeerIdleSeconds = 20.0;
constexpr uint8_t kRowUpdateMode = 1;

// The host row's columns, in cell order.
const struct
{
    const char* name;
    DatabaseCellType type;
} kHostRowColumns[MasterServerInterface::kHostRowCells] = {{"NAT", kDatabaseNumber},
                                                           {"Game name", kDatabaseText},
                                                           {"Connected players", kDatabaseNumber},
                                                           {"Player limit", kDatabaseNumber},
                                                           {"Password protected", kDatabaseNumber},
                                                           {"IP address", kDatabaseBytes},
                                                           {"Port", kDatabaseNumber},
                                                           {"Comment", kDatabaseText}};
// These values index both m_HostRow and kHostRowColumns, so the two lists must change together:
// kCellAddresses is 5, and entry 5 above is the bytes column "IP address".
enum HostRowCell
{
    kCellNat,
    kCellGameName,
    kCellPlayers,
    kCellLimit,
    kCellPassword,
    kCellAddresses,
    kCellPort,
    kCellComment
};

void Report(uint32_t mode, const char* format, va_list args) { LogReportString(VFormat(format, args), 0, kMasterServerFile, 0, mode, 0); }

// A zero address with a port marks a host not yet resolved; ResolveMasterServerAddress tests for
// that zero.
SystemAddress AnyHost(uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = 0;
    address.port = port;
    return address;
}
}

void MasterServerError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Report(kLogModeError, format, args);
    va_end(args);
}

// A message shows when the manager's debug level is at least minLevel, so one of level 2 is
// dropped at level 1. Without a manager there is no level to ask, and nothing is logged.
void MasterServerLog(int minLevel, const char* format, ...)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || manager->GetDebugLevel() < minLevel)
        return;
    va_list args;
    va_start(args, format);
    Report(kLogModeLog, format, args);
    va_end(args);
}

void MasterServerMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Report(kLogModeLog, format, args);
    va_end(args);
}

void NetworkManagerInterface::MasterServerUpdate()
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->PerFrameUpdate();
}

void NetworkManagerInterface::MasterServerDisconnect()
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->ShutdownOnQuit();
}

MasterServerInterface::MasterServerInterface(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_QueryPeer(new NetPeer()), m_QueryClient(new LightweightDatabaseClient()),
      m_RegistrationClient(new LightweightDatabaseClient()), m_MasterServerAddress(AnyHost(kDefaultPort)), m_HostRow(kHostRowCells)
{
    for (int i = 0; i < kHostRowCells; ++i)
    {
        m_HostRow[i].columnName = kHostRowColumns[i].name;
        m_HostRow[i].type = kHostRowColumns[i].type;
    }
    m_LastQueryTime = Now();
}

MasterServerInterface::~MasterServerInterface()
{
    // The registration client may still be attached to the game peer, which outlives us.
    if (NetPeer* peer = m_RegistrationClient->GetPeer())
        peer->DetachPlugin(m_RegistrationClient.get());
    m_QueryPeer->DetachPlugin(m_QueryClient.get());
    m_QueryPeer.reset();
}

// Without a clock function the time comes in whole seconds, so the intervals measured with it are
// no finer than that.
double MasterServerInterface::Now() const { return m_Clock != nullptr ? m_Clock() : (double)time(nullptr); }

const DatabaseCell& MasterServerInterface::GetHostRowCell(int index) const { return m_HostRow[(size_t)index]; }

bool MasterServerInterface::ResolveMasterServerAddress()
{
    ResolveDefaultHost(m_MasterServerAddress, kDefaultMasterServerHost,
                       "Cannot resolve master server address, you must be connected to the internet before using it or set the address "
                       "to something accessible to you.");
    return m_MasterServerAddress.binaryAddress != 0;
}

// True means a row can be sent right now. Otherwise a connection attempt is begun and marked
// pending, and the caller must give up its send; the pending flag keeps RegisterHost and
// PerFrameUpdate from asking again meanwhile.
bool MasterServerInterface::EnsureRegistrationConnection()
{
    ResolveMasterServerAddress();
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return false;
    NetPeer& peer = manager->GetPeer();
    if (peer.IsConnected(m_MasterServerAddress, false, false) && peer.IsActive())
        return true;
    if (!peer.Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0, 0, 12, 500, 0))
    {
        MasterServerError("Internal error while attempting to connect to master server\n");
        NetworkManager::SendNetworkMessage("OnFailedToConnectToMasterServer", -5);
    }
    MasterServerLog(1, "Attempting to connect to master server at %s:%d", m_MasterServerAddress.ToString(false).c_str(),
                    (int)m_MasterServerAddress.port);
    m_RegistrationConnectPending = true;
    return false;
}

void MasterServerInterface::ConnectQueryPeer()
{
    ResolveMasterServerAddress();
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, 0))
        NetworkManager::SendNetworkMessage("OnFailedToConnectToMasterServer", -2);
    m_QueryPeer->AttachPlugin(m_QueryClient.get());
    if (m_QueryPeer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0, 0, 12, 500, 0))
        return;
    // A refused connect has two readings: with a connection slot still free it is an internal
    // error and scripts are told, while with all slots taken it is only logged.
    if (m_QueryPeer->NumberOfConnections() < m_QueryPeer->GetMaximumNumberOfPeers())
    {
        MasterServerError("Internal error while attempting to connect to master server.");
        NetworkManager::SendNetworkMessage("OnFailedToConnectToMasterServer", -3);
    }
    else
        MasterServerError("Internal error while connecting to master server. Too many connected peers.");
}

// Answers whether anything changed; an unchanged row is left as it is.
bool MasterServerInterface::FillHostRow()
{
    InterfaceAddressBuffer addresses;
    memset(addresses, 0, sizeof(addresses));
    int count = m_AddressSource != nullptr ? m_AddressSource(addresses) : GetInterfaceAddresses(addresses);
    // Keeps the count between 0 and the number of records, so a failure code such as -1 counts as
    // no addresses and the byte size below cannot become huge.
    count = count < 0 ? 0 : count > kInterfaceAddressRecords ? kInterfaceAddressRecords : count;
    if (count == 0)
        MasterServerError("Could not retrieve internal IP address. Host registration failed.");
    size_t addressBytes = (size_t)count * kInterfaceAddressRecordSize;

    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return false;
    // A host that is not dedicated has a player of its own, who is no connection. With 3
    // connections and a peer maximum of 8 it reports 4 of 9 players; a dedicated server reports 3
    // of 8.
    int extra = m_DedicatedServer ? 0 : 1;
    double nat = manager->GetUseNat() ? 1.0 : 0.0;
    double players = manager->GetConnectionCount() + extra;
    double limit = (double)manager->GetPeer().GetMaximumNumberOfPeers() + extra;
    double password = manager->HasIncomingPassword() ? 1.0 : 0.0;
    double port = manager->GetInternalPort();

    const std::vector<DatabaseCell>& row = m_HostRow;
    const std::vector<uint8_t>& oldAddresses = row[kCellAddresses].bytes;
    // The game name's empty mark catches a row that has not been filled yet. Sizes are compared
    // before memcmp so that it stays within the old bytes, and a row stored without addresses does
    // not count as unchanged.
    bool unchanged = !row[kCellGameName].isEmpty && row[kCellNat].number == nat && row[kCellGameName].text == m_GameName &&
                     row[kCellPlayers].number == players && row[kCellLimit].number == limit && row[kCellPassword].number == password &&
                     row[kCellPort].number == port && !row[kCellAddresses].isEmpty && !oldAddresses.empty() &&
                     oldAddresses.size() == addressBytes && memcmp(oldAddresses.data(), addresses, addressBytes) == 0 &&
                     !row[kCellComment].isEmpty && row[kCellComment].text == m_Comment;
    if (unchanged)
        return false;
    // The comparison must be finished by now: row and oldAddresses refer to these same cells and
    // lose the old values here.
    for (DatabaseCell& cell : m_HostRow)
        cell.Clear();
    m_HostRow[kCellNat].SetNumber(nat);
    m_HostRow[kCellGameName].SetText(m_GameName);
    m_HostRow[kCellPlayers].SetNumber(players);
    m_HostRow[kCellLimit].SetNumber(limit);
    m_HostRow[kCellPassword].SetNumber(password);
    m_HostRow[kCellAddresses].SetBytes(addresses, addressBytes);
    m_HostRow[kCellPort].SetNumber(port);
    m_HostRow[kCellComment].SetText(m_Comment);
    return true;
}

// The whole row travels each time, under the game type as table name. Pass true only while
// m_RowIdentifier holds a real identifier, since its -1 would be cast to 4294967295.
void MasterServerInterface::SendRowUpdate(bool withIdentifier)
{
    m_RegistrationClient->UpdateRow(m_VersionBytes, 3, m_GameType.c_str(), nullptr, kRowUpdateMode, withIdentifier,
                                    (uint32_t)m_RowIdentifier, m_HostRow.data(), kHostRowCells, m_MasterServerAddress, false);
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    double now = Now();
    // Returns silently, before the arguments are checked, so bad names go unreported in this
    // window too. After a send at 100, a call at 101 is dropped (100 > 99) and one at 102 goes
    // through.
    if (m_RegistrationConnectPending || m_LastUpdateTime > now - kRegistrationSpacingSeconds)
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        MasterServerError("Empty game type given during host registration, aborting");
        NetworkManager::SendNetworkMessage("OnMasterServerEvent", kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        MasterServerError("Empty game name given during host registration, aborting");
        NetworkManager::SendNetworkMessage("OnMasterServerEvent", kRegistrationFailedGameName);
        return;
    }
    // An internal port of 0 is taken to mean that no server is running.
    if (manager == nullptr || manager->GetInternalPort() == 0)
    {
        MasterServerError("It's not possible to register a host until it is running.");
        NetworkManager::SendNetworkMessage("OnMasterServerEvent", kRegistrationFailedNoServer);
        return;
    }
    // Stored before the connection is checked, so the values are kept when this call has to stop
    // and wait for the link.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    manager->GetPeer().AttachPlugin(m_RegistrationClient.get());
    if (!EnsureRegistrationConnection())
        return;
    // The result is ignored on purpose of the call: a registration is sent even when the row has
    // not changed.
    FillHostRow();
    m_LastUpdateTime = now;
    SendRowUpdate(false);
    LogRegistration();
    m_Registered = true;
}

// Reads the numbers back from the host row, so it must run after FillHostRow.
void MasterServerInterface::LogRegistration()
{
    const std::vector<DatabaseCell>& row = m_HostRow;
    MasterServerLog(2, "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
                    row[kCellNat].number != 0.0 ? "" : "non-", m_GameName.c_str(), (int)row[kCellPlayers].number,
                    (int)row[kCellLimit].number, row[kCellPassword].number != 0.0 ? "password protected" : "not password protected",
                    m_Comment.c_str());
}

void MasterServerInterface::SendHostUpdate()
{
    // The connection comes first because FillHostRow overwrites the row it compares with. Filled
    // without a link, a change would go unsent and then look unchanged on the next try. An
    // unchanged row also leaves m_LastUpdateTime alone, so once the interval has passed
    // PerFrameUpdate tries again each frame and the next change goes out at once.
    if (!EnsureRegistrationConnection() || !FillHostRow())
        return;
    m_LastUpdateTime = Now();
    // An identifier of -1 means there is no known row to update, so the data goes out as a new
    // one.
    if (m_RowIdentifier == -1)
    {
        SendRowUpdate(false);
        MasterServerLog(1, "Sent new host update to master server");
    }
    else
    {
        SendRowUpdate(true);
        MasterServerLog(1, "Sent host update to master server with identifier %d", m_RowIdentifier);
    }
    m_Registered = true;
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        NetPeer& peer = manager->GetPeer();
        // The removal needs the game type, the identifier and the attached client, so it comes
        // before the detaching and clearing below. Without a connection only the local state is
        // reset.
        if (peer.IsConnected(m_MasterServerAddress, false, false))
            m_RegistrationClient->RemoveRow(m_GameType.c_str(), nullptr, (uint32_t)m_RowIdentifier, m_MasterServerAddress, false);
        if (manager->IsServer())
            peer.DetachPlugin(m_RegistrationClient.get());
    }
    m_RowIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Set before the checks, so even a call that sends nothing restarts the idle time of the query
    // peer.
    m_LastQueryTime = Now();
    if (m_QueryConnectPending)
        return;
    if (gameType.empty())
    {
        MasterServerError("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveMasterServerAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress, false, false))
    {
        m_QueryClient->QueryTable(m_VersionBytes, 3, m_GameType.c_str(), nullptr, m_MasterServerAddress, false);
        return;
    }
    ConnectQueryPeer();
    // Until this flag is cleared, further calls return early and the game type stored above stays
    // as it is.
    m_QueryConnectPending = true;
}

void MasterServerInterface::PerFrameUpdate()
{
    if (!m_QueryPeer)
        return;
    double now = Now();
    // An interval of 0 or less turns the refresh off. With an interval of 10 and a last send at
    // 100, the next try comes once the time is past 110.
    if (m_UpdateInterval > 0.0f && m_Registered && now - m_LastUpdateTime > m_UpdateInterval && m_GameName.size() > 1 &&
        !m_RegistrationConnectPending)
        SendHostUpdate();
    // Host updates go over the game peer, so they are dealt with before this return.
    if (!m_QueryPeer->IsActive())
        return;
    // A registration, active or pending, keeps the query peer up however old the last query is.
    // Otherwise a query at 100 lets it close once the time is past 120.
    if (!m_Registered && !m_RegistrationConnectPending && now - m_LastQueryTime > kQueryPeerIdleSeconds)
        m_QueryPeer->Shutdown(50, 0, LOW_PRIORITY);
    while (Packet* packet = m_QueryPeer->ReceiveHandlingRPC())
    {
        // The packet is released right after this call, so nothing may keep a pointer into its
        // data.
        ProcessPacket(packet);
        m_QueryPeer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::ShutdownQueryPeer()
{
    m_QueryPeer->Shutdown(200, 0, LOW_PRIORITY);
    m_QueryPeer->DetachPlugin(m_QueryClient.get());
}

void MasterServerInterface::ShutdownOnQuit()
{
    m_QueryPeer->Shutdown(100, 0, LOW_PRIORITY);
    m_HostList.clear();
    // Back to the unresolved form, so the next use looks the host up again.
    m_MasterServerAddress = AnyHost(kDefaultPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RowIdentifier = -1;
    m_RegistrationConnectPending = false;
    m_QueryConnectPending = false;
    m_Registered = false;
    m_UpdateInterval = 10.0f;
    m_DedicatedServer = false;
}
