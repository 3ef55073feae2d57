// The screenshot services the player runs with: the render manager's window rectangle, the
// OpenGL ES device's read-back of the bound framebuffer, the render loop's cameras and the GUI
// repaint. Cameras and textures have no engine classes yet, so a super-sized capture renders
// the tiles without shifting any camera or lowering any texture bias; the camera and texture
// subsystems answer those lists here when they land.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/CaptureScreenshot.h"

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

    void GetTextures(std::vector<int>& textures) override { textures.clear(); }
    bool IsTextureAlive(int) override { return false; }
    bool TextureHasMipMaps(int) override { return false; }
    float GetTextureMipMapBias(int) override { return 0.0f; }
    void SetTextureMipMapBias(int, float) override {}

    // The device keeps no texture settings yet; the limits are kept so a capture restores them.
    void GetAnisoLimits(int& minimum, int& maximum) override
    {
        minimum = m_AnisoMinimum;
        maximum = m_AnisoMaximum;
    }
    void SetAnisoLimits(int minimum, int maximum) override
    {
        m_AnisoMinimum = minimum;
        m_AnisoMaximum = maximum;
    }

    void RenderCameras() override { GetRenderManagerInterface().RenderCameras(); }
    void RepaintGUI() override { GetGUIManagerInterface().Repaint(); }

private:
    int m_AnisoMinimum = 1;
    int m_AnisoMaximum = 16;
};

PlayerScreenshotServices g_PlayerScreenshotServices;
}

ScreenshotServices& GetPlayerScreenshotServices() { return g_PlayerScreenshotServices; }
