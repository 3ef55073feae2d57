// Procedural materials keep what their baked textures were made from as plain data. The reader
// resizes the vectors in place, so new inputs start from their defaults before they are read.
#include "Runtime/Graphics/ProceduralMaterial.h"

#include <type_traits>

#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const int kAwakeFromCode = 4;
}

template<class TransferFunction> void SubstanceValue::Transfer(TransferFunction& transfer)
{
    // Each scalar is a field of its own, and the brackets are part of its stored name.
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
}

template<class TransferFunction> void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
}

// One routine serves reading and writing, so the field order is the format. Only the set and the
// flags need work after a read, which the block at the end does.
template<class TransferFunction> void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(group, "group");
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    TransferUnsignedInt(transfer, internalIndex, "internalIndex");
    TransferUnsignedInt(transfer, internalIdentifier, "internalIdentifier");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    TransferUnsignedInt(transfer, flags, "flags");
    // The set travels as its ascending values; a repeated value read is kept once.
    std::vector<UInt32> altered(alteredTexturesUID.begin(), alteredTexturesUID.end());
    transfer.TransferWithTypeString(altered, "alteredTexturesUID", "set");
    transfer.Transfer(enumValues, "enumValues");
    // Compiled in for the binary reader alone; under the other kinds the set and the flags stay as
    // they are. Without this step the values read would remain in the local vector and be lost.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        alteredTexturesUID = std::set<UInt32>(altered.begin(), altered.end());
        // Some bits are forced on and others off for every input read, whatever was stored. The
        // clearing comes last, so a bit in both masks would end up off.
        flags = (flags | ProceduralMaterial::kInputFlagsSet) & ~ProceduralMaterial::kInputFlagsCleared;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

template<class TransferFunction> void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Inputs, "m_Inputs");
    // The material's own flags are taken as stored, with no masks applied here, unlike those of an
    // input.
    TransferUnsignedInt(transfer, m_Flags, "m_Flags");
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
}

// Makes a new material through the object factory and fills it from this one's fields. It returns
// null when no object of this class could be produced, so callers must check.
ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* clone = ObjectCast<ProceduralMaterial>(ProduceObject(GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (clone == nullptr)
        return nullptr;
    // Reset and awake come before the copying; a Reset afterwards could put defaults over the
    // copied values.
    clone->Reset();
    clone->AwakeAfterLoad(kAwakeFromCode);
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_Textures = m_Textures;
    clone->m_Inputs = m_Inputs;
    // Here the setting comes last, the reverse of the input flags: a bit in both masks would end
    // up on. The source material's own flags do not change.
    clone->m_Flags = (m_Flags & ~kCloneFlagsCleared) | kCloneFlagsSet;
    return clone;
}
