#pragma once
// The networking peer over UDP, and the plug-ins that see its traffic.
#include <cstdint>
#include <memory>
#include <string>
#include "Kits/Network/NetBitStream.h"
#include "Kits/Network/NetTypes.h"

class NetPeer;

// What a plug-in answers for a packet it was shown.
enum PluginReceiveResult
{
    RR_CONTINUE_PROCESSING = 0,
    // The plug-in used the packet up: the peer gives it back and shows it to nobody else.
    RR_STOP_PROCESSING_AND_DEALLOCATE = 1,
    // The plug-in keeps the packet and gives it back itself.
    RR_STOP_PROCESSING = 2
};

// A plug-in sees the peer's traffic while attached: every received packet before the caller
// does, and a turn at every receive.
class NetPlugin
{
public:
    virtual ~NetPlugin() {}
    virtual void OnAttach(NetPeer* peer) {}
    virtual void OnDetach(NetPeer* peer) {}
    virtual void Update(NetPeer* peer) {}
    virtual PluginReceiveResult OnReceive(NetPeer* peer, Packet* packet) { return RR_CONTINUE_PROCESSING; }
};

// A networking peer over UDP: connections with a hand-shake (identities swapped, password
// checked), reliable-ordered, unreliable-sequenced and plain reliable delivery on ordering
// channels, remote procedure calls by name, pings. Single-threaded: every call, the transport
// included, runs on the calling thread; traffic moves only inside Receive, the sends and
// Shutdown, so a peer must be received from regularly (once per frame). Not thread-safe.
//
// Connection events arrive as packets whose first byte is the kit's identifier (NetTypes.h):
// the connector gets ID_CONNECTION_REQUEST_ACCEPTED and the acceptor ID_NEW_INCOMING_CONNECTION
// once the hand-shake ends; a refused or failed attempt gives the connector one of
// ID_CONNECTION_ATTEMPT_FAILED, ID_ALREADY_CONNECTED, ID_NO_FREE_INCOMING_CONNECTIONS,
// ID_CONNECTION_BANNED or ID_INVALID_PASSWORD; a connection that ends gives
// ID_DISCONNECTION_NOTIFICATION (closed with notice by the other end) or ID_CONNECTION_LOST.
class NetPeer
{
public:
    // Time-out of an established connection when Connect is given 0.
    static constexpr uint32_t kDefaultTimeoutMs = 10000;
    // How often the occasional ping goes to every connection.
    static constexpr uint32_t kOccasionalPingIntervalMs = 5000;
    // Longest password a connection carries.
    static constexpr int kMaxPasswordLength = 256;

    NetPeer();
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    // Opens the socket on port (0: any free port) and the address (null: every interface) and
    // takes up to maxConnections connections, incoming and outgoing together. False when the
    // peer already runs or the socket cannot be opened.
    bool Startup(unsigned maxConnections, uint16_t port, const char* bindAddress = nullptr);
    // Ends every connection and closes the socket. With a block time, connections are closed
    // with notice and the peer waits up to that long for the notices to go out; with 0 the
    // other ends are not told (they lose the connection when it times out). Packets not yet
    // received are dropped.
    void Shutdown(unsigned blockDurationMs, unsigned char orderingChannel = 0, PacketPriority priority = LOW_PRIORITY);
    bool IsActive() const;

