// Message delivery between peers: reliable ordered, unreliable sequenced, plain reliable,
// broadcast and time stamps, with datagrams lost.
#include <gtest/gtest.h>

#include <cstring>
#include "Tests/Kits/Network/PeerHarness.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// Marks the tests' own messages, so that Messages can pick them out from the connection events in
// the same list.
constexpr uint8_t kTestMessage = 140;

// [140][32-bit sequence][filler up to size bytes]
NetBitStream Message(uint32_t sequence, size_t size)
{
    NetBitStream stream;
    stream.Write(kTestMessage);
    stream.Write(sequence);
    // Filler byte i holds sequence + i cut to 8 bits, so Message(2, 7) ends in 7, 8. Bytes that
    // were swapped or shifted show up in a comparison unless they moved by a multiple of 256. The
    // count starts at 5 because the header takes five bytes; a smaller size still gives the whole
    // header.
    for (size_t i = 5; i < size; i++)
        stream.Write(static_cast<uint8_t>(sequence + i));
    return stream;
}

uint32_t SequenceOf(const ReceivedPacket& packet)
{
    // The stream writes the high byte first, so the bytes 00 00 01 02 read as 258. The packet must
    // hold at least the five bytes of the header.
    return (uint32_t(packet.bytes[1]) << 24) | (uint32_t(packet.bytes[2]) << 16) | (uint32_t(packet.bytes[3]) << 8) | packet.bytes[4];
}

std::vector<const ReceivedPacket*> Messages(PeerHarness& harness, const NetPeer& peer)
{
    // The pointers lead into the harness's own list, which grows as packets arrive, so they are
    // for use before the next pump. Callers that wait ask for a new list afterwards.
    std::vector<const ReceivedPacket*> found;
    for (const ReceivedPacket& packet : harness.Received(peer))
        if (packet.Identifier() == kTestMessage)
            found.push_back(&packet);
    return found;
}
}

TEST(NetPeerDelivery, ReliableOrderedMessagesArriveWholeAndInOrderWhenDatagramsAreLost)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(client, server));
    // Set after the connection is made, so that the hand-shake itself is not hit. Both sides drop,
    // so acknowledgements get lost as well as data, and a message sent twice for that reason must
    // still arrive once.
    server.SetReceiveDropShareForTests(0.1);
    client.SetReceiveDropShareForTests(0.1);

    // The bare header, a message that fits in one datagram, and one that has to be split over
    // several, so a single lost piece holds up a whole message and those behind it.
    const size_t sizes[] = {5, 100, 10000};
    const uint32_t kCount = 30;
    for (uint32_t i = 0; i < kCount; i++)
    {
        NetBitStream message = Message(i, sizes[i % 3]);
        // All go on channel 3, because order is kept within a channel and not between channels.
        ASSERT_TRUE(client.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 3, PeerHarness::AddressOf(server), false));
    }
    // Lost datagrams have to be noticed and sent again, which is why this wait is given five
    // seconds.
    ASSERT_TRUE(harness.WaitUntil([&] { return Messages(harness, server).size() == kCount; }, 5000));
    std::vector<const ReceivedPacket*> got = Messages(harness, server);
    for (uint32_t i = 0; i < kCount; i++)
    {
        // Built again from the index, so the comparison covers the length and each filler byte as
        // well as the sequence number.
        NetBitStream expected = Message(i, sizes[i % 3]);
        EXPECT_EQ(SequenceOf(*got[i]), i);
        EXPECT_EQ(got[i]->bytes, std::vector<uint8_t>(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed())) << i;
        EXPECT_EQ(got[i]->guid, client.GetMyGUID());
    }
}

TEST(NetPeerDelivery, UnreliableSequencedMessagesNeverArriveOutOfOrder)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(client, server));
    // Only the receiving side drops. What is lost is not sent again with this kind of delivery, so
    // gaps are expected.
    server.SetReceiveDropShareForTests(0.1);
    const uint32_t kCount = 300;
    for (uint32_t i = 0; i < kCount; i++)
    {
        NetBitStream message = Message(i, 40);
        ASSERT_TRUE(client.Send(&message, HIGH_PRIORITY, UNRELIABLE_SEQUENCED, 1, PeerHarness::AddressOf(server), false));
        // Pumping after each tenth message spreads the 300 over many datagrams, so that the loss
        // hits some and not all of them.
        if (i % 10 == 0)
            harness.Pump();
    }
    // A fixed time and not a wait for a count, since nobody can tell how many will get through.
    harness.PumpFor(300);
    std::vector<const ReceivedPacket*> got = Messages(harness, server);
    // The lower bound keeps the order check below from passing on an almost empty list; the upper
    // one shows that messages were really lost and not made good.
    EXPECT_GE(got.size(), 10u);
    EXPECT_LT(got.size(), kCount);
    // Strictly rising, so a repeat fails as well as a step back: 3, 7, 8 passes and 3, 3 does not.
    for (size_t i = 1; i < got.size(); i++)
        EXPECT_LT(SequenceOf(*got[i - 1]), SequenceOf(*got[i]));
}

