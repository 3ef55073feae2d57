// Hostile senders: raw datagrams and a transport-level peer that speaks the hand-shake falsely.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include "Kits/Network/NetPeerLocal.h"
#include "Tests/Kits/Network/PeerHarness.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

using namespace NetPeerDetail;

namespace
{
// A bare transport host on 127.0.0.1 that the test drives by hand.
class RawHost
{
public:
    // A listening host binds to port 0, so the system picks a free port, which is read back into
    // m_Port. A host that does not listen is not bound here, so its Port is of no use before it
    // has sent something.
    explicit RawHost(bool listen)
    {
        ENetAddress address;
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        m_Host = enet_host_create(listen ? &address : nullptr, 2, kChannelCount, 0, 0);
        // Has to be the same checksum the peers use: with another one, or none, they would drop
        // each datagram before the hand-shake code saw it.
        m_Host->checksum = enet_crc32;
        enet_socket_get_address(m_Host->socket, &address);
        m_Port = address.port;
    }
    ~RawHost() { enet_host_destroy(m_Host); }
    uint16_t Port() const { return m_Port; }

    void Connect(uint16_t port)
    {
        ENetAddress address;
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        // This just prepares the attempt: the datagram leaves at the next Service, and the
        // transport's connect event sets the flag later still.
        m_Peer = enet_host_connect(m_Host, &address, kChannelCount, kConnectData);
    }
    void Service()
    {
        // Takes in and sends what is due without waiting, since the time-out is 0. The harness
        // does not drive this host, so each wait has to call Service itself; otherwise neither
        // replies nor acknowledgements would move.
        ENetEvent event;
        while (enet_host_service(m_Host, &event, 0) > 0)
        {
            // A listening host learns its peer here and nowhere else, so Send and Disconnect have
            // to wait for this event.
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                m_Peer = event.peer, connected = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                // Data on other channels is thrown away. A received packet belongs to the
                // receiver, so it is destroyed in either case.
                if (event.channelID == kControlChannel)
                    control.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
            }
        }
    }
    void Send(int channel, const std::vector<uint8_t>& bytes)
    {
        // The transport copies the bytes into its packet, so a temporary may be passed. The flush
        // sends it now and not at the next Service.
        enet_peer_send(m_Peer, static_cast<enet_uint8>(channel), enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(m_Host);
    }
    void Disconnect() { enet_peer_disconnect(m_Peer, 0), enet_host_flush(m_Host); }

    // Tells of the transport connection alone; the kit's own hand-shake starts after it.
    bool connected = false;
    // In order of arrival: a host that connects finds the challenge at index 0 and, once accepted,
    // the welcome at index 1.
    std::vector<std::vector<uint8_t>> control;

private:
    ENetHost* m_Host = nullptr;
    ENetPeer* m_Peer = nullptr;
    uint16_t m_Port = 0;
};

// The hello of a connector whose clock reads that time now.
std::vector<uint8_t> Hello(RakNetGUID claimed, const uint8_t* nonce, const std::string& password, uint64_t time = NetGetTime())
{
    // Laid out as type, claimed identity at byte 1, proof at byte 9, and the time behind the
    // proof. The default time is read anew at each call.
    std::vector<uint8_t> hello(kHelloSize);
    hello[0] = kControlHello;
    WriteBigEndian64(hello.data() + 1, claimed.g);
    // The proof covers the password, the acceptor's nonce and the claimed identity together, so it
    // has to be computed with the same identity that was written above it.
    ComputeProof(password, nonce, claimed, hello.data() + 9);
    WriteBigEndian64(hello.data() + 9 + kProofSize, time);
    return hello;
}

// [27][time] and what follows.
std::vector<uint8_t> Stamped(uint64_t time, const std::vector<uint8_t>& tail)
{
    // All nine bytes start as 27 and the time then overwrites the last eight, which leaves the
    // identifier in front.
    std::vector<uint8_t> bytes(9, ID_TIMESTAMP);
    WriteBigEndian64(bytes.data() + 1, time);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// A remote call of "Stamp" without parameters, stamped with that time.
std::vector<uint8_t> StampedCall(uint64_t time)
{
    NetBitStream call;
    call.Write(static_cast<uint8_t>(ID_RPC));
    call.WriteCompressedString("Stamp");
    // Says that a stamp follows; the zero behind the stamp stands for no parameters.
    call.Write(true);
    call.Write(time);
    call.Write(uint32_t(0));
    return std::vector<uint8_t>(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed());
}

// A remote procedure is a plain function without an object to store into, hence the global. It
// keeps its contents from one test to the next, so a test clears it before use.
std::vector<uint64_t> g_CallStamps;
void RecordStamp(RPCParameters* parameters) { g_CallStamps.push_back(parameters->remoteTimestamp); }

void SendDatagram(uint16_t port, const std::vector<uint8_t>& bytes)
{
    // A new socket for each datagram normally gives each its own source port. Reports are held
    // back per sender, so several bad datagrams from one socket would be counted together and not
    // reported one by one.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    close(fd);
}

void ExpectConnectionWorks(PeerHarness& harness, NetPeer& from, NetPeer& to)
{
    // Counts from what is already there, so the check can be used more than once on the same peer.
    // A failed ASSERT in here leaves this helper and not the test that called it.
    int before = harness.Count(to, 150);
    const uint8_t message[] = {150, 1, 2, 3};
    ASSERT_TRUE(from.Send(message, sizeof(message), HIGH_PRIORITY, RELIABLE_ORDERED, 0, PeerHarness::AddressOf(to), false));
    EXPECT_TRUE(harness.WaitUntil([&] { return harness.Count(to, 150) == before + 1; }));
}
}

TEST(NetPeerHostile, GarbageDatagramsAreDroppedWithOneErrorEach)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(client, server));
    {
        // The expectations are set up before the datagrams go out, and the wait stays inside their
        // scope, because the reports come while the harness is pumped.
        ExpectReport garbage("that is not of this kit", 4);
        ExpectReport bare("a bare datagram of unknown type", 1);
        SendDatagram(PeerHarness::PortOf(server), Hex("41 41 41 41 41 41 41 41 41 41 41 41"));                     // compressed
        SendDatagram(PeerHarness::PortOf(server), Hex("0F FF 12 34 56 78 00 00 00 00 00 00 00 00 00 00 00 00"));   // checksum
        SendDatagram(PeerHarness::PortOf(server), Hex("80"));                                                      // too short
        SendDatagram(PeerHarness::PortOf(server), Hex("80 FF 00 00 00 00 00 00 00 00 00 00"));                     // no such slot
        SendDatagram(PeerHarness::PortOf(server), Hex("FF FF 4E 4B 09 00 00 00 00 00 00 00 00"));                  // bare, unknown
        ASSERT_TRUE(harness.WaitUntil([&] { return garbage.Count() == 4 && bare.Count() == 1; }));
    }
    ExpectConnectionWorks(harness, client, server);
    EXPECT_EQ(server.NumberOfConnections(), 1u);
    // The new connection and the message just sent: nothing of the garbage got through as a
    // packet.
    EXPECT_EQ(harness.Received(server).size(), 2u);
}

