// The pixel helpers shared by the camera's conversions, its render set-up and the code that
// draws rectangles in screen space.
#include "Runtime/Camera/CameraUtil.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Vector4.h"

namespace
{
// A w this close to zero would make the perspective divide overflow or give meaningless positions,
// so both conversions below give up and return the zero vector.
const float kMinClipW = 0.0000001f;
}

Rectf RoundRectToPixels(const Rectf& rect)
{
    // Floor and truncation differ below zero: an x of -2.7 becomes -3, while a width of -2.7
    // becomes -2.
    return Rectf(std::floor(rect.x + 0.5f), std::floor(rect.y + 0.5f), (float)(int)(rect.width + 0.5f), (float)(int)(rect.height + 0.5f));
}

// Only the size of w is tested, so a point behind the camera, with negative w, still returns true.
// The z of the result is 0 and carries no depth.
bool CameraProject(const Vector3f& point, const Matrix4x4f& worldToClip, const Rectf& viewport, Vector3f& out)
{
    const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(point.x, point.y, point.z, 1.0f));
    if (std::fabs(clip.w) <= kMinClipW)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const float ndcX = clip.x / clip.w;
    const float ndcY = clip.y / clip.w;
    // Maps -1 to 1 onto the rectangle: with x 100 and width 800, an ndcX of 0.5 lands on 100 + 1.5
    // * 400 = 700.
    out = Vector3f(viewport.x + (ndcX + 1.0f) * viewport.width * 0.5f, viewport.y + (ndcY + 1.0f) * viewport.height * 0.5f, 0.0f);
    return true;
}

bool CameraUnProject(const Vector3f& screen, const Matrix4x4f& clipToWorld, const Rectf& viewport, Vector3f& out)
{
    // The reverse mapping: 700 becomes 600 * 2 / 800 - 1 = 0.5. The rectangle needs a width and
    // height other than 0, and z is taken as normalised depth without conversion.
    const Vector4f ndc((screen.x - viewport.x) * 2.0f / viewport.width - 1.0f, (screen.y - viewport.y) * 2.0f / viewport.height - 1.0f,
                       screen.z, 1.0f);
    const Vector4f world = clipToWorld.MultiplyVector4(ndc);
    if (std::fabs(world.w) <= kMinClipW)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    out = Vector3f(world.x / world.w, world.y / world.w, world.z / world.w);
    return true;
}

Rectf FlipScreenRectIfNeeded(const GfxDevice& device, const Rectf& rect)
{
    if (device.GetActiveRenderTexture() != nullptr)
        return rect;
    int x, y, width, screenHeight;
    GetRenderManagerWindowRect(x, y, width, screenHeight);
    const float height = (float)screenHeight;
    // With a screen 600 high, y 100 and height 50 give a new y of 450 and height 50. A rectangle
    // hanging over the bottom edge, y 580 and height 50, is cut to y 0 and height 20.
    const float flippedY = std::max(height - rect.y - rect.height, 0.0f);
    return Rectf(rect.x, flippedY, rect.width, (height - rect.y) - flippedY);
}

void SetViewportFromRect(const Rectf& rect)
{
    GfxDeviceGLES& device = GetGfxDevice();
    const Rectf pixels = FlipScreenRectIfNeeded(device, RoundRectToPixels(rect));
    device.SetViewport((int)pixels.x, (int)pixels.y, (int)pixels.width, (int)pixels.height);
}

Matrix4x4f MakePixelOrthoMatrix(const Rectf& rect)
{
    Matrix4x4f projection;
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return projection;
}

void ApplyPixelCenterOffset(const GfxDeviceGLES& device, bool flip, Matrix4x4f& projection)
{
    if (!device.UsesHalfTexelOffset())
        return;
    const float ox = 0.5f;
    float oy = device.IsProjectionFlipped() ? 0.5f : -0.5f;
    if (flip)
        oy = -oy;
    // The shift is scaled into clip space: for a rectangle 800 wide, projection[0] is 0.0025, so
    // half a pixel is 0.00125.
    projection[12] += -projection[0] * ox;
    projection[13] += -projection[5] * oy;
}

void LoadPixelMatrix(const Rectf& rect, GfxDeviceGLES& device, bool identityView, bool flip)
{
    Matrix4x4f projection = MakePixelOrthoMatrix(rect);
    ApplyPixelCenterOffset(device, flip, projection);
    device.SetProjectionMatrix(projection.GetPtr());
    // Setting the view also resets the world matrix, so a caller that needs its own world matrix
    // sets it afterwards.
    if (identityView)
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void SavedDeviceMatrices::Save(GfxDeviceGLES& device)
{
    m_World = device.GetWorldMatrix();
    m_View = device.GetViewMatrix();
    m_Projection = device.GetProjectionMatrix();
}

void SavedDeviceMatrices::Restore(GfxDeviceGLES& device) const
{
    device.SetViewMatrix(m_View.GetPtr());
    device.SetWorldMatrix(m_World.GetPtr());
    device.SetProjectionMatrix(m_Projection.GetPtr());
}
