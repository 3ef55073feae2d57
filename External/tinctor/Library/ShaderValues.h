#pragma once
// The float and vector values a shader text writes, literal or from a property.
#include <cstdint>

#include "Runtime/Math/Vector4.h"

namespace Tinctor
{

class PropertySheet;

// A float written in a shader: a literal value, or a property's (index not -1,
// and then the value is never read).
struct FloatVal
{
    float value = 0.0f;
    int32_t nameIndex = -1;

    bool IsLiteral() const { return nameIndex == -1; }
    // The literal, or the property's value as the lookups find it (PropertyLookup.h).
    float Evaluate(const PropertySheet* sheet) const;
};

// A colour or vector: four components, or a whole-vector property.
struct VectorVal
{
    FloatVal components[4];
    int32_t nameIndex = -1;

    // The whole-vector property's value, else each component evaluated.
    Vector4f Evaluate(const PropertySheet* sheet) const;
};

}   // namespace Tinctor
