#pragma once
// The kit's NAT identifiers: requests and the facilitator's instruction are ours; the results
// are what the engine reads.
#include <cstdint>
#include <vector>
#include "Kits/Network/NetPeer.h"

enum NetNatMessageID : uint8_t
{
    // client to facilitator: [64][target GUID]
    ID_NAT_PUNCHTHROUGH_REQUEST = 64,
    // facilitator to both ends: [65][other end's address][other end's GUID][1 bit: you initiated]
    ID_NAT_CONNECT_TO = 65,
    // [69][target GUID]: the facilitator has no connection with that identity
    ID_NAT_TARGET_NOT_CONNECTED_RESULT = 69,
    // [71][target GUID]: the facilitator lost the target while arranging the attempt
    ID_NAT_CONNECTION_TO_TARGET_LOST_RESULT = 71,
    // [73][1 bit: this end initiated], from the other end with its GUID: no answer came through
    ID_NAT_PUNCHTHROUGH_FAILED_RESULT = 73,
    // [74][1 byte: not 0 when this end initiated], from the other end: the path is open
    ID_NAT_PUNCHTHROUGH_SUCCEEDED_RESULT = 74,
    // tester client to test server: [107]
    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    // test server to tester client: [108][NAT type code]
    ID_NAT_TYPE_DETECTION_RESULT = 108
};

// The punch-through client: asks a facilitator both this peer and a target are connected to for
// a path, then sends unconnected pings to the address the facilitator names until one is
// answered (the path is open: 74) or the attempts run out (73). Each end of an attempt does
// the same, so both learn the outcome. Results arrive as packets of the peer it is attached to.
// Main thread, like the peer.
class NatPunchthroughClient : public NetPlugin
{
public:
    static constexpr int kPingAttempts = 12;
    static constexpr uint32_t kPingIntervalMs = 150;

    // Sends the request to the facilitator; false when not attached or the peer is not
    // connected to it.
    bool OpenNAT(RakNetGUID target, const SystemAddress& facilitator);
    bool IsAttached() const { return m_Peer != nullptr; }

    void OnAttach(NetPeer* peer) override { m_Peer = peer; }
    void OnDetach(NetPeer* peer) override;
    void Update(NetPeer* peer) override;
    PluginReceiveResult OnReceive(NetPeer* peer, Packet* packet) override;

private:
    struct Attempt
    {
        SystemAddress address;
        RakNetGUID guid;
        bool initiator = false;
        int pingsLeft = kPingAttempts;
        uint64_t nextPing = 0;
    };
    PluginReceiveResult OnConnectTo(Packet& packet);
    PluginReceiveResult CheckResult(const Packet& packet);
    void Finish(size_t index, bool succeeded);

    struct Result
    {
        SystemAddress address;
        uint8_t identifier;
    };
    NetPeer* m_Peer = nullptr;
    std::vector<Attempt> m_Attempts;
    std::vector<SystemAddress> m_Facilitators;
    std::vector<Result> m_Results;
};

// The NAT type detection client: asks a test server this peer is connected to what kind of
// translation lies between them; the answer arrives as ID_NAT_TYPE_DETECTION_RESULT.
class NatTypeDetectionClient : public NetPlugin
{
public:
    // False when not attached or nothing could be queued to the server.
    bool SendRequest(const SystemAddress& testServer);

    void OnAttach(NetPeer* peer) override { m_Peer = peer; }
    void OnDetach(NetPeer* peer) override { m_Peer = nullptr; }

private:
    NetPeer* m_Peer = nullptr;
};