TEST(NetPeerHostile, AForgedHandShakeIsDroppedStepByStepAndTheOtherConnectionStays)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& honest = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(honest, server));

    RawHost forger(false);
    forger.Connect(PeerHarness::PortOf(server));
    // The forger has to be serviced inside the wait, as both ends of the exchange need to run
    // until the challenge arrives.
    ASSERT_TRUE(harness.WaitUntil([&] {
        forger.Service();
        return !forger.control.empty();
    }));
    // Size and type are settled first, because the identity at byte 1 and the nonce at byte 9 are
    // read from fixed places.
    ASSERT_EQ(forger.control[0].size(), kChallengeSize);
    ASSERT_EQ(forger.control[0][0], kControlChallenge);
    EXPECT_EQ(ReadBigEndian64(forger.control[0].data() + 1), server.GetMyGUID().g);
    const uint8_t* nonce = forger.control[0].data() + 9;
    // A copy of its own, since Service goes on adding to the list the pointer leads into.
    std::vector<uint8_t> nonceCopy(nonce, nonce + kNonceSize);

    // Each step is refused without ending the connection or using up the challenge, which is why a
    // good hello with the same nonce still succeeds afterwards. The order matters: once a hello is
    // accepted, these would meet other errors. Hex 63 in the last step is the 99 of its report.
    struct Step
    {
        const char* name;
        int channel;
        std::vector<uint8_t> bytes;
        const char* error;
    } steps[] = {
        {"data before the hand-shake", 0, Hex("96 01 02"), "sent before the hand-shake ended"},
        {"a cut hello", kControlChannel, Hex("02 00 01 02 03"), "a hand-shake hello of the wrong size"},
        {"another peer's identity", kControlChannel, Hello(honest.GetMyGUID(), nonceCopy.data(), ""),
         "claiming an identity already in use"},
        {"the acceptor's own identity", kControlChannel, Hello(server.GetMyGUID(), nonceCopy.data(), ""),
         "claiming an identity already in use"},
        {"a challenge to the acceptor", kControlChannel, std::vector<uint8_t>(forger.control[0]), "a hand-shake challenge out of turn"},
        {"an unknown control message", kControlChannel, Hex("63"), "a control message of unknown type 99"},
    };
    for (const Step& step : steps)
    {
        // One expectation at a time, in place before the send, so a report can be put down to its
        // own step.
        ExpectReport expected(step.error, 1);
        forger.Send(step.channel, step.bytes);
        ASSERT_TRUE(harness.WaitUntil([&] {
            forger.Service();
            return expected.Count() == 1;
        })) << step.name;
    }
    // Still the honest peer's connection alone: six refused steps told the server's receiving code
    // nothing.
    EXPECT_EQ(harness.Count(server, ID_NEW_INCOMING_CONNECTION), 1);

    // An identity nobody else uses, with a proof for the empty password of a server that has none
    // set: this hello is complete and gets in.
    const RakNetGUID forged(0x1234567890ABCDEFull);
    forger.Send(kControlChannel, Hello(forged, nonceCopy.data(), ""));
    ASSERT_TRUE(harness.WaitUntil([&] {
        forger.Service();
        return harness.Count(server, ID_NEW_INCOMING_CONNECTION) == 2;
    }));
    EXPECT_EQ(harness.Received(server).back().guid, forged);
    {
        // The identity 7 is free and the proof fits, so it is the timing alone that is refused: a
        // connection cannot change its identity once it is accepted.
        ExpectReport repeated("a hand-shake hello out of turn", 1);
        forger.Send(kControlChannel, Hello(RakNetGUID(7), nonceCopy.data(), ""));
        ASSERT_TRUE(harness.WaitUntil([&] {
            forger.Service();
            return repeated.Count() == 1;
        }));
    }
    EXPECT_EQ(server.NumberOfConnections(), 2u);
    // The honest peer keeps its address and identity although the forger claimed that identity
    // earlier.
    EXPECT_EQ(server.GetGuidFromSystemAddress(PeerHarness::AddressOf(honest)), honest.GetMyGUID());
    ExpectConnectionWorks(harness, honest, server);
}

