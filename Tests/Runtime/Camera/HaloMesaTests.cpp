// Halos on real Mesa (the host's headless context) into a 32 x 32 render texture, drawn with the
// built-in halo shader's text over the global falloff texture: the built-in disc fades a halo
// from its centre to nothing at its ring, where a white falloff leaves a flat square.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/MesaTargets.h"

namespace
{
const int kSize = 32;

std::string ReadShaderContent(const char* name)
{
    std::ifstream file(std::string(VELTA_TEST_SOURCE_DIR) + "/../../../Content/Shaders/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class HaloOnMesa : public CameraTest
{
protected:
    MesaContext mesa;
    GfxDeviceGLES* device = nullptr;
    HaloManager* halos = nullptr;
    std::vector<int32_t> owned;

    void SetUp() override
    {
        CameraTest::SetUp();
        SetCameraRenderFunction(nullptr);
        ASSERT_NO_FATAL_FAILURE(mesa.Start(0));
        device = mesa.device.get();
        Tinctor::Initialize();
        halos = static_cast<HaloManager*>(objects.Produce(HaloManager::GetClassIDStatic()));
        SetManagerInContext(kHaloManagerSlot, halos);
    }
    void TearDown() override
    {
        HaloManager::SetHaloMaterial(nullptr);
        SetManagerInContext(kHaloManagerSlot, nullptr);
        CameraTest::TearDown();
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            DestroySingleObject(PPtr<Object>::FromInstanceID(*it).Get());
        if (Velta::Material* fallback = Velta::Material::GetDefaultMaterial())
            DestroySingleObject(fallback);
        if (Shader* fallback = Shader::FindDefault())
            DestroySingleObject(fallback);
        Shader::CleanupDefault();
        mesa.Stop();
    }
    template<class T> T* Own(T* object)
    {
        if (object != nullptr)
            owned.push_back(object->GetInstanceID());
        return object;
    }

    // One halo of size 4 at depth 10 in front of a camera over black: the frame, top row first.
    std::vector<uint8_t> DrawHalo(Texture2D* falloff, const char* name)
    {
        Tinctor::GetGlobalProperties()->SetTexture(FastPropertyName("_HaloFalloff"), falloff);
        ProducedObjects textures;
        RenderTexture* target = SetUpSquareTarget(textures.Produce<RenderTexture>(), kSize);
        Camera* camera = MakeCamera(name);
        camera->SetTargetTexture(target);
        camera->UpdateImplicitAspect();
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        for (const HaloManager::HaloEntry& entry : std::vector<HaloManager::HaloEntry>(halos->GetHalos()))
            halos->DeleteHalo(entry.handle);
        halos->UpdateHalo(halos->AddHalo(), Vector3f(0.0f, 0.0f, 10.0f), ColorRGBA32(200, 160, 120, 255), 4.0f, 1);
        halos->AwakeAfterLoad(0);
        manager->RenderOffscreenCameras();
        RenderTexture::SetActive(target);
        std::vector<uint8_t> top = ReadTargetTopFirst(*device, kSize, name);
        RenderTexture::SetActive(nullptr);
        return top;
    }
};

int Red(const std::vector<uint8_t>& top, int x, int y) { return top[((size_t)y * kSize + x) * 4]; }
}   // namespace

TEST_F(HaloOnMesa, TheBuiltinFalloffFadesAHaloFromItsCentreToItsRing)
{
    Velta::Material* material = Own(Velta::Material::CreateMaterialFromShaderText(ReadShaderContent("Internal-Halo.shader"), 0));
    ASSERT_NE(nullptr, material);
    Own(material->GetShader());
    HaloManager::SetHaloMaterial(material);
    Texture2D* disc = Own(CreateBuiltinTexture(64, 64, kTexFormatAlpha8, &HaloTexel, false));
    Texture2D* white = Own(CreateBuiltinTexture(4, 4, kTexFormatRGBA32, &WhiteTexel, false));
    ASSERT_NE(nullptr, disc);
    ASSERT_NE(nullptr, white);
    disc->GetSettings().m_WrapMode = GLTextureSettings::kWrapClamp;
    disc->ApplySettings();

    // The halo's ring lies 4 / (10 tan 30) of the half frame from the centre: about 11 pixels.
    const std::vector<uint8_t> flat = DrawHalo(white, "halo-white");
    const std::vector<uint8_t> soft = DrawHalo(disc, "halo-falloff");
    ASSERT_FALSE(soft.empty());
    ASSERT_FALSE(flat.empty());
    const int c = kSize / 2;
    // Without a falloff the square is flat to its corners.
    EXPECT_NEAR(Red(flat, c, c), 200, 2);
    EXPECT_NEAR(Red(flat, c + 9, c), 200, 2);
    EXPECT_NEAR(Red(flat, c + 9, c + 9), 200, 2);
    // With it the centre keeps nearly the whole colour, falls off outwards and the corners of
    // the square, outside the disc, stay black.
    EXPECT_GT(Red(soft, c, c), 180);
    int last = 256;
    for (int dx : {0, 3, 6, 9})
    {
        const int red = Red(soft, c + dx, c);
        EXPECT_LT(red, last) << dx;
        last = red;
    }
    EXPECT_LT(Red(soft, c + 9, c), 80);
    EXPECT_EQ(Red(soft, c + 9, c + 9), 0);
    EXPECT_EQ(Red(soft, 1, 1), 0);
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
