// Bit streams write into a byte vector they own; a stream made over outside bytes points at
// them until its first write, so a handler can read a packet without copying it. Bits go most
// significant first, so a byte-aligned run of whole bytes is plain memory.
#include "Kits/Network/NetBitStream.h"

#include <cstring>

namespace
{
// Thirteen bits hold 0..8191, the narrowest width that fits a length of 4096. The writer and the
// reader share it, so changing it changes the format on both sides.
constexpr int kStringLengthBits = 13;
}

// All the given bytes count as written: reading can start at once, and a later write appends
// behind them.
NetBitStream::NetBitStream(const uint8_t* data, size_t byteCount, bool copy)
{
    m_WriteBits = byteCount * 8;
    if (copy)
    {
        m_Owned.assign(data, data + byteCount);
        m_Data = m_Owned.data();
    }
    else
        m_Data = data;
}

NetBitStream::NetBitStream(const NetBitStream& other) { *this = other; }

// The copy owns its bytes even when the other stream only points at outside ones, so it does not
// depend on their lifetime. Both positions come along.
NetBitStream& NetBitStream::operator=(const NetBitStream& other)
{
    // Without this, assign would be handed a range of the very vector it is filling.
    if (this == &other)
        return *this;
    size_t bytes = other.GetNumberOfBytesUsed();
    m_Owned.assign(other.m_Data, other.m_Data + bytes);
    m_Data = m_Owned.data();
    m_WriteBits = other.m_WriteBits;
    m_ReadBits = other.m_ReadBits;
    return *this;
}

void NetBitStream::Reset()
{
    m_Owned.clear();
    m_Data = m_Owned.data();
    m_WriteBits = 0;
    m_ReadBits = 0;
}

// Both writing routines call this before they touch m_Owned. The vector's size is only room;
// m_WriteBits alone says how much of it is content.
void NetBitStream::MakeOwned(size_t extraBits)
{
    size_t neededBytes = (m_WriteBits + extraBits + 7) / 8;
    if (m_Data != m_Owned.data())
        m_Owned.assign(m_Data, m_Data + GetNumberOfBytesUsed());
    // Room at least doubles, so writing bit by bit does not resize at each new byte: with 8 bytes
    // held, a need of 9 gives 16 and a need of 100 gives 100.
    if (m_Owned.size() < neededBytes)
        m_Owned.resize(neededBytes < 2 * m_Owned.size() ? 2 * m_Owned.size() : neededBytes, 0);
    // The resize may have moved the storage, so the read pointer is set again.
    m_Data = m_Owned.data();
}

bool NetBitStream::IgnoreBits(size_t bits)
{
    if (bits > GetNumberOfUnreadBits())
        return false;
    m_ReadBits += bits;
    return true;
}

void NetBitStream::WriteBits(uint64_t value, int bitCount)
{
    if (bitCount <= 0)
        return;
    MakeOwned(bitCount);
    for (int i = bitCount - 1; i >= 0; i--)
    {
        size_t bit = m_WriteBits++;
        uint8_t mask = static_cast<uint8_t>(0x80 >> (bit & 7));
        // Zero bits are written as well, because after ResetWritePointer the bytes still hold the
        // old content.
        if ((value >> i) & 1)
            m_Owned[bit >> 3] |= mask;
        else
            m_Owned[bit >> 3] &= static_cast<uint8_t>(~mask);
    }
}

bool NetBitStream::ReadBits(uint64_t& value, int bitCount)
{
    if (bitCount < 0 || bitCount > 64 || static_cast<size_t>(bitCount) > GetNumberOfUnreadBits())
        return false;
    uint64_t result = 0;
    // Each bit pushes the earlier ones up: 1, 0, 1 gives 1, 2, 5.
    for (int i = 0; i < bitCount; i++)
        result = (result << 1) | static_cast<uint64_t>(BitAt(m_ReadBits++));
    value = result;
    return true;
}

