// The screenshot services the player runs with: the render manager's window rectangle, the
// OpenGL ES device's read-back of the bound framebuffer, the render manager's screen cameras and
// the GUI repaint, and the live textures with their mip bias and the anisotropy limits. Cameras
// and textures are named by instance ID, so one destroyed while a capture runs is only skipped.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
// Answers the capture code's questions by forwarding them to the render manager, the graphics
// device, the GUI manager and the live objects. It keeps no state of its own: each camera or
// texture call looks the object up again from its instance ID through CameraOf or TextureOf, so no
// pointer is held while rendering may destroy things. Setters do nothing for a missing object and
// getters return a neutral value, which leaves the liveness calls as the way to tell the two cases
// apart.
class PlayerScreenshotServices : public ScreenshotServices
{
public:
    void GetWindowRect(int& x, int& y, int& width, int& height) override { GetRenderManagerWindowRect(x, y, width, height); }
    // Without a device this returns false before GetGfxDevice is reached, and the capture counts
    // as failed.
    bool ReadPixelsRGBA(int x, int y, int width, int height, UInt8* rgba) override
    {
        // The device the cameras render with (the host's own in the player).
        return IsGfxDevice() && GetGfxDevice().ReadPixelsRGBA(x, y, width, height, rgba);
    }

    // Replaces the list's contents; it stays empty while there is no render manager.
    void GetCameras(std::vector<int>& cameras) override
    {
        cameras.clear();
        if (RenderManager* manager = GetRenderManagerPtr())
            for (const PPtr<Camera>& camera : manager->GetScreenCameras())
                cameras.push_back(camera.GetInstanceID());
    }
    bool IsCameraAlive(int camera) override { return CameraOf(camera) != nullptr; }
    Rectf GetCameraNormalizedViewportRect(int camera) override
    {
        Camera* c = CameraOf(camera);
        // The fallback is the full window in normalized coordinates.
        return c != nullptr ? c->GetNormalizedViewportRect() : Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    }
    void SetCameraNormalizedViewportRect(int camera, const Rectf& rect) override
    {
        if (Camera* c = CameraOf(camera))
            c->SetNormalizedViewportRect(rect);
    }
    void ResetCameraProjectionMatrix(int camera) override
    {
        if (Camera* c = CameraOf(camera))
            c->ResetProjectionMatrix();
    }
    Rectf GetCameraScreenViewportRect(int camera) override
    {
        Camera* c = CameraOf(camera);
        // The fallback has zero size, and the super-sized capture divides by the width and height,
        // so IsCameraAlive has to be asked first, as it does for each tile.
        return c != nullptr ? c->GetScreenViewportRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    Matrix4x4f GetCameraProjectionMatrix(int camera) override
    {
        Camera* c = CameraOf(camera);
        return c != nullptr ? c->GetProjectionMatrix() : Matrix4x4f().SetIdentity();
    }
    bool IsCameraOrthographic(int camera) override
    {
        Camera* c = CameraOf(camera);
        return c != nullptr && c->GetOrthographic();
    }
    void SetCameraProjectionMatrix(int camera, const Matrix4x4f& matrix) override
    {
        if (Camera* c = CameraOf(camera))
            c->SetProjectionMatrix(matrix);
    }

    void GetTextures(std::vector<int>& textures) override
    {
        Object::FindAllDerivedObjects(Texture::GetClassIDStatic(), &textures, false);
    }
    bool IsTextureAlive(int texture) override { return TextureOf(texture) != nullptr; }
    bool TextureHasMipMaps(int texture) override
    {
        // A missing texture counts as having no mips, so the capture leaves its bias alone.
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
            // The stored setting alone does not reach the device; ApplySettings must follow the
            // change.
            t->GetSettings().m_MipBias = bias;
            t->ApplySettings();
        }
    }

    void GetAnisoLimits(int& minimum, int& maximum) override { GLTextureSettings::GetAnisoLimits(minimum, maximum); }
    // These limits are shared by the whole device layer, not held per capture, so whoever raises
    // them has to set the old pair again afterwards.
    void SetAnisoLimits(int minimum, int maximum) override { GLTextureSettings::SetAnisoLimits(minimum, maximum); }

    void RenderCameras() override { GetRenderManagerInterface().RenderCameras(); }
    void RepaintGUI() override { GetGUIManagerInterface().Repaint(); }

private:
    // Null when the ID no longer resolves or names an object that is not a camera.
    static Camera* CameraOf(int instanceID) { return ObjectCast<Camera>(LookupObjectByInstanceID(instanceID)); }
    static Texture* TextureOf(int instanceID)
    {
        Object* object = LookupObjectByInstanceID(instanceID);
        // Textures come in several derived classes, so the test is for derivation from Texture; it
        // also has to precede the unchecked static_cast.
        return object != nullptr && object->IsDerivedFrom(Texture::GetClassIDStatic()) ? static_cast<Texture*>(object)
                                                                                       : nullptr;
    }
};

// Constructed once for the program's lifetime. The capture code's global initializer takes only
// its address, so the order in which the two globals are constructed does not matter.
PlayerScreenshotServices g_PlayerScreenshotServices;
}

ScreenshotServices& GetPlayerScreenshotServices() { return g_PlayerScreenshotServices; }
