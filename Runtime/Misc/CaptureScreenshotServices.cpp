// The screenshot services the player runs with: the render manager's window rectangle, the
// OpenGL ES device's read-back of the bound framebuffer, the render loop's cameras and the GUI
// repaint, and the live textures with their mip bias and the anisotropy limits. Cameras have
// no engine class yet, so a super-sized capture renders the tiles without shifting any camera;
// the camera subsystem answers that list here when it lands.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
class PlayerScreenshotServices : public ScreenshotServices
{
public:
    void GetWindowRect(int& x, int& y, int& width, int& height) override { GetRenderManagerWindowRect(x, y, width, height); }
    bool ReadPixelsRGBA(int x, int y, int width, int height, UInt8* rgba) override
    {
        GfxDeviceGLES* device = GetGLESDevice();
        return device != nullptr && device->ReadPixelsRGBA(x, y, width, height, rgba);
    }

    void GetCameras(std::vector<int>& cameras) override { cameras.clear(); }
    bool IsCameraAlive(int) override { return false; }
    Rectf GetCameraNormalizedViewportRect(int) override { return Rectf(0.0f, 0.0f, 1.0f, 1.0f); }
    void SetCameraNormalizedViewportRect(int, const Rectf&) override {}
    void ResetCameraProjectionMatrix(int) override {}
    Rectf GetCameraScreenViewportRect(int) override { return Rectf{}; }
    Matrix4x4f GetCameraProjectionMatrix(int) override { return Matrix4x4f{}; }
    bool IsCameraOrthographic(int) override { return false; }
    void SetCameraProjectionMatrix(int, const Matrix4x4f&) override {}

    void GetTextures(std::vector<int>& textures) override
    {
        Object::FindAllDerivedObjects(Texture::GetClassIDStatic(), &textures, false);
    }
    bool IsTextureAlive(int texture) override { return TextureOf(texture) != nullptr; }
    bool TextureHasMipMaps(int texture) override
    {
        Texture* t = TextureOf(texture);
        return t != nullptr && t->HasMipMap();
    }
    float GetTextureMipMapBias(int texture) override
    {
        Texture* t = TextureOf(texture);
        return t != nullptr ? t->GetSettings().m_MipBias : 0.0f;
    }
    void SetTextureMipMapBias(int texture, float bias) override
    {
        if (Texture* t = TextureOf(texture))
        {
            t->GetSettings().m_MipBias = bias;
            t->ApplySettings();
        }
    }

    void GetAnisoLimits(int& minimum, int& maximum) override { GLTextureSettings::GetAnisoLimits(minimum, maximum); }
    void SetAnisoLimits(int minimum, int maximum) override { GLTextureSettings::SetAnisoLimits(minimum, maximum); }

    void RenderCameras() override { GetRenderManagerInterface().RenderCameras(); }
    void RepaintGUI() override { GetGUIManagerInterface().Repaint(); }

private:
    static Texture* TextureOf(int instanceID)
    {
        Object* object = LookupObjectByInstanceID(instanceID);
        return object != nullptr && object->IsDerivedFrom(Texture::GetClassIDStatic()) ? static_cast<Texture*>(object)
                                                                                       : nullptr;
    }
};

PlayerScreenshotServices g_PlayerScreenshotServices;
}

ScreenshotServices& GetPlayerScreenshotServices() { return g_PlayerScreenshotServices; }
