#pragma once
// Shader keywords and keyword sets.
// Part of the library's interface to the engine; the runtime implements it
// (Runtime/Shaders/ShaderKeywords.cpp).
#include <cstdint>

// Shader keywords ("POINT", "LIGHTMAP_ON", ...) numbered once per process, at
// most 64; a set of them is a 64-bit mask. Main thread only.
enum
{
    kMaxShaderKeywords = 64
};

// The keyword's index; a new name gets the next one. The first call registers
// the built-in keywords first, so their indices never change. Once 64 names
// exist every new name answers 64 and is not stored.
int GetKeywordIndex(const char* name);
// Creates the table with the 19 built-in keywords (SPOT = 0 ... HDR_LIGHT_PREPASS_ON = 18).
void RegisterBuiltinShaderKeywords();
// Frees the table; a later GetKeywordIndex builds it again with the built-ins.
void CleanupShaderKeywords();

// Bit i for keyword index i; indices outside 0-63 change nothing.
class ShaderKeywordSet
{
public:
    void Enable(int index)
    {
        if (IsInRange(index))
            m_Bits |= Bit(index);
    }
    void Disable(int index)
    {
        if (IsInRange(index))
            m_Bits &= ~Bit(index);
    }
    bool IsEnabled(int index) const { return IsInRange(index) && (m_Bits & Bit(index)) != 0; }
    void Reset() { m_Bits = 0; }
    uint64_t GetMask() const { return m_Bits; }
    void SetMask(uint64_t mask) { m_Bits = mask; }
    uint32_t GetLowWord() const { return (uint32_t)m_Bits; }
    uint32_t GetHighWord() const { return (uint32_t)(m_Bits >> 32); }

    friend bool operator==(const ShaderKeywordSet& a, const ShaderKeywordSet& b) { return a.m_Bits == b.m_Bits; }
    friend bool operator!=(const ShaderKeywordSet& a, const ShaderKeywordSet& b) { return a.m_Bits != b.m_Bits; }

private:
    static bool IsInRange(int index) { return index >= 0 && index < kMaxShaderKeywords; }
    static uint64_t Bit(int index) { return uint64_t(1) << index; }
    uint64_t m_Bits = 0;
};

// The keywords scripts switch on and off.
ShaderKeywordSet& GetGlobalShaderKeywords();
