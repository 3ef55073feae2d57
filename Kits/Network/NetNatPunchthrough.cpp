// The punch-through and NAT type detection clients. A punch-through attempt is one unconnected
// ping after another to the address the facilitator names: a translator on the way opens a
// mapping for our outgoing datagrams, and the first pong through it proves the path. Pongs of
// an address under attempt are used up here; every other packet passes on untouched.
#include "Kits/Network/NetNatPunchthrough.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// [65][address 6][GUID 8][1 bit]
constexpr size_t kConnectToBits = 8 + 48 + 64 + 1;
}

// Asks the facilitator for a path to the target and remembers it, so that CheckResult later lets
// that facilitator's refusals through. True only means that the request was queued; the outcome
// arrives later as a packet.
bool NatPunchthroughClient::OpenNAT(RakNetGUID target, const SystemAddress& facilitator)
{
    // IsConnected is asked without its optional flags, so a facilitator that is still connecting
    // or already closing counts as not connected.
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    NetBitStream request;
    request.Write((uint8_t)ID_NAT_PUNCHTHROUGH_REQUEST);
    request.Write(target);
    if (!m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false))
        return false;
    // Each facilitator is listed once however many targets are asked for. Entries stay until the
    // plug-in is detached, because an answer may refuse any of those requests.
    for (const SystemAddress& known : m_Facilitators)
        if (known == facilitator)
            return true;
    m_Facilitators.push_back(facilitator);
    return true;
}

void NatPunchthroughClient::OnDetach(NetPeer*)
{
    m_Peer = nullptr;
    m_Attempts.clear();
    m_Facilitators.clear();
    m_Results.clear();
}

// Runs at every Receive of the peer and paces all attempts. A new attempt has nextPing 0, so its
// first ping goes out at the next turn. With 12 pings 150 ms apart, the last leaves at about 1650
// ms and failure follows at about 1800 ms, which gives the last ping a full interval to be
// answered.
void NatPunchthroughClient::Update(NetPeer* peer)
{
    uint64_t now = NetGetTime();
    for (size_t i = 0; i < m_Attempts.size();)
    {
        Attempt& attempt = m_Attempts[i];
        if (now < attempt.nextPing)
        {
            ++i;
            continue;
        }
        if (attempt.pingsLeft == 0)
        {
            // Finish erases entry i, so the following attempt moves into that index and i must not
            // advance.
            Finish(i, false);
            continue;
        }
        --attempt.pingsLeft;
        attempt.nextPing = now + kPingIntervalMs;
        peer->Ping(attempt.address.ToString(false).c_str(), attempt.address.port);
        ++i;
    }
}

PluginReceiveResult NatPunchthroughClient::OnReceive(NetPeer*, Packet* packet)
{
    if (packet->length == 0)
        return RR_CONTINUE_PROCESSING;
    if (packet->data[0] == ID_NAT_CONNECT_TO)
        return OnConnectTo(*packet);
    // These identifiers reach this point both from the network and from Finish, which pushes its
    // own results into the peer's queue; CheckResult tells the two apart.
    if (packet->data[0] == ID_NAT_TARGET_NOT_CONNECTED_RESULT || packet->data[0] == ID_NAT_CONNECTION_TO_TARGET_LOST_RESULT ||
        packet->data[0] == ID_NAT_PUNCHTHROUGH_FAILED_RESULT || packet->data[0] == ID_NAT_PUNCHTHROUGH_SUCCEEDED_RESULT)
        return CheckResult(*packet);
    if (packet->data[0] == ID_PONG)
        for (size_t i = 0; i < m_Attempts.size(); ++i)
            if (m_Attempts[i].address == packet->systemAddress)
            {
                Finish(i, true);
                return RR_STOP_PROCESSING_AND_DEALLOCATE;
            }
    return RR_CONTINUE_PROCESSING;
}

