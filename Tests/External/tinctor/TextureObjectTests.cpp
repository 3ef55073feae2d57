// Texture objects on property sheets and environments, and prepared bindings
// reaching the texture units of a device on the recording GL.
#include <gtest/gtest.h>
#include "Tests/External/tinctor/SheetExpectations.h"
#include "Tests/TestSupport/ExpectedReports.h"

#include <memory>

#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TexEnv.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{

using Tinctor::PropertySheet;
using Tinctor::TexEnv;

// A sheet and textures made without a device (the textures only keep state).
class TextureOnSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine's classes are set up before the first object is asked for, since every test
        // here goes on to produce textures through the fixture.
        EnsureEngineClassesInitialized();
        sheet = new PropertySheet();
    }
    // TearDown runs before the fixture's members are destroyed, so the sheet's environments go
    // while the textures the test left in objects are still there.
    void TearDown() override { sheet->Release(); }

    // Returns an RGBA32 texture that the tests never delete themselves. A failed InitTexture is
    // recorded without stopping the test, so the texture is returned in that case too.
    Texture2D* Make(int width, int height)
    {
        Texture2D* texture = objects.Produce<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0));
        return texture;
    }

    ProducedObjects objects;
    PropertySheet* sheet = nullptr;
};

TEST_F(TextureOnSheet, ATextureOnAnUndeclaredNameMakesItsCompanionsAndANullResetsThem)
{
    // Unequal sides keep width and height apart in the texel size checked below: 1/8 = 0.125 and
    // 1/4 = 0.25, followed by 8 and 4 themselves.
    Texture2D* texture = Make(8, 4);
    FastPropertyName name("_DetailTex");
    TexEnv* env = sheet->SetTexture(name, texture);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetTextureID(), texture->GetTextureID());
    EXPECT_EQ(env->GetEffectiveTextureID(), texture->GetTextureID());
    EXPECT_EQ(env->GetDimension(), kTexDim2D);
    EXPECT_EQ(env->GetScaleOffsetVector(), sheet->FindVector(FastPropertyName("_DetailTex_ST")));
    ExpectVector(sheet->FindVector(FastPropertyName("_DetailTex_ST")), 1, 1, 0, 0);
    ExpectVector(sheet->FindVector(FastPropertyName("_DetailTex_TexelSize")), 0.125f, 0.25f, 8, 4);
    EXPECT_EQ(texture->GetTexEnvUsers().Size(), 1u);

    // Assigning null keeps the property and hands back the same environment. Its texture ID drops
    // to 0, it leaves the texture's users, and the texel size falls back to four ones instead of
    // keeping the 8 by 4 values.
    EXPECT_EQ(sheet->SetTexture(name, nullptr), env);
    EXPECT_EQ(env->GetTextureID(), 0u);
    EXPECT_TRUE(texture->GetTexEnvUsers().empty());
    ExpectVector(sheet->FindVector(FastPropertyName("_DetailTex_ST")), 1, 1, 0, 0);
    ExpectVector(sheet->FindVector(FastPropertyName("_DetailTex_TexelSize")), 1, 1, 1, 1);
}

TEST_F(TextureOnSheet, AnotherDimensionIsReportedAndStaysBoundUnlessThePropertyTakesAny)
{
    Cubemap* cube = objects.Produce<Cubemap>();
    ASSERT_EQ(cube->GetDimension(), kTexDimCUBE);
    FastPropertyName name("_MainTex");
    // The property is pinned to 2D before the assignment. Without this it would accept the cubemap
    // silently, as _Anything does further down.
    sheet->GetOrCreateTextureProperty(name).texEnv->SetDimensions(kTexDim2D, kTexDim2D);
    {
        // One assignment has to produce both reports, one with the property's name and one
        // without, each exactly once. The block limits these expectations to that assignment.
        ExpectReport named("Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match", 1);
        ExpectReport unnamed("Error assigning cubemap texture to 2D texture property: Dimensions must match", 1);
        TexEnv* env = sheet->SetTexture(name, cube);
        // The mismatch is reported but not refused: the cubemap is bound and the environment takes
        // over its dimension.
        EXPECT_EQ(env->GetEffectiveTextureID(), cube->GetTextureID());
        EXPECT_EQ(env->GetDimension(), kTexDimCUBE);
    }
    FastPropertyName anyName("_Anything");
    TexEnv* any = sheet->SetTexture(anyName, cube);   // a new property takes any dimension
    EXPECT_EQ(any->GetEffectiveTextureID(), cube->GetTextureID());
    EXPECT_EQ(any->GetDimension(), kTexDimCUBE);
}

TEST_F(TextureOnSheet, PlacementSetsTheTransformBeforeTheCompanions)
{
    Texture2D* texture = Make(16, 16);
    FastPropertyName name("_MainTex");
    TexEnv* env = sheet->SetTextureWithPlacement(name, texture, Vector2f(2, 3), Vector2f(0.5f, 0.25f), Vector2f(0, 0), 0.0f);
    ExpectVector(sheet->FindVector(FastPropertyName("_MainTex_ST")), 2, 3, 0.5f, 0.25f);
    ExpectVector(sheet->FindVector(FastPropertyName("_MainTex_TexelSize")), 1.0f / 16, 1.0f / 16, 16, 16);
    EXPECT_FALSE(env->IsIdentity());
    // The matrix is column-major, so element 0 carries the x scale of 2 and element 13, in the
    // translation column, the y offset of 0.25.
    EXPECT_EQ(env->GetOwnMatrix()[0], 2.0f);
    EXPECT_EQ(env->GetOwnMatrix()[13], 0.25f);

    // Only numerically off the neutral placement: the identity survives.
    FastPropertyName plain("_BumpMap");
    // As a float, 1.0000005 is still a few steps above 1, so an exact comparison would call this
    // placement a real transform. The environment stays identity only because small differences
    // are tolerated.
    TexEnv* neutral =
        sheet->SetTextureWithPlacement(plain, texture, Vector2f(1.0000005f, 1), Vector2f(0, 0), Vector2f(0.5f, 0.5f), 0.0f);
    EXPECT_TRUE(neutral->IsIdentity());
    ExpectVector(sheet->FindVector(FastPropertyName("_BumpMap_ST")), 1, 1, 0, 0);
}

