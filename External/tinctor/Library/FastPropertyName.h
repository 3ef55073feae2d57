#pragma once
// Shader property names as indices.
// Part of the library's interface to the engine; the runtime implements it
// (Runtime/Shaders/FastPropertyName.cpp).
#include <cstdint>

// A shader property name as one signed 32-bit index. Registered names count up
// from 0 in order of first registration; built-in parameter names (the device's
// tables) carry their table in the top two bits. Indices are never reused while
// the table lives, so callers may keep them in statics. Main thread only.
enum
{
    kFastPropertyIndexMask = 0x3FFFFFFF,
    kFastPropertyFlagMask = (int32_t)0xC0000000,
    kFastPropertyBuiltinVector = 0x40000000,
    kFastPropertyBuiltinMatrix = (int32_t)0x80000000,
    kFastPropertyBuiltinTexEnv = (int32_t)0xC0000000,
};

struct FastPropertyName
{
    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Looks the name up, registering it (with its built-in flag, if any) when
    // new.
    void Init(const char* name);
    // "<noninit>" for -1 and for any index the tables do not hold.
    const char* GetName() const;

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (index & kFastPropertyFlagMask) != 0; }
    bool IsBuiltinVector() const { return (index & kFastPropertyFlagMask) == kFastPropertyBuiltinVector; }
    bool IsBuiltinMatrix() const { return (index & kFastPropertyFlagMask) == kFastPropertyBuiltinMatrix; }
    bool IsBuiltinTexEnv() const { return index != -1 && (index & kFastPropertyFlagMask) == kFastPropertyBuiltinTexEnv; }

    friend bool operator==(FastPropertyName a, FastPropertyName b) { return a.index == b.index; }
    friend bool operator!=(FastPropertyName a, FastPropertyName b) { return a.index != b.index; }
    // Signed order: built-in matrices and textures, registered names, built-in vectors.
    friend bool operator<(FastPropertyName a, FastPropertyName b) { return a.index < b.index; }
};

inline FastPropertyName ShaderPropertyName(const char* name) { return FastPropertyName(name); }

// Frees the name table and the built-in name tables; the next Init starts over
// from index 0.
void CleanupFastPropertyNames();
