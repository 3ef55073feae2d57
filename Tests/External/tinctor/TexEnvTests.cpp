/*
 * Checks texture environments: how scale, offset, rotation and UV scale form the texture matrix,
 * which texture ID takes effect when none is set, and how copies behave. Further tests turn an
 * environment into the TextureBinding and check stage support and a new stage's defaults. Default
 * textures, the built-in texture function and the graphics capabilities are global, so the tests
 * that change them put them back.
 */
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <cmath>
#include <string>

#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TexEnv.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{

using Tinctor::TexEnv;

// Remembers the file and line of the last report seen by the hook. The hook is a plain function
// without an object, so the values live in function statics.
struct ReportedAt
{
    static std::string& File()
    {
        static std::string file;
        return file;
    }
    static int& Line()
    {
        static int line;
        return line;
    }
    // File and line arrive as references that a hook could rewrite; this one only copies them.
    static void Hook(const char*, std::string&, std::string&, int32_t, std::string& file, int32_t& line, uint32_t, int32_t)
    {
        File() = file;
        Line() = line;
    }
};

// In a new environment, -1 stands for no default texture and no matrix property.
TEST(TexEnv, ANewEnvironmentIsTheIdentityWithoutTexture)
{
    TexEnv env;
    EXPECT_EQ(env.GetDimension(), kTexDimNone);
    EXPECT_EQ(env.GetWantedDimension(), kTexDimAny);
    EXPECT_EQ(env.GetEffectiveTextureID(), 0u);
    EXPECT_EQ(env.GetDefaultTexture(), -1);
    EXPECT_EQ(env.GetMatrixName(), -1);
    EXPECT_TRUE(env.IsIdentity());
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(env.GetOwnMatrix()[i], identity[i]);
}

TEST(TexEnv, ScalesAndOffsetsNearNeutralKeepTheIdentity)
{
    TexEnv env;
    // Values this close to neutral are snapped, not just tolerated: the stored scale reads back as
    // exactly 1 and the offset below as exactly 0.
    env.SetScale(1.0000005f, 1.0f);
    EXPECT_TRUE(env.IsIdentity());
    EXPECT_EQ(env.GetScaleX(), 1.0f);
    env.SetOffset(0.0000005f, 0.0f);
    EXPECT_TRUE(env.IsIdentity());
    EXPECT_EQ(env.GetOffsetX(), 0.0f);
    env.SetRotation(0.0000005f);
    EXPECT_TRUE(env.IsIdentity());

    env.SetScale(2.0f, 1.0f);
    EXPECT_FALSE(env.IsIdentity());
    // Elements 0 and 5 are the diagonal entries that scale u and v.
    EXPECT_EQ(env.GetOwnMatrix()[0], 2.0f);
    EXPECT_EQ(env.GetOwnMatrix()[5], 1.0f);
}

TEST(TexEnv, RotationTurnsAboutThePivot)
{
    TexEnv env;
    env.SetRotationPivot(0.5f, 0.5f);
    env.SetRotation(90.0f);
    const Matrix4x4f& m = env.GetOwnMatrix();
    // The point lies 0.5 to the right of the pivot (0.5, 0.5). A turn of 90 degrees moves it to
    // 0.5 below the pivot, which is (0.5, 0). Elements 12 and 13 hold the translation.
    const float u = 1.0f, v = 0.5f;
    const float x = m[0] * u + m[4] * v + m[12];
    const float y = m[1] * u + m[5] * v + m[13];
    EXPECT_NEAR(x, 0.5f, 1e-6f);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
}