TEST(NetPeerHostile, AnAcceptorThatLiesAndThenHangsUpGivesTheConnectorAFailedAttempt)
{
    PeerHarness harness;
    NetPeer& client = harness.Add();
    RawHost acceptor(true);
    ASSERT_TRUE(client.Connect("127.0.0.1", acceptor.Port(), nullptr, 0));
    // Waits for the transport connection. From here the client expects a challenge, and the test
    // sends it other things.
    ASSERT_TRUE(harness.WaitUntil([&] {
        acceptor.Service();
        return acceptor.connected;
    }));

    // Right in size and type, so it gets as far as the identity check, where it fails for naming
    // the client's own identity.
    std::vector<uint8_t> ownIdentity(kChallengeSize, 0);
    ownIdentity[0] = kControlChallenge;
    WriteBigEndian64(ownIdentity.data() + 1, client.GetMyGUID().g);
    struct Step
    {
        std::vector<uint8_t> bytes;
        const char* error;
    } steps[] = {
        {ownIdentity, "a hand-shake challenge claiming an identity already in use"},
        {Hex("01 02 03"), "a hand-shake challenge of the wrong size"},
        {Hex("03"), "a hand-shake welcome out of turn"},
        {Hex("04 2A"), "a hand-shake refusal out of turn or of the wrong form"},
    };
    // After each refusal the client is still waiting for a proper challenge, so each message is
    // judged from the same state. A welcome or a refusal is out of turn as long as no hello has
    // been sent.
    for (const Step& step : steps)
    {
        ExpectReport expected(step.error, 1);
        acceptor.Send(kControlChannel, step.bytes);
        ASSERT_TRUE(harness.WaitUntil([&] {
            acceptor.Service();
            return expected.Count() == 1;
        })) << step.error;
    }
    // The client answered none of the false messages with a hello, and its receiving code has
    // heard nothing so far.
    EXPECT_TRUE(acceptor.control.empty());
    EXPECT_TRUE(harness.Received(client).empty());
    // Only the hang-up ends the attempt, and it gives one failure and no disconnection notice,
    // because the connection was never announced.
    acceptor.Disconnect();
    ASSERT_TRUE(harness.WaitUntil([&] {
        acceptor.Service();
        return harness.Count(client, ID_CONNECTION_ATTEMPT_FAILED) == 1;
    }));
    EXPECT_EQ(harness.Received(client).size(), 1u);
}

