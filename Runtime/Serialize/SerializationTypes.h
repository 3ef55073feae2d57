#pragma once
// The fixed-width integer and float names used by the serialized layer.
#include <cstdint>

// Fixed-width names of the serialized basic types. Repeating these typedefs elsewhere is
// harmless: they name the same types.
typedef int8_t SInt8;
typedef uint8_t UInt8;
typedef int16_t SInt16;
typedef uint16_t UInt16;
typedef int32_t SInt32;
typedef uint32_t UInt32;
typedef int64_t SInt64;
typedef uint64_t UInt64;
