// Peer connections: the hand-shake, passwords, the connection limit, bans, closing and time-outs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Tests/Kits/Network/PeerHarness.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// A UDP port that takes datagrams and never answers.
class SilentPort
{
public:
    // The port is left at zero, so bind lets the system pick a free one and getsockname reads back
    // which it was. The socket is bound but never read: datagrams to it queue up unanswered, and
    // since the port is open the sender gets no port-unreachable error that could end its attempt
    // early.
    SilentPort()
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
    }
    // Closing frees the port, so the object has to outlive the attempts aimed at it.
    ~SilentPort() { close(m_Socket); }
    uint16_t Port() const { return m_Port; }

private:
    int m_Socket = -1;
    uint16_t m_Port = 0;
};
}

TEST(NetPeerConnection, TheHandShakeSwapsIdentitiesBeforeEitherSideHearsOfTheConnection)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    // The hand-shake has to be complete from here on: both results of First are dereferenced
    // below.
    ASSERT_TRUE(harness.ConnectPair(client, server));

    const ReceivedPacket* accepted = harness.First(client, ID_CONNECTION_REQUEST_ACCEPTED);
    const ReceivedPacket* incoming = harness.First(server, ID_NEW_INCOMING_CONNECTION);
    EXPECT_EQ(accepted->from, PeerHarness::AddressOf(server));
    EXPECT_EQ(accepted->guid, server.GetMyGUID());
    EXPECT_EQ(incoming->from, PeerHarness::AddressOf(client));
    EXPECT_EQ(incoming->guid, client.GetMyGUID());
    EXPECT_NE(client.GetMyGUID(), server.GetMyGUID());
    EXPECT_EQ(client.NumberOfConnections(), 1u);
    EXPECT_EQ(server.NumberOfConnections(), 1u);
    EXPECT_TRUE(client.IsConnected(PeerHarness::AddressOf(server)));
    // The acceptor can name the connector by its address, which works only if the hand-shake
    // carried the connector's identity across.
    EXPECT_EQ(server.GetGuidFromSystemAddress(PeerHarness::AddressOf(client)), client.GetMyGUID());
    // One packet on each side is the connection event itself, so none of the hand-shake's own
    // traffic reaches the receiving code.
    EXPECT_EQ(harness.Received(client).size(), 1u);
    EXPECT_EQ(harness.Received(server).size(), 1u);
}

TEST(NetPeerConnection, AWrongPasswordGivesTheConnectorInvalidPasswordAndTheAcceptorNothing)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& wrong = harness.Add();
    NetPeer& right = harness.Add();
    server.SetIncomingPassword("secret", 6);
    int length = 0;
    // A null buffer asks for the length alone: 6 for "secret", without a terminator.
    server.GetIncomingPassword(nullptr, &length);
    EXPECT_EQ(length, 6);

    // Same length as the right password and different only in the case of the last letter, so the
    // comparison has to look at each byte.
    ASSERT_TRUE(wrong.Connect("127.0.0.1", PeerHarness::PortOf(server), "secreT", 6));
    ASSERT_TRUE(harness.WaitFor(wrong, ID_INVALID_PASSWORD));
    ASSERT_TRUE(harness.ConnectPair(right, server, "secret"));
    // Gives a late or doubled packet time to turn up before the exact counts below are taken.
    harness.PumpFor(200);

    EXPECT_EQ(harness.Received(wrong).size(), 1u);
    EXPECT_EQ(harness.Count(server, ID_NEW_INCOMING_CONNECTION), 1);
    EXPECT_EQ(harness.First(server, ID_NEW_INCOMING_CONNECTION)->guid, right.GetMyGUID());
    EXPECT_EQ(harness.Received(server).size(), 1u);
    EXPECT_EQ(server.NumberOfConnections(), 1u);
    // The first extra flag also counts an attempt still under way, as
    // ConnectRefusesWhatCannotStart shows, so false here means the refused attempt is not pending
    // on the connector's side either.
    EXPECT_FALSE(wrong.IsConnected(PeerHarness::AddressOf(server), true, true));
}

