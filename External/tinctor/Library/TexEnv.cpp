// Texture environments keep their matrix up to date as values change, so a
// pass only copies it into the binding. Values within 1e-6 of their neutral
// value are stored as exactly neutral, so tiling that is only numerically off
// keeps the identity matrix and the device skips the texture transform.
#include "External/tinctor/Library/TexEnv.h"

#include "External/tinctor/Library/EngineInterface.h"
#include "External/tinctor/Library/FastPropertyName.h"
#include "External/tinctor/Library/GraphicsCaps.h"
#include "External/tinctor/Library/PropertyLookup.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstring>

namespace Tinctor
{

namespace
{

// Indexed directly by TextureDimension, so the order must follow that enum and the array needs
// kTexDimCount entries.
const char* const kDimensionNames[kTexDimCount] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
const float kNeutralEpsilon = 1e-6f;
const float kPi = 3.1415927f;
enum
{
    // Passed to LogReportString as the line number, so the reported position stays 221 wherever
    // the call moves.
    kCheckDimensionLine = 221
};
enum
{
    // Must stay the bit that TextureBinding::IsIdentity tests.
    kBindingIdentityBit = 1,
    // The device keeps texture matrices for units 0-7 only.
    kMaxTextureMatrixUnits = 8
};

struct SeamState
{
    BuiltinTextureIDFunction builtinTextureID = nullptr;
};
SeamState g_Seams;

// The comparison is strict and false for NaN, so a NaN value is never treated as neutral. For
// example, 1.0000005 counts as 1, while 1.00001 does not.
bool Near(float value, float target) { return std::fabs(value - target) < kNeutralEpsilon; }

// Resolves a default texture name to a device ID at bind time. A result of 0 means nothing was
// found yet, and PrepareBinding then substitutes the device's default texture.
uint32_t EffectiveTextureOfDefault(int defaultTexture)
{
    if (defaultTexture == -1)
        return 0;
    FastPropertyName name;
    name.index = defaultTexture;
    if (name.IsBuiltin())
    {
        // For built-in names the masked low bits are the built-in number; the remaining bits only
        // mark the kind of name.
        const int number = defaultTexture & kFastPropertyIndexMask;
        if (g_Seams.builtinTextureID)
            return g_Seams.builtinTextureID(number);
        const TexEnv* builtin = GetBuiltinTexEnv(number);
        return builtin ? builtin->GetEffectiveTextureID() : 0;
    }
    // The global sheet is null before Initialize and after Cleanup, so both the sheet and the
    // lookup result are tested.
    PropertySheet* global = GetGlobalProperties();
    const TexEnv* env = global ? global->FindTexEnv(name) : nullptr;
    return env ? env->GetEffectiveTextureID() : 0;
}

}   // namespace

const char* GetTextureDimensionName(int dimension)
{
    return dimension >= 0 && dimension < kTexDimCount ? kDimensionNames[dimension] : "<unknown>";
}

// Passing null goes back to reading the device's built-in environments.
void SetBuiltinTextureIDFunction(BuiltinTextureIDFunction function) { g_Seams.builtinTextureID = function; }

// The matrix has to start as the identity because m_IsIdentity starts true and GetMatrix hands out
// both together.
TexEnv::TexEnv() : m_UserNode(this) { m_Matrix.SetIdentity(); }

// The list node is built fresh for this object rather than copied, since a copied node would carry
// the links of the source's place in the list.
TexEnv::TexEnv(const TexEnv& other)
    : m_Dimension(other.m_Dimension), m_WantedDimension(other.m_WantedDimension), m_Texture(other.m_Texture),
      m_EffectiveTexture(other.m_EffectiveTexture), m_UserNode(this), m_MipBias(other.m_MipBias), m_Matrix(other.m_Matrix),
      m_MatrixName(other.m_MatrixName), m_Rotation(other.m_Rotation), m_IsIdentity(other.m_IsIdentity), m_TexGen(other.m_TexGen),
      m_DefaultTexture(other.m_DefaultTexture)
{
    std::memcpy(m_UVScale, other.m_UVScale, sizeof(m_UVScale));
    std::memcpy(m_Scale, other.m_Scale, sizeof(m_Scale));
    std::memcpy(m_Offset, other.m_Offset, sizeof(m_Offset));
    std::memcpy(m_Pivot, other.m_Pivot, sizeof(m_Pivot));
    // Inserting next to the source's node joins the same user list without needing the Texture
    // object. The const_cast is needed because linking changes the neighbouring node, though none
    // of the source's values change.
    if (other.m_UserNode.IsInList())
        ListNode<TexEnv>::InsertBefore(const_cast<ListNode<TexEnv>&>(other.m_UserNode), m_UserNode);
}

void TexEnv::SetTexture(uint32_t textureID, int dimension, Texture* texture, Vector4f* scaleOffset)
{
    if (!texture)
    {
        Bind(textureID, dimension, nullptr, nullptr, scaleOffset);
        return;
    }
    const TextureDescription description = DescribeTexture(*texture);
    Bind(textureID, dimension, texture, &description, scaleOffset);
}

void TexEnv::SetTexture(Texture& texture, const TextureDescription& description, Vector4f* scaleOffset)
{
    Bind(description.id, description.dimension, &texture, &description, scaleOffset);
}

// Shared end of both SetTexture overloads. Texture and description are either both given or both
// null; the description is dereferenced whenever there is a texture.
void TexEnv::Bind(uint32_t textureID, int dimension, Texture* texture, const TextureDescription* description, Vector4f* scaleOffset)
{
    m_Texture = textureID;
    m_ScaleOffset = scaleOffset;
    m_EffectiveTexture = textureID != 0 ? textureID : EffectiveTextureOfDefault(m_DefaultTexture);
    // Reset before the early return, so a binding by ID alone does not inherit the scale or bias
    // of the texture bound before.
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_Dimension = dimension;
    m_MipBias = 0.0f;
    if (!texture)
    {
        // Binding by ID alone ties the environment to no texture object.
        m_UserNode.RemoveFromList();
        return;
    }
    m_UVScale[0] = description->uvScaleX;
    m_UVScale[1] = description->uvScaleY;
    m_MipBias = description->mipBias;
    AddTextureUser(*texture, m_UserNode);
    // A mismatch is only reported; the texture stays bound.
    CheckDimension(description->dimension, m_WantedDimension);
}

void TexEnv::SetTextureWithTexelSize(Texture* texture, Vector4f* texelSize, int builtinVector)
{
    if (!texture)
    {
        // With no texture the default texture takes effect, and neither texelSize nor the built-in
        // vector is written.
        SetTexture(0, kTexDimNone, nullptr, nullptr);
        return;
    }
    const TextureDescription description = DescribeTexture(*texture);
    SetTexture(*texture, description, nullptr);
    const Vector4f size = description.texelSize;
    if (texelSize)
        *texelSize = size;
    ShaderDevice* device = GetShaderDevice();
    if (builtinVector != -1 && builtinVector >= 0 && builtinVector < kShaderVecCount && device)
        device->GetBuiltinParamValues().SetVectorParam(builtinVector, size);
}

void TexEnv::SetTextureDirect(uint32_t textureID, float uvScaleX, float uvScaleY)
{
    m_EffectiveTexture = textureID;
    m_MipBias = 0.0f;
    // Leaving the user list keeps the formerly bound texture from pushing its own UV scale and mip
    // bias over the values set here.
    m_UserNode.RemoveFromList();
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_ScaleOffset = nullptr;
}

void TexEnv::CheckDimension(int actual, int wanted)
{
    if (wanted == kTexDimAny || actual == wanted)
        return;
    LogReportString(Format("Error assigning %s texture to %s texture property: Dimensions must match", GetTextureDimensionName(actual),
                           GetTextureDimensionName(wanted)),
                    0, "texenv", kCheckDimensionLine, kLogModeError, 0);
}

// Does nothing when no vector is attached, as after a copy or SetTextureDirect.
void TexEnv::RefreshScaleOffsetVector()
{
    if (m_ScaleOffset)
        *m_ScaleOffset = Vector4f(m_Scale[0] * m_UVScale[0], m_Scale[1] * m_UVScale[1], m_Offset[0], m_Offset[1]);
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    RefreshScaleOffsetVector();
    // An environment outside a property sheet has no owner to notify.
    if (m_Owner)
        m_Owner->MarkOwnerDirty();
}

void TexEnv::SetMipBias(float bias)
{
    m_MipBias = bias;
    if (m_Owner)
        m_Owner->MarkOwnerDirty();
}

void TexEnv::SetScale(float x, float y)
{
    // Both axes must be near 1 to be snapped: (1.0000005, 1) becomes (1, 1), but (1.0000005, 2) is
    // stored as given. The neutral branch leaves m_IsIdentity alone, because an offset, a rotation
    // or a matrix property may still apply; ResetTransform is what turns it back on.
    if (Near(x, 1.0f) && Near(y, 1.0f))
    {
        m_Scale[0] = m_Scale[1] = 1.0f;
    }
    else
    {
        m_Scale[0] = x;
        m_Scale[1] = y;
        m_IsIdentity = false;
    }
    UpdateMatrix();
}

void TexEnv::SetOffset(float x, float y)
{
    if (Near(x, 0.0f) && Near(y, 0.0f))
    {
        m_Offset[0] = m_Offset[1] = 0.0f;
    }
    else
    {
        m_Offset[0] = x;
        m_Offset[1] = y;
        m_IsIdentity = false;
    }
    UpdateMatrix();
}

void TexEnv::SetRotation(float degrees)
{
    m_Rotation = degrees;
    // Written as a negated comparison so that a NaN angle also clears the identity flag.
    if (!(std::fabs(degrees) < kNeutralEpsilon))
        m_IsIdentity = false;
    UpdateMatrix();
}

// The identity flag needs no change here: with scale 1 and rotation 0 the pivot terms cancel, so a
// pivot alone moves nothing.
void TexEnv::SetRotationPivot(float x, float y)
{
    m_Pivot[0] = x;
    m_Pivot[1] = y;
    UpdateMatrix();
}

void TexEnv::SetTransformValue(int index, float value)
{
    // The index comes from data and scripts.
    if (index < 0 || index >= kTexEnvTransformValueCount)
        return;
    // Cleared for every valid index, even when the new value is neutral.
    m_IsIdentity = false;
    // The order must match the kTexEnvScaleX to kTexEnvRotation indices.
    float* const values[kTexEnvTransformValueCount] = {&m_Scale[0], &m_Scale[1], &m_Offset[0], &m_Offset[1],
                                                       &m_Pivot[0], &m_Pivot[1], &m_Rotation};
    *values[index] = value;
    if (m_Rotation != 0.0f)
    {
        UpdateMatrix();
        return;
    }
    m_Matrix[0] = m_Scale[0];
    m_Matrix[5] = m_Scale[1];
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
}

void TexEnv::SetMatrix(const Matrix4x4f& matrix)
{
    // GetMatrix prefers a matrix property over the own matrix, so the name is dropped or the new
    // matrix would be ignored. Scale, offset and rotation keep their values, and a later SetScale,
    // SetOffset or SetRotation rebuilds the matrix from them, replacing this one.
    m_MatrixName = -1;
    m_Matrix = matrix;
    m_IsIdentity = false;
}

// Rebuilds the own matrix from scale, rotation, pivot and offset, discarding its previous
// contents. Elements 12 and 13 hold the translation.
void TexEnv::UpdateMatrix()
{
    float c = 1.0f, d = 0.0f;
    if (m_Rotation != 0.0f)
    {
        // Degrees to radians: 90 / 360 * 2 * pi is about 1.5708, giving c near 0 and d near 1, so
        // at scale 1 the coordinates (u, v) become (v, -u).
        const float radians = m_Rotation / 360.0f * 2.0f * kPi;
        c = std::cos(radians);
        d = std::sin(radians);
    }
    const float sx = m_Scale[0], sy = m_Scale[1];
    const float px = m_Pivot[0], py = m_Pivot[1];
    Matrix4x4f& m = m_Matrix;
    m.SetIdentity();
    m[0] = sx * c;
    m[1] = -(d * sx);
    m[4] = sy * d;
    m[5] = sy * c;
    // The translation is chosen so that the pivot lands on itself plus the offset. With scale 2,
    // no rotation, pivot 0.5 and offset 0 it is 0.5 - 0.5 * 2 = -0.5, and u = 0.5 maps to 2 * 0.5
    // - 0.5 = 0.5.
    m[12] = px + m_Offset[0] - px * (sx * c) - (sy * d) * py;
    m[13] = py + m_Offset[1] + (d * sx) * px - py * (sy * c);
}

// The pivot is kept; it has no effect until a scale or rotation is set again.
void TexEnv::ResetTransform()
{
    m_Matrix.SetIdentity();
    m_MatrixName = -1;
    m_Scale[0] = m_Scale[1] = 1.0f;
    m_Offset[0] = m_Offset[1] = 0.0f;
    m_Rotation = 0.0f;
    m_IsIdentity = true;
}

void TexEnv::GetMatrix(const PropertySheet* sheet, Matrix4x4f& matrix, bool& identity) const
{
    identity = m_IsIdentity;
    matrix = m_Matrix;
    if (m_MatrixName != -1)
    {
        matrix = GetMatrixProperty(sheet, m_MatrixName);
        // A matrix property counts as non-identity whatever its value, since the value is not
        // inspected.
        identity = false;
    }
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        // Scaling whole rows scales the translation too. With scale 2, offset 0.5 and UV scale
        // 0.5, the x row becomes scale 1 and translation 0.25. Only the caller's copy changes, so
        // repeated calls do not accumulate.
        for (int column = 0; column < 4; ++column)
        {
            matrix.Get(0, column) *= m_UVScale[0];
            matrix.Get(1, column) *= m_UVScale[1];
        }
        identity = false;
    }
}

