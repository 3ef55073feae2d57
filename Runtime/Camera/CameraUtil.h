#pragma once
// Pixel helpers of the camera code.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;
class GfxDeviceGLES;

// x and y rounded to the nearest whole pixel; width and height + 0.5 truncated.
Rectf RoundRectToPixels(const Rectf& rect);
// Projects a world point through a world-to-clip matrix into the pixel rectangle; false when w
// is too close to 0.
bool CameraProject(const Vector3f& point, const Matrix4x4f& worldToClip, const Rectf& viewport, Vector3f& out);
// Normalised device coordinates (in the rectangle) back into world space; false for a singular
// matrix or w too close to 0.
bool CameraUnProject(const Vector3f& screen, const Matrix4x4f& clipToWorld, const Rectf& viewport, Vector3f& out);

// A rectangle with its origin at the top left of the screen, turned into the device's bottom-left
// origin while the device draws to the screen (no render texture active): y = max(H - y -
// height, 0), height = H - y - the new y, H the screen height (the render manager's window
// rectangle). A rectangle for a render texture is returned as it is.
Rectf FlipScreenRectIfNeeded(const GfxDevice& device, const Rectf& rect);
// The device viewport from a rectangle: rounded to pixels, flipped as above. Needs the device.
void SetViewportFromRect(const Rectf& rect);

// An orthographic projection over the rectangle: left x, right x + width, bottom y, top y +
// height, near -1 and far 100 (a negative height makes y grow downwards).
Matrix4x4f MakePixelOrthoMatrix(const Rectf& rect);
// Moves a projection by half a pixel on a device that samples at texel corners; flip negates
// the vertical half for y growing downwards. Nothing on a device without the offset.
void ApplyPixelCenterOffset(const GfxDeviceGLES& device, bool flip, Matrix4x4f& projection);
// The device projection over the rectangle's pixels (MakePixelOrthoMatrix with the pixel-centre
// offset), and the identity view when asked.
void LoadPixelMatrix(const Rectf& rect, GfxDeviceGLES& device, bool identityView, bool flip = false);

// The device's world, view and projection matrices, kept and put back. The view goes back
// first: setting it resets the world matrix.
class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDeviceGLES& device) { Save(device); }
    void Save(GfxDeviceGLES& device);
    void Restore(GfxDeviceGLES& device) const;

private:
    Matrix4x4f m_World, m_View, m_Projection;
};