TEST(NetPeerDelivery, PlainReliableAndBroadcastSendsReachTheirConnections)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& a = harness.Add();
    NetPeer& b = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(a, server));
    ASSERT_TRUE(harness.ConnectPair(b, server));
    NetBitStream plain = Message(7, 20);
    ASSERT_TRUE(server.Send(&plain, LOW_PRIORITY, RELIABLE, 0, PeerHarness::AddressOf(a), false));
    NetBitStream everyoneButA = Message(8, 20);
    // With the last argument true the address names the connection to leave out, so this one goes
    // to b alone.
    ASSERT_TRUE(server.Send(&everyoneButA, MEDIUM_PRIORITY, RELIABLE_ORDERED, 0, PeerHarness::AddressOf(a), true));
    ASSERT_TRUE(harness.WaitUntil([&] { return Messages(harness, a).size() == 1 && Messages(harness, b).size() == 1; }));
    // Time for a stray copy of message 8 to reach a, which the count of one below would then show.
    harness.PumpFor(100);
    EXPECT_EQ(SequenceOf(*Messages(harness, a)[0]), 7u);
    EXPECT_EQ(SequenceOf(*Messages(harness, b)[0]), 8u);
    EXPECT_EQ(Messages(harness, a).size(), 1u);

    // The three sends from here on are refused in the call itself: a channel number out of range,
    // an address without a connection, and a message without a byte in it.
    EXPECT_FALSE(server.Send(&plain, HIGH_PRIORITY, RELIABLE_ORDERED, 32, PeerHarness::AddressOf(a), false));
    EXPECT_FALSE(server.Send(&plain, HIGH_PRIORITY, RELIABLE_ORDERED, 0, SystemAddress("127.0.0.1", 1), false));
    NetBitStream empty;
    EXPECT_FALSE(server.Send(&empty, HIGH_PRIORITY, RELIABLE_ORDERED, 0, PeerHarness::AddressOf(a), false));
}

// Peers on one clock find no difference between their clocks: a stamp arrives as it was sent.
TEST(NetPeerDelivery, ATimeStampedMessageOfAPeerOnTheSameClockArrivesUnchanged)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(client, server));
    // 1B is 27, ID_TIMESTAMP; eight bytes of time follow and then the message proper, 7F 2A.
    std::vector<uint8_t> bytes = Hex("1B 00 00 00 00 00 00 00 00 7F 2A");
    // Read after the connection was made, because a stamp from before it began would be dropped,
    // as would one ahead of the clock.
    const uint64_t now = NetGetTime();
    // High byte first: i = 0 takes the top eight bits with a shift of 56, i = 7 the lowest with a
    // shift of 0.
    for (int i = 0; i < 8; i++)
        bytes[1 + i] = static_cast<uint8_t>(now >> (56 - 8 * i));
    ASSERT_TRUE(client.Send(bytes.data(), bytes.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, PeerHarness::AddressOf(server), false));
    ASSERT_TRUE(harness.WaitFor(server, ID_TIMESTAMP));
    EXPECT_EQ(harness.First(server, ID_TIMESTAMP)->bytes, bytes);
}

TEST(NetPeerDelivery, AnUnconnectedPingGetsAPongFromThePingedAddress)
{
    PeerHarness harness;
    NetPeer& pinged = harness.Add();
    NetPeer& pinger = harness.Add();
    ASSERT_TRUE(pinger.Ping("127.0.0.1", PeerHarness::PortOf(pinged)));
    ASSERT_TRUE(harness.WaitFor(pinger, ID_PONG));
    const ReceivedPacket* pong = harness.First(pinger, ID_PONG);
    EXPECT_EQ(pong->from, PeerHarness::AddressOf(pinged));
    // The identifier and eight bytes more.
    EXPECT_EQ(pong->bytes.size(), 9u);
    // The pinged peer answers by itself and does not tell its own receiving code.
    EXPECT_TRUE(harness.Received(pinged).empty());
    EXPECT_EQ(pinger.NumberOfConnections(), 0u);
}

TEST(NetPeerDelivery, TheOccasionalPingGetsPongsFromConnections)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(client, server));
    client.SetOccasionalPing(true);
    ASSERT_TRUE(harness.WaitFor(client, ID_PONG));
    EXPECT_EQ(harness.First(client, ID_PONG)->from, PeerHarness::AddressOf(server));
    // The setting belongs to the client alone, so the server sends no pings of its own and gets no
    // pongs.
    EXPECT_EQ(harness.Count(server, ID_PONG), 0);
}

TEST(NetPeerDelivery, PlugInsSeePacketsFirstAndMayKeepThem)
{
    struct Swallower : NetPlugin
    {
        int updates = 0;
        int seen = 0;
        NetPeer* attached = nullptr;
        void OnAttach(NetPeer* peer) override { attached = peer; }
        void OnDetach(NetPeer* peer) override { attached = nullptr; }
        void Update(NetPeer*) override { updates++; }
        PluginReceiveResult OnReceive(NetPeer*, Packet* packet) override
        {
            seen++;
            // Stopping takes the packet away before Receive can hand it out, and leaves the
            // freeing to the peer. The other packets go on their way.
            return packet->data[0] == ID_PONG ? RR_STOP_PROCESSING_AND_DEALLOCATE : RR_CONTINUE_PROCESSING;
        }
    } plugin;
    // Declared after the plug-in and so destroyed before it: the peers hold a pointer to the
    // plug-in, which has to outlive them.
    PeerHarness harness;
    NetPeer& pinged = harness.Add();
    NetPeer& pinger = harness.Add();
    pinger.AttachPlugin(&plugin);
    EXPECT_EQ(plugin.attached, &pinger);
    ASSERT_TRUE(pinger.Ping("127.0.0.1", PeerHarness::PortOf(pinged)));
    // The wait looks at the plug-in's own count, because the swallowed pong does not show up in
    // the harness.
    ASSERT_TRUE(harness.WaitUntil([&] { return plugin.seen == 1; }));
    EXPECT_GT(plugin.updates, 0);
    EXPECT_EQ(harness.Count(pinger, ID_PONG), 0);
    pinger.DetachPlugin(&plugin);
    EXPECT_EQ(plugin.attached, nullptr);
}
