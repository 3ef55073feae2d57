// The compact form keeps the common case (small numbers, small prefixes) at 16 bits: a first
// bit picks 16 or more bits, a second (after a 1) picks 32 or the reserved 64, a third tells an
// allocated ID (1) from a scene ID (0).
#include "Runtime/Network/NetworkViewID.h"

#include "Kits/Network/NetBitStream.h"
#include "Runtime/Utilities/Word.h"

std::string NetworkViewID::ToString() const
{
    if (m_Type == kSceneID)
        return Format("SceneID: %lu Level Prefix: %lu", (unsigned long)m_ID, (unsigned long)m_LevelPrefix);
    // The cast makes the number signed, so one above 2147483647 prints as negative.
    return Format("AllocatedID: %ld", (long)(int32_t)m_ID);
}

// Tries the 16-bit form first, then the 32-bit one; the range checks run before the first
// WriteBits, so a refused ID leaves the stream untouched.
bool NetworkViewID::Write(NetBitStream& stream) const
{
    if (m_Type != kSceneID)
    {
        // 14 bits hold up to 16383; 20000, for example, takes the 3 + 29 bit form instead.
        if (m_ID < 16384)
        {
            stream.WriteBits(0b01, 2);
            stream.WriteBits(m_ID, 14);
        }
        else if (m_ID <= kMaxAllocatedNumber)
        {
            stream.WriteBits(0b101, 3);
            stream.WriteBits(m_ID, 29);
        }
        else
            return false;
        return true;
    }
    // Both fields must fit: number 5 with level prefix 16 already needs 32 bits.
    if (m_ID < 1024 && m_LevelPrefix <= 15)
    {
        stream.WriteBits(0b00, 2);
        stream.WriteBits(m_LevelPrefix, 4);
        stream.WriteBits(m_ID, 10);
    }
    else if (m_ID <= kMaxSceneNumber && m_LevelPrefix <= kMaxLevelPrefix)
    {
        stream.WriteBits(0b100, 3);
        stream.WriteBits(m_LevelPrefix, 15);
        stream.WriteBits(m_ID, 14);
    }
    else
        return false;
    return true;
}

bool NetworkViewID::Read(NetBitStream& stream)
{
    *this = NetworkViewID();
    size_t start = stream.GetReadOffset();
    // No form is shorter than 16 bits, so past this check both form bits can be read without
    // testing the result.
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    uint64_t bit = 0;
    stream.ReadBits(bit, 1);
    int formBits = 16;
    if (bit != 0)
    {
        stream.ReadBits(bit, 1);
        formBits = bit != 0 ? 64 : 32;
    }
    // Form bits already consumed: 15 more must follow in the short form, 30 in the long one.
    size_t used = formBits == 16 ? 1 : 2;
    if (stream.GetNumberOfUnreadBits() < (size_t)formBits - used || formBits == 64)
    {
        // Undoes the form bits just read, for a cut-off ID as well as for the reserved 64-bit
        // form.
        stream.SetReadOffset(start);
        return false;
    }
    uint64_t allocated = 0, prefix = 0, number = 0;
    stream.ReadBits(allocated, 1);
    if (allocated != 0)
    {
        stream.ReadBits(number, formBits == 16 ? 14 : 29);
        SetAllocatedID((uint32_t)number);
    }
    else
    {
        stream.ReadBits(prefix, formBits == 16 ? 4 : 15);
        stream.ReadBits(number, formBits == 16 ? 10 : 14);
        SetSceneID((uint32_t)number);
        // Must come after SetSceneID, which clears the prefix.
        m_LevelPrefix = (uint32_t)prefix;
    }
    return true;
}
