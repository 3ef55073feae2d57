#pragma once
// Bit-packed number arrays ("PackedBitVector" in every serialized form). Values lie one after
// another without padding, least significant bit first: bit i of the stream is bit (i mod 8) of
// byte i / 8. A chunk is a group of consecutive items at one place in memory; consecutive chunks
// lie a byte stride apart, so vertex channels are packed and unpacked in place.
#include <vector>
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/SerializeTraits.h"


// Floats quantised to [m_Start, m_Start + m_Range] with m_BitSize bits each. A zero range or
// zero bits store 0 and unpack to m_Start.
class PackedFloatVector
{
public:
    // Bits = baseBits, plus ceil(log2(range)) when adjustBits, clamped to 0..32.
    void PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int baseBits, bool adjustBits);
    // chunkCount -1: m_NumItems / itemsPerChunk. The caller has checked IsConsistent and that
    // the items asked for exist (first + chunks x items <= m_NumItems).
    void UnpackFloats(float* data, int itemsPerChunk, int chunkStride, int firstItem = 0, int chunkCount = -1) const;

    UInt32 Count() const { return m_NumItems; }
    // Bit size at most 32 and enough data bytes for the items.
    bool IsConsistent() const;
    void Clear() { *this = PackedFloatVector(); }

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "PackedBitVector"; }

    UInt32 m_NumItems = 0;
    float m_Range = 0;
    float m_Start = 0;
    std::vector<UInt8> m_Data;
    UInt8 m_BitSize = 0;
};

// Unsigned integers with the bits of the largest value each.
class PackedIntVector
{
public:
    void PackInts(const UInt32* data, size_t count);
    void PackInts(const UInt16* data, size_t count);
    // The destination holds m_NumItems values; the caller has checked IsConsistent.
    void UnpackInts(UInt32* data) const;
    void UnpackInts(UInt16* data) const;

    UInt32 Count() const { return m_NumItems; }
    bool IsConsistent() const;
    void Clear() { *this = PackedIntVector(); }

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "PackedBitVector"; }

    UInt32 m_NumItems = 0;
    std::vector<UInt8> m_Data;
    UInt8 m_BitSize = 0;
};

// Unit quaternions in 32 bits: a 3-bit code (index of the largest component, plus 4 when it is
// negative), then the other three components in 9 bits (the one after the largest) or 10 bits.
class PackedQuatVector
{
public:
    void PackQuats(const Quaternionf* data, size_t count);
    void UnpackQuats(Quaternionf* data) const;

    UInt32 Count() const { return m_NumItems; }
    bool IsConsistent() const { return (UInt64)m_NumItems * 4 <= m_Data.size(); }
    void Clear() { *this = PackedQuatVector(); }

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "PackedBitVector"; }

    UInt32 m_NumItems = 0;
    std::vector<UInt8> m_Data;
};

template<class TransferFunction> void PackedFloatVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

template<class TransferFunction> void PackedIntVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

template<class TransferFunction> void PackedQuatVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
}
