// Remote procedure calls between peers: handlers, proxied calls and malformed calls refused.
#include <gtest/gtest.h>

#include <string>
#include "Tests/Kits/Network/PeerHarness.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// Runs calls from one in-process peer to another over loopback, or feeds call bytes straight to
// HandleRPCPacket, and checks what arrives. RecordCall is registered as the handler and copies its
// parameters into the global g_Call, which the fixture resets before each test. A harness entry
// with handleCalls set has its calls run while the harness pumps; otherwise the call comes out as
// an ID_RPC packet and the test runs it by hand. HandleRPCPacket answers null for a call it ran
// and a reason text for one it refused.
struct CallRecord
{
    int calls = 0;
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    SystemAddress sender;
    NetPeer* recipient = nullptr;
    uint64_t timestamp = 0;
    std::string name;
    bool hadReplyStream = false;
};
CallRecord g_Call;

// Writes to a global because a handler gets nothing but the parameters, with no slot for a test's
// own object. Copying lets the tests compare the values after the handler has returned.
void RecordCall(RPCParameters* parameters)
{
    g_Call.calls++;
    g_Call.bits = parameters->numberOfBitsOfData;
    // The bit count is rounded up to whole bytes: 35 bits give (35 + 7) / 8 = 5 bytes, and 0 bits
    // give an empty vector.
    g_Call.bytes.assign(parameters->input, parameters->input + (parameters->numberOfBitsOfData + 7) / 8);
    g_Call.sender = parameters->sender;
    g_Call.recipient = parameters->recipient;
    g_Call.timestamp = parameters->remoteTimestamp;
    g_Call.name = parameters->functionName;
    g_Call.hadReplyStream = parameters->replyToSender != nullptr;
}

class NetPeerRPC : public ::testing::Test
{
protected:
    // Without the reset, calls from an earlier test would still be counted and a wait for calls ==
    // 1 could end at once or never.
    void SetUp() override { g_Call = CallRecord(); }
};
}

TEST_F(NetPeerRPC, ACallReachesItsHandlerWithBitsSenderPeerTimeAndName)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    // Makes Pump use ReceiveHandlingRPC for this peer, so the handler runs inside WaitUntil on the
    // test's own thread and g_Call needs no lock.
    harness.Of(server).handleCalls = true;
    server.RegisterAsRemoteProcedureCall("__RPCTest", &RecordCall);
    ASSERT_TRUE(harness.ConnectPair(client, server));

    NetBitStream parameters;
    // Three bits first, so that the integer after them is not byte aligned and a handler given
    // shifted or rounded data would show it.
    parameters.WriteBits(0x5, 3);
    parameters.Write(uint32_t(0xDEADBEEF));
    const uint64_t time = NetGetTime();
    ASSERT_TRUE(client.RPC("__RPCTest", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, PeerHarness::AddressOf(server), false, &time));
    ASSERT_TRUE(harness.WaitUntil([] { return g_Call.calls == 1; }));
    EXPECT_EQ(g_Call.bits, 35u);
    // The bits 101 followed by DE AD BE EF, high byte first: 101 11011 is BB, 110 10101 is D5, and
    // the last three bits 111 are padded with five zeros to E0.
    EXPECT_EQ(g_Call.bytes, Hex("BB D5 B7 DD E0"));
    EXPECT_EQ(g_Call.sender, PeerHarness::AddressOf(client));
    EXPECT_EQ(g_Call.recipient, &server);
    EXPECT_EQ(g_Call.timestamp, time);
    EXPECT_EQ(g_Call.name, "__RPCTest");
    EXPECT_TRUE(g_Call.hadReplyStream);
    // A call that was handled is consumed and must not also come out as a packet.
    EXPECT_EQ(harness.Count(server, ID_RPC), 0);
}

