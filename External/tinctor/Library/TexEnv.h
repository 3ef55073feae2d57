#pragma once
// Texture environments: a texture property's texture, its matrix and stage settings.
#include "External/tinctor/Library/ShaderValues.h"
#include "External/tinctor/Library/TextureID.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/LinkedList.h"
#include <cstdint>

class Texture;

namespace Tinctor
{

class PropertySheet;
struct TextureDescription;

// The language's dimension names ("NONE", "1D", "2D", "3D", "cubemap", "any")
// of the engine's texture dimensions (TextureDimension).
const char* GetTextureDimensionName(int dimension);

// The seven transform values a script or data may set by index.
enum
{
    kTexEnvScaleX = 0,
    kTexEnvScaleY,
    kTexEnvOffsetX,
    kTexEnvOffsetY,
    kTexEnvPivotX,
    kTexEnvPivotY,
    kTexEnvRotation,
    kTexEnvTransformValueCount
};

// Combiner words of a stage that names only its texture: colour "Texture",
// alpha "Texture" alpha with "Previous" alpha, scale 1, no operation.
enum : uint32_t
{
    kDefaultColorCombiner = 0x01010000,
    kDefaultAlphaCombiner = 0x01050004
};

// One SetTexture of a pass: the texture property it reads, an optional matrix
// property, and the two combiner words with their constant colour.
struct TextureStage
{
    int32_t textureName = -1;
    int32_t matrixName = -1;
    uint32_t colorCombiner = kDefaultColorCombiner;
    uint32_t alphaCombiner = kDefaultAlphaCombiner;
    VectorVal constantColor;
    bool hasConstantColor = false;
};

// What a texture unit receives for one stage; 80 bytes, zeroed before filling.
struct TextureBinding
{
    uint32_t textureID;
    int32_t nameIndex;
    float mipBias;
    // Bits 0-3 dimension, bits 4-7 texgen mode.
    uint8_t dimensionAndTexGen;
    // Bit 0: the matrix is the identity.
    uint8_t flags;
    uint8_t padding[2];
    float matrix[16];

    int GetDimension() const { return dimensionAndTexGen & 0x0F; }
    int GetTexGen() const { return dimensionAndTexGen >> 4; }
    bool IsIdentity() const { return (flags & 1) != 0; }
};
static_assert(sizeof(TextureBinding) == 80, "a texture unit's binding is 80 bytes");

// One texture property at run time: the texture bound to it (or the default
// texture it falls back to) and how its coordinates are transformed. Owned by
// a property sheet, the language's default table or the device; while it has a
// texture it sits in that texture's list of users, so the texture can push its
// UV scale and mip bias. Main thread only.
class TexEnv
{
public:
    TexEnv();
    // Copies every value; the copy joins the same texture's users, with no owning
    // sheet and no scale/offset vector.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv() { m_UserNode.RemoveFromList(); }

    // Binds by ID. A zero ID takes the effective texture from the default texture
    // (the global sheet's environment of that name; built-in defaults resolve
    // when a binding is prepared). UV scale and mip bias go back to (1, 1) and 0;
    // with a texture object they are the texture's, the environment joins the
    // texture's users and the texture's dimension is checked against the wanted
    // one. Without one the environment leaves any texture's users.
    void SetTexture(uint32_t textureID, int dimension, Texture* texture, Vector4f* scaleOffset);
    // The same for a texture object whose description the caller has read (DescribeTexture).
    void SetTexture(Texture& texture, const TextureDescription& description, Vector4f* scaleOffset);
    // Reports (texenv line 221) when wanted is neither "any" nor actual.
    static void CheckDimension(int actual, int wanted);
    // Binds the texture (null: nothing) and, for a texture, publishes its texel
    // size (1/width, 1/height, GL width, GL height) to texelSize when given and
    // to the device's built-in vector builtinVector unless that is -1.
    void SetTextureWithTexelSize(Texture* texture, Vector4f* texelSize, int builtinVector);
    // Binds a device texture the caller manages itself (the unscaled texture of
    // a non-power-of-two one): no texture object, mip bias 0, this UV scale.
    // The bound texture ID and the dimension stay.
    void SetTextureDirect(uint32_t textureID, float uvScaleX, float uvScaleY);

