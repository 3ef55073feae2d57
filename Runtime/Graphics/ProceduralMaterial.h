#pragma once
// The procedural material: a material whose textures were baked from a package when the data
// were built, with the inputs they were baked with.
#include <set>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Shaders/Material.h"

class SubstanceArchive;
class ProceduralTexture;
class Texture2D;

struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    DECLARE_SERIALIZE(SubstanceValue)
};

struct SubstanceEnumItem
{
    int value = 0;
    std::string text;

    DECLARE_SERIALIZE(SubstanceEnumItem)
};

// One input value the material's textures were baked with; stored as data only.
struct SubstanceInput
{
    std::string name;
    std::string group;
    int type = 1;
    SubstanceValue value;
    int internalType = 0;
    UInt32 internalIndex = 0;
    UInt32 internalIdentifier = 0;
    float minimum = -3.4028235e38f;
    float maximum = 3.4028235e38f;
    float step = 0.0f;
    std::vector<SubstanceEnumItem> enumValues;
    UInt32 flags = 8;
    std::set<UInt32> alteredTexturesUID;

    DECLARE_SERIALIZE(SubstanceInput)
};

// A material whose textures were baked from a procedural package. Nothing is generated while
// the game runs: the package, the inputs and the texture list are data that are loaded, written
// and copied; drawing is the material's.
class ProceduralMaterial : public Velta::Material
{
    DECLARE_OBJECT_CLASS(ProceduralMaterial, Velta::Material, 185)
public:
    // Input flags: bit 3 is set and bit 2 cleared by every read.
    static constexpr UInt32 kInputFlagsSet = 8, kInputFlagsCleared = 4;
    // A copy's flags: bits 1, 3, 5, 7 cleared, then bits 3 and 7 set.
    static constexpr UInt32 kCloneFlagsCleared = 0xAA, kCloneFlagsSet = 0x88;

    ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    virtual void AwakeAfterLoadThreaded(int mode) override {}

    // A new procedural material created from code with this one's package, size, textures and
    // inputs; the material part is filled by the caller.
    ProceduralMaterial* Clone();

    PPtr<SubstanceArchive> m_SubstancePackage;
    int m_Width = 9;
    int m_Height = 9;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<SubstanceInput> m_Inputs;
    UInt32 m_Flags = 0;
    int m_AnimationUpdateRate = 42;

    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~ProceduralMaterial() override {}
};
