#pragma once
// The serialized 32-bit mask used for layer masks.
#include "Runtime/Serialize/SerializeTraits.h"

// A 32-bit mask serialized as type "BitField" with one UInt32 "m_Bits" (layer masks).
struct BitField
{
    UInt32 m_Bits = 0;

    BitField() = default;
    constexpr explicit BitField(UInt32 bits) : m_Bits(bits) {}
};

VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(BitField, "BitField", 4)
    transfer.Transfer(data.m_Bits, "m_Bits");
VELTA_COMPOSITE_SERIALIZE_TRAITS_END
