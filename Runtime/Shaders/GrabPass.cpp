// Grab passes and their registry, the runtime's side of the shader library's grab pass
// (GrabCurrentCamera, External/tinctor/Library/EngineInterface.h). A grab copies the current
// camera's rectangle of the framebuffer into a temporary render texture and publishes it as a
// global texture projected through the camera, so later geometry samples what lies behind it.
// Named grabs are copied once per camera and shared by every pass of that name; the default grab
// is copied anew by each pass. The render loop hands the textures back after the camera
// (ReleaseGrabPassTextures). Main thread only.
#include "External/tinctor/Library/EngineInterface.h"
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/TexEnv.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/GlobalTextureProperty.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace Tinctor
{

namespace
{

enum
{
    kGrabDepthFormat = RenderTexture::kDepth24,
    kGrabColorFormat = RenderTexture::kFormatDefault,
    kGrabColorFormatHDR = 9,
    kFilterBilinear = 1
};

struct GrabRegistry
{
    RenderTexture* defaultTexture = nullptr;
    std::vector<std::pair<int, RenderTexture*>> named;
};
GrabRegistry g_Grabs;

int RoundToInt(float value) { return (int)std::floor(value + 0.5f); }

void FillGrab(RenderTexture* texture, const CurrentCameraInfo& camera)
{
    const Rectf& r = camera.currentTargetRect;
    texture->GrabPixels(RoundToInt(r.x), RoundToInt(r.y), RoundToInt(r.width), RoundToInt(r.height));
    SetTexelHeightSign(texture, false);
}

RenderTexture* TakeTemporary(const CurrentCameraInfo& camera)
{
    int width, height;
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    else
    {
        width = (int)(camera.screenViewport.width + 0.5f);
        height = (int)(camera.screenViewport.height + 0.5f);
    }
    return GetRenderBufferManager().GetTempBuffer(width, height, kGrabDepthFormat, camera.hdr ? kGrabColorFormatHDR : kGrabColorFormat,
                                                  false, false, RenderBufferManager::kRWDefault);
}

// Maps clip space to texture space: scale (0.5, s, 0.5), then translation 0.5.
Matrix4x4f ScreenProjection(const Matrix4x4f& projection)
{
    GfxDeviceGLES& device = GetGfxDevice();
    const float s = device.IsProjectionFlipped() || device.UsesOpenGLTextureCoords() ? 0.5f : -0.5f;
    Matrix4x4f m;
    m.SetIdentity();
    m[0] = 0.5f;
    m[5] = s;
    m[10] = 0.5f;
    m[12] = m[13] = m[14] = 0.5f;
    Matrix4x4f result;
    MultiplyMatrices4x4(&m, &projection, &result);
    return result;
}

FastPropertyName DefaultGrabName()
{
    // Looked up each time: the name table is emptied by the language's clean-up.
    return FastPropertyName("_GrabTexture");
}

}   // namespace

void GrabCurrentCamera(int grabTextureName)
{
    CurrentCameraInfo camera;
    if (!GetRenderManagerInterface().GetCurrentCamera(camera))
        return;

    RenderTexture* texture = nullptr;
    if (grabTextureName == -1)
    {
        if (g_Grabs.defaultTexture)
            GetRenderBufferManager().ReleaseTempBuffer(g_Grabs.defaultTexture);
        g_Grabs.defaultTexture = texture = TakeTemporary(camera);
        if (texture)
            FillGrab(texture, camera);
    }
    else
    {
        for (const auto& entry : g_Grabs.named)
            if (entry.first == grabTextureName)
                texture = entry.second;
        if (!texture)
        {
            texture = TakeTemporary(camera);
            if (texture)
            {
                g_Grabs.named.emplace_back(grabTextureName, texture);
                FillGrab(texture, camera);
            }
        }
    }
    if (!texture)
        return;

    texture->SetFilterMode(kFilterBilinear);
    FastPropertyName name;
    name.index = grabTextureName;
    if (grabTextureName == -1)
        name = DefaultGrabName();
    TexEnv* env = SetGlobalTextureProperty(texture, name);
    if (env)
    {
        env->SetMatrix(ScreenProjection(camera.projection));
        env->SetTexGen(kTexGenEyeLinear);
    }
}

void ReleaseGrabPassTextures()
{
    if (g_Grabs.defaultTexture)
        GetRenderBufferManager().ReleaseTempBuffer(g_Grabs.defaultTexture);
    for (const auto& entry : g_Grabs.named)
        if (entry.second)
            GetRenderBufferManager().ReleaseTempBuffer(entry.second);
    g_Grabs = GrabRegistry();
}

void ResetGrabPassTextures() { g_Grabs = GrabRegistry(); }

}   // namespace Tinctor
