#pragma once
#include <cstdint>

namespace Tinctor
{

// A float written in a shader: a literal value, or a property's (index not -1,
// and then the value is never read).
struct FloatVal
{
    float value = 0.0f;
    int32_t nameIndex = -1;

    bool IsLiteral() const { return nameIndex == -1; }
};

// A colour or vector: four components, or a whole-vector property.
struct VectorVal
{
    FloatVal components[4];
    int32_t nameIndex = -1;
};

}   // namespace Tinctor