void PrepareBinding(TexEnv& env, int nameIndex, const PropertySheet* sheet, TextureBinding& binding)
{
    // Also gives the padding bytes a fixed value.
    std::memset(&binding, 0, sizeof(binding));
    if (env.GetEffectiveTextureID() == 0)
    {
        // The fallback is written into the environment itself, not just the binding, so it remains
        // in effect until a texture is bound again.
        env.SetEffectiveTextureID(GetDefaultTextureID(env.GetWantedDimension()));
        if (env.GetDimension() == kTexDimNone || env.GetDimension() == kTexDimAny)
            env.SetDimensions(kTexDim2D, env.GetWantedDimension());
    }
    binding.textureID = env.GetEffectiveTextureID();
    binding.nameIndex = nameIndex;
    binding.mipBias = env.GetMipBias();
    // Packs two 4-bit fields: a cubemap (4) with texgen mode 2 gives 0x24.
    binding.dimensionAndTexGen = (uint8_t)((env.GetDimension() & 0x0F) | ((env.GetTexGen() & 0x0F) << 4));
    Matrix4x4f matrix;
    bool identity = false;
    env.GetMatrix(sheet, matrix, identity);
    binding.flags = identity ? kBindingIdentityBit : 0;
    std::memcpy(binding.matrix, &matrix[0], sizeof(binding.matrix));
}

// Needs an installed device, as the pointer is dereferenced directly.
void ApplyBinding(int unit, const TextureBinding& binding)
{
    ShaderDevice& device = *GetShaderDevice();
    device.SetTexture(unit, (int)binding.textureID, binding.GetDimension());
    // Units from 8 up still get their texture and mip bias, but their matrix is not sent.
    if (unit < kMaxTextureMatrixUnits)
        device.SetTextureTransform(unit, binding.GetDimension(), binding.GetTexGen(), binding.IsIdentity(), binding.matrix);
    device.SetTextureBias(unit, binding.mipBias);
}

bool IsTextureStageSupported(int dimension)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (dimension == kTexDim3D)
        return caps.has3DTextures;
    if (dimension == kTexDimCUBE)
        return caps.hasCubemapTextures;
    return true;
}

}   // namespace Tinctor