// A connected peer's data can never pass for one of the kit's own events: each is dropped with
// its error, bare or behind a time stamp, and the connection carries on.
TEST(NetPeerHostile, DataUnderTheKitsOwnIdentifiersIsDroppedWithOneErrorEach)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(client, server));
    // The reports name the sender by address and port, so the expected text is tied to this
    // client.
    const std::string from = PeerHarness::AddressOf(client).ToString();
    struct Case { const char* bytes; int identifier; };
    // The number is the identifier the report has to name, as 0E is 14. In the last case 1B opens
    // a time stamp and 11, which is 17, follows it, so the report names the inner identifier. That
    // stamp reads 5, long before the connection, yet the identifier is what gets reported.
    const Case cases[] = {
        {"0E", 14}, {"11 01 02", 17}, {"13", 19}, {"14", 20}, {"17", 23}, {"1A", 26}, {"1C 00", 28}, {"01", 1},
        {"1B 00 00 00 00 00 00 00 05 11", 17},
    };
    for (const Case& c : cases)
    {
        ExpectReport expected("Network: dropped a message under the kit's own identifier " + std::to_string(c.identifier) + " from " + from, 1);
        const std::vector<uint8_t> bytes = Hex(c.bytes);
        ASSERT_TRUE(client.Send(bytes.data(), bytes.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, PeerHarness::AddressOf(server), false));
        // Each case is waited for before the next is sent, so the reports cannot be mixed up.
        ASSERT_TRUE(harness.WaitUntil([&] { return expected.Count() == 1; }, 5000)) << c.bytes;
    }
    // The same wrapping around 7F, which is not one of the kit's own, comes through: a stamp in
    // front is no reason to drop a message.
    const std::vector<uint8_t> fine = Stamped(NetGetTime(), Hex("7F 2A"));
    ASSERT_TRUE(client.Send(fine.data(), fine.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, PeerHarness::AddressOf(server), false));
    ASSERT_TRUE(harness.WaitFor(server, ID_TIMESTAMP));
    // The list may hold the connection event and the good message and nothing else. The good
    // message compares equal byte for byte because both peers read the same clock.
    for (const ReceivedPacket& packet : harness.Received(server))
        EXPECT_TRUE(packet.Identifier() == ID_NEW_INCOMING_CONNECTION || packet.bytes == fine) << int(packet.Identifier());
}

