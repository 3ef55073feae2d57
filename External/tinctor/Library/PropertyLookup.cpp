// The lookups behind every property reference of the language. A material's
// sheet comes first, the global sheet second; built-in names never live in a
// sheet, they read the device's current block, so a pass that names a
// built-in sees the value of the moment it is applied. Main thread only.
#include "External/tinctor/Library/PropertyLookup.h"

#include "External/tinctor/Library/BuiltinShaderParams.h"
#include "External/tinctor/Library/EngineInterface.h"
#include "External/tinctor/Library/FastPropertyName.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderValues.h"
#include "External/tinctor/Library/TexEnv.h"
#include "External/tinctor/Library/TinctorGlobals.h"

namespace Tinctor
{

namespace
{

// Each getter turns a property index into a value, and each exit reports its source before it
// returns. The float, vector and matrix getters share one ladder: index -1, built-in, given sheet,
// global sheet, default. Textures take a longer route, because an environment that exists may
// still be turned down by Fits, and the search then goes on. FloatVal and VectorVal sit on top and
// call the getters only when they carry a property index. Numbers come back as copies,
// environments as pointers to the stored objects.
FastPropertyName NameOf(int32_t index)
{
    FastPropertyName name;
    name.index = index;
    return name;
}

// Masks the index down to the number used in the device's tables. Callers test IsBuiltin first,
// because an ordinary index would give an unrelated table number.
int BuiltinNumber(int32_t index) { return index & kFastPropertyIndexMask; }

void Report(int* source, int value)
{
    if (source)
        *source = value;
}

// The device's built-in vector, zeros when the number is outside its table or
// no device is installed.
Vector4f BuiltinVector(int number)
{
    const ShaderDevice* device = GetShaderDevice();
    if (number < 0 || number >= kShaderVecCount || !device)
        return Vector4f(0, 0, 0, 0);
    return device->GetBuiltinParamValues().GetVectorParam(number);
}

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// A texture ID of 0 is the cleared state, so a property that exists but holds no texture fails
// here and the caller moves on to its next candidate.
bool Fits(const TexEnv* env, int wanted)
{
    return env && env->GetTextureID() != 0 && (wanted == kTexDimAny || env->GetDimension() == wanted);
}

}   // namespace

TexEnv* GetBuiltinTexEnv(int builtinNumber)
{
    const ShaderDevice* device = GetShaderDevice();
    return device ? device->GetBuiltinParamValues().GetTexEnvParam(builtinNumber) : nullptr;
}

float GetFloatProperty(const PropertySheet* sheet, int32_t index, int* source)
{
    // This test must come before IsBuiltin: -1 has every bit set, bits 30 and 31 included, and
    // would pass for a built-in name.
    if (index == -1)
        return Report(source, kPropertySourceNone), 0.0f;
    FastPropertyName name = NameOf(index);
    // A built-in read as a float is the x component of the built-in vector with that number.
    if (name.IsBuiltin())
        return Report(source, kPropertySourceBuiltin), BuiltinVector(BuiltinNumber(index)).x;
    // The finders answer with a pointer, so a stored 0 counts as found and does not fall through
    // to the global sheet.
    if (const float* found = sheet ? sheet->FindFloat(name) : nullptr)
        return Report(source, kPropertySourceSheet), *found;
    const PropertySheet* global = GetGlobalProperties();
    if (const float* found = global ? global->FindFloat(name) : nullptr)
        return Report(source, kPropertySourceGlobal), *found;
    return Report(source, kPropertySourceNotFound), 0.0f;
}

Vector4f GetVectorProperty(const PropertySheet* sheet, int32_t index, int* source)
{
    if (index == -1)
        return Report(source, kPropertySourceNone), Vector4f(0, 0, 0, 0);
    FastPropertyName name = NameOf(index);
    if (name.IsBuiltin())
        return Report(source, kPropertySourceBuiltin), BuiltinVector(BuiltinNumber(index));
    if (const Vector4f* found = sheet ? sheet->FindVector(name) : nullptr)
        return Report(source, kPropertySourceSheet), *found;
    const PropertySheet* global = GetGlobalProperties();
    if (const Vector4f* found = global ? global->FindVector(name) : nullptr)
        return Report(source, kPropertySourceGlobal), *found;
    return Report(source, kPropertySourceNotFound), Vector4f(0, 0, 0, 0);
}

Matrix4x4f GetMatrixProperty(const PropertySheet* sheet, int32_t index, int* source)
{
    if (index == -1)
        return Report(source, kPropertySourceNone), Identity();
    FastPropertyName name = NameOf(index);
    if (name.IsBuiltin())
    {
        // Reported before the checks below, so the identity returned without a device still has
        // the built-in source, not the not-found one.
        Report(source, kPropertySourceBuiltin);
        const int number = BuiltinNumber(index);
        const ShaderDevice* device = GetShaderDevice();
        if (number >= kShaderMatCount || !device)
            return Identity();
        return device->GetBuiltinParamValues().GetMatrixParam(number);
    }
    if (const Matrix4x4f* found = sheet ? sheet->FindMatrix(name) : nullptr)
        return Report(source, kPropertySourceSheet), *found;
    const PropertySheet* global = GetGlobalProperties();
    if (const Matrix4x4f* found = global ? global->FindMatrix(name) : nullptr)
        return Report(source, kPropertySourceGlobal), *found;
    return Report(source, kPropertySourceNotFound), Identity();
}

TexEnv* GetTexEnvProperty(const PropertySheet* sheet, int32_t index, int wantedDimension, int* source)
{
    FastPropertyName name = NameOf(index);
    const PropertySheet* global = GetGlobalProperties();
    if (name.IsBuiltin())
    {
        // A built-in that does not fit does not end the search; the steps below still run and the
        // default environment comes last.
        TexEnv* env = GetBuiltinTexEnv(BuiltinNumber(index));
        if (Fits(env, wantedDimension))
            return Report(source, kPropertySourceBuiltin), env;
    }
    // This method has no early return for -1, so the index is tested here and again before the
    // global search.
    if (TexEnv* own = sheet && index != -1 ? sheet->FindTexEnv(name) : nullptr)
    {
        if (Fits(own, wantedDimension))
            return Report(source, kPropertySourceSheet), own;
        // An empty property stands for its default texture: a built-in one, or
        // the global sheet's texture of that name.
        const int fallback = own->GetDefaultTexture();
        if (fallback != -1)
        {
            FastPropertyName defaultName = NameOf(fallback);
            TexEnv* env = nullptr;
            // The source tells where the fallback was found, not which sheet held the empty
            // property that led to it.
            int from = kPropertySourceGlobal;
            if (defaultName.IsBuiltin())
            {
                env = GetBuiltinTexEnv(BuiltinNumber(fallback));
                from = kPropertySourceBuiltin;
            }
            else if (global)
                env = global->FindTexEnv(defaultName);
            // The fallback has to pass the same test. An empty one, or one of the wrong dimension,
            // is passed over and the global sheet is searched for the property's own name.
            if (Fits(env, wantedDimension))
                return Report(source, from), env;
        }
    }
    if (TexEnv* env = global && index != -1 ? global->FindTexEnv(name) : nullptr)
        if (Fits(env, wantedDimension))
            return Report(source, kPropertySourceGlobal), env;
    // The caller still gets the default environment to bind, so only the source tells that the
    // lookup failed.
    Report(source, kPropertySourceNotFound);
    return GetDefaultTexEnv(wantedDimension);
}

void GetTextureDimensionAndTexGen(const PropertySheet* sheet, int32_t index, int& dimension, int& texGen)
{
    // Set first, so that each early return leaves (-1, -1).
    dimension = texGen = -1;
    if (index == -1)
        return;
    FastPropertyName name = NameOf(index);
    const TexEnv* env = nullptr;
    if (name.IsBuiltin())
        env = GetBuiltinTexEnv(BuiltinNumber(index));
    else
    {
        // Presence alone decides here: an environment in the given sheet wins even when it holds
        // no texture, and its default texture is not followed as it is in GetTexEnvProperty.
        env = sheet ? sheet->FindTexEnv(name) : nullptr;
        const PropertySheet* global = GetGlobalProperties();
        if (!env && global)
            env = global->FindTexEnv(name);
    }
    if (!env)
        return;
    dimension = env->GetDimension();
    texGen = env->GetTexGen();
}

float FloatVal::Evaluate(const PropertySheet* sheet) const { return nameIndex == -1 ? value : GetFloatProperty(sheet, nameIndex); }

Vector4f VectorVal::Evaluate(const PropertySheet* sheet) const
{
    // A whole-vector property wins and the components are then not evaluated. Otherwise each one
    // resolves by itself: literals 1, 0, 0 and a fourth component naming a float property of value
    // 0.5 give (1, 0, 0, 0.5).
    if (nameIndex != -1)
        return GetVectorProperty(sheet, nameIndex);
    return Vector4f(components[0].Evaluate(sheet), components[1].Evaluate(sheet), components[2].Evaluate(sheet),
                    components[3].Evaluate(sheet));
}

}   // namespace Tinctor
