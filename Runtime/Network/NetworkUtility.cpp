// Services of the networking subsystem that belong to no peer: the interface list of a host
// row, default-host resolution, and one ICMP echo per Ping record on the ping thread. The
// ping thread shares only the record, whose fields sit behind the record's own lock; the
// socket opener is swappable because hosts may refuse ICMP datagram sockets to unprivileged
// users, and the tests stand a UDP socket in for it.
#include "Runtime/Network/NetworkUtility.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "Runtime/Utilities/LogAssert.h"

namespace
{
int OpenIcmpSocket() { return socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP); }

struct PingSocketState
{
    // Atomic because ping threads read these while another thread may call SetPingSocketOpener.
    std::atomic<PingSocketOpener> opener{&OpenIcmpSocket};
    std::atomic<uint16_t> targetPort{0};
};
PingSocketState g_PingSocket;

constexpr uint8_t kEchoRequestType = 8;
constexpr uint8_t kPayloadLetter = 'X';
constexpr int kReceiveTimeoutSeconds = 1;
}

int GetInterfaceAddresses(InterfaceAddressBuffer buffer)
{
    // Cleared before the system call so that a failure also leaves an empty list.
    // GetInterfaceAddressesFrom clears again because it can be called on its own.
    memset(buffer, 0, sizeof(InterfaceAddressBuffer));
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        perror("Error getting interface addresses");
        return 0;
    }
    int count = GetInterfaceAddressesFrom(list, buffer);
    freeifaddrs(list);
    return count;
}

int GetInterfaceAddressesFrom(const ifaddrs* list, InterfaceAddressBuffer buffer)
{
    memset(buffer, 0, sizeof(InterfaceAddressBuffer));
    int count = 0;
    for (const ifaddrs* entry = list; entry != nullptr && count < kInterfaceAddressRecords; entry = entry->ifa_next)
    {
        // The null test has to come first: getifaddrs may list an interface without an address,
        // and the family is read through that pointer.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        char* record = buffer[count];
        // The text is written straight into the next free record, but the record counts only once
        // count is raised below. Every skip after this point must therefore zero it again, or
        // stale text would remain past the answered count.
        if (inet_ntop(AF_INET, &address->sin_addr, record, kInterfaceAddressRecordSize) == nullptr)
        {
            PrintConsole("%s: inet_ntop failed!\n", entry->ifa_name != nullptr ? entry->ifa_name : "");
            memset(record, 0, kInterfaceAddressRecordSize);
            continue;
        }
        if (strcmp(record, "127.0.0.1") == 0)
        {
            memset(record, 0, kInterfaceAddressRecordSize);
            continue;
        }
        count++;
    }
    return count;
}

void ResolveDefaultHost(SystemAddress& address, const char* hostName, const char* message)
{
    // Any nonzero address counts as already chosen and is left alone, so the call can be repeated
    // without a new lookup.
    if (address.binaryAddress != 0)
        return;
    std::string dotted;
    if (NetDomainNameToIP(hostName, dotted) && address.SetBinaryAddress(dotted.c_str()))
        return;
    // Clears whatever a failed conversion may have left, so that a later call tries the lookup
    // again.
    address.binaryAddress = 0;
    ErrorString(message != nullptr ? message : "");
}

Ping::Ping(const std::string& address) : m_Address(address) {}

std::string Ping::GetAddress()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Address;
}

int Ping::GetTime()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Time;
}

void Ping::SetTime(int milliseconds)
{
    Mutex::AutoLock lock(m_Lock);
    m_Time = milliseconds;
}

bool Ping::GetIsDone()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Done;
}

void Ping::SetDone(bool done)
{
    Mutex::AutoLock lock(m_Lock);
    m_Done = done;
}

void Ping::Retain()
{
    Mutex::AutoLock lock(m_Lock);
    m_RefCount++;
}

void Ping::Release()
{
    // The decision is made under the lock, the delete after it. The lock is a member, so deleting
    // inside the inner scope would make the guard unlock a destroyed mutex.
    bool last;
    {
        Mutex::AutoLock lock(m_Lock);
        last = --m_RefCount == 0;
    }
    if (last)
        delete this;
}

