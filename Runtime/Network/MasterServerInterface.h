#pragma once
// The master-server interface: the host list's rows, the lobby's messages and the manager that
// registers this game's host and lists the others.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Kits/Network/NetTypes.h"
#include "Runtime/BaseClasses/GameManager.h"

class NetPeer;
class LightweightDatabaseClient;
struct DatabaseCell;

// One row of the master server's host list.
struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string rowText;
};

// The master server's own messages, besides the database's replies.
enum MasterServerMessageID : uint8_t
{
    ID_MASTER_SERVER_IDENTIFIER = 200,
    ID_MASTER_SERVER_REDIRECT = 201,
    ID_MASTER_SERVER_MESSAGE = 202
};

// The master-server interface (manager slot 16): the client of a lobby service that keeps, per
// game type, a table of running game hosts. A server registers its host row over the game
// peer (so the master server sees the game's own address) and keeps it current; any peer
// queries host lists over a second peer of its own. Outcomes reach scripts as messages to every
// active game object. Main thread only: the network manager hands over every packet of the
// game peer that comes from the master server, and PerFrameUpdate drains the query peer after
// the manager's update.
class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, 155)
public:
    static constexpr uint16_t kDefaultPort = 23466;
    static constexpr int kHostRowCells = 8;

    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode);

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void QueryHostListAgain() { QueryHostList(m_GameType); }
    // One packet from the master server, from either peer; the caller gives it back.
    void ProcessPacket(Packet* packet);
    void PerFrameUpdate();
    void ShutdownOnQuit();
    void ShutdownQueryPeer();

    const SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const SystemAddress& address) { m_MasterServerAddress = address; }
    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    const std::string& GetGameType() const { return m_GameType; }
    const std::string& GetGameName() const { return m_GameName; }
    const std::string& GetComment() const { return m_Comment; }
    int32_t GetRowIdentifier() const { return m_RowIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    bool IsRegistrationConnectPending() const { return m_RegistrationConnectPending; }
    bool IsQueryConnectPending() const { return m_QueryConnectPending; }
    float GetUpdateInterval() const { return m_UpdateInterval; }
    bool IsDedicatedServer() const { return m_DedicatedServer; }
    const DatabaseCell& GetHostRowCell(int index) const;
    NetPeer& GetQueryPeer() { return *m_QueryPeer; }
    // Packets handed to ProcessPacket so far.
    int GetPacketsHandled() const { return m_PacketsHandled; }

    // Tests only: the wall clock in seconds (null restores the C library's), the update
    // interval and the dedicated flag (nothing in the game sets them).
    void SetClockForTests(double (*clock)()) { m_Clock = clock; }
    void SetUpdateIntervalForTests(float seconds) { m_UpdateInterval = seconds; }
    void SetDedicatedServerForTests(bool dedicated) { m_DedicatedServer = dedicated; }
    // Fills records of 16 bytes (at most 10) and answers the count, in place of this machine's
    // interface addresses; null restores them.
    typedef int (*InterfaceAddressSource)(char (*records)[16]);
    void SetInterfaceAddressSourceForTests(InterfaceAddressSource source) { m_AddressSource = source; }

protected:
    virtual ~MasterServerInterface() override;

private:
    double Now() const;
    bool ResolveMasterServerAddress();
    bool EnsureRegistrationConnection();
    void ConnectQueryPeer();
    bool FillHostRow();
    void SendRowUpdate(bool withIdentifier);
    void LogRegistration();
    void OnQueryReply(const Packet& packet);
    bool ReadHostRow(const std::vector<DatabaseCell>& cells, HostData& host);
    void OnIdentifier(const Packet& packet);
    void OnRedirect(const Packet& packet);
    void OnMessage(const Packet& packet);
    void OnConnectionLost();

    std::unique_ptr<NetPeer> m_QueryPeer;
    std::unique_ptr<LightweightDatabaseClient> m_QueryClient;
    std::unique_ptr<LightweightDatabaseClient> m_RegistrationClient;
    SystemAddress m_MasterServerAddress;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    int32_t m_RowIdentifier = -1;
    bool m_Registered = false;
    bool m_RegistrationConnectPending = false;
    bool m_QueryConnectPending = false;
    double m_LastUpdateTime = 0.0;
    double m_LastQueryTime = 0.0;
    float m_UpdateInterval = 10.0f;
    bool m_DedicatedServer = false;
    uint8_t m_VersionBytes[3] = {2, 0, 0};
    std::vector<DatabaseCell> m_HostRow;
    std::vector<HostData> m_HostList;
    int m_PacketsHandled = 0;
    double (*m_Clock)() = nullptr;
    InterfaceAddressSource m_AddressSource = nullptr;
};

// The interface in slot 16, or null.
MasterServerInterface* GetMasterServerInterfacePtr();
