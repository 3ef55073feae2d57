/*
 * Checks the property sheet that holds a material's floats, vectors, matrices and textures by
 * name, and the start and stop of the global tables. A texture entry is tied to vectors in the
 * same sheet: it points at the one with the _ST suffix, so scale and offset are reachable both
 * through the texture and by vector name. Several tests guard that link when values are set,
 * cleared or copied. The last test runs without the fixture and depends on the order of its own
 * Initialize and Cleanup calls.
 */
#include <gtest/gtest.h>
#include "Tests/External/tinctor/SheetExpectations.h"

#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{

using Tinctor::PropertySheet;

// Gives each test a new sheet. Sheets are reference counted, so TearDown releases the sheet
// instead of deleting it.
class PropertySheetTest : public ::testing::Test
{
protected:
    void SetUp() override { sheet = new PropertySheet(); }
    void TearDown() override { sheet->Release(); }
    PropertySheet* sheet = nullptr;
};

TEST_F(PropertySheetTest, ATexturePropertyBringsItsTwoCompanionVectors)
{
    FastPropertyName name("_BumpMap");
    PropertySheet::TextureProperty& property = sheet->GetOrCreateTextureProperty(name);
    ASSERT_NE(property.texEnv, nullptr);
    EXPECT_EQ(property.texEnv->GetOwner(), sheet);
    ExpectVector(sheet->FindVector(FastPropertyName("_BumpMap_ST")), 1, 1, 0, 0);
    ExpectVector(sheet->FindVector(FastPropertyName("_BumpMap_TexelSize")), 1, 1, 1, 1);
    // The entry must point at the stored vector itself, not at an equal copy, or a change made
    // through one would not show in the other.
    EXPECT_EQ(property.scaleOffset, sheet->FindVector(FastPropertyName("_BumpMap_ST")));
    EXPECT_EQ(&sheet->GetOrCreateTextureProperty(name), &property);
}

TEST_F(PropertySheetTest, ClearingATextureResetsItsCompanions)
{
    FastPropertyName name("_MainTex");
    // Setting the scale on an empty sheet creates the texture entry first. Scale fills x and y of
    // the _ST vector and offset fills z and w.
    sheet->SetTextureScale(name, 2, 3);
    sheet->SetTextureOffset(name, 0.5f, 0.25f);
    ExpectVector(sheet->FindVector(FastPropertyName("_MainTex_ST")), 2, 3, 0.5f, 0.25f);
    sheet->SetVector(FastPropertyName("_MainTex_TexelSize"), Vector4f(0.5f, 0.5f, 2, 2));
    sheet->ClearTexture(name);
    ExpectVector(sheet->FindVector(FastPropertyName("_MainTex_ST")), 1, 1, 0, 0);
    ExpectVector(sheet->FindVector(FastPropertyName("_MainTex_TexelSize")), 1, 1, 1, 1);
}

TEST_F(PropertySheetTest, ScaleOffsetComponentsFollowTheUVScaleAndStayInRange)
{
    FastPropertyName name("_MainTex");
    PropertySheet::TextureProperty& property = sheet->GetOrCreateTextureProperty(name);
    // The stored scale is multiplied by the UV scale: 2 * 0.5 = 1 and 2 * 0.75 = 1.5. Offsets are
    // stored as given, and the texture's own matrix keeps the unmultiplied 2. Components outside 0
    // to 3 are ignored.
    property.texEnv->SetUVScale(0.5f, 0.75f);
    sheet->SetTextureScaleOffsetComponent(name, 0, 2.0f);
    sheet->SetTextureScaleOffsetComponent(name, 1, 2.0f);
    sheet->SetTextureScaleOffsetComponent(name, 3, 0.5f);
    ExpectVector(property.scaleOffset, 1.0f, 1.5f, 0.0f, 0.5f);
    for (int component : {-1, 4, 99})
        sheet->SetTextureScaleOffsetComponent(name, component, 7.0f);
    ExpectVector(property.scaleOffset, 1.0f, 1.5f, 0.0f, 0.5f);
    EXPECT_EQ(property.texEnv->GetOwnMatrix()[0], 2.0f);
}

TEST_F(PropertySheetTest, VectorsAndTheirComponents)
{
    FastPropertyName color("_Color");
    // The result tells whether the name was new to the sheet. The second call returns false but
    // still stores its value, as the 5, 7 and 8 checked further down show.
    EXPECT_TRUE(sheet->SetVector(color, Vector4f(1, 2, 3, 4)));
    EXPECT_FALSE(sheet->SetVector(color, Vector4f(5, 6, 7, 8)));
    FastPropertyName absent("_Absent");
    // Writing one component of an absent vector creates it with zeros in the others.
    sheet->SetVectorComponent(absent, 2, 9.0f);
    ExpectVector(sheet->FindVector(absent), 0, 0, 9, 0);
    sheet->SetVectorComponent(color, 1, -1.0f);
    ExpectVector(sheet->FindVector(color), 5, -1, 7, 8);
    FastPropertyName untouched("_Untouched");
    // The range check has to come before the entry is created, otherwise a bad index would leave a
    // zero vector behind under this name.
    sheet->SetVectorComponent(untouched, 4, 1.0f);
    sheet->SetVectorComponent(untouched, -1, 1.0f);
    sheet->SetVectorComponent(color, 4, 1.0f);
    EXPECT_EQ(sheet->FindVector(untouched), nullptr);
    ExpectVector(sheet->FindVector(color), 5, -1, 7, 8);
}

