#pragma once
// What shadow and light culling know of a camera, and the shadow distance.
#include <cstdint>
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Light;

// What shadow and light culling know of one camera, filled once per camera by the render loop
// and read by the light manager. Plane order: left, right, bottom, top, near, far.
struct ShadowCullData
{
    enum
    {
        kPlaneCount = 6,
        kLayerCount = 32
    };
    const Camera* camera = nullptr;
    Matrix4x4f clipToWorld = Matrix4x4f::identity;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    Vector3f cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f viewDirection = Vector3f(0.0f, 0.0f, 1.0f);
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float layerCullDistances[kLayerCount] = {};
    uint8_t layerCullSpherical = 0;
    // The far plane's distance term before the far plane was moved.
    float farPlaneTerm = 0.0f;
    // The shadow planes with the far plane at the camera's far clip distance.
    Plane cameraCullPlanes[kPlaneCount] = {};
    // The far plane at the shadow distance.
    Plane shadowCullPlanes[kPlaneCount] = {};
    Vector3f shadowCullCenter = Vector3f(0.0f, 0.0f, 0.0f);
    float shadowCullRadius = 0.0f;
    float shadowCullSquareRadius = 0.0f;
    uint8_t useSphereCulling = 0;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float shadowDistanceRatio = 0.0f;
};

// The current quality level's shadow distance, at most the camera's far clip distance.
float GetShadowDistance(const Camera& camera);
// A sphere around the shadowed part of the view; false (centre and radius untouched) while the
// quality level's shadow projection is 0.
bool CalculateShadowSphere(const Camera& camera, Vector3f& center, float& radius);
void SetupShadowCullData(const Camera& camera, const Vector3f& cameraPosition, ShadowCullData& out);
// The light's position, then the four far corners of its pyramid through matrix.
void CalculateSpotLightPoints(const Light& light, const Matrix4x4f& matrix, Vector3f points[5]);
// (b - a) x (c - a), not normalised.
Vector3f TriangleNormal(const Vector3f& a, const Vector3f& b, const Vector3f& c);
// Gives the shadow keywords their indices at start-up, in their fixed order; the vertex-lit
// path sets none of them.
void RegisterShadowKeywords();
