#pragma once
// Looking up a shader property's value: the given sheet, then the global sheet, or the device.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

namespace Tinctor
{

class PropertySheet;
class TexEnv;

// Where a property lookup found its value.
enum PropertySource
{
    kPropertySourceSheet = 0,
    kPropertySourceGlobal = 1,
    kPropertySourceBuiltin = 2,
    kPropertySourceNone = 3,
    kPropertySourceNotFound = 4
};

// Every property reference of the language resolves the same way: the given
// sheet, then the global sheet, while built-in names (bit 30 or 31 of the
// index) read the device's current values. A name found nowhere gives the
// default (0, zeros, identity, the default environment). source may be null.
float GetFloatProperty(const PropertySheet* sheet, int32_t index, int* source = nullptr);
Vector4f GetVectorProperty(const PropertySheet* sheet, int32_t index, int* source = nullptr);
Matrix4x4f GetMatrixProperty(const PropertySheet* sheet, int32_t index, int* source = nullptr);
// The environment to bind for a texture property, one that has a texture of
// the wanted dimension (5 takes any); the default environment of that
// dimension when none fits. Null only before the language has started.
TexEnv* GetTexEnvProperty(const PropertySheet* sheet, int32_t index, int wantedDimension, int* source = nullptr);
// The dimension and texgen mode of the property's environment; (-1, -1)
// when there is none.
void GetTextureDimensionAndTexGen(const PropertySheet* sheet, int32_t index, int& dimension, int& texGen);

// The device's environment of a built-in texture, by number; null without a
// device or outside its table.
TexEnv* GetBuiltinTexEnv(int builtinNumber);

}   // namespace Tinctor
