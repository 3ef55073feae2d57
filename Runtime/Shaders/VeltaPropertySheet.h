#pragma once
// The saved properties of a material: textures, floats and colours by name.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <map>
#include <string>
#include <type_traits>

class BinaryReadTransfer;
namespace Tinctor
{
class PropertySheet;
}

// One saved texture slot of a material.
struct VeltaTexEnv
{
    Vector2f m_Scale = Vector2f(1.0f, 1.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    // Not saved.
    Vector2f m_RotationPivot = Vector2f(0.0f, 0.0f);
    float m_Rotation = 0.0f;
    PPtr<Texture> m_Texture;

    DECLARE_SERIALIZE(VeltaTexEnv)
};

template<class TransferFunction> void VeltaTexEnv::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Offset, "m_Offset");
}

// The saved half of a material: its texture slots, floats and colours (gamma
// space), keyed by property name. Reading keeps the first of equal names.
class VeltaPropertySheet
{
public:
    typedef std::map<FastPropertyName, VeltaTexEnv> TexEnvMap;
    typedef std::map<FastPropertyName, float> FloatMap;
    typedef std::map<FastPropertyName, ColorRGBAf> ColorMap;

    // Adds the shader's declared properties this sheet lacks; never overwrites.
    void AddShaderDefaults(const Tinctor::PropertySheet& shaderProperties);
    // Adds every entry of other whose name this sheet lacks.
    void AddMissingFrom(const VeltaPropertySheet& other);
    // Copies saved values into the live sheet, for names it already declares.
    void ApplyToSheet(Tinctor::PropertySheet& sheet) const;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    DECLARE_SERIALIZE(VeltaPropertySheet)
};

// A property name is saved as its text and registered when read.
template<> struct SerializeTraits<FastPropertyName>
{
    static const char* GetTypeString() { return "FastPropertyName"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 4;
    template<class TransferFunction> static void Transfer(FastPropertyName& data, TransferFunction& transfer)
    {
        std::string name;
        if constexpr (!std::is_same_v<TransferFunction, BinaryReadTransfer>)
            name = data.GetName();
        transfer.Transfer(name, "name");
        if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
            data.Init(name.c_str());
    }
};

template<class TransferFunction> void VeltaPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_TexEnvs, "m_TexEnvs");
    transfer.Transfer(m_Floats, "m_Floats");
    transfer.Transfer(m_Colors, "m_Colors");
}