TEST(TexEnv, TransformValuesByIndexWriteOnlyInsideTheirRange)
{
    TexEnv env;
    env.SetTransformValue(Tinctor::kTexEnvScaleX, 3.0f);
    env.SetTransformValue(Tinctor::kTexEnvOffsetY, 0.25f);
    EXPECT_FALSE(env.IsIdentity());
    EXPECT_EQ(env.GetOwnMatrix()[0], 3.0f);
    EXPECT_EQ(env.GetOwnMatrix()[13], 0.25f);
    const Matrix4x4f before = env.GetOwnMatrix();
    // Shows that an ignored index does not even cost a new environment its identity state, which
    // comparing matrices alone would not reveal.
    TexEnv untouched;
    for (int index : {-1, 7, 1000})
    {
        env.SetTransformValue(index, 9.0f);
        untouched.SetTransformValue(index, 9.0f);
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(env.GetOwnMatrix()[i], before[i]);
    EXPECT_TRUE(untouched.IsIdentity());
    env.SetTransformValue(Tinctor::kTexEnvRotation, 180.0f);
    // The rotation is combined with the scale set earlier: 3 * cos(180) = -3.
    EXPECT_NEAR(env.GetOwnMatrix()[0], -3.0f, 1e-5f);
}

TEST(TexEnv, AUVScaleScalesTheFirstTwoRowsAndTheLinkedVector)
{
    TexEnv env;
    Vector4f scaleOffset(1, 1, 0, 0);
    env.SetTexture(7, kTexDim2D, nullptr, &scaleOffset);
    env.SetScale(2.0f, 4.0f);
    env.SetOffset(0.5f, 0.25f);
    env.SetUVScale(0.5f, 0.75f);
    // The linked vector gets the scales multiplied, 2 * 0.5 = 1 and 4 * 0.75 = 3, but keeps the
    // offsets as they were set.
    EXPECT_EQ(scaleOffset.x, 1.0f);
    EXPECT_EQ(scaleOffset.y, 3.0f);
    EXPECT_EQ(scaleOffset.z, 0.5f);
    EXPECT_EQ(scaleOffset.w, 0.25f);
    Matrix4x4f matrix;
    // Starts as true so that the check below proves GetMatrix wrote the flag.
    bool identity = true;
    env.GetMatrix(nullptr, matrix, identity);
    EXPECT_FALSE(identity);
    EXPECT_EQ(matrix[0], 1.0f);
    // In the matrix the offsets are scaled as well: 0.5 * 0.5 = 0.25, and for v 0.25 * 0.75 =
    // 0.1875. The third row is left alone.
    EXPECT_EQ(matrix[12], 0.25f);
    EXPECT_EQ(matrix[5], 3.0f);
    EXPECT_EQ(matrix[13], 0.1875f);
    EXPECT_EQ(matrix[10], 1.0f);
}

TEST(TexEnv, DimensionMismatchIsReportedFromTexenvLine221)
{
    ExpectReport expected("Error assigning cubemap texture to");
    ConsoleCapture console;
    // Installed around a single call, so the recorded place can only come from that report.
    SetLogReportRewriteHook(&ReportedAt::Hook);
    TexEnv::CheckDimension(kTexDimCUBE, kTexDim2D);
    SetLogReportRewriteHook(nullptr);
    EXPECT_EQ(console.Count("Error assigning cubemap texture to 2D texture property: Dimensions must match"), 1);
    EXPECT_EQ(ReportedAt::File(), "texenv");
    EXPECT_EQ(ReportedAt::Line(), 221);
    // Emptied so that the last check proves the next two calls print nothing: a wanted dimension
    // of any accepts a cube map, and equal dimensions match.
    console.clear();
    TexEnv::CheckDimension(kTexDimCUBE, kTexDimAny);
    TexEnv::CheckDimension(kTexDim3D, kTexDim3D);
    EXPECT_EQ(console.str(), "");
}

TEST(TexEnv, ACopyJoinsTheSameUsersWithoutSheetOrVector)
{
    // Declared before env, so the list outlives the node that env puts into it.
    List<TexEnv> users;
    TexEnv env;
    Vector4f scaleOffset(1, 1, 0, 0);
    env.SetTexture(3, kTexDim2D, nullptr, &scaleOffset);
    users.PushBack(env.GetUserNode());
    env.SetScale(2.0f, 2.0f);
    {
        // Copying links the new environment into the list its source is in, which makes two users.
        // The scale comes along, but not the link to scaleOffset, so the copy has no vector to
        // update.
        TexEnv copy(env);
        EXPECT_EQ(copy.GetEffectiveTextureID(), 3u);
        EXPECT_EQ(copy.GetScaleX(), 2.0f);
        EXPECT_EQ(copy.GetScaleOffsetVector(), nullptr);
        EXPECT_EQ(copy.GetOwner(), nullptr);
        int count = 0;
        for (auto it = users.begin(); it != users.end(); ++it)
            ++count;
        EXPECT_EQ(count, 2);
    }
    // The copy took itself off the list when its scope ended, leaving env.
    EXPECT_EQ(users.begin()->GetData(), &env);
}

// Stands in for the device's built-in textures; adding 200 makes an ID from here easy to tell from
// the others in these tests.
uint32_t BuiltinTextureOf(int number) { return 200 + number; }

class TextureBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultTextureID(kTexDimCUBE, 104);
        Tinctor::SetBuiltinTextureIDFunction(&BuiltinTextureOf);
    }
    void TearDown() override
    {
        SetDefaultTextureID(kTexDimCUBE, 0);
        Tinctor::SetBuiltinTextureIDFunction(nullptr);
    }
};

