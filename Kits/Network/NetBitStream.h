#pragma once
// A stream of bits, written and read most significant bit first with no alignment between
// values. Multi-byte numbers travel in network byte order; a bool is one bit. A read that needs
// more bits than are left fails, leaves the variable as it was and does not move the read
// position. A stream made over outside bytes without copying reads them in place; its first
// write copies them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Kits/Network/NetTypes.h"

class NetBitStream
{
public:
    // Longest text the string codec carries, in bytes.
    static constexpr size_t kMaxStringLength = 4096;

    NetBitStream() = default;
    // Over byteCount bytes (all their bits); copied when copy is set, else read in place, so the
    // bytes must outlive the stream.
    NetBitStream(const uint8_t* data, size_t byteCount, bool copy);
    NetBitStream(const NetBitStream& other);
    NetBitStream& operator=(const NetBitStream& other);

    // Empties the stream: nothing written, nothing read.
    void Reset();
    void ResetReadPointer() { m_ReadBits = 0; }
    void ResetWritePointer() { m_WriteBits = 0; }

    const uint8_t* GetData() const { return m_Data; }
    size_t GetNumberOfBitsUsed() const { return m_WriteBits; }
    size_t GetNumberOfBytesUsed() const { return (m_WriteBits + 7) / 8; }
    size_t GetReadOffset() const { return m_ReadBits; }
    // Clamped to the bits written.
    void SetReadOffset(size_t bits) { m_ReadBits = bits < m_WriteBits ? bits : m_WriteBits; }
    size_t GetNumberOfUnreadBits() const { return m_WriteBits - m_ReadBits; }
    // Skips bits; false (and no move) when fewer are left.
    bool IgnoreBits(size_t bits);

    // The low bitCount bits of value (0..64), most significant first.
    void WriteBits(uint64_t value, int bitCount);
    bool ReadBits(uint64_t& value, int bitCount);
    // bitCount bits of data starting at bit bitOffset (most significant bit of byte 0 is bit 0).
    void WriteBitsFrom(const uint8_t* data, size_t bitOffset, size_t bitCount);
    // The unread bits of another stream; its read position does not move.
    void WriteUnreadBitsOf(const NetBitStream& other) { WriteBitsFrom(other.m_Data, other.m_ReadBits, other.GetNumberOfUnreadBits()); }
    void WriteBytes(const void* data, size_t byteCount) { WriteBitsFrom(static_cast<const uint8_t*>(data), 0, byteCount * 8); }
    bool ReadBytes(void* data, size_t byteCount);

    void Write(bool value) { WriteBits(value ? 1 : 0, 1); }
    void Write(uint8_t value) { WriteBits(value, 8); }
    void Write(int8_t value) { WriteBits(static_cast<uint8_t>(value), 8); }
    void Write(uint16_t value) { WriteBits(value, 16); }
    void Write(int16_t value) { WriteBits(static_cast<uint16_t>(value), 16); }
    void Write(uint32_t value) { WriteBits(value, 32); }
    void Write(int32_t value) { WriteBits(static_cast<uint32_t>(value), 32); }
    void Write(uint64_t value) { WriteBits(value, 64); }
    void Write(int64_t value) { WriteBits(static_cast<uint64_t>(value), 64); }
    void Write(float value);
    void Write(double value);
    // The complement of the binary address as it lies in memory, then the port big-endian.
    void Write(const SystemAddress& address);
    void Write(const RakNetGUID& guid) { Write(guid.g); }

    bool Read(bool& value);
    bool Read(uint8_t& value) { return ReadInto(value, 8); }
    bool Read(int8_t& value) { return ReadInto(value, 8); }
    bool Read(uint16_t& value) { return ReadInto(value, 16); }
    bool Read(int16_t& value) { return ReadInto(value, 16); }
    bool Read(uint32_t& value) { return ReadInto(value, 32); }
    bool Read(int32_t& value) { return ReadInto(value, 32); }
    bool Read(uint64_t& value) { return ReadInto(value, 64); }
    bool Read(int64_t& value) { return ReadInto(value, 64); }
    bool Read(float& value);
    bool Read(double& value);
    // The connection index of the result is 0xFFFF.
    bool Read(SystemAddress& address);
    bool Read(RakNetGUID& guid) { return Read(guid.g); }

    // The string codec: a 13-bit length (0..4096) and that many bytes. False when the text is
    // longer than kMaxStringLength (nothing is written).
    bool WriteCompressedString(const std::string& text);
    // False, with the text and the read position unchanged, when the length is over the limit
    // or the bytes are not all there.
    bool ReadCompressedString(std::string& text);

private:
    template<class T> bool ReadInto(T& value, int bitCount)
    {
        uint64_t bits;
        if (!ReadBits(bits, bitCount))
            return false;
        value = static_cast<T>(bits);
        return true;
    }
    void MakeOwned(size_t extraBits);
    int BitAt(size_t bit) const { return (m_Data[bit >> 3] >> (7 - (bit & 7))) & 1; }

    std::vector<uint8_t> m_Owned;
    const uint8_t* m_Data = nullptr;
    size_t m_WriteBits = 0;
    size_t m_ReadBits = 0;
};
