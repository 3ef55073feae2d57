#pragma once
// A growable set of bits.
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"

// A growable set of bits held as 32-bit words: bit n is bit (n % 32) of word n / 32.
class DynamicBitSet
{
public:
    DynamicBitSet() {}

    size_t size() const { return m_BitCount; }
    size_t word_count() const { return m_Words.size(); }
    const uint32_t* words() const { return m_Words.data(); }

    // Keeps the existing bits, gives new bits the value and clears the unused tail of the last word.
    void resize(size_t bitCount, bool value = false)
    {
        size_t oldBits = m_BitCount;
        size_t wordCount = (bitCount + 31) / 32;
        m_Words.resize(wordCount, value ? 0xFFFFFFFFu : 0u);
        // The tail of the old last word is clear; new bits there take the value too.
        if (value && oldBits < bitCount && oldBits % 32 != 0)
            m_Words[oldBits / 32] |= ~0u << (oldBits % 32);
        m_BitCount = bitCount;
        if (bitCount % 32 != 0)
            m_Words[wordCount - 1] &= ~(~0u << (bitCount % 32));
    }

    bool test(size_t bit) const { return bit < m_BitCount && (m_Words[bit / 32] >> (bit % 32)) & 1u; }

    void set(size_t bit, bool value = true)
    {
        if (bit >= m_BitCount)
            return;
        if (value)
            m_Words[bit / 32] |= 1u << (bit % 32);
        else
            m_Words[bit / 32] &= ~(1u << (bit % 32));
    }

private:
    std::vector<uint32_t, STLAllocator<uint32_t, kMemPermanent> > m_Words;
    size_t m_BitCount = 0;
};