TEST_F(TextureBindingTest, ABoundTextureFillsTheBinding)
{
    TexEnv env;
    env.SetTexture(9, kTexDim2D, nullptr, nullptr);
    env.SetMipBias(-0.5f);
    env.SetTexGen(3);
    Tinctor::TextureBinding binding;
    Tinctor::PrepareBinding(env, 42, nullptr, binding);
    EXPECT_EQ(binding.textureID, 9u);
    EXPECT_EQ(binding.nameIndex, 42);
    EXPECT_EQ(binding.mipBias, -0.5f);
    // The texture generation mode, 3, sits in the high four bits and the dimension, 2, in the low
    // four.
    EXPECT_EQ(binding.dimensionAndTexGen, 0x32);
    EXPECT_EQ(binding.flags, 1);
    EXPECT_EQ(binding.padding[0], 0);
    EXPECT_EQ(binding.matrix[15], 1.0f);
}

TEST_F(TextureBindingTest, AWhiteDefaultBindsTheDevicesWhiteTexture)
{
    TexEnv env;
    env.SetDefaultTexture(FastPropertyName("white").index);
    env.SetTexture(0, kTexDim2D, nullptr, nullptr);
    // With texture ID 0 the default name decides: white asks the installed function for number 0,
    // giving 200.
    EXPECT_EQ(env.GetEffectiveTextureID(), 200u);
}

TEST_F(TextureBindingTest, NothingBoundFallsBackToTheDefaultOfTheWantedDimension)
{
    TexEnv env;
    env.SetDimensions(kTexDimAny, kTexDimCUBE);
    Tinctor::TextureBinding binding;
    Tinctor::PrepareBinding(env, 0, nullptr, binding);
    // No texture and no default name are set, so the cube default registered in SetUp is used,
    // while the binding itself still reports 2D.
    EXPECT_EQ(binding.textureID, 104u);
    EXPECT_EQ(binding.GetDimension(), kTexDim2D);
    EXPECT_EQ(env.GetEffectiveTextureID(), 104u);
}

TEST_F(TextureBindingTest, AMatrixPropertyReplacesTheOwnMatrix)
{
    Tinctor::PropertySheet* sheet = new Tinctor::PropertySheet();
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix[12] = 0.75f;
    FastPropertyName name("_ProjMatrix");
    sheet->SetMatrix(name, matrix);
    TexEnv env;
    env.SetTexture(5, kTexDim2D, nullptr, nullptr);
    env.SetMatrixName(name.index);
    Tinctor::TextureBinding binding;
    Tinctor::PrepareBinding(env, 0, sheet, binding);
    // The environment's own matrix is still the identity, so 0.75 can only come from the sheet's
    // property.
    EXPECT_EQ(binding.matrix[12], 0.75f);
    EXPECT_FALSE(binding.IsIdentity());
    sheet->Release();
}

TEST(TextureStage, ThreeDAndCubeStagesFollowTheCapabilities)
{
    // Starts from capabilities without 3D and cube textures, whatever an earlier test left behind.
    ResetGraphicsCaps();
    EXPECT_TRUE(Tinctor::IsTextureStageSupported(kTexDim2D));
    EXPECT_TRUE(Tinctor::IsTextureStageSupported(kTexDimAny));
    EXPECT_FALSE(Tinctor::IsTextureStageSupported(kTexDim3D));
    EXPECT_FALSE(Tinctor::IsTextureStageSupported(kTexDimCUBE));
    GetGraphicsCaps().has3DTextures = true;
    GetGraphicsCaps().hasCubemapTextures = true;
    EXPECT_TRUE(Tinctor::IsTextureStageSupported(kTexDim3D));
    EXPECT_TRUE(Tinctor::IsTextureStageSupported(kTexDimCUBE));
    ResetGraphicsCaps();
}

}   // namespace

namespace
{

TEST(TextureStage, AFreshStageReadsItsTextureAndPassesThePreviousAlpha)
{
    Tinctor::TextureStage stage;
    EXPECT_EQ(stage.textureName, -1);
    EXPECT_EQ(stage.matrixName, -1);
    EXPECT_EQ(stage.colorCombiner, 0x01010000u);
    EXPECT_EQ(stage.alphaCombiner, 0x01050004u);
    EXPECT_FALSE(stage.hasConstantColor);
    for (const Tinctor::FloatVal& component : stage.constantColor.components)
    {
        EXPECT_TRUE(component.IsLiteral());
        EXPECT_EQ(component.value, 0.0f);
    }
    // All components are literals and no property is named, so the constant colour does not depend
    // on a sheet.
    EXPECT_EQ(stage.constantColor.nameIndex, -1);
}

} // namespace
