// Material assets: stored form, the live sheet, defaults, setters and copies.
#include <gtest/gtest.h>

#include <cstdio>

#include "External/tinctor/Library/PropertySheet.h"
#include "Runtime/Camera/Skybox.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{

// The tests rely on these values: red as default colour, 0.25 as default shine, the "Glass" tag,
// and the Transparent queue, which resolves to 3000.
const char kColorShader[] =
    "Shader \"Test/Colour\" {\n"
    "  Properties { _Color (\"Colour\", Color) = (1, 0, 0, 1) _Shininess (\"Shine\", Float) = 0.25 }\n"
    "  SubShader { Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Glass\" } Pass { Cull Off Color [_Color] } }\n"
    "}\n";

class MaterialAsset : public ShaderAssets
{
protected:
    // Spells an instance ID as the four little-endian bytes it has in a stream, with a trailing
    // space so that more hex can follow: 6 becomes "06 00 00 00 ". The unsigned cast makes the
    // shifts well defined for negative IDs, so -2 becomes "fe ff ff ff ". The text takes 12
    // characters and a terminator, which fits the 16.
    static std::string ID(int32_t value)
    {
        char text[16];
        const uint32_t u = (uint32_t)value;
        snprintf(text, sizeof(text), "%02x %02x %02x %02x ", u & 0xff, (u >> 8) & 0xff, (u >> 16) & 0xff, u >> 24);
        return text;
    }
    // Produces a bare material without a shader or loaded data, ready to be filled from bytes.
    Velta::Material* NewMaterial()
    {
        return Keep(
            ObjectCast<Velta::Material>(ProduceObject(Velta::Material::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    }
};

TEST_F(MaterialAsset, ReadsAndWritesItsShaderAndSavedPropertiesAndKeepsUndeclaredValuesOutOfTheLiveSheet)
{
    // Has to exist before the bytes are put together, because its instance ID is part of them.
    Shader* shader = MakeShader(kColorShader);
    // "Mat", the shader, no texture slots, floats _Extra = 0.5 and _Shininess = 2, colour _Color.
    const std::string hex = "03 00 00 00  4d 61 74 00 |" + ID(shader->GetInstanceID()) + "00 00 00 00 |" +
                            "00 00 00 00 |"                                                     // m_TexEnvs
                            "02 00 00 00 |"                                                     // m_Floats
                            "06 00 00 00  5f 45 78 74 72 61 00 00  00 00 00 3f |"               // "_Extra" 0.5
                            "0a 00 00 00  5f 53 68 69 6e 69 6e 65 73 73 00 00  00 00 00 40 |"   // "_Shininess" 2
                            "01 00 00 00 |"
                            "06 00 00 00  5f 43 6f 6c 6f 72 00 00  00 00 00 00  00 00 80 3f  00 00 00 00  00 00 80 3f";
    Velta::Material* material = NewMaterial();
    EXPECT_EQ(material->GetRenderQueueWord(), 2000u);
    // Strings are padded to a multiple of four: "Mat" gets one zero byte, "_Extra" two and
    // "_Shininess" two.
    const std::vector<UInt8> bytes = Hex(hex.c_str());
    ASSERT_EQ(ReadObjectBytes(*material, bytes), bytes.size());
    // Reading fills the saved properties; this step builds the live sheet from the shader's
    // declarations and the saved values.
    material->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    EXPECT_STREQ(material->GetName(), "Mat");
    EXPECT_EQ(material->GetShader(), shader);

    // The saved 2 replaces the shader's default of 0.25.
    EXPECT_EQ(material->GetFloat(FastPropertyName("_Shininess")), 2.0f);
    // The shader does not declare _Extra, so the live sheet lacks it and asking for it yields 0,
    // although 0.5 is saved.
    EXPECT_FALSE(material->LookupProperty(FastPropertyName("_Extra")));
    EXPECT_EQ(material->GetFloat(FastPropertyName("_Extra")), 0.0f);
    // Saved green wins over the shader's default red.
    const ColorRGBAf color = material->GetColor(FastPropertyName("_Color"));
    EXPECT_EQ(color.g, 1.0f);
    EXPECT_EQ(color.r, 0.0f);
    EXPECT_EQ(material->GetActualRenderQueue(), 3000);
    EXPECT_EQ(material->GetRenderQueueWord() & 0x80000000u, 0u);
    // Written in property-index order: the shader's parse registered _Shininess before the
    // read registered _Extra.
    const std::string written = "03 00 00 00  4d 61 74 00 |" + ID(shader->GetInstanceID()) + "00 00 00 00 |" +
                                "00 00 00 00 |"
                                "02 00 00 00 |"
                                "0a 00 00 00  5f 53 68 69 6e 69 6e 65 73 73 00 00  00 00 00 40 |"
                                "06 00 00 00  5f 45 78 74 72 61 00 00  00 00 00 3f |"
                                "01 00 00 00 |"
                                "06 00 00 00  5f 43 6f 6c 6f 72 00 00  00 00 00 00  00 00 80 3f  00 00 00 00  00 00 80 3f";
    // _Extra is written again even though the live sheet ignores it, so a value survives a shader
    // that does not know it.
    EXPECT_EQ(WriteObjectBytes(*material), Hex(written.c_str()));

    const TypeTree tree = ObjectTypeTree(*material);
    EXPECT_EQ(tree.m_Type, "Material");
    EXPECT_EQ(tree.m_Version, 3);
}

TEST_F(MaterialAsset, WithoutAShaderItDrawsWithTheDefaultAndAnswersDefaults)
{
    Velta::Material* material = MakeMaterial(nullptr);
    // A material without a shader answers with the default shader instead of null, so callers can
    // go on to count and set passes.
    EXPECT_EQ(material->GetShader(), Shader::GetDefault());
    EXPECT_EQ(material->GetPassCount(), 1);
    EXPECT_EQ(material->GetTag("RenderType", false, "Fallback text"), "Fallback text");
    EXPECT_EQ(material->GetTag("", true, ""), "");
    // Falling back to the default shader does not count as using it, whereas the material with a
    // real shader below does count.
    EXPECT_FALSE(material->IsShaderUser());
    EXPECT_NE(material->SetPass(0), nullptr);
    // The default shader has one pass, so 0 is the only valid index; 1 and -1 yield null and are
    // not clamped.
    EXPECT_EQ(material->SetPass(1), nullptr);
    EXPECT_EQ(material->SetPass(-1), nullptr);
    EXPECT_EQ(material->SetPass(0, 1), nullptr);

    Shader* shader = MakeShader(kColorShader);
    Velta::Material* coloured = MakeMaterial(shader);
    EXPECT_EQ(coloured->GetTag("RenderType", true, "x"), "Glass");
    EXPECT_EQ(coloured->GetTag("Missing", false, "x"), "x");
    EXPECT_TRUE(coloured->IsShaderUser());
    EXPECT_EQ(shader->GetMaterialUserCount(), 1u);
}

TEST_F(MaterialAsset, SettersReachTheSavedSheetOnlyForNamesItHolds)
{
    Shader* shader = MakeShader(kColorShader);
    Velta::Material* material = MakeMaterial(shader);
    // Not set yet, so this is the shader's default.
    EXPECT_EQ(material->GetFloat(FastPropertyName("_Shininess")), 0.25f);
    // Declared and saved: survives a rebuild.
    material->SetFloat(FastPropertyName("_Shininess"), 0.75f);
    // Declared but not saved: live until the next rebuild.
    material->GetSavedProperties().m_Colors.clear();
    // The colour was just removed from the saved sheet, so this value reaches the live sheet
    // alone.
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(material->GetColor(FastPropertyName("_Color")).b, 1.0f);
    // Channels outside 0 to 3 change nothing.
    material->SetColorIndexed(FastPropertyName("_Color"), 4, 0.5f);
    material->SetColorIndexed(FastPropertyName("_Color"), -1, 0.5f);
    const ColorRGBAf unchanged = material->GetColor(FastPropertyName("_Color"));
    EXPECT_EQ(unchanged.r, 0.0f);
    EXPECT_EQ(unchanged.a, 1.0f);
    // Channel 3 is alpha, the last one in range.
    material->SetColorIndexed(FastPropertyName("_Color"), 3, 0.5f);
    EXPECT_EQ(material->GetColor(FastPropertyName("_Color")).a, 0.5f);
    EXPECT_TRUE(material->GetPropertiesChanged());

    // Rebuilds the live sheet. The shine of 0.75 was saved and stays; the blue was not, so the
    // colour returns to the shader's red.
    material->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    EXPECT_EQ(material->GetFloat(FastPropertyName("_Shininess")), 0.75f);
    const ColorRGBAf restored = material->GetColor(FastPropertyName("_Color"));
    EXPECT_EQ(restored.r, 1.0f);
    EXPECT_EQ(restored.b, 0.0f);
}

TEST_F(MaterialAsset, RendererCopiesAreNamedAndOwned)
{
    Shader* shader = MakeShader(kColorShader);
    Velta::Material* shared = MakeMaterial(shader);
    shared->SetName("Glass");
    shared->SetFloat(FastPropertyName("_Shininess"), 0.5f);
    Velta::Material* rendererA = MakeMaterial(nullptr);   // any object stands in for a renderer
    Velta::Material* rendererB = MakeMaterial(nullptr);

    // The shared material does not belong to rendererA, so a copy is made, named after it and
    // marked with the renderer's ID.
    Velta::Material* copy = Keep(Velta::Material::GetInstantiatedMaterial(shared, rendererA, false));
    ASSERT_NE(copy, shared);
    EXPECT_STREQ(copy->GetName(), "Glass (Instance)");
    EXPECT_EQ(copy->GetOwnerRendererID(), rendererA->GetInstanceID());
    EXPECT_EQ(copy->GetFloat(FastPropertyName("_Shininess")), 0.5f);
    // Already owned by this renderer, so the same object comes back and repeated calls do not pile
    // up copies.
    EXPECT_EQ(Velta::Material::GetInstantiatedMaterial(copy, rendererA, false), copy);

    // Ownership is looked up on the material passed in, not on the renderer: passing the shared
    // one again makes a second copy.
    Velta::Material* again = Keep(Velta::Material::GetInstantiatedMaterial(shared, rendererA, false));
    EXPECT_NE(again, copy);
    // Owned by rendererA but requested for rendererB, so it is copied again and the suffix is
    // added a second time.
    Velta::Material* copyOfCopy = Keep(Velta::Material::GetInstantiatedMaterial(copy, rendererB, false));
    EXPECT_STREQ(copyOfCopy->GetName(), "Glass (Instance) (Instance)");
    EXPECT_EQ(shader->GetMaterialUserCount(), 4u);
}

TEST_F(MaterialAsset, ACustomQueueSurvivesANewShader)
{
    Shader* transparent = MakeShader(kColorShader);
    Shader* geometry = MakeShader(Flat("Plain"));
    Velta::Material* custom = MakeMaterial(transparent);
    Velta::Material* following = MakeMaterial(transparent);
    // Equal to the queue the shader already gives, so the result alone does not show who set it;
    // 2500 below does.
    custom->SetCustomRenderQueue(3000);
    EXPECT_EQ(custom->GetActualRenderQueue(), 3000);
    custom->SetCustomRenderQueue(2500);
    // The new shader's own queue is 2000. The material with a custom queue keeps 2500, while the
    // other one follows the shader.
    custom->SetShader(geometry);
    following->SetShader(geometry);
    EXPECT_EQ(custom->GetActualRenderQueue(), 2500);
    EXPECT_EQ(following->GetActualRenderQueue(), 2000);
    // Changing the shader does not set the flag that a property setter sets.
    EXPECT_FALSE(following->GetPropertiesChanged());
    // Both materials have moved on, and each was taken off the old shader's count.
    EXPECT_EQ(transparent->GetMaterialUserCount(), 0u);
}

TEST_F(MaterialAsset, CopiesTakeSavedValuesButNotTheQueueWord)
{
    Shader* shader = MakeShader(kColorShader);
    Velta::Material* source = MakeMaterial(shader);
    source->SetFloat(FastPropertyName("_Shininess"), 0.5f);
    // A value the shader would not give, so the copy's 3000 below must come from the shader and
    // not from the source.
    source->SetCustomRenderQueue(1234);
    Velta::Material* copy = Keep(Velta::Material::CreateMaterialCopy(*source, 0));
    EXPECT_EQ(copy->GetFloat(FastPropertyName("_Shininess")), 0.5f);
    EXPECT_EQ(copy->GetActualRenderQueue(), 3000);

    // Creates both a shader and a material, and the material takes the shader's name. The test
    // keeps both, the shader first.
    Velta::Material* fromText = Velta::Material::CreateMaterialFromShaderText(kColorShader, 0);
    ASSERT_NE(fromText, nullptr);
    Shader* made = fromText->GetShader();
    Keep(made);
    Keep(fromText);
    EXPECT_STREQ(fromText->GetName(), "Test/Colour");
    EXPECT_TRUE(made->IsSupported());
    EXPECT_EQ(fromText->GetFloat(FastPropertyName("_Shininess")), 0.25f);
}

TEST_F(MaterialAsset, TheDefaultMaterialIsHiddenAndShaderless)
{
    Velta::Material* material = Velta::Material::GetDefaultMaterial();
    ASSERT_NE(material, nullptr);
    // The default material is created once and shared, so a second request gives the same object.
    EXPECT_EQ(Velta::Material::GetDefaultMaterial(), material);
    EXPECT_EQ(material->GetHideFlags(), 13);
    // The stored reference is empty, which keeps it distinct from GetShader, where the default
    // shader is filled in.
    EXPECT_EQ(material->GetShaderPPtr(), 0);
    // Takes no material: it drops live sheets in general, and the default material serves as the
    // one to check.
    Velta::Material::ClearAllProperties();
    EXPECT_FALSE(material->HasLiveProperties());
}

TEST_F(MaterialAsset, TheSkyboxCountsAndAppliesTheMaterialsOwnPasses)
{
    // One pass for each of six sides, so valid pass indices run from 0 to 5 and 6 is the first to
    // be refused.
    Shader* shader = MakeShader("Shader \"Test/SixSky\" { SubShader { Pass { Color (1,0,0,1) } Pass { Color (0,1,0,1) } "
                                "Pass { Color (0,0,1,1) } Pass { Color (1,1,0,1) } Pass { Color (0,1,1,1) } Pass { Color (1,0,1,1) } } }");
    Velta::Material* material = MakeMaterial(shader);
    EXPECT_EQ(GetSkyboxMaterialHooks().passCount(*material), 6);
    EXPECT_EQ(GetSkyboxMaterialHooks().setPass(*material, 6), nullptr);
    // A shaderless material draws with the default shader's single pass.
    Velta::Material* none = MakeMaterial(nullptr);
    EXPECT_EQ(GetSkyboxMaterialHooks().passCount(*none), 1);
}

}   // namespace
