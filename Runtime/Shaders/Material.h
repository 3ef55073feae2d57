#pragma once
// The material asset: a shader and values for its properties.
#include <cstdint>
#include <string>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/VeltaPropertySheet.h"
#include "Runtime/Utilities/LinkedList.h"

class Shader;
class Texture;
class ChannelAssigns;
class Matrix4x4f;
namespace Tinctor
{
class PropertySheet;
}

namespace Velta
{

// A shader with values for its properties, kept twice: the saved properties (serialized, taken
// along by copies) and the live sheet a pass reads, built on first use from the shader's
// defaults with the saved values laid over them. Setters write both; getters read the live
// sheet, except GetTexture. A material without a resolvable shader draws with the built-in
// default shader. Main thread only.
class Material : public NamedObject
{
    DECLARE_OBJECT_CLASS(Material, NamedObject, 21)
public:
    // Bit 31 of the render queue word: the queue was set on purpose and no longer follows the
    // shader's.
    static constexpr uint32_t kCustomQueueFlag = 0x80000000u;

    Material(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    virtual void Reset() override;
    virtual int GetRuntimeMemoryBytes() const override;

    int32_t GetShaderPPtr() const { return m_Shader.GetInstanceID(); }
    // The resolved shader, else the built-in default shader.
    Shader* GetShader() const;
    void SetShader(Shader* shader);

    int GetPassCount();
    // Applies a pass with the live sheet; null for indices outside the shader.
    const ChannelAssigns* SetPass(int pass, int subShader = 0);
    const ChannelAssigns* SetPassWithShader(int pass, Shader* shader, int subShader);

    void BuildProperties();
    void ClearProperties();
    bool LookupProperty(FastPropertyName name);
    bool HasLiveProperties() const { return m_LiveProperties != nullptr; }
    const Tinctor::PropertySheet* GetLiveProperties() const { return m_LiveProperties; }
    // For drawers that bind a per-draw texture into the live sheet only (nothing saved).
    Tinctor::PropertySheet* GetWritableLiveProperties() { return m_LiveProperties; }
    bool GetPropertiesChanged() const { return m_PropertiesChanged; }

    float GetFloat(FastPropertyName name);
    ColorRGBAf GetColor(FastPropertyName name);
    Texture* GetTexture(FastPropertyName name);
    void SetFloat(FastPropertyName name, float value);
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    // Channels outside 0 to 3 are ignored.
    void SetColorIndexed(FastPropertyName name, int channel, float value);
    void SetTexture(FastPropertyName name, Texture* texture);
    void SetTextureScale(FastPropertyName name, const Vector2f& scale);
    void SetTextureOffset(FastPropertyName name, const Vector2f& offset);
    // Components 0, 1 scale x, y; 2, 3 offset x, y; others ignored.
    void SetTextureScaleOffsetIndexed(FastPropertyName name, int component, float value);
    void SetTextureRotation(FastPropertyName name, float degrees);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& matrix);

    // The tag's value in the resolved shader (the default shader is never asked), else the
    // default text.
    std::string GetTag(const std::string& tag, bool firstSubShaderOnly, const std::string& defaultText) const;

    int GetActualRenderQueue();
    uint32_t GetRenderQueueWord() const { return m_RenderQueue; }
    // The script setter: a custom queue.
    void SetCustomRenderQueue(int queue) { m_RenderQueue = (uint32_t)queue | kCustomQueueFlag; }
    // A shader's LOD change: a material that follows its shader keeps the given word.
    void TakeShaderQueueAsCustom(uint32_t word)
    {
        if ((m_RenderQueue & kCustomQueueFlag) == 0)
            m_RenderQueue = word;
    }
    int32_t GetOwnerRendererID() const { return m_OwnerRendererID; }
    VeltaPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    bool IsShaderUser() const { return m_ShaderUserNode.IsInList(); }

    // The process's default material (hidden, no shader).
    static Material* GetDefaultMaterial();
    static Material* CreateMaterial(Shader& shader, int hideFlags);
    static Material* CreateMaterialCopy(const Material& source, int hideFlags);
    static Material* CreateMaterialFromShaderText(const std::string& text, int hideFlags);
    // The renderer's own copy of the material (null renderer: owner 0); the material itself
    // when it already is that copy. Not stored into the renderer here.
    static Material* GetInstantiatedMaterial(Material* material, Object* renderer, bool suppressWarning);
    // Engine clean-up: drops the live sheet of every material.
    static void ClearAllProperties();

    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~Material() override;

    // For the procedural material's clone.
    void CopyFrom(const Material& source, int32_t ownerRendererID);

private:
    Shader* ResolvedShader() const;
    void EnsureProperties();
    void AfterSetter();
    void ReleaseLiveSheet();
    void AdoptSheet(Tinctor::PropertySheet* sheet);

    PPtr<Shader> m_Shader;
    Tinctor::PropertySheet* m_LiveProperties = nullptr;
    bool m_PropertiesChanged = true;
    uint32_t m_RenderQueue = 2000;
    int32_t m_OwnerRendererID = 0;
    VeltaPropertySheet m_SavedProperties;
    ListNode<Material> m_ShaderUserNode;
};

template<class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

}   // namespace Velta
