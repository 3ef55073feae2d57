// Remote procedure calls travel as one ID_RPC message: [11][name in the string codec]
// [1 bit: time stamp follows][64-bit time][32-bit bit count][the parameter bits], bit after bit.
// The handler gets the parameter bits copied to the start of a buffer of their own, so it can
// read them as a fresh stream; every field is checked against what is left before it is read.
#include "Kits/Network/NetPeerLocal.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Writes one call after whatever the stream already holds, so RPCThroughProxy can put its own
// fields in front. The order of writes must mirror the order of reads in HandleRPCPacket. On false
// the stream may be left half written, so both callers drop it unsent.
bool WriteCall(NetBitStream& out, const char* name, const NetBitStream* parameters, const uint64_t* timestamp)
{
    if (name == nullptr || name[0] == 0)
        return false;
    out.Write(static_cast<uint8_t>(ID_RPC));
    if (!out.WriteCompressedString(name))
        return false;
    out.Write(timestamp != nullptr);
    if (timestamp != nullptr)
        out.Write(*timestamp);
    // Null parameters become a count of 0 and nothing after it. The count is in bits, so a 13-bit
    // stream arrives as 13 bits and is not rounded up to 16.
    uint32_t bits = parameters != nullptr ? static_cast<uint32_t>(parameters->GetNumberOfBitsUsed()) : 0;
    out.Write(bits);
    if (bits > 0)
        out.WriteBitsFrom(parameters->GetData(), 0, bits);
    return true;
}
}

void NetPeer::RegisterAsRemoteProcedureCall(const char* name, RPCFunction function)
{
    // Null functions are kept out of the table because HandleRPCPacket calls what it finds without
    // a check. Registering a name again replaces its handler.
    if (name != nullptr && name[0] != 0 && function != nullptr)
        m_Impl->procedures[name] = function;
}

void NetPeer::UnregisterAsRemoteProcedureCall(const char* name)
{
    if (name != nullptr)
        m_Impl->procedures.erase(name);
}

bool NetPeer::RPC(const char* name, const NetBitStream* parameters, PacketPriority priority, PacketReliability reliability,
                  char orderingChannel, const SystemAddress& address, bool broadcast, const uint64_t* timestamp)
{
    NetBitStream call;
    if (!WriteCall(call, name, parameters, timestamp))
        return false;
    return Send(&call, priority, reliability, orderingChannel, address, broadcast);
}

bool NetPeer::RPCThroughProxy(const char* name, const NetBitStream* parameters, PacketPriority priority, PacketReliability reliability,
                              char orderingChannel, const SystemAddress& proxy, const uint64_t* timestamp, uint8_t proxyHeader,
                              const SystemAddress& finalTarget)
{
    // The proxy's header and the final target precede the call, so the ID_RPC byte is not the
    // first one here. The message goes to the proxy alone, with broadcast off.
    NetBitStream call;
    call.Write(proxyHeader);
    call.Write(finalTarget);
    if (!WriteCall(call, name, parameters, timestamp))
        return false;
    return Send(&call, priority, reliability, orderingChannel, proxy, false);
}

// Returns null once the handler has run, otherwise the reason the call was refused. That text
// lives in m_Impl->rpcError, so the pointer holds only until the next failure overwrites it.
const char* NetPeer::HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender)
{
    std::string& error = m_Impl->rpcError;
    const std::string from = sender.ToString();
    // Null data is treated as an empty message, which then fails at the identifier read.
    NetBitStream call(data, data != nullptr ? length : 0, false);
    uint8_t identifier = 0;
    if (!call.Read(identifier) || identifier != ID_RPC)
        return (error = "Network: a message from " + from + " handed to the remote-call handler is not a remote call").c_str();
    std::string name;
    if (!call.ReadCompressedString(name) || name.empty())
        return (error = "Network: a remote call from " + from + " has a name that runs past its end").c_str();
    bool hasTime = false;
    uint64_t timestamp = 0;
    uint32_t bits = 0;
    if (!call.Read(hasTime) || (hasTime && !call.Read(timestamp)) || !call.Read(bits))
        return (error = "Network: the remote call '" + name + "' from " + from + " is cut short").c_str();
    // The count comes from the sender, so it is compared with the bits really left before the copy
    // below relies on it. A claim of 4000 bits with 16 left is refused.
    if (bits > call.GetNumberOfUnreadBits())
        return (error = "Network: the remote call '" + name + "' from " + from + " claims " + std::to_string(bits) +
                        " bits of parameters but carries " + std::to_string(call.GetNumberOfUnreadBits()))
            .c_str();
    auto found = m_Impl->procedures.find(name);
    if (found == m_Impl->procedures.end())
        return (error = "Network: the remote call '" + name + "' from " + from + " is not registered").c_str();

    NetBitStream parameters;
    // The parameters may begin in the middle of a byte, since single bits come before them.
    // Copying from the read offset moves them to bit 0 of a new stream.
    parameters.WriteBitsFrom(call.GetData(), call.GetReadOffset(), bits);
    // The reply stream is shared by all calls to this peer, so it is emptied to keep an earlier
    // handler's reply out of this one.
    m_Impl->replyStream.Reset();
    RPCParameters arguments;
    arguments.input = parameters.GetData();
    arguments.numberOfBitsOfData = bits;
    arguments.sender = sender;
    arguments.recipient = this;
    // Stays 0 when the call carried no time stamp.
    arguments.remoteTimestamp = timestamp;
    arguments.functionName = name.c_str();
    arguments.replyToSender = &m_Impl->replyStream;
    found->second(&arguments);
    return nullptr;
}