TEST_F(PropertySheetTest, MemoryUsageCountsEachKindOfEntry)
{
    EXPECT_EQ(sheet->GetMemoryUsage(), 132);
    sheet->SetFloat(FastPropertyName("_F"), 1);
    sheet->SetVector(FastPropertyName("_V"), Vector4f(0, 0, 0, 0));
    Matrix4x4f m;
    m.SetIdentity();
    sheet->SetMatrix(FastPropertyName("_M"), m);
    // Marking _V as a colour is a separate record beside its vector, so it adds 8 to the 20
    // already counted. The total is then 132 + 8 + 20 + 68 + 8 = 236, and the texture below raises
    // it by 16 + 2 * 20 to 292.
    sheet->AddColorProperty(FastPropertyName("_V"));
    EXPECT_EQ(sheet->GetMemoryUsage(), 132 + 8 + 20 + 68 + 8);
    sheet->GetOrCreateTextureProperty(FastPropertyName("_T"));
    // The texture and its two companion vectors.
    EXPECT_EQ(sheet->GetMemoryUsage(), 132 + 8 + 20 * 3 + 68 + 8 + 16);
    EXPECT_TRUE(sheet->HasProperty(FastPropertyName("_T")));
    EXPECT_TRUE(sheet->HasProperty(FastPropertyName("_M")));
    EXPECT_FALSE(sheet->HasProperty(FastPropertyName("_Other")));
    EXPECT_TRUE(sheet->IsColorProperty(FastPropertyName("_V")));
}

TEST_F(PropertySheetTest, ACopysTextureVectorsPointIntoTheCopy)
{
    FastPropertyName name("_MainTex");
    sheet->SetTextureScale(name, 2, 2);
    sheet->SetFloat(FastPropertyName("_Shininess"), 0.5f);
    PropertySheet* copy = new PropertySheet(*sheet);
    EXPECT_EQ(copy->GetRefCount(), 1);
    const PropertySheet::TextureProperty* source = sheet->FindTextureProperty(name);
    const PropertySheet::TextureProperty* copied = copy->FindTextureProperty(name);
    ASSERT_NE(copied, nullptr);
    // A plain copy of the pointers would leave the new sheet writing into the source's vectors.
    // The copy therefore needs its own texture environment, owned by it and linked to its own _ST
    // vector.
    EXPECT_NE(copied->texEnv, source->texEnv);
    EXPECT_EQ(copied->texEnv->GetOwner(), copy);
    EXPECT_EQ(copied->scaleOffset, copy->FindVector(FastPropertyName("_MainTex_ST")));
    EXPECT_EQ(copied->texEnv->GetScaleOffsetVector(), copied->scaleOffset);
    ExpectVector(copied->scaleOffset, 2, 2, 0, 0);
    copy->SetTextureScale(name, 4, 4);
    ExpectVector(source->scaleOffset, 2, 2, 0, 0);
    EXPECT_EQ(*copy->FindFloat(FastPropertyName("_Shininess")), 0.5f);
    copy->Release();
}

TEST(TinctorGlobals, InitializeOnceAndCleanupEmptiesTheTables)
{
    // Read before Initialize, so this relies on the limit still being at its starting value, the
    // largest 32-bit int.
    EXPECT_EQ(Tinctor::GetGlobalMaximumLOD(), 2147483647);
    Tinctor::Initialize();
    Tinctor::PropertySheet* global = Tinctor::GetGlobalProperties();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->GetRefCount(), 1);
    EXPECT_EQ(Tinctor::GetGlobalMaximumLOD(), 2147483647);
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
    {
        Tinctor::TexEnv* env = Tinctor::GetDefaultTexEnv(dimension);
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->GetDimension(), dimension);
        EXPECT_EQ(env->GetWantedDimension(), dimension);
        EXPECT_EQ(env->GetEffectiveTextureID(), 0u);
        EXPECT_TRUE(env->IsIdentity());
    }
    EXPECT_EQ(Tinctor::GetDefaultTexEnv(6), nullptr);
    EXPECT_EQ(Tinctor::GetDefaultTexEnv(-1), nullptr);

    Tinctor::SetGlobalMaximumLOD(300);
    // A repeated Initialize must change nothing: the same sheet stays in place and the limit of
    // 300 is not reset.
    Tinctor::Initialize();
    EXPECT_EQ(Tinctor::GetGlobalProperties(), global);
    EXPECT_EQ(Tinctor::GetGlobalMaximumLOD(), 300);

    GetShaderTagID("Queue");
    GetShaderTagID("RenderType");
    // These temporaries exist just to register their names. Two are needed so that _Second is not
    // the first entry; getting index 0 after Cleanup then proves that the table was emptied.
    FastPropertyName("_Registered");
    FastPropertyName("_Second");
    GetKeywordIndex("MY_KEYWORD");
    Tinctor::Cleanup();
    EXPECT_EQ(Tinctor::GetGlobalProperties(), nullptr);
    EXPECT_EQ(Tinctor::GetDefaultTexEnv(2), nullptr);
    EXPECT_EQ(GetShaderTagID("LightMode"), 0);
    EXPECT_EQ(FastPropertyName("_Second").index, 0);
    // Keyword numbering does not begin at 0: the first keyword requested after Cleanup gets 19.
    EXPECT_EQ(GetKeywordIndex("OTHER_KEYWORD"), 19);
    // Cleanup has to tolerate being called again when the tables are already gone.
    Tinctor::Cleanup();
    // An engine started again in the same process starts the language afresh.
    Tinctor::SetGlobalMaximumLOD(300);
    // After a Cleanup, Initialize does a full start, so it puts the limit back to the maximum,
    // unlike the repeated call above that kept 300.
    Tinctor::Initialize();
    EXPECT_NE(Tinctor::GetGlobalProperties(), nullptr);
    EXPECT_NE(Tinctor::GetDefaultTexEnv(2), nullptr);
    EXPECT_EQ(Tinctor::GetGlobalMaximumLOD(), 2147483647);
    Tinctor::Cleanup();
}

}   // namespace