uint16_t InternetChecksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
    {
        // Copied with memcpy because the data need not be aligned for 16-bit reads.
        uint16_t word;
        memcpy(&word, data + i, 2);
        sum += word;
    }
    if (i < length)
        sum += data[i];
    // The first fold can itself carry, hence the second: 0x1FFFF becomes 0x1 + 0xFFFF = 0x10000,
    // then 0x10001, whose low 16 bits are 0x0001. The complement is 0xFFFE.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum);
}

void BuildPingRequest(uint8_t request[kPingRequestSize])
{
    memset(request, 0, kPingRequestSize);
    request[0] = kEchoRequestType;
    // Fills bytes 8 to 62, which is 64 - 9 = 55 letters; byte 63 keeps its zero from the memset.
    memset(request + 8, kPayloadLetter, kPingRequestSize - 9);
    // The checksum field must still be zero while the sum is taken. The result is stored in the
    // same host order in which the words were read, which puts its bytes in the right places on
    // the wire.
    uint16_t checksum = InternetChecksum(request, kPingRequestSize);
    memcpy(request + 2, &checksum, 2);
}

void SetPingSocketOpener(PingSocketOpener opener, uint16_t targetPort)
{
    g_PingSocket.opener = opener != nullptr ? opener : &OpenIcmpSocket;
    g_PingSocket.targetPort = targetPort;
}

namespace
{
// Steps 2 to 8 of one measurement; false when it ended before the record was finished.
bool MeasureOnce(Ping& ping, const std::string& text)
{
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(g_PingSocket.targetPort.load());
    inet_pton(AF_INET, text.c_str(), &target.sin_addr);

    int fd = g_PingSocket.opener.load()();
    if (fd < 0)
    {
        perror("Ping: Error creating socket");
        return false;
    }
    timeval timeout = {kReceiveTimeoutSeconds, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        perror("Ping: Error setting socket options");
        close(fd);
        return false;
    }
    // Connecting a datagram socket sends nothing. It fixes the other end, so send and recv need no
    // address and datagrams from other hosts are not delivered.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
    {
        perror("Ping: Error during connect");
        close(fd);
        return false;
    }
    uint8_t request[kPingRequestSize];
    BuildPingRequest(request);
    // Taken after the request is built, so the measured time covers the send and the wait only.
    uint64_t start = NetGetTime();
    if (send(fd, request, sizeof(request), 0) < static_cast<ssize_t>(sizeof(request)))
    {
        perror("Ping: Error sending ICMP packet");
        close(fd);
        return false;
    }
    uint8_t reply[kPingRequestSize];
    ssize_t received = recv(fd, reply, sizeof(reply), 0);
    // Stays -1 when the receive fails or times out. That case still goes on to finish the record
    // below, so someone polling the done flag does not wait forever on a host that does not
    // answer.
    int time = -1;
    if (received < 0)
        perror("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (received == 0)
    {
        PrintConsole("Ping: Nothing to receive");
        close(fd);
        return false;
    }
    else
        time = static_cast<int>(NetGetTime() - start);
    if (close(fd) != 0)
        perror("Ping: Error closing socket");
    // The time is stored before the flag. A reader that sees the flag set and then asks for the
    // time gets this result and not the earlier -1.
    ping.SetTime(time);
    ping.SetDone(true);
    return true;
}
}

void* PingThread(void* record)
{
    Ping& ping = *static_cast<Ping*>(record);
    // Puts the record back to its unmeasured state, so one that has been measured before does not
    // show its old result while this run is going on.
    ping.SetTime(-1);
    ping.SetDone(false);
    std::string text = ping.GetAddress();
    if (text.empty())
        ErrorString("No IP present in PingTime structure.");
    else
        MeasureOnce(ping, text);
    // Gives up the thread's own reference, which must have been taken before the thread started.
    // The record may be destroyed here, so it must not be touched afterwards.
    ping.Release();
    return nullptr;
}
