#pragma once
// The networking kit's shared records: peer addresses, peer identities, send options, message
// identifiers and received packets. Nothing here depends on the transport underneath.
#include <cstdint>
#include <string>


// An IPv4 peer address: the 32-bit binary address in network byte order as it lies in memory,
// the port in host order, and the index of the connection the kit keeps for it (0xFFFF: none).
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;
    uint16_t systemIndex = 0xFFFF;

    SystemAddress() = default;
    // A dotted IPv4 text and a port; an unreadable text leaves the binary address 0xFFFFFFFF.
    SystemAddress(const char* dotted, uint16_t port);

    // Takes a dotted IPv4 text (no name resolution); the port stays. False, and no change, for
    // anything else.
    bool SetBinaryAddress(const char* dotted);
    // "a.b.c.d:port", or "a.b.c.d" without the port.
    std::string ToString(bool withPort = true) const;
    // Reads the form ToString writes (the port is optional); false, and no change, otherwise.
    bool FromString(const char* text);

    // Address and port; the connection index does not count.
    bool operator==(const SystemAddress& other) const { return binaryAddress == other.binaryAddress && port == other.port; }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
};

// 0xFFFFFFFF with port 0xFFFF.
extern const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

// A peer's 64-bit identity, chosen at random by each peer when it starts.
struct RakNetGUID
{
    uint64_t g = ~0ull;

    RakNetGUID() = default;
    explicit RakNetGUID(uint64_t value) : g(value) {}
    // Sixteen lower-case hex digits.
    std::string ToString() const;
    bool operator==(const RakNetGUID& other) const { return g == other.g; }
    bool operator!=(const RakNetGUID& other) const { return g != other.g; }
};

extern const RakNetGUID UNASSIGNED_RAKNET_GUID;

// Priorities are accepted and carry no meaning: every send goes out in the order it was made.
enum PacketPriority
{
    SYSTEM_PRIORITY = 0,
    HIGH_PRIORITY = 1,
    MEDIUM_PRIORITY = 2,
    LOW_PRIORITY = 3
};

enum PacketReliability
{
    UNRELIABLE = 0,
    UNRELIABLE_SEQUENCED = 1,
    RELIABLE = 2,
    RELIABLE_ORDERED = 3
};

// Ordering channels a caller may use (0..31).
constexpr int kNetOrderingChannels = 32;

// The kit's message identifiers: the first byte of every packet it hands out or carries.
enum NetMessageID : uint8_t
{
    ID_INTERNAL_PING = 1,
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    ID_TIMESTAMP = 27,
    ID_PONG = 28
};

// One received message. data[0] is its identifier; the kit owns the bytes until the packet is
// given back (NetPeer::DeallocatePacket).
struct Packet
{
    SystemAddress systemAddress;
    RakNetGUID guid;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;
};

class NetPeer;
class NetBitStream;

// What a remote-procedure handler receives. The bytes hold bit count bits, left-aligned; they
// and the strings live only for the duration of the call.
struct RPCParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    NetPeer* recipient = nullptr;
    uint64_t remoteTimestamp = 0;
    const char* functionName = nullptr;
    NetBitStream* replyToSender = nullptr;
};

typedef void (*RPCFunction)(RPCParameters* parameters);

// The kit's millisecond clock: monotonic, 64-bit, from an arbitrary start.
uint64_t NetGetTime();
// Gives up the processor for the given milliseconds; 0 yields once.
void NetSleep(unsigned milliseconds);
// Resolves a host name (or dotted text) to a dotted IPv4 text; false when it does not resolve.
// Blocks the calling thread while the system resolver works.
bool NetDomainNameToIP(const char* hostName, std::string& dotted);
