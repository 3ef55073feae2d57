#pragma once
// Screenshots: a script's request is recorded; when the host presents the next rendered frame
// its surface asks HostIsScreenshotPending and calls HostCaptureScreenshot with the frame's
// framebuffer bound, which reads it back (once per tile for a super-sized capture) and hands
// the image to a writer thread that stores it as a PNG file. Main thread, except the writer.
#include <string>
#include <vector>
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializationTypes.h"

// What capturing needs from the graphics device, the render loop and the GUI layer.
class ScreenshotServices
{
public:
    virtual ~ScreenshotServices() {}

    // The render manager's window rectangle in pixels.
    virtual void GetWindowRect(int& x, int& y, int& width, int& height) = 0;
    // Reads the framebuffer rectangle as RGBA, bottom row first.
    virtual bool ReadPixelsRGBA(int x, int y, int width, int height, UInt8* rgba) = 0;

    // The render manager's cameras, by instance ID.
    virtual void GetCameras(std::vector<int>& cameras) = 0;
    virtual bool IsCameraAlive(int camera) = 0;
    virtual Rectf GetCameraNormalizedViewportRect(int camera) = 0;
    virtual void SetCameraNormalizedViewportRect(int camera, const Rectf& rect) = 0;
    // Back to the computed projection (as after a reset, marked dirty).
    virtual void ResetCameraProjectionMatrix(int camera) = 0;
    virtual Rectf GetCameraScreenViewportRect(int camera) = 0;
    virtual Matrix4x4f GetCameraProjectionMatrix(int camera) = 0;
    virtual bool IsCameraOrthographic(int camera) = 0;
    virtual void SetCameraProjectionMatrix(int camera, const Matrix4x4f& matrix) = 0;

    // Live textures, by instance ID.
    virtual void GetTextures(std::vector<int>& textures) = 0;
    virtual bool IsTextureAlive(int texture) = 0;
    virtual bool TextureHasMipMaps(int texture) = 0;
    virtual float GetTextureMipMapBias(int texture) = 0;
    // Sets the bias and applies the texture's settings to the device.
    virtual void SetTextureMipMapBias(int texture, float bias) = 0;

    virtual void GetAnisoLimits(int& minimum, int& maximum) = 0;
    virtual void SetAnisoLimits(int minimum, int maximum) = 0;

    virtual void RenderCameras() = 0;
    virtual void RepaintGUI() = 0;
};

// Null puts back the player's services (the render manager's window, the OpenGL ES device's
// read-back, the render loop's cameras and the GUI repaint).
void SetScreenshotServices(ScreenshotServices* services);
ScreenshotServices& GetPlayerScreenshotServices();

enum { kMaxScreenshotSuperSize = 16 };
// A super-sized image larger than this is refused (it is computed in 64 bits).
constexpr SInt64 kMaxScreenshotBytes = (SInt64)1 << 30;

// Records a request for the file path inside the documents folder; super size is clamped to
// 0..16. A path with ".." components is refused. A later request replaces a pending one.
void QueueScreenshot(const std::string& path, int superSize);
bool IsScreenshotPending();
// The pending request's full path and super size (empty when none).
std::string GetPendingScreenshotPath();
int GetPendingScreenshotSuperSize();
// After a frame has been rendered: captures a pending request.
void UpdateCaptureScreenshot();
// Waits for the writer thread (engine shutdown; tests).
void WaitForScreenshotWriter();

// Host-to-engine functions of the surface's present step, with the framebuffer to capture bound.
bool HostIsScreenshotPending();
void HostCaptureScreenshot();
