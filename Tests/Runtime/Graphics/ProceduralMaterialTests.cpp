// The procedural material's data: inputs, altered textures, and a renderer's copy.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"

namespace
{

// Spells a material's serialized bytes by hand, so that reads and writes are compared with a fixed
// layout and not just with each other.
class ProceduralMaterialData : public ShaderAssets
{
protected:
    ProceduralMaterial* NewProcedural()
    {
        return Keep(
            ObjectCast<ProceduralMaterial>(ProduceObject(ProceduralMaterial::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    }
    // Gives the four bytes lowest first, as the layout stores them: 42 becomes "2a 00 00 00 ".
    // That is 12 characters and a terminator, which fits the 16 of the buffer.
    static std::string Word(uint32_t u)
    {
        char text[16];
        snprintf(text, sizeof(text), "%02x %02x %02x %02x ", u & 0xff, (u >> 8) & 0xff, (u >> 16) & 0xff, u >> 24);
        return text;
    }
    // An unnamed, shaderless material with one input "a" whose flags word and set are given.
    static std::string Bytes(uint32_t inputFlags, const std::string& set, uint32_t flags)
    {
        // The set arrives with its own leading count, so a caller can pass duplicates or an empty
        // set. The bars just separate the fields for the reader. A field added to the class has to
        // be added here at its place in the order, or every later word shifts.
        return "00 00 00 00 |"                                                                    // m_Name
               "00 00 00 00  00 00 00 00 |"                                                       // m_Shader
               "00 00 00 00  00 00 00 00  00 00 00 00 |"                                          // no saved properties
               "00 00 00 00  00 00 00 00 |"                                                       // m_SubstancePackage
               "09 00 00 00  09 00 00 00 |"                                                       // m_Width, m_Height
               "00 00 00 00 |"                                                                    // m_Textures
               "01 00 00 00 |"                                                                    // m_Inputs
               "01 00 00 00  61 00 00 00 |"                                                       // name "a"
               "00 00 00 00 |"                                                                    // group
               "01 00 00 00 |"                                                                    // type
               "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00 |"   // value
               "00 00 00 00  00 00 00 00  00 00 00 00 |"   // internalType, internalIndex, internalIdentifier
               "ff ff 7f ff  ff ff 7f 7f  00 00 00 00 |"   // minimum, maximum, step
               + Word(inputFlags) + "|" + set +
               "|"
               "00 00 00 00 |"                  // enumValues
               + Word(flags) + "2a 00 00 00";   // m_Flags, m_AnimationUpdateRate
    }
};

TEST_F(ProceduralMaterialData, ReadsInputsKeepingEachAlteredTextureOnceAndMarkingTheirFlags)
{
    ProceduralMaterial* material = NewProcedural();
    // The count is 3 and the ids are 5, 3, 5. After the read two ids remain, and the write below
    // gives them in ascending order: 3, 5.
    const std::vector<UInt8> bytes = Hex(Bytes(0, "03 00 00 00  05 00 00 00  03 00 00 00  05 00 00 00", 0x0F).c_str());
    ASSERT_EQ(ReadObjectBytes(*material, bytes), bytes.size());
    ASSERT_EQ(material->m_Inputs.size(), 1u);
    EXPECT_EQ(material->m_Inputs[0].name, "a");
    EXPECT_EQ(material->m_Inputs[0].alteredTexturesUID.size(), 2u);
    // The stored flags were 0; the read itself set the 8.
    EXPECT_EQ(material->m_Inputs[0].flags, 8u);
    EXPECT_EQ(material->m_Flags, 0x0Fu);
    // The output differs from the input in two places: the input's flags are now 8, and the set is
    // one id shorter with its count lowered to 2.
    EXPECT_EQ(WriteObjectBytes(*material), Hex(Bytes(8, "02 00 00 00  03 00 00 00  05 00 00 00", 0x0F).c_str()));
    EXPECT_EQ(ObjectTypeTree(*material).m_Type, "ProceduralMaterial");

    // Pairs of stored and resulting flags. The read clears bit 4 and sets bit 8, leaving the
    // others: 12 is 8 + 4 and ends as 8, 1 ends as 9, 16 ends as 24. The set is empty here, so the
    // 8 does not depend on altered textures.
    const uint32_t flagCases[][2] = {{0, 8}, {4, 8}, {12, 8}, {1, 9}, {16, 24}};
    for (const auto& c : flagCases)
    {
        // An empty set still has its count word, so the data is shorter by the three ids of 4
        // bytes, 12 in all. Reading into the same material replaces its input, or the flags of the
        // first case would remain.
        ASSERT_EQ(ReadObjectBytes(*material, Hex(Bytes(c[0], "00 00 00 00", 0).c_str())), bytes.size() - 12);
        EXPECT_EQ(material->m_Inputs[0].flags, c[1]) << c[0];
    }

    // A new material writes no inputs and the defaults.
    ProceduralMaterial* fresh = NewProcedural();
    const std::vector<UInt8> written = WriteObjectBytes(*fresh);
    // Stepping back 16 bytes from the end of a shorter vector would be undefined, so the test
    // stops here in that case.
    ASSERT_GE(written.size(), 16u);
    // The last four words are the texture count, the input count, the flags and the update rate,
    // whose default is 0x2a = 42.
    EXPECT_EQ(std::vector<UInt8>(written.end() - 16, written.end()), Hex("00 00 00 00  00 00 00 00  00 00 00 00  2a 00 00 00"));
}

TEST_F(ProceduralMaterialData, ARendererCopyKeepsTheClassTheTexturesAndTheInputsAndRewritesTheFlags)
{
    // Pairs of source and copy flags. The copy clears 0x22 and sets 0x88: 0x0F loses 0x02 to give
    // 0x0D, and with 0x88 that is 0x8D. Higher bits pass through, as 0x100 shows.
    const uint32_t cases[][2] = {{0, 0x88}, {0x22, 0x88}, {0x0F, 0x8D}, {0x100, 0x188}, {0xFFFFFFFF, 0xFFFFFFDD}};
    for (const auto& c : cases)
    {
        ProceduralMaterial* source = NewProcedural();
        source->SetName("Rock");
        source->m_Flags = c[0];
        source->m_Width = 11;
        source->m_AnimationUpdateRate = 7;
        // The test makes no object for this ID; the reference alone is compared afterwards.
        source->m_Textures.push_back(PPtr<ProceduralTexture>::FromInstanceID(1234));
        source->m_Inputs.resize(1);
        source->m_Inputs[0].alteredTexturesUID = {1, 2};
        Velta::Material* copy = Keep(Velta::Material::GetInstantiatedMaterial(source, nullptr, true));
        // Owner 0 is the source's own: a copy is made only for another owner.
        EXPECT_EQ(copy, source);
        copy = Keep(Velta::Material::GetInstantiatedMaterial(source, mapper, true));
        // The cast shows that the copy has the source's class and is not a plain Material.
        ProceduralMaterial* procedural = ObjectCast<ProceduralMaterial>(copy);
        ASSERT_NE(procedural, nullptr);
        EXPECT_STREQ(procedural->GetName(), "Rock (Instance)");
        EXPECT_EQ(procedural->m_Flags, c[1]) << std::hex << c[0];
        EXPECT_EQ(procedural->m_Width, 11);
        // The rate is not taken over: the source has 7, while the copy has the 42 of a new
        // material. The width, by contrast, is copied.
        EXPECT_EQ(procedural->m_AnimationUpdateRate, 42);
        EXPECT_EQ(procedural->m_Textures, source->m_Textures);
        EXPECT_EQ(procedural->m_Inputs[0].alteredTexturesUID.size(), 2u);
    }
}

}   // namespace
