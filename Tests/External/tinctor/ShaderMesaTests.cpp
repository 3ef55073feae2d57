// A two-pass shader built from text and drawn on real Mesa through the
// headless host's OpenGL ES 1.1 context: a flat colour from a material
// property, then a texture added on top. Both passes go through the runtime
// (render state, stages through the installed stage services), and the frame
// is read back exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "External/tinctor/Library/BuildShader.h"
#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderErrors.h"
#include "External/tinctor/Library/SubShader.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Kits/Host/HostKit.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/MesaContext.h"

namespace
{

// Width and height of the frame in pixels; each quadrant compared below is 8 x 8.
const int kSize = 16;

// Both passes use ZTest Always because they draw the same quad, and the second must not be
// rejected by depth. Blend One One adds the texture to the colour already in the frame.
const char kTwoPassShader[] = "Shader \"Test/TwoPass\" {\n"
                              "  Properties {\n"
                              "    _Color (\"Colour\", Color) = (0.2, 0, 0.4, 1)\n"
                              "    _MainTex (\"Base\", 2D) = \"white\" {}\n"
                              "  }\n"
                              "  SubShader {\n"
                              "    Pass { ZTest Always Cull Off Color [_Color] }\n"
                              "    Pass { ZTest Always Cull Off Blend One One SetTexture [_MainTex] { Combine texture } }\n"
                              "  }\n"
                              "}\n";

class ShaderOnMesa : public ::testing::Test
{
protected:
    ConsoleCapture console;
    MesaContext mesa;
    // Borrowed from mesa, which owns the device; null until the context has started.
    GfxDeviceGLES* device = nullptr;
    // 0 means no texture was made, and TearDown then has nothing to delete.
    GLuint texture = 0;

    void SetUp() override
    {
        // A fatal failure inside Start returns only from Start; this wrapper makes SetUp return
        // too, before the device is used.
        ASSERT_NO_FATAL_FAILURE(mesa.Start(kSize));
        device = mesa.device.get();
        Tinctor::Initialize();
        Tinctor::SetGlobalFogMode(0);
        const float black[4] = {0, 0, 0, 1};
        device->Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    }

    void TearDown() override
    {
        Tinctor::Cleanup();
        // The texture is deleted before mesa stops, while the device and its context still exist.
        // The device is null if the start failed.
        if (texture != 0 && device)
            device->DeleteTexture((int)texture);
        mesa.Stop();
    }

    // A 2 x 2 texture, nearest filtering: red, green (bottom row), blue, white.
    void MakeTexture()
    {
        GLES().GenTextures(1, &texture);
        device->SetTextureParams((int)texture, 2, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
        const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        // The upload goes to the bound texture, and nothing here binds it directly, so this relies
        // on SetTextureParams leaving the new texture bound.
        GLES().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }

    void Quad() { DrawViewportQuad(*device); }

    HostKit::KitVector<uint8_t> ReadFrame(const char* name) { return mesa.ReadFrame(name); }
};

TEST_F(ShaderOnMesa, AFlatColourThenAnAddedTextureReadBackExactly)
{
    MakeTexture();
    Tinctor::ShaderErrors errors;
    Tinctor::ParserShader* parsed = nullptr;
    // The length leaves out the array's closing NUL. The shader is owned here, while the parse
    // tree comes back through parsed and is freed separately.
    std::unique_ptr<Tinctor::IntShader> shader(
        Tinctor::ParseShaderText(kTwoPassShader, sizeof(kTwoPassShader) - 1, parsed, errors, kGfxRendererOpenGLES));
    delete parsed;
    ASSERT_TRUE(shader);
    EXPECT_TRUE(errors.empty());
    // Picks the subshader to use; index 0 being active is checked before its passes are applied.
    shader->ResolveSubShader();
    ASSERT_EQ(shader->GetActiveSubShaderIndex(0), 0);

    Tinctor::PropertySheet* material = shader->MakeProperties();
    // Replaces the property's default, white, with the four-colour texture.
    material->FindTexEnv(FastPropertyName("_MainTex"))->SetTexture(texture, kTexDim2D, nullptr, nullptr);
    Tinctor::SubShader* subShader = shader->GetSubShaders()[0];
    ASSERT_EQ(subShader->GetPassCount(), 2);

    subShader->GetPass(0)->ApplyPass(material);
    Quad();
    // The colour property scaled to bytes: 0.2 * 255 = 51 and 0.4 * 255 = 102.
    const RGBA flat = {51, 0, 102, 255};
    ExpectQuadrants(ReadFrame("shader-flat"), kSize, {flat, flat, flat, flat});

    subShader->GetPass(1)->ApplyPass(material);
    Quad();
    // Each texel is added to the flat colour and clamped at 255. For red that is 51 + 255 = 306,
    // stored as 255, with green 0 and blue 102. The quadrants are listed in texel order, bottom
    // row first.
    ExpectQuadrants(ReadFrame("shader-two-pass"), kSize, {{255, 0, 102, 255}, {51, 255, 102, 255}, {51, 0, 255, 255}, {255, 255, 255, 255}});
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
    // The sheet is reference counted and is let go before the shader that made it is destroyed at
    // the end of the scope.
    material->Release();
}

// A stage's matrix moves that stage's sample only: a later pass of the same material sampling the
// same texture without a matrix reads it in place.
TEST_F(ShaderOnMesa, AStagesMatrixStaysWithItsStage)
{
    MakeTexture();
    const char text[] = "Shader \"Test/Shifted\" {\n"
                        "  Properties { _MainTex (\"Base\", 2D) = \"white\" {} }\n"
                        "  SubShader {\n"
                        "    Pass { ZTest Always Cull Off SetTexture [_MainTex] { Matrix [_Shift] Combine texture } }\n"
                        "    Pass { ZTest Always Cull Off SetTexture [_MainTex] { Combine texture } }\n"
                        "  }\n"
                        "}\n";
    Tinctor::ShaderErrors errors;
    Tinctor::ParserShader* parsed = nullptr;
    std::unique_ptr<Tinctor::IntShader> shader(Tinctor::ParseShaderText(text, sizeof(text) - 1, parsed, errors, kGfxRendererOpenGLES));
    delete parsed;
    ASSERT_TRUE(shader);
    EXPECT_TRUE(errors.empty());
    shader->ResolveSubShader();
    Tinctor::PropertySheet* material = shader->MakeProperties();
    material->FindTexEnv(FastPropertyName("_MainTex"))->SetTexture(texture, kTexDim2D, nullptr, nullptr);
    // Half the texture across: both halves read the right-hand column (clamped).
    Matrix4x4f shift;
    shift.SetIdentity();
    // Row 0, column 3 is the offset added to u, so u runs from 0.5 to 1.5 over the quad.
    shift.Get(0, 3) = 0.5f;
    // _Shift is not among the shader's properties; the stage finds it by name in the sheet.
    material->SetMatrix(FastPropertyName("_Shift"), shift);
    Tinctor::SubShader* subShader = shader->GetSubShaders()[0];
    ASSERT_EQ(subShader->GetPassCount(), 2);

    const RGBA red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255}, white = {255, 255, 255, 255};
    subShader->GetPass(0)->ApplyPass(material);
    Quad();
    ExpectQuadrants(ReadFrame("shader-stage-matrix"), kSize, {green, green, white, white});
    subShader->GetPass(1)->ApplyPass(material);
    Quad();
    // Neither pass blends, so this draw replaces the first one. A matrix left over from pass 0
    // would show green and white again.
    ExpectQuadrants(ReadFrame("shader-after-stage-matrix"), kSize, {red, green, blue, white});
    material->Release();
}

}   // namespace
