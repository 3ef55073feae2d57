// A camera's cull: "OnPreCull" (scripts may move or reconfigure the camera there), the culling
// parameters from the camera as it is then, and the culler's run over the Scene. The near and
// far planes are rebuilt from the Transform while the view is computed, so they stay exact
// whatever the projection; the far plane's distance is the base of the per-layer distances.
#include "Runtime/Camera/FrustumPlanes.h"
#include "Runtime/Camera/Camera.h"

#include <cmath>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Culler.h"

namespace
{
const float kMinViewportSize = 0.00001f;
const float kMinProjectionSize = 0.000001f;

}

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (r.width <= kMinViewportSize || r.height <= kMinViewportSize || r.x >= 1.0f || r.x + r.width <= 0.0f || r.y >= 1.0f ||
        r.y + r.height <= 0.0f || m_NearClip >= m_FarClip)
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= kMinProjectionSize;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= kMinProjectionSize;
}

void Camera::CalculateCullingParameters(CullingParameters& p, bool occlusion) const
{
    const Matrix4x4f& clip = GetWorldToClipMatrix();
    const Vector3f position = GetPosition();
    p.worldToClipMatrix = clip;
    p.position = position;
    ExtractFrustumPlanes(clip, p.planes);

    float baseFar;
    if (m_ImplicitWorldToCameraMatrix)
    {
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        const Vector3f forward = -cameraToWorld.GetAxisZ();
        const Vector3f origin = cameraToWorld.GetPosition();
        p.planes[CullingParameters::kNearPlane] = Plane(forward, -Dot(forward, origin) - m_NearClip);
        baseFar = Dot(forward, origin);
        p.planes[CullingParameters::kFarPlane] = Plane(-forward, baseFar + m_FarClip);
    }
    else
        baseFar = p.planes[CullingParameters::kFarPlane].distance - m_FarClip;

    p.lodPosition = position;
    p.fieldOfView = m_FieldOfView;
    p.orthographicSize = m_OrthographicSize;
    p.viewportHeight = (int32_t)GetScreenViewportRect().height;
    p.planeCount = 6;
    p.orthographic = m_Orthographic;
    p.useOcclusionCulling = occlusion;
    p.layerMask = m_CullingMask.m_Bits;
    p.lodMasks = nullptr;
    p.lodMaskCount = 0;
    p.occlusionBuffer = nullptr;
    if (m_LayerCullSpherical)
    {
        for (int i = 0; i < kLayerCount; i++)
            p.layerCullDistances[i] = m_LayerCullDistances[i];
        p.layerCullMode = CullingParameters::kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < kLayerCount; i++)
            p.layerCullDistances[i] = baseFar + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
        p.layerCullMode = CullingParameters::kLayerCullPlanar;
    }
}

void Camera::CullScene(bool forced, bool occlusion)
{
    // A cull started from inside this camera's own cull must not touch the list being filled;
    // the culler refuses it below.
    const bool recursive = m_Culler != nullptr && m_Culler->IsCulling();
    if (!recursive)
        m_VisibleNodes.clear();
    if (!IsValidToRender())
        return;
    RenderInProgressScope inProgress;
    SendMessage(kPreCull);
    CullingParameters parameters;
    CalculateCullingParameters(parameters, occlusion);
    // The managed side has no "CullAllTerrains": there are no terrains to cull.
    if ((IsGameObjectActive() && GetEnabled()) || forced)
        GetCuller().Cull(parameters);
}