    // Starts a connection to host (dotted text or a name) and port; the result arrives as a
    // packet. The request is tried for attempts x intervalMs milliseconds; timeoutMs is the
    // established connection's time-out (0: kDefaultTimeoutMs). Asking again for an address
    // already connected or connecting answers ID_ALREADY_CONNECTED without any traffic. False
    // when the request cannot start: not active, the host does not resolve, the password is too
    // long, or every connection is in use. The socket index must be 0.
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength, unsigned socketIndex = 0,
                 unsigned attempts = 12, unsigned intervalMs = 500, uint32_t timeoutMs = 0);
    // Ends one connection: with notification the other end gets ID_DISCONNECTION_NOTIFICATION
    // after what was already queued; without, it is dropped at once. This end gets no packet.
    void CloseConnection(const SystemAddress& target, bool sendNotification, unsigned char orderingChannel = 0,
                         PacketPriority priority = LOW_PRIORITY);
    // Connected now; also while connecting or closing when asked to count those.
    bool IsConnected(const SystemAddress& address, bool includeInProgress = false, bool includeDisconnecting = false) const;
    // Established connections.
    unsigned NumberOfConnections() const;
    unsigned GetMaximumNumberOfPeers() const;

    // The next packet of any kind, remote-procedure calls included, or null. Moves traffic first.
    Packet* Receive();
    // As Receive, but remote-procedure calls are run here (their errors reported) and not
    // handed out.
    Packet* ReceiveHandlingRPC();
    void DeallocatePacket(Packet* packet);

    // Queues a message on an ordering channel (0..31) for one connection, or with broadcast for
    // every connection but that address. Priorities are ignored. False when nothing was queued.
    bool Send(const NetBitStream* stream, PacketPriority priority, PacketReliability reliability, char orderingChannel,
              const SystemAddress& address, bool broadcast);
    bool Send(const uint8_t* data, size_t length, PacketPriority priority, PacketReliability reliability, char orderingChannel,
              const SystemAddress& address, bool broadcast);

    // Remote procedure calls. A registered name's handler runs when a call of that name is
    // handled; registering a name again replaces its handler.
    void RegisterAsRemoteProcedureCall(const char* name, RPCFunction function);
    void UnregisterAsRemoteProcedureCall(const char* name);
    // Sends a call (an ID_RPC message: name, time stamp when given, the stream's bits). False
    // when not sent.
    bool RPC(const char* name, const NetBitStream* parameters, PacketPriority priority, PacketReliability reliability, char orderingChannel,
             const SystemAddress& address, bool broadcast, const uint64_t* timestamp);
    // Sends the call to a relay as [header][final target][ID_RPC message].
    bool RPCThroughProxy(const char* name, const NetBitStream* parameters, PacketPriority priority, PacketReliability reliability,
                         char orderingChannel, const SystemAddress& proxy, const uint64_t* timestamp, uint8_t proxyHeader,
                         const SystemAddress& finalTarget);
    // Runs one ID_RPC message of length bytes from sender. Null when the call ran, else the
    // reason it did not (the text lives until the next call).
    const char* HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender);

    // Time stamps travel on the clock of the peer that sends them; the hand-shake and the pings
    // compare the clocks of a connection's ends, and a message received with a stamp in front
    // ([ID_TIMESTAMP][64-bit time]...) or a remote call's stamp is handed out on this peer's
    // clock. A stamp that lies ahead of now or before its connection began, beyond what the
    // comparison leaves open, or one cut short, drops the message with an error. This does the
    // same for a message that arrived inside another (a relay's) from that connection: false with
    // the reason when it is to be dropped.
    bool StampToLocalClock(uint8_t* data, size_t length, const SystemAddress& from, std::string& reason) const;

    // Pings every connection now and then; each answer arrives as ID_PONG.
    void SetOccasionalPing(bool doPing);
    // Pings an address that need not be connected, with one datagram; a running peer there
    // answers and the answer arrives as ID_PONG from it. False when not sent.
    bool Ping(const char* host, uint16_t port);

    // Connections carry no key exchange, so there is no security to turn off; kept so callers
    // that reset a peer's security have the call.
    void DisableSecurity() {}
    // The password new connections must give (no data and length 0: none).
    void SetIncomingPassword(const char* data, int length);
    // Copies up to *length bytes into data (data may be null) and sets *length to the size.
    void GetIncomingPassword(char* data, int* length) const;
    // Refuses connections from this dotted address from now on (ID_CONNECTION_BANNED).
    void AddToBanList(const char* dotted);

    // This peer's own address (the bound address, or 127.0.0.1 when bound to every interface,
    // with the bound port); unassigned when not active. Only the unassigned target is served.
    SystemAddress GetInternalID(const SystemAddress& target = UNASSIGNED_SYSTEM_ADDRESS, int index = 0) const;
    RakNetGUID GetMyGUID() const;
    // The identity of a connection's other end; unassigned when there is no such connection.
    RakNetGUID GetGuidFromSystemAddress(const SystemAddress& address) const;

    void AttachPlugin(NetPlugin* plugin);
    void DetachPlugin(NetPlugin* plugin);
    // For plug-ins: queues a copy of the bytes as a packet from that address and identity, handed
    // out by a later receive (and shown to the plug-ins like any other).
    void PushBackPacket(const SystemAddress& from, RakNetGUID guid, const uint8_t* data, size_t length);

    // Tests only: drops this share (0..1) of the datagrams the peer receives, from a fixed seed.
    void SetReceiveDropShareForTests(double share);
    // Tests only: the incoming attempts that have not finished the hand-shake.
    size_t CountHalfOpenForTests() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};
