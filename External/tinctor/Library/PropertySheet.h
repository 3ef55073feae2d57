#pragma once
// The property sheet: run-time shader property values by property index.
#include "External/tinctor/Library/FastPropertyName.h"
#include "External/tinctor/Library/TexEnv.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <map>
#include <set>

class Texture;

namespace Tinctor
{

struct TextureDescription;

// The run-time store of shader property values, keyed by property index: the
// shader's defaults, each material's live values and the language's global
// values. A texture property owns its environment and keeps two companion
// vectors, name + "_ST" (scale x UV scale, offset) and name + "_TexelSize",
// that point into this sheet's vectors (std::map keeps values in place) or at
// the device's built-in value when the combined name is a built-in vector.
// Main thread only; only the reference count is shared.
class PropertySheet : public ThreadSharedObject
{
public:
    struct TextureProperty
    {
        TexEnv* texEnv = nullptr;
        Vector4f* scaleOffset = nullptr;
        Vector4f* texelSize = nullptr;
    };
    typedef std::map<FastPropertyName, float> Floats;
    typedef std::map<FastPropertyName, Vector4f> Vectors;
    typedef std::map<FastPropertyName, Matrix4x4f> Matrices;
    typedef std::map<FastPropertyName, TextureProperty> TextureProperties;
    typedef std::set<FastPropertyName> ColorNames;

    PropertySheet() = default;
    // Copies values; every texture environment is copied with its companions
    // re-made in this sheet.
    PropertySheet(const PropertySheet& other);

    void SetFloat(FastPropertyName name, float value) { m_Floats[name] = value; }
    // True when the name was new.
    bool SetVector(FastPropertyName name, const Vector4f& value);
    // component 0-3; outside that nothing changes. An absent name gets a vector
    // of zeros elsewhere.
    void SetVectorComponent(FastPropertyName name, int component, float value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value) { m_Matrices[name] = value; }
    void AddColorProperty(FastPropertyName name) { m_ColorNames.insert(name); }

    // No texture (textureID 0): the environment falls back to its default and
    // the companions reset to (1, 1, 0, 0) and (1, 1, 1, 1). The texture object's
    // own values (UV scale, texel size, mip bias, user list) are handed over by
    // the texture through the environment.
    TexEnv* ClearTexture(FastPropertyName name);
    // Binds the texture (null: ClearTexture) and refreshes "_ST" from the
    // environment's transform and "_TexelSize" from the texture. A texture whose
    // dimension differs from the property's (unless "any") is reported and
    // stays bound.
    TexEnv* SetTexture(FastPropertyName name, Texture* texture);
    // The same with the environment's offset, scale, rotation pivot and rotation
    // set before the companions are refreshed (a saved texture slot).
    TexEnv* SetTextureWithPlacement(FastPropertyName name, Texture* texture, const Vector2f& scale, const Vector2f& offset,
                                    const Vector2f& pivot, float rotation);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureOffset(FastPropertyName name, float x, float y);
    // component 0, 1 scale x, y; 2, 3 offset x, y; outside that nothing changes.
    void SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value);
    void SetTextureRotation(FastPropertyName name, float degrees);

    TextureProperty& GetOrCreateTextureProperty(FastPropertyName name);
    // A shader's declared texture: the sheet takes the environment (replacing
    // one of that name), without companion vectors.
    void AddTexEnv(FastPropertyName name, TexEnv* env);

    bool HasProperty(FastPropertyName name) const;
    bool IsColorProperty(FastPropertyName name) const { return m_ColorNames.count(name) != 0; }
    const float* FindFloat(FastPropertyName name) const;
    const Vector4f* FindVector(FastPropertyName name) const;
    const Matrix4x4f* FindMatrix(FastPropertyName name) const;
    const TextureProperty* FindTextureProperty(FastPropertyName name) const;
    TexEnv* FindTexEnv(FastPropertyName name) const;

    const Floats& GetFloats() const { return m_Floats; }
    const Vectors& GetVectors() const { return m_Vectors; }
    const Matrices& GetMatrices() const { return m_Matrices; }
    const TextureProperties& GetTextureProperties() const { return m_Textures; }

    // 132 + 8 per float, 20 per vector, 68 per matrix, 16 per texture, 8 per colour name.
    int GetMemoryUsage() const;

    // The owner's flag an environment sets when its texture pushes new values.
    void SetOwnerDirtyFlag(bool* flag) { m_OwnerDirty = flag; }
    void MarkOwnerDirty()
    {
        if (m_OwnerDirty)
            *m_OwnerDirty = true;
    }

protected:
    ~PropertySheet() override;

private:
    void MakeCompanionVectors(FastPropertyName name, TextureProperty& property, const TextureProperty* source);
    TexEnv* BindTexture(FastPropertyName name, Texture& texture, const TextureDescription& description, TextureProperty*& property);
    void FinishTexture(FastPropertyName name, const TextureDescription& description, TextureProperty& property);
    Vector4f* CompanionVector(FastPropertyName name, const char* suffix, const Vector4f& initial);

    Floats m_Floats;
    Vectors m_Vectors;
    Matrices m_Matrices;
    TextureProperties m_Textures;
    ColorNames m_ColorNames;
    bool* m_OwnerDirty = nullptr;
};

}   // namespace Tinctor