void NetBitStream::WriteBitsFrom(const uint8_t* data, size_t bitOffset, size_t bitCount)
{
    if (bitCount == 0)
        return;
    MakeOwned(bitCount);
    // With both sides on a byte boundary the whole bytes are copied at once and the loop below
    // takes the rest: of 20 bits, 16 are copied and 4 follow singly.
    if ((m_WriteBits & 7) == 0 && (bitOffset & 7) == 0)
    {
        size_t whole = bitCount / 8;
        memcpy(&m_Owned[m_WriteBits / 8], data + bitOffset / 8, whole);
        m_WriteBits += whole * 8;
        bitOffset += whole * 8;
        bitCount -= whole * 8;
    }
    for (size_t i = 0; i < bitCount; i++)
    {
        size_t from = bitOffset + i;
        WriteBits((data[from >> 3] >> (7 - (from & 7))) & 1, 1);
    }
}

bool NetBitStream::ReadBytes(void* data, size_t byteCount)
{
    // Checked for the whole run, so the ReadBits calls below cannot fail halfway.
    if (byteCount * 8 > GetNumberOfUnreadBits())
        return false;
    uint8_t* out = static_cast<uint8_t*>(data);
    if ((m_ReadBits & 7) == 0)
    {
        memcpy(out, m_Data + m_ReadBits / 8, byteCount);
        m_ReadBits += byteCount * 8;
        return true;
    }
    for (size_t i = 0; i < byteCount; i++)
    {
        uint64_t byte;
        ReadBits(byte, 8);
        out[i] = static_cast<uint8_t>(byte);
    }
    return true;
}

void NetBitStream::Write(float value)
{
    // The bit pattern travels as an integer, which gives it the integers' byte order.
    uint32_t bits;
    memcpy(&bits, &value, 4);
    Write(bits);
}

void NetBitStream::Write(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, 8);
    Write(bits);
}

bool NetBitStream::Read(bool& value)
{
    uint64_t bit;
    if (!ReadBits(bit, 1))
        return false;
    value = bit != 0;
    return true;
}

bool NetBitStream::Read(float& value)
{
    uint32_t bits;
    if (!Read(bits))
        return false;
    memcpy(&value, &bits, 4);
    return true;
}

bool NetBitStream::Read(double& value)
{
    uint64_t bits;
    if (!Read(bits))
        return false;
    memcpy(&value, &bits, 8);
    return true;
}

void NetBitStream::Write(const SystemAddress& address)
{
    uint32_t inverted = ~address.binaryAddress;
    WriteBytes(&inverted, 4);
    Write(address.port);
}

bool NetBitStream::Read(SystemAddress& address)
{
    // 32 address bits and 16 port bits, checked together so that neither read below can fail and
    // the address is never half filled.
    if (GetNumberOfUnreadBits() < 48)
        return false;
    uint32_t inverted = 0;
    ReadBytes(&inverted, 4);
    uint16_t port = 0;
    Read(port);
    address.binaryAddress = ~inverted;
    address.port = port;
    address.systemIndex = 0xFFFF;
    return true;
}

bool NetBitStream::WriteCompressedString(const std::string& text)
{
    if (text.size() > kMaxStringLength)
        return false;
    WriteBits(text.size(), kStringLengthBits);
    WriteBytes(text.data(), text.size());
    return true;
}

bool NetBitStream::ReadCompressedString(std::string& text)
{
    // Kept so that a refused length can be unread.
    size_t start = m_ReadBits;
    uint64_t length;
    if (!ReadBits(length, kStringLengthBits))
        return false;
    if (length > kMaxStringLength || length * 8 > GetNumberOfUnreadBits())
    {
        m_ReadBits = start;
        return false;
    }
    std::string result(static_cast<size_t>(length), '\0');
    ReadBytes(result.data(), result.size());
    text.swap(result);
    return true;
}
