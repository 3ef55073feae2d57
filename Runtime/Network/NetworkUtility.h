#pragma once
// The network's system helpers: this machine's interface addresses, the default host's address and
// ping measurements.
#include <cstdint>
#include <string>
#include "Kits/Network/NetTypes.h"
#include "Runtime/Threads/Mutex.h"

struct ifaddrs;

// The interface address list: 10 records of 16 bytes, each a dotted IPv4 text with its zero.
constexpr int kInterfaceAddressRecords = 10;
constexpr int kInterfaceAddressRecordSize = 16;
typedef char InterfaceAddressBuffer[kInterfaceAddressRecords][kInterfaceAddressRecordSize];

// Zero-fills the buffer and lists this machine's IPv4 interface addresses that are up, in the
// system's order, never the loopback address, at most 10; answers the count. Main thread.
int GetInterfaceAddresses(InterfaceAddressBuffer buffer);
// The same over a given interface list (the system's, or a test's).
int GetInterfaceAddressesFrom(const ifaddrs* list, InterfaceAddressBuffer buffer);

// When the address's IPv4 part is 0, resolves the host name into it (the port stays); a name
// that does not resolve reports message as an error and leaves the address 0. Main thread.
void ResolveDefaultHost(SystemAddress& address, const char* hostName, const char* message);

// One reply-time measurement, shared by its owners and the ping thread. Created with one
// reference; the last Release destroys it. Every accessor takes the record's lock.
class Ping
{
public:
    explicit Ping(const std::string& address);
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    std::string GetAddress();
    // Milliseconds from the echo to its answer; -1 until measured and after a failed receive.
    int GetTime();
    void SetTime(int milliseconds);
    bool GetIsDone();
    void SetDone(bool done);
    void Retain();
    // Drops one reference; the record is destroyed, after its lock is let go, at the last one.
    void Release();

private:
    ~Ping() = default;

    Mutex m_Lock;
    int m_Time = -1;
    bool m_Done = false;
    std::string m_Address;
    int m_RefCount = 1;
};

// The echo request the measurement sends: type 8, code 0, the checksum, identifier and
// sequence 0, 55 letters X, a zero.
constexpr int kPingRequestSize = 64;
void BuildPingRequest(uint8_t request[kPingRequestSize]);
// The Internet checksum (RFC 1071) in host order: 16-bit words summed, an odd last byte added
// as it is, the carries folded in twice, complemented.
uint16_t InternetChecksum(const uint8_t* data, size_t length);

// Opens the measurement's socket; -1 with errno set when it cannot. The default opens an
// IPv4 ICMP datagram socket, which a host may refuse to unprivileged users.
typedef int (*PingSocketOpener)();
// Null restores the default. targetPort is the port of the address the socket is connected
// to (0 for ICMP; a test's opener may open a UDP socket and point it at a port of its own).
void SetPingSocketOpener(PingSocketOpener opener, uint16_t targetPort = 0);

// The ping thread's body for one record (a Ping*): sends one echo, waits up to 1 second for a
// datagram, stores the time and the done flag, and releases the thread's reference. Returns 0.
void* PingThread(void* record);
