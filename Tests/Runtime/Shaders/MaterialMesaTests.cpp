// Materials drawn on real Mesa through the headless host's OpenGL ES 1.1 context: a material
// without a shader, and one whose shader text does not parse, both draw with the default
// shader's single pass, a flat magenta read back exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "External/tinctor/Library/PassState.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Kits/Host/HostKit.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/MesaContext.h"

namespace
{

const int kSize = 16;

class MaterialOnMesa : public ::testing::Test
{
protected:
    // Declared before the context, so it is constructed first and destroyed last.
    ConsoleCapture console;
    MesaContext mesa;
    GfxDeviceGLES* device = nullptr;
    GLuint texture = 0;
    // Filled in order of creation and destroyed in reverse, so a shader has to be added before the
    // material that uses it.
    std::vector<Object*> objects;

    void SetUp() override
    {
        // Ends SetUp if no context can be made. The device is then still null and the texture 0,
        // which TearDown has to cope with.
        ASSERT_NO_FATAL_FAILURE(mesa.Start(kSize));
        device = mesa.device.get();
        const GLESDispatch& gl = GLES();
        // The default shader's stage names no declared texture, so it binds the default
        // texture of any dimension, as the built-in textures provide at start-up.
        const uint8_t white[4] = {255, 255, 255, 255};
        gl.GenTextures(1, &texture);
        // Comes between creating the texture and uploading to it: there is no separate bind here,
        // so the upload relies on this call to make the texture current.
        device->SetTextureParams((int)texture, 2, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        SetDefaultTextureID(2, texture);
        SetDefaultTextureID(5, texture);
        // Registration happens once per process. The lookup inside covers the case that another
        // test in the same program has already registered the classes.
        static const bool registered = [] {
            if (FindClassRecord(Shader::GetClassIDStatic()) == nullptr)
            {
                RegisterAllClasses();
                InitializeAllClasses();
            }
            return true;
        }();
        (void)registered;
        Tinctor::Initialize();
        Tinctor::SetGlobalFogMode(0);
        const float black[4] = {0, 0, 0, 1};
        // Starts from black, so magenta in the frame can only come from the quad.
        device->Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    }

    void TearDown() override
    {
        // Destroys materials before their shaders, and the default shader after both, because
        // materials without a shader draw with it.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroySingleObject(*it);
        DestroySingleObject(Shader::GetDefault());
        Shader::CleanupDefault();
        // Takes the texture out of the default slots before deleting it, so that they do not keep
        // a dead name. The deletion needs the context and therefore precedes Stop.
        SetDefaultTextureID(2, 0);
        SetDefaultTextureID(5, 0);
        if (texture != 0 && device)
            device->DeleteTexture((int)texture);
        mesa.Stop();
    }

    void Quad() { DrawViewportQuad(*device); }

    HostKit::KitVector<uint8_t> ReadFrame(const char* name) { return mesa.ReadFrame(name); }
};

TEST_F(MaterialOnMesa, AMaterialWithoutAShaderDrawsMagenta)
{
    // The default material has no shader of its own and neither has the copy, so the single pass
    // counted below belongs to the default shader.
    Velta::Material* material = Velta::Material::CreateMaterialCopy(*Velta::Material::GetDefaultMaterial(), 0);
    objects.push_back(material);
    ASSERT_EQ(material->GetPassCount(), 1);
    ASSERT_NE(material->SetPass(0), nullptr);
    Quad();
    const RGBA magenta = {255, 0, 255, 255};
    // The quad covers the whole viewport, so all four quadrants must show the same colour.
    ExpectQuadrants(ReadFrame("material-no-shader"), kSize, {magenta, magenta, magenta, magenta});
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(MaterialOnMesa, AMaterialWhoseShaderDoesNotParseDrawsMagenta)
{
    // "Sideways" is no culling mode, so the text fails to parse, yet a material with an
    // unsupported shader object still comes back.
    Velta::Material* material =
        Velta::Material::CreateMaterialFromShaderText("Shader \"Broken\" { SubShader { Pass { Cull Sideways } } }", 0);
    ASSERT_NE(material, nullptr);
    // The shader made from the text is a separate object for the test to destroy, and it goes in
    // ahead of its material because of the reverse teardown.
    objects.push_back(material->GetShader());
    objects.push_back(material);
    EXPECT_FALSE(material->GetShader()->IsSupported());
    // The message is expected twice in a row, directly one after the other.
    EXPECT_NE(console.str().find("Unsupported: Broken\nUnsupported: Broken\n"), std::string::npos);
    ASSERT_NE(material->SetPass(0), nullptr);
    Quad();
    const RGBA magenta = {255, 0, 255, 255};
    ExpectQuadrants(ReadFrame("material-broken-shader"), kSize, {magenta, magenta, magenta, magenta});
}

}   // namespace