// Only a system this peer is connected to may name a target: an instruction that arrived any
// other way, or that does not hold its fields, is dropped with an error.
PluginReceiveResult NatPunchthroughClient::OnConnectTo(Packet& packet)
{
    NetBitStream stream(packet.data, packet.length, false);
    Attempt attempt;
    stream.IgnoreBits(8);
    // The fields take 121 bits, so 15 bytes (120 bits) are too few and 16 are the least accepted.
    if ((size_t)packet.length * 8 < kConnectToBits || !stream.Read(attempt.address) || !stream.Read(attempt.guid) ||
        !stream.Read(attempt.initiator) || !m_Peer->IsConnected(packet.systemAddress))
    {
        ErrorString(Format("Dropped a malformed punch-through instruction from %s", packet.systemAddress.ToString().c_str()));
        return RR_STOP_PROCESSING_AND_DEALLOCATE;
    }
    for (size_t i = 0; i < m_Attempts.size(); ++i)
        if (m_Attempts[i].address == attempt.address)
        {
            // A repeated instruction for the same address replaces the attempt, which starts over
            // with all its pings and the new GUID and initiator flag.
            m_Attempts[i] = attempt;
            return RR_STOP_PROCESSING_AND_DEALLOCATE;
        }
    m_Attempts.push_back(attempt);
    return RR_STOP_PROCESSING_AND_DEALLOCATE;
}

PluginReceiveResult NatPunchthroughClient::CheckResult(const Packet& packet)
{
    uint8_t identifier = packet.data[0];
    // Only a facilitator sends these two, so the sender must be one that OpenNAT has asked.
    if (identifier == ID_NAT_TARGET_NOT_CONNECTED_RESULT || identifier == ID_NAT_CONNECTION_TO_TARGET_LOST_RESULT)
    {
        for (const SystemAddress& facilitator : m_Facilitators)
            if (facilitator == packet.systemAddress)
                return RR_CONTINUE_PROCESSING;
    }
    else
        for (size_t i = 0; i < m_Results.size(); ++i)
            if (m_Results[i].address == packet.systemAddress && m_Results[i].identifier == identifier)
            {
                // Success and failure are made by this peer alone, in Finish, which leaves one
                // record for each. Using the record up here means that it admits exactly one
                // packet.
                m_Results.erase(m_Results.begin() + (long)i);
                return RR_CONTINUE_PROCESSING;
            }
    ErrorString(
        Format("Dropped NAT message %d from %s, which this peer did not ask for", identifier, packet.systemAddress.ToString().c_str()));
    return RR_STOP_PROCESSING_AND_DEALLOCATE;
}

void NatPunchthroughClient::Finish(size_t index, bool succeeded)
{
    // A copy is needed because the erase below destroys the entry, while its address, GUID and
    // flag are still used.
    Attempt attempt = m_Attempts[index];
    m_Attempts.erase(m_Attempts.begin() + (long)index);
    NetBitStream result;
    if (succeeded)
    {
        result.Write((uint8_t)ID_NAT_PUNCHTHROUGH_SUCCEEDED_RESULT);
        // Success carries the flag as a whole byte, failure as a single bit; readers of the two
        // messages depend on this difference.
        result.Write((uint8_t)(attempt.initiator ? 1 : 0));
    }
    else
    {
        result.Write((uint8_t)ID_NAT_PUNCHTHROUGH_FAILED_RESULT);
        result.Write(attempt.initiator);
    }
    // The record must exist before the packet comes back through OnReceive, or CheckResult would
    // drop this peer's own result.
    m_Results.push_back({attempt.address, result.GetData()[0]});
    m_Peer->PushBackPacket(attempt.address, attempt.guid, result.GetData(), result.GetNumberOfBytesUsed());
}

bool NatTypeDetectionClient::SendRequest(const SystemAddress& testServer)
{
    if (m_Peer == nullptr)
        return false;
    uint8_t request = ID_NAT_TYPE_DETECTION_REQUEST;
    return m_Peer->Send(&request, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, testServer, false);
}