TEST(NetPeerConnection, TheConnectorBeyondTheLimitIsToldThePeerIsFull)
{
    PeerHarness harness;
    // The limit is two connections: first and second fill it, and third is the one too many.
    NetPeer& server = harness.Add(2);
    NetPeer& first = harness.Add();
    NetPeer& second = harness.Add();
    NetPeer& third = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(first, server));
    ASSERT_TRUE(harness.ConnectPair(second, server));
    // True says just that the attempt has started. The refusal comes later as a packet, so
    // ConnectPair, which asks for a finished connection, does not fit here.
    ASSERT_TRUE(third.Connect("127.0.0.1", PeerHarness::PortOf(server), nullptr, 0));
    ASSERT_TRUE(harness.WaitFor(third, ID_NO_FREE_INCOMING_CONNECTIONS));
    harness.PumpFor(100);
    EXPECT_EQ(harness.Count(server, ID_NEW_INCOMING_CONNECTION), 2);
    EXPECT_EQ(server.NumberOfConnections(), 2u);
    EXPECT_EQ(harness.Received(third).size(), 1u);
}

TEST(NetPeerConnection, ABannedAddressIsRefusedWithBanned)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    // The entry names no port, so the ban has to match the client by its IP address alone.
    server.AddToBanList("127.0.0.1");
    ASSERT_TRUE(client.Connect("127.0.0.1", PeerHarness::PortOf(server), nullptr, 0));
    ASSERT_TRUE(harness.WaitFor(client, ID_CONNECTION_BANNED));
    harness.PumpFor(100);
    // The refused attempt stays invisible to the server's own receiving code.
    EXPECT_TRUE(harness.Received(server).empty());
}

TEST(NetPeerConnection, ASecondConnectToAConnectedAddressAnswersAlreadyConnectedAtOnce)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(client, server));
    // Connect answers true even though no new attempt is made: the outcome is told by the packet
    // and not by the return value.
    ASSERT_TRUE(client.Connect("127.0.0.1", PeerHarness::PortOf(server), nullptr, 0));
    // There is no pump and no wait in between, so the answer has to be there at the first Receive.
    Packet* packet = client.Receive();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->data[0], ID_ALREADY_CONNECTED);
    EXPECT_EQ(packet->systemAddress, PeerHarness::AddressOf(server));
    // The packet was taken from the peer directly and not through the harness, so the test has to
    // give it back itself.
    client.DeallocatePacket(packet);
    harness.PumpFor(100);
    EXPECT_EQ(harness.Received(server).size(), 1u);
    EXPECT_EQ(client.NumberOfConnections(), 1u);
}

TEST(NetPeerConnection, ASilentPortFailsAfterTheTwelveAttempts)
{
    // Declared before the harness and so destroyed after it: the port stays open for as long as
    // the client can send to it.
    SilentPort silent;
    PeerHarness harness;
    NetPeer& client = harness.Add();
    uint64_t start = NetGetTime();
    // Twelve attempts, 500 ms apart: the first goes at once and the twelfth after 11 x 500 = 5500
    // ms, the lower bound checked below. With one more pause after the last it makes 6000 ms,
    // within the 7000 ms of the wait.
    ASSERT_TRUE(client.Connect("127.0.0.1", silent.Port(), nullptr, 0, 0, 12, 500));
    ASSERT_TRUE(harness.WaitFor(client, ID_CONNECTION_ATTEMPT_FAILED, 7000));
    uint64_t elapsed = NetGetTime() - start;
    EXPECT_GE(elapsed, 5500u);
    EXPECT_EQ(harness.Received(client).size(), 1u);
    EXPECT_EQ(harness.First(client, ID_CONNECTION_ATTEMPT_FAILED)->from.port, silent.Port());
    // The attempt is given up entirely: the address is neither connected nor pending.
    EXPECT_FALSE(client.IsConnected(SystemAddress("127.0.0.1", silent.Port()), true, true));
}

TEST(NetPeerConnection, AClosedConnectionIsNotifiedAtTheOtherEndAndAVanishedPeerIsLost)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& leaving = harness.Add();
    NetPeer& vanishing = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(leaving, server));
    // The server opens this connection itself, so the test covers both a connection it accepted
    // and one it made.
    ASSERT_TRUE(harness.ConnectPair(server, vanishing, nullptr, 1000));

    server.CloseConnection(PeerHarness::AddressOf(leaving), true);
    // The closing side drops the connection at once, before the other end has been pumped and can
    // have heard of it.
    EXPECT_FALSE(server.IsConnected(PeerHarness::AddressOf(leaving)));
    ASSERT_TRUE(harness.WaitFor(leaving, ID_DISCONNECTION_NOTIFICATION));
    EXPECT_EQ(harness.First(leaving, ID_DISCONNECTION_NOTIFICATION)->guid, server.GetMyGUID());
    EXPECT_EQ(leaving.NumberOfConnections(), 0u);

    // Read before the shutdown, because a peer that has been shut down no longer has an address to
    // ask for.
    const uint16_t vanishingPort = PeerHarness::PortOf(vanishing);
    // With a block time of 0 no notice reaches the server, which has to find out from the silence.
    // The next test gives 300 ms, and there the notices do arrive.
    vanishing.Shutdown(0);
    EXPECT_FALSE(vanishing.IsActive());
    ASSERT_TRUE(harness.WaitFor(server, ID_CONNECTION_LOST));
    EXPECT_EQ(harness.First(server, ID_CONNECTION_LOST)->from, SystemAddress("127.0.0.1", vanishingPort));
    EXPECT_EQ(server.NumberOfConnections(), 0u);
    // The two endings stay apart: a lost peer is not reported as one that said goodbye, and the
    // server's own close of the other connection gives the server no notice either.
    EXPECT_EQ(harness.Count(server, ID_DISCONNECTION_NOTIFICATION), 0);
}