TEST_F(TextureOnSheet, TheTexturePushesItsMipBiasToItsUsersUntilTheyLeave)
{
    Texture2D* first = Make(4, 4);
    Texture2D* second = Make(4, 4);
    // This bias is set before the texture is bound, and binding alone picks it up. The later
    // change to 0.5 reaches the already bound environment through ApplySettings.
    first->GetSettings().m_MipBias = -1.5f;
    bool dirty = false;
    // The sheet writes through this pointer to a local, which holds up because the sheet is
    // released before the test returns.
    sheet->SetOwnerDirtyFlag(&dirty);
    FastPropertyName name("_MainTex");
    TexEnv* env = sheet->SetTexture(name, first);
    EXPECT_EQ(env->GetMipBias(), -1.5f);

    first->GetSettings().m_MipBias = 0.5f;
    first->ApplySettings();
    EXPECT_EQ(env->GetMipBias(), 0.5f);
    EXPECT_TRUE(dirty);

    // Rebinding moves the environment to the other texture's users.
    sheet->SetTexture(name, second);
    EXPECT_EQ(env->GetMipBias(), 0.0f);
    EXPECT_TRUE(first->GetTexEnvUsers().empty());
    EXPECT_EQ(second->GetTexEnvUsers().Size(), 1u);
    // A texture that lost its user must not reach it any more: the environment keeps the second
    // texture's 0 rather than taking 2.
    first->GetSettings().m_MipBias = 2.0f;
    first->ApplySettings();
    EXPECT_EQ(env->GetMipBias(), 0.0f);

    // A copied sheet's environments join the same texture.
    PropertySheet* copy = new PropertySheet(*sheet);
    // One user is the original sheet's environment and the other is the copy's own, so releasing
    // the copy takes the count from 2 back to 1.
    EXPECT_EQ(second->GetTexEnvUsers().Size(), 2u);
    copy->Release();
    EXPECT_EQ(second->GetTexEnvUsers().Size(), 1u);
    sheet->Release();
    // TearDown releases whatever sheet points to, so a fresh one replaces the sheet just released;
    // otherwise it would be released twice.
    sheet = new PropertySheet();
    EXPECT_TRUE(second->GetTexEnvUsers().empty());
}

TEST_F(TextureOnSheet, ATextureGoingFirstLeavesItsUsersUnlinked)
{
    Texture2D* texture = Make(4, 4);
    TexEnv* env = sheet->SetTexture(FastPropertyName("_MainTex"), texture);
    // Here the texture dies while the sheet still owns the environment. Its node has to be out of
    // the list by then, or releasing the sheet in TearDown would unlink it from a list that no
    // longer exists.
    objects.Destroy(texture);
    EXPECT_FALSE(env->GetUserNode().IsInList());
}

// Prepared bindings on the installed device.
class BindingOnFakeGL : public GfxDeviceOnFakeGL
{
protected:
    void SetUp() override
    {
        GfxDeviceOnFakeGL::SetUp();
        GetGraphicsCaps().hasMipLevelBias = true;
        SetGfxDevice(device.get());
        // Calls recorded during setup are dropped, so the test can compare the complete call list.
        gl.Clear();
    }
    void TearDown() override
    {
        // The device is uninstalled before the base fixture tears down, so the global pointer does
        // not outlast it.
        SetGfxDevice(nullptr);
        GfxDeviceOnFakeGL::TearDown();
    }
};

TEST_F(BindingOnFakeGL, TheTextureIsBoundBeforeItsBiasGoesToTheActiveUnit)
{
    TexEnv env;
    env.SetTexture(12, kTexDim2D, nullptr, nullptr);
    env.SetScale(2.0f, 1.0f);
    env.SetMipBias(-0.5f);
    Tinctor::TextureBinding binding;
    Tinctor::PrepareBinding(env, 0, nullptr, binding);
    Tinctor::ApplyBinding(1, binding);
    // The order matters because glBindTexture and glTexEnvf both act on the active unit, so unit 1
    // is selected first. The scale causes no call here; it shows up only in the unit's stored
    // matrix, checked next.
    EXPECT_EQ(gl.calls, (std::vector<GLCall>{Call("glActiveTexture", {GL_TEXTURE1}), Call("glEnable", {GL_TEXTURE_2D}),
                                             Call("glBindTexture", {GL_TEXTURE_2D, 12}),
                                             Call("glTexEnvf", {GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, -0.5})}));
    const TextureUnitStateGLES& unit = device->GetState().textures[1];
    EXPECT_FALSE(unit.identityMatrix);
    EXPECT_EQ(unit.matrix[0], 2.0f);
    EXPECT_EQ(unit.bias, -0.5f);

    // The same binding again finds everything cached; units past the device's
    // eight are left alone.
    gl.Clear();
    Tinctor::ApplyBinding(1, binding);
    Tinctor::ApplyBinding(8, binding);
    EXPECT_TRUE(gl.calls.empty());
}

}   // namespace