// A connector whose clock reads far from ours: the hand-shake compares the clocks, so its stamps
// arrive on ours, in front of a message and in a remote call alike. A stamp ahead of now or from
// before the connection began, one cut short, and a pong to a ping never sent are each dropped
// with their error, and the connection carries on.
TEST(NetPeerHostile, AForeignClocksStampsArriveOnOursAndStampsOutsideTheConnectionAreDropped)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    harness.Of(server).handleCalls = true;
    server.RegisterAsRemoteProcedureCall("Stamp", &RecordStamp);
    g_CallStamps.clear();
    // Its clock: ours plus about 14 hours.
    const uint64_t skew = 50000000;
    // Reads the clock at each call, so each stamp is fresh when it is sent.
    auto theirs = [&] { return NetGetTime() + skew; };

    const uint64_t began = NetGetTime();
    RawHost forger(false);
    forger.Connect(PeerHarness::PortOf(server));
    ASSERT_TRUE(harness.WaitUntil([&] {
        forger.Service();
        return !forger.control.empty();
    }));
    ASSERT_EQ(forger.control[0].size(), kChallengeSize);
    // The time stands behind the type, the identity and the nonce. It is the server's own clock,
    // so it can be compared with began directly.
    const uint64_t challengeTime = ReadBigEndian64(forger.control[0].data() + 9 + kNonceSize);
    EXPECT_GE(challengeTime, began);
    EXPECT_LE(challengeTime, NetGetTime());
    std::vector<uint8_t> nonce(forger.control[0].begin() + 9, forger.control[0].begin() + 9 + kNonceSize);
    // The time in this hello is the first reading of the foreign clock the server gets, and its
    // stamps are converted from the comparison.
    forger.Send(kControlChannel, Hello(RakNetGUID(0x5151), nonce.data(), "", theirs()));
    // Both signs are needed: the server's event shows that it accepted, and the second control
    // message is the welcome read below.
    ASSERT_TRUE(harness.WaitUntil([&] {
        forger.Service();
        return harness.Count(server, ID_NEW_INCOMING_CONNECTION) == 1 && forger.control.size() == 2;
    }));
    ASSERT_EQ(forger.control[1].size(), kWelcomeSize);
    EXPECT_EQ(forger.control[1][0], kControlWelcome);
    const uint64_t welcomeTime = ReadBigEndian64(forger.control[1].data() + 1);
    EXPECT_GE(welcomeTime, challengeTime);
    // The welcome holds the moment the hello was heard: comparing clocks over that round trip can
    // be off by half of it (a busy machine makes it several milliseconds), and a millisecond more.
    const uint64_t uncertainty = (welcomeTime - challengeTime) / 2 + 2;

    forger.Send(0, Stamped(theirs(), Hex("7F 2A")));
    forger.Send(0, StampedCall(theirs()));
    ASSERT_TRUE(harness.WaitUntil([&] {
        forger.Service();
        return harness.Count(server, ID_TIMESTAMP) == 1 && g_CallStamps.size() == 1;
    }));
    const ReceivedPacket& stamped = *harness.First(server, ID_TIMESTAMP);
    ASSERT_EQ(stamped.bytes.size(), 11u);
    // The message's stamp and the call's are held to the same bounds. An unconverted one would lie
    // 50000000 ms ahead and fail the upper one. The uncertainty is added and not subtracted, as
    // these are unsigned times.
    for (uint64_t local : {ReadBigEndian64(stamped.bytes.data() + 1), g_CallStamps[0]})
    {
        EXPECT_GE(local + uncertainty, began);
        EXPECT_LE(local, NetGetTime() + uncertainty);
    }
    EXPECT_EQ(stamped.bytes[9], 0x7F);

    struct Case
    {
        const char* name;
        int channel;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Of the right size, so it gets past the length check. The eight bytes in front of the time
    // stay zero, and no ping of the server's matches them.
    std::vector<uint8_t> unaskedPong(kPongSize, 0);
    unaskedPong[0] = kControlPong;
    WriteBigEndian64(unaskedPong.data() + 9, theirs());
    // A minute either way is far beyond the uncertainty, so the cases do not hang on how exact the
    // comparison was. Taking 60000 from began + skew gives a time before the connection on the
    // foreign clock, which converts to about began - 60000. The texts for stamps ahead leave out
    // the number of milliseconds, which varies.
    const Case cases[] = {
        {"a stamp a minute ahead", 0, Stamped(theirs() + 60000, Hex("7F")), " ms ahead of this peer's clock"},
        {"a call stamped a minute ahead", 0, StampedCall(theirs() + 60000), " ms ahead of this peer's clock"},
        {"a stamp from before the connection", 0, Stamped(began + skew - 60000, Hex("7F")),
         "a message stamped before its connection began"},
        {"a call stamped 0", 0, StampedCall(0), "a message stamped before its connection began"},
        {"a stamp cut short", 0, Hex("1B 00 01 02"), "a time-stamped message cut short"},
        {"a pong to no ping", kControlChannel, unaskedPong, "a pong to a ping this peer never sent"},
        {"a pong cut short", kControlChannel, Hex("06 00 01"), "a pong out of turn or of the wrong size"},
    };
    for (const Case& c : cases)
    {
        ExpectReport expected(c.error, 1);
        forger.Send(c.channel, c.bytes);
        ASSERT_TRUE(harness.WaitUntil([&] {
            forger.Service();
            return expected.Count() == 1;
        })) << c.name;
    }
    // Both counts stand where they were: none of the refused messages was handed out, and none of
    // the refused calls ran.
    EXPECT_EQ(harness.Count(server, ID_TIMESTAMP), 1);
    EXPECT_EQ(g_CallStamps.size(), 1u);
    forger.Send(0, Stamped(theirs(), Hex("7F 2B")));
    ASSERT_TRUE(harness.WaitUntil([&] {
        forger.Service();
        return harness.Count(server, ID_TIMESTAMP) == 2;
    }));
    EXPECT_EQ(server.NumberOfConnections(), 1u);
}