TEST(NetPeerConnection, AShutdownWithABlockTimeNotifiesEveryConnection)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& a = harness.Add();
    NetPeer& b = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(a, server));
    ASSERT_TRUE(harness.ConnectPair(b, server));
    // The block time lets the notices leave before the peer stops. The test pumps a and b only
    // afterwards, when the server is already inactive.
    server.Shutdown(300);
    EXPECT_FALSE(server.IsActive());
    EXPECT_EQ(server.GetInternalID(), UNASSIGNED_SYSTEM_ADDRESS);
    ASSERT_TRUE(harness.WaitUntil(
        [&] { return harness.Count(a, ID_DISCONNECTION_NOTIFICATION) == 1 && harness.Count(b, ID_DISCONNECTION_NOTIFICATION) == 1; }));
}

TEST(NetPeerConnection, ConnectRefusesWhatCannotStart)
{
    // Startup is not called on this peer, so it has nothing to connect with.
    NetPeer idle;
    EXPECT_FALSE(idle.Connect("127.0.0.1", 1000, nullptr, 0));
    PeerHarness harness;
    NetPeer& one = harness.Add(1);
    NetPeer& other = harness.Add();
    NetPeer& third = harness.Add();
    // One character over the longest password, the shortest length that has to be refused.
    std::string longPassword(NetPeer::kMaxPasswordLength + 1, 'p');
    EXPECT_FALSE(one.Connect("127.0.0.1", PeerHarness::PortOf(other), longPassword.c_str(), static_cast<int>(longPassword.size())));
    // The same call as the next one but for the last argument, which alone makes it fail.
    EXPECT_FALSE(one.Connect("127.0.0.1", PeerHarness::PortOf(other), nullptr, 0, 1));
    // Succeeds although the peer has room for a single connection, so the refused calls above did
    // not use that room up.
    ASSERT_TRUE(one.Connect("127.0.0.1", PeerHarness::PortOf(other), nullptr, 0));
    // Nothing has been pumped since Connect, so the attempt is still under way: it counts with the
    // flag and not without it.
    EXPECT_TRUE(one.IsConnected(PeerHarness::AddressOf(other), true));
    EXPECT_FALSE(one.IsConnected(PeerHarness::AddressOf(other)));
    // The pending attempt already fills the limit of one, so a second target is refused before the
    // first is connected.
    EXPECT_FALSE(one.Connect("127.0.0.1", PeerHarness::PortOf(third), nullptr, 0));
    // A peer that is running cannot be started a second time.
    EXPECT_FALSE(one.Startup(1, 0));
}

TEST(NetPeerConnection, AConnectionClosedWithNoticeCanBeMadeAgainAtOnce)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    // The same two addresses and identities meet in each round, so anything left of the previous
    // connection at either end would get in the way of the next.
    for (int round = 0; round < 3; round++)
    {
        ASSERT_TRUE(harness.ConnectPair(client, server)) << round;
        client.CloseConnection(PeerHarness::AddressOf(server), true);
        // Count adds up over the rounds, so round 0 waits for one notice and round 2 for three.
        // The next round starts only once the server has heard of the close.
        ASSERT_TRUE(harness.WaitUntil([&] { return harness.Count(server, ID_DISCONNECTION_NOTIFICATION) == round + 1; })) << round;
    }
    harness.PumpFor(200);
    EXPECT_EQ(harness.Count(client, ID_CONNECTION_REQUEST_ACCEPTED), 3);
    EXPECT_EQ(harness.Count(server, ID_NEW_INCOMING_CONNECTION), 3);
    // The side that closes gets no notice of its own close.
    EXPECT_EQ(harness.Count(client, ID_DISCONNECTION_NOTIFICATION), 0);
    EXPECT_EQ(server.NumberOfConnections(), 0u);
}