    // Values a bound texture pushes to its users.
    void SetUVScale(float x, float y);
    void SetMipBias(float bias);
    void SetTexGen(int mode) { m_TexGen = mode; }

    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetRotation(float degrees);
    void SetRotationPivot(float x, float y);
    // index: kTexEnvScaleX ... kTexEnvRotation; any other index changes nothing.
    void SetTransformValue(int index, float value);
    void SetMatrix(const Matrix4x4f& matrix);
    // Identity matrix, scale (1, 1), offset and rotation 0, no matrix property.
    void ResetTransform();
    void SetMatrixName(int nameIndex)
    {
        m_MatrixName = nameIndex;
        m_IsIdentity = false;
    }
    void UpdateMatrix();
    // The stage matrix: the matrix property's value (from sheet) when one is set,
    // else the own matrix; the first two rows scaled by a UV scale other than 1.
    void GetMatrix(const PropertySheet* sheet, Matrix4x4f& matrix, bool& identity) const;

    void SetDimensions(int dimension, int wanted)
    {
        m_Dimension = dimension;
        m_WantedDimension = wanted;
    }
    void SetDefaultTexture(int nameIndex) { m_DefaultTexture = nameIndex; }
    void SetOwner(PropertySheet* sheet) { m_Owner = sheet; }
    void SetScaleOffsetVector(Vector4f* vector) { m_ScaleOffset = vector; }

    int GetDimension() const { return m_Dimension; }
    int GetWantedDimension() const { return m_WantedDimension; }
    uint32_t GetTextureID() const { return m_Texture; }
    uint32_t GetEffectiveTextureID() const { return m_EffectiveTexture; }
    void SetEffectiveTextureID(uint32_t id) { m_EffectiveTexture = id; }
    int GetDefaultTexture() const { return m_DefaultTexture; }
    int GetMatrixName() const { return m_MatrixName; }
    int GetTexGen() const { return m_TexGen; }
    float GetMipBias() const { return m_MipBias; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    float GetScaleX() const { return m_Scale[0]; }
    float GetScaleY() const { return m_Scale[1]; }
    float GetOffsetX() const { return m_Offset[0]; }
    float GetOffsetY() const { return m_Offset[1]; }
    float GetRotation() const { return m_Rotation; }
    bool IsIdentity() const { return m_IsIdentity; }
    const Matrix4x4f& GetOwnMatrix() const { return m_Matrix; }
    PropertySheet* GetOwner() const { return m_Owner; }
    Vector4f* GetScaleOffsetVector() const { return m_ScaleOffset; }
    ListNode<TexEnv>& GetUserNode() { return m_UserNode; }

private:
    void Bind(uint32_t textureID, int dimension, Texture* texture, const TextureDescription* description, Vector4f* scaleOffset);
    void RefreshScaleOffsetVector();

    int m_Dimension = kTexDimNone;
    int m_WantedDimension = kTexDimAny;
    uint32_t m_Texture = 0;
    uint32_t m_EffectiveTexture = 0;
    ListNode<TexEnv> m_UserNode;
    PropertySheet* m_Owner = nullptr;
    Vector4f* m_ScaleOffset = nullptr;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_MipBias = 0.0f;
    Matrix4x4f m_Matrix;
    int m_MatrixName = -1;
    float m_Scale[2] = {1.0f, 1.0f};
    float m_Offset[2] = {0.0f, 0.0f};
    float m_Pivot[2] = {0.0f, 0.0f};
    float m_Rotation = 0.0f;
    bool m_IsIdentity = true;
    int m_TexGen = 0;
    int m_DefaultTexture = -1;
};

// Fills the binding for a stage whose texture property is nameIndex. An
// environment without any texture first falls back to the device's default
// texture of its wanted dimension (GetDefaultTextureID), and a dimension of
// none or any becomes 2D.
void PrepareBinding(TexEnv& env, int nameIndex, const PropertySheet* sheet, TextureBinding& binding);
// Sets a prepared binding on a unit of the installed device: the texture, then
// for units 0-7 the transform, then the mip bias.
void ApplyBinding(int unit, const TextureBinding& binding);

// Whether a stage of this dimension can run on the device: 3D and cube need
// their capabilities.
bool IsTextureStageSupported(int dimension);

// Where a built-in default texture's current ID comes from. Without a
// function installed it is the effective texture of the device's built-in
// environment of that number (0 without a device), and a 0 falls back, when
// the binding is prepared, to the default texture of the wanted dimension.
typedef uint32_t (*BuiltinTextureIDFunction)(int builtinNumber);
void SetBuiltinTextureIDFunction(BuiltinTextureIDFunction function);

}   // namespace Tinctor