// The connector compares clocks by its hello and the welcome: an acceptor whose clock runs behind
// ours has its stamps handed out on ours, and one a minute ahead of it refused.
TEST(NetPeerHostile, AConnectorPutsTheAcceptorsStampsOnItsOwnClock)
{
    PeerHarness harness;
    NetPeer& client = harness.Add();
    const uint64_t behind = 40000;
    // The acceptor's clock as the client would see it, 40 s in the past, read anew at each call.
    auto theirs = [&] { return NetGetTime() - behind; };
    RawHost acceptor(true);
    const uint64_t began = NetGetTime();
    ASSERT_TRUE(client.Connect("127.0.0.1", acceptor.Port(), nullptr, 0));
    ASSERT_TRUE(harness.WaitUntil([&] {
        acceptor.Service();
        return acceptor.connected;
    }));
    std::vector<uint8_t> challenge(kChallengeSize, 0);
    challenge[0] = kControlChallenge;
    WriteBigEndian64(challenge.data() + 1, 0xACCE97ull);
    // The time goes behind the nonce, as in a real challenge, and comes from the slow clock.
    WriteBigEndian64(challenge.data() + 9 + kNonceSize, theirs());
    acceptor.Send(kControlChannel, challenge);
    ASSERT_TRUE(harness.WaitUntil([&] {
        acceptor.Service();
        return !acceptor.control.empty();
    }));
    ASSERT_EQ(acceptor.control[0].size(), kHelloSize);
    // Written by the client from its own clock, so it compares with began as it is. It also marks
    // the start of the round trip measured below.
    const uint64_t helloTime = ReadBigEndian64(acceptor.control[0].data() + 9 + kProofSize);
    EXPECT_GE(helloTime, began);
    std::vector<uint8_t> welcome(kWelcomeSize, 0);
    welcome[0] = kControlWelcome;
    // The client sets this reading against the moment its hello left and the moment the welcome
    // arrived, and that gives the difference it applies to later stamps.
    WriteBigEndian64(welcome.data() + 1, theirs());
    acceptor.Send(kControlChannel, welcome);
    ASSERT_TRUE(harness.WaitFor(client, ID_CONNECTION_REQUEST_ACCEPTED));
    // The client heard the welcome before it told of the connection: its clock comparison's
    // round trip is at most this long, and its stamps can be off by half of it and a millisecond.
    const uint64_t uncertainty = (NetGetTime() - helloTime) / 2 + 2;

    {
        ExpectReport ahead(" ms ahead of this peer's clock", 1);
        // Even unconverted this stamp would lie 60 - 40 = 20 s ahead, so it shows that the limit
        // holds and not that the conversion works.
        acceptor.Send(0, Stamped(theirs() + 60000, Hex("7F")));
        ASSERT_TRUE(harness.WaitUntil([&] {
            acceptor.Service();
            return ahead.Count() == 1;
        }));
    }
    // This one does show the conversion: left as it is, the stamp would read 40 s ago, before the
    // connection began.
    acceptor.Send(0, Stamped(theirs(), Hex("7F 2C")));
    ASSERT_TRUE(harness.WaitUntil([&] {
        acceptor.Service();
        return harness.Count(client, ID_TIMESTAMP) == 1;
    }));
    const uint64_t local = ReadBigEndian64(harness.First(client, ID_TIMESTAMP)->bytes.data() + 1);
    // The sum on the left keeps the unsigned times from wrapping below zero when the stamp falls a
    // little short of began.
    EXPECT_GE(local + uncertainty, began);
    EXPECT_LE(local, NetGetTime() + uncertainty);
}