TEST_F(NetPeerRPC, ThePlainReceiveHandsCallsOutAndHandleRPCPacketRunsThem)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    server.RegisterAsRemoteProcedureCall("Ping", &RecordCall);
    ASSERT_TRUE(harness.ConnectPair(client, server));
    NetBitStream none;
    ASSERT_TRUE(client.RPC("Ping", &none, HIGH_PRIORITY, RELIABLE_ORDERED, 0, PeerHarness::AddressOf(server), false, nullptr));
    ASSERT_TRUE(harness.WaitFor(server, ID_RPC));
    // Points into the harness's received vector. A later Pump may grow that vector and leave the
    // reference dangling, so nothing pumps while it is in use.
    const ReceivedPacket& call = *harness.First(server, ID_RPC);
    // [11][length 4 in 13 bits]"Ping"[no time][32-bit count 0]
    // 0000 1011 | 0000 0000 0010 0 | 0101 0000 ... "Ping" shifted by 5 bits, then 0 and 32 zero bits.
    EXPECT_EQ(call.bytes, Hex("0B 00 22 83 4B 73 38 00 00 00 00"));
    // Plain Receive must leave the handler alone; the count moves when HandleRPCPacket is given
    // the bytes.
    EXPECT_EQ(g_Call.calls, 0);
    EXPECT_EQ(server.HandleRPCPacket(call.bytes.data(), call.bytes.size(), call.from), nullptr);
    EXPECT_EQ(g_Call.calls, 1);
    EXPECT_EQ(g_Call.bits, 0u);
    // A call sent with a null time pointer carries a single zero bit in place of a time, and the
    // handler then sees 0.
    EXPECT_EQ(g_Call.timestamp, 0u);
}

TEST_F(NetPeerRPC, AProxiedCallIsTheHeaderTheFinalTargetAndTheCall)
{
    PeerHarness harness;
    NetPeer& proxy = harness.Add();
    NetPeer& server = harness.Add();
    ASSERT_TRUE(harness.ConnectPair(server, proxy));
    NetBitStream parameters;
    parameters.Write(uint8_t(0xA5));
    // Nothing listens at this address. It is just carried in the header, and the packet itself
    // goes to the connected proxy.
    SystemAddress target("10.0.0.2", 0x1234);
    ASSERT_TRUE(
        server.RPCThroughProxy("X", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, PeerHarness::AddressOf(proxy), nullptr, 134, target));
    ASSERT_TRUE(harness.WaitFor(proxy, 134));
    const ReceivedPacket& relayed = *harness.First(proxy, 134);
    // [134][F5 FF FF FD 12 34][0B][length 1]"X"[no time][count 8][A5]
    std::vector<uint8_t> expectedCall;
    {
        // Builds the call in a stream of its own. The header before it is 7 whole bytes, so the
        // call starts on a byte boundary and the two can be joined as bytes.
        NetBitStream call;
        call.Write(uint8_t(11));
        call.WriteCompressedString("X");
        call.Write(false);
        call.Write(uint32_t(8));
        call.Write(uint8_t(0xA5));
        expectedCall.assign(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed());
    }
    std::vector<uint8_t> expected = Hex("86 F5 FF FF FD 12 34");
    expected.insert(expected.end(), expectedCall.begin(), expectedCall.end());
    EXPECT_EQ(relayed.bytes, expected);

    proxy.RegisterAsRemoteProcedureCall("X", &RecordCall);
    // Skipping the 7 header bytes leaves an ordinary call. The address passed here is what the
    // handler gets as its sender.
    EXPECT_EQ(proxy.HandleRPCPacket(relayed.bytes.data() + 7, relayed.bytes.size() - 7, target), nullptr);
    EXPECT_EQ(g_Call.bytes, Hex("A5"));
    EXPECT_EQ(g_Call.sender, target);
}

