// Floods on loopback, bounded in count and time: connection attempts that are never finished,
// garbage datagrams, and pongs nobody asked for.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <random>
#include "Kits/Network/NetPeerLocal.h"
#include "Tests/Kits/Network/PeerHarness.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

using namespace NetPeerDetail;

namespace
{
// Transport hosts on 127.0.0.1 that send connects and never answer: each connect is one real
// connect datagram (a fresh attempt identity each), and the host is never serviced again, so
// the acceptor's reply is never acknowledged.
class ConnectFlood
{
public:
    ConnectFlood(int addresses, int attemptsEach)
    {
        for (int a = 0; a < addresses; a++)
        {
            ENetHost* host = enet_host_create(nullptr, (size_t)attemptsEach, kChannelCount, 0, 0);
            EXPECT_NE(nullptr, host);
            if (host == nullptr)
                continue;
            host->checksum = enet_crc32;
            m_Hosts.push_back(host);
        }
    }
    ~ConnectFlood()
    {
        for (ENetHost* host : m_Hosts)
            enet_host_destroy(host);
    }
    // That many more attempts from each address.
    void Send(uint16_t port, int attempts)
    {
        ENetAddress target;
        enet_address_set_host_ip(&target, "127.0.0.1");
        target.port = port;
        for (ENetHost* host : m_Hosts)
        {
            for (int i = 0; i < attempts; i++)
                enet_host_connect(host, &target, kChannelCount, kConnectData);
            enet_host_flush(host);
        }
    }

private:
    std::vector<ENetHost*> m_Hosts;
};

// Connects a fresh peer to the server and answers how long the hand-shake took, -1 if it failed.
int64_t JoinTime(PeerHarness& harness, NetPeer& server)
{
    NetPeer& client = harness.Add();
    const uint64_t start = NetGetTime();
    if (!harness.ConnectPair(client, server))
        return -1;
    return (int64_t)(NetGetTime() - start);
}

void SendFrom(int fd, uint16_t port, const std::vector<uint8_t>& bytes)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
}

std::vector<uint8_t> BarePong(uint64_t time)
{
    std::vector<uint8_t> pong = Hex("FF FF 4E 4B 02 00 00 00 00 00 00 00 00");
    WriteBigEndian64(pong.data() + 5, time);
    return pong;
}
}

// 300 attempts from 30 addresses, or 40 from one, are bounded by the half-open limits: a real
// client that arrives in the middle of the flood, and one right after it, each get in within two
// seconds, and the attempts beyond the bounds are reported once per address.
TEST(NetPeerFlood, ConnectionAttemptsNobodyFinishesLockNoRealClientOut)
{
    struct Case
    {
        int addresses, attempts;
    } cases[] = {{30, 10}, {1, 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.addresses) + " x " + std::to_string(c.attempts));
        ExpectReport beyond("Network: dropped a connection attempt beyond the", ExpectReport::kAnyTimes);
        PeerHarness harness;
        NetPeer& server = harness.Add(4);
        ConnectFlood flood(c.addresses, c.attempts);
        flood.Send(PeerHarness::PortOf(server), c.attempts / 2);
        harness.Pump();
        // In the middle of the flood.
        NetPeer& during = harness.Add();
        const uint64_t start = NetGetTime();
        ASSERT_TRUE(during.Connect("127.0.0.1", PeerHarness::PortOf(server), nullptr, 0));
        harness.Pump();
        flood.Send(PeerHarness::PortOf(server), c.attempts - c.attempts / 2);
        ASSERT_TRUE(harness.WaitUntil([&] { return harness.Count(during, ID_CONNECTION_REQUEST_ACCEPTED) == 1; }, 2000))
            << "during the flood";
        const int64_t duringMs = (int64_t)(NetGetTime() - start);
        // Right after it.
        const int64_t afterMs = JoinTime(harness, server);
        printf("%d x %d attempts: a client joined in %lld ms during the flood, in %lld ms after it\n", c.addresses, c.attempts,
               (long long)duringMs, (long long)afterMs);
        EXPECT_GE(afterMs, 0);
        EXPECT_LT(afterMs, 2000);
        EXPECT_EQ(2u, server.NumberOfConnections());
        EXPECT_EQ(harness.Count(server, ID_NEW_INCOMING_CONNECTION), 2);
        // The counts of held-back reports come out within the next second.
        harness.PumpFor(1100);
        EXPECT_LE(beyond.Count(), 2 * c.addresses + 2);
    }
}

