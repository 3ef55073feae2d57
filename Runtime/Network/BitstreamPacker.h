#pragma once
// Typed fields over a bit stream, in the same order on both sides. Plain mode carries every
// field in full. Delta mode (a new-state buffer given) compares each field with the previous
// state: a changed field travels behind a 1 flag, an unchanged one as a 0 flag, and every
// field's resulting value goes into the new state. The state is host-order bytes: 1 for a bool
// or byte, 4 for an int or float, 12 for a view ID, a 32-bit length and the bytes for a block;
// what lies beyond the previous state reads as zero.
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkViewID.h"

class NetBitStream;

class BitstreamPacker
{
public:
    BitstreamPacker(NetBitStream& stream, bool reading);
    BitstreamPacker(NetBitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous, size_t previousLength, bool reading);

    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value, float threshold);
    void Serialize(Vector3f& value, float threshold);
    void Serialize(Quaternionf& value, float threshold);
    void Serialize(NetworkViewID& value);
    // A block of the given length; its length travels elsewhere (the caller's own field).
    void Serialize(uint8_t* data, size_t length);

    bool IsReading() const { return m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }
    // False when a view ID fitted no compact form and was not written.
    bool WroteAllViewIDs() const { return m_ViewIDsOk; }

private:
    bool IsDelta() const { return m_NewState != nullptr; }
    void ReadPrevious(void* value, size_t size);
    void Append(const void* value, size_t size);
    int ReadFlag();
    template<class T> void SerializeExact(T& value);
    void WritePlain(const NetworkViewID& value);

    NetBitStream& m_Stream;
    bool m_Reading;
    std::vector<uint8_t>* m_NewState = nullptr;
    const uint8_t* m_Previous = nullptr;
    size_t m_PreviousLength = 0;
    size_t m_PreviousPosition = 0;
    bool m_Changed = false;
    bool m_Ok = true;
    bool m_ViewIDsOk = true;
};