TEST_F(NetPeerRPC, MalformedCallsAreRefusedWithOneReasonEach)
{
    // Never started: HandleRPCPacket works on the bytes it is given and needs no socket or
    // connection.
    NetPeer peer;
    peer.RegisterAsRemoteProcedureCall("Known", &RecordCall);
    // Writes a call whose claimed bit count is independent of the payload that follows, so the two
    // can disagree.
    auto build = [](const char* name, bool time, uint32_t claimedBits, size_t payloadBytes) {
        NetBitStream call;
        call.Write(uint8_t(11));
        call.WriteCompressedString(name);
        call.Write(time);
        if (time)
            call.Write(uint64_t(99));
        call.Write(claimedBits);
        for (size_t i = 0; i < payloadBytes; i++)
            call.Write(uint8_t(i));
        return std::vector<uint8_t>(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed());
    };
    std::vector<uint8_t> nameRunsPast = build("Known", false, 0, 0);
    // Four bytes are 32 bits. The identifier and length take 21, which leaves 11 for a name that
    // needs 40.
    nameRunsPast.resize(4);
    std::vector<uint8_t> cutShort = build("Known", true, 0, 0);
    // The whole call is 158 bits in 20 bytes. The 15 bytes kept hold 120 bits, and the time runs
    // from bit 62 to bit 126, so the cut falls inside it.
    cutShort.resize(cutShort.size() - 5);
    struct Case
    {
        // In the first row 158 bits come before the two payload bytes, 174 in all, sent as 22
        // bytes or 176 bits. The 2 padding bits count as carried, hence 18, and 19 is the smallest
        // claim that fails.
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"bit count beyond the payload", build("Known", true, 19, 2), "claims 19 bits of parameters but carries 18"},
        {"name past the end", nameRunsPast, "has a name that runs past its end"},
        {"cut short", cutShort, "is cut short"},
        {"unknown name", build("Unknown", false, 0, 0), "'Unknown' from 127.0.0.1:9 is not registered"},
        {"not a call", Hex("0C 00"), "is not a remote call"},
        {"empty", {}, "is not a remote call"},
    };
    for (const Case& c : cases)
    {
        const char* error = peer.HandleRPCPacket(c.bytes.data(), c.bytes.size(), SystemAddress("127.0.0.1", 9));
        // Must stop the test on null, since the next line builds a std::string from the pointer.
        ASSERT_NE(error, nullptr) << c.name;
        EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_EQ(g_Call.calls, 0);
    // The same call with an honest claim of 16 bits passes although 18 are there, so spare padding
    // bits are no error.
    EXPECT_EQ(peer.HandleRPCPacket(build("Known", true, 16, 2).data(), build("Known", true, 16, 2).size(), SystemAddress()), nullptr);
    EXPECT_EQ(g_Call.calls, 1);
    EXPECT_EQ(g_Call.timestamp, 99u);
}

TEST_F(NetPeerRPC, AMalformedCallOnTheWireIsDroppedWithOneErrorAndTheConnectionStays)
{
    PeerHarness harness;
    NetPeer& server = harness.Add();
    NetPeer& client = harness.Add();
    harness.Of(server).handleCalls = true;
    server.RegisterAsRemoteProcedureCall("Known", &RecordCall);
    ASSERT_TRUE(harness.ConnectPair(client, server));

    // Written by hand and sent with plain Send, since RPC would fill in the true bit count. It
    // claims 1000 bits and carries one byte.
    NetBitStream bad;
    bad.Write(uint8_t(11));
    bad.WriteCompressedString("Known");
    bad.Write(false);
    bad.Write(uint32_t(1000));
    bad.Write(uint8_t(1));
    {
        // Has to be in place before the send and stay until the server has pumped the packet, as
        // the report is made while receiving.
        ExpectReport expected("claims 1000 bits of parameters", 1);
        ASSERT_TRUE(client.Send(&bad, HIGH_PRIORITY, RELIABLE_ORDERED, 0, PeerHarness::AddressOf(server), false));
        ASSERT_TRUE(harness.WaitUntil([&] { return expected.Count() == 1; }));
    }
    NetBitStream none;
    // A good call on the same connection and channel shows that the refused one neither closed the
    // connection nor blocked the ordered packets behind it.
    ASSERT_TRUE(client.RPC("Known", &none, HIGH_PRIORITY, RELIABLE_ORDERED, 0, PeerHarness::AddressOf(server), false, nullptr));
    ASSERT_TRUE(harness.WaitUntil([] { return g_Call.calls == 1; }));
    EXPECT_EQ(server.NumberOfConnections(), 1u);
}
