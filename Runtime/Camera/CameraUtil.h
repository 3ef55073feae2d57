#pragma once
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;

// Pixel helpers of the camera code.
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