// Attempts nobody finishes end at the hand-shake's deadline, 6 s after their first datagram.
TEST(NetPeerFlood, UnfinishedAttemptsEndAtTheHandShakesDeadline)
{
    PeerHarness harness;
    NetPeer& server = harness.Add(4);
    ConnectFlood flood(5, 2);
    const uint64_t start = NetGetTime();
    flood.Send(PeerHarness::PortOf(server), 2);
    ASSERT_TRUE(harness.WaitUntil([&] { return server.CountHalfOpenForTests() == 10; }, 2000));
    ASSERT_TRUE(harness.WaitUntil([&] { return server.CountHalfOpenForTests() == 0; }, 8000));
    const uint64_t ended = NetGetTime() - start;
    EXPECT_GE(ended, (uint64_t)kAcceptHandshakeMs);
    EXPECT_LT(ended, (uint64_t)kAcceptHandshakeMs + 1000);
    EXPECT_TRUE(harness.Received(server).empty());
}

// 2000 datagrams of garbage from one address give the first in full and then one line a second
// with the count.
TEST(NetPeerFlood, GarbageFromOneAddressIsReportedOnceThenCountedEachSecond)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in own = {};
    socklen_t length = sizeof(own);
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof(own)));
    ASSERT_EQ(0, getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length));
    const std::string from = "127.0.0.1:" + std::to_string(ntohs(own.sin_port));

    ExpectReport first("Network: dropped a datagram of", ExpectReport::kAnyTimes);
    ExpectReport counts("more like it from " + from + " in the last second)", ExpectReport::kAtLeastOnce);
    std::mt19937 random(7);
    for (int i = 0; i < 2000; i++)
    {
        std::vector<uint8_t> bytes(1 + random() % 100);
        for (uint8_t& byte : bytes)
            byte = (uint8_t)random();
        bytes[0] |= 0x40;   // compressed: never one of ours
        SendFrom(fd, PeerHarness::PortOf(server), bytes);
        if (i % 200 == 0)
            harness.Pump();
    }
    harness.PumpFor(1200);
    close(fd);
    printf("2000 garbage datagrams from one address: %d report lines\n", first.Count() + counts.Count());
    EXPECT_EQ(1, first.Count());
    EXPECT_LE(counts.Count(), 3);
    EXPECT_EQ(0u, harness.Received(server).size());
}

// A pong counts only as the answer to a ping this peer sent to that address, at that time.
TEST(NetPeerFlood, APongNobodyAskedForIsDropped)
{
    PeerHarness harness;
    NetPeer& pinger = harness.Add();
    NetPeer& other = harness.Add();
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    {
        ExpectReport stranger("a pong to a ping this peer never sent", 2);
        SendFrom(fd, PeerHarness::PortOf(pinger), BarePong(NetGetTime()));
        // A ping went out, but not to the address that answers.
        ASSERT_TRUE(pinger.Ping("127.0.0.1", PeerHarness::PortOf(other)));
        const int fd2 = socket(AF_INET, SOCK_DGRAM, 0);
        SendFrom(fd2, PeerHarness::PortOf(pinger), BarePong(NetGetTime()));
        close(fd2);
        ASSERT_TRUE(harness.WaitUntil([&] { return stranger.Count() == 2 && harness.Count(pinger, ID_PONG) == 1; }));
    }
    close(fd);
    // The real answer came from the pinged peer, once.
    EXPECT_EQ(PeerHarness::AddressOf(other), harness.First(pinger, ID_PONG)->from);
    harness.PumpFor(100);
    EXPECT_EQ(1, harness.Count(pinger, ID_PONG));
}
