#pragma once
// Writes script remote calls the way a sending peer lays them out (scripts send none in this
// system): the view ID in compact form, 3 mode bits, for target 3 the relay bit and the chosen
// player, then the arguments in the encoding of each declared parameter type. Also reads back
// the kit's ID_RPC messages a test peer receives.
#include <cstdint>
#include <string>
#include <vector>
#include "Kits/Network/NetBitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkViewID.h"

class RPCTestWriter
{
public:
    RPCTestWriter(const NetworkViewID& id, int mode)
    {
        id.Write(stream);
        stream.WriteBits((uint64_t)mode, 3);
    }
    // Target 3: whether the server still has to relay, and to whom.
    RPCTestWriter& Relay(bool relay, int32_t player = 0)
    {
        stream.Write(relay);
        if (relay)
            stream.Write(player);
        return *this;
    }
    RPCTestWriter& Bool(bool value) { return stream.Write(value), *this; }
    RPCTestWriter& Int(int32_t value) { return stream.Write(value), *this; }
    RPCTestWriter& Float(float value) { return stream.Write(value), *this; }
    RPCTestWriter& String(const std::string& text) { return stream.WriteCompressedString(text), *this; }
    RPCTestWriter& Player(int32_t id) { return Int(id); }
    RPCTestWriter& ViewID(const NetworkViewID& id) { return id.Write(stream), *this; }
    RPCTestWriter& Vector(const Vector3f& v) { return Float(v.x).Float(v.y).Float(v.z); }
    RPCTestWriter& Rotation(const Quaternionf& q) { return Float(q.x).Float(q.y).Float(q.z).Float(q.w); }
    RPCTestWriter& Bytes(const std::vector<uint8_t>& bytes)
    {
        stream.Write((int32_t)bytes.size());
        stream.WriteBytes(bytes.data(), bytes.size());
        return *this;
    }
    RPCTestWriter& Bits(uint64_t value, int count) { return stream.WriteBits(value, count), *this; }

    NetBitStream stream;
};

inline NetworkViewID AllocatedViewID(uint32_t number)
{
    NetworkViewID id;
    id.SetAllocatedID(number);
    return id;
}

// One ID_RPC message as the kit writes it: [11][name][time bit][time][bit count][bits].
struct ReceivedCall
{
    bool valid = false;
    std::string name;
    bool hasTime = false;
    uint64_t time = 0;
    uint32_t bits = 0;
    NetBitStream parameters;
};

inline ReceivedCall ParseCall(const std::vector<uint8_t>& bytes)
{
    ReceivedCall call;
    NetBitStream stream(bytes.data(), bytes.size(), false);
    uint8_t identifier = 0;
    if (!stream.Read(identifier) || identifier != 11 || !stream.ReadCompressedString(call.name) || !stream.Read(call.hasTime) ||
        (call.hasTime && !stream.Read(call.time)) || !stream.Read(call.bits) || call.bits > stream.GetNumberOfUnreadBits())
        return call;
    call.parameters.WriteBitsFrom(stream.GetData(), stream.GetReadOffset(), call.bits);
    call.valid = true;
    return call;
}

// The parameter bits as hexadecimal, the last byte padded with zero bits.
inline std::string ParameterHex(const ReceivedCall& call)
{
    std::string text;
    const uint8_t* data = call.parameters.GetData();
    for (size_t i = 0; i < call.parameters.GetNumberOfBytesUsed(); ++i)
    {
        static const char* digits = "0123456789abcdef";
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}
