// The camera side of shadow and light culling. The record's planes come from the camera's
// world-to-clip matrix; a script-set projection that is not a plain frustum from the camera
// position (an off-centre one) would give planes that cull the wrong things, so it is replaced
// by the standard projection before the planes are taken.
#include "Runtime/Camera/FrustumPlanes.h"
#include "Runtime/Camera/ShadowCulling.h"

#include <algorithm>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
const float kNoSphereRadius = 1e15f;
const float kSphereAheadFactor = 0.4f;
const float kCornerTolerance = 0.01f;

// Returns a reference, so the fallback must outlive the call; the static defaults serve while
// there is no quality settings manager.
const QualitySettings::QualitySetting& CurrentQuality()
{
    static const QualitySettings::QualitySetting kDefaults;
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent() : kDefaults;
}

Vector3f ClipToWorld(const Matrix4x4f& clipToWorld, float x, float y, float z)
{
    const Vector4f v = clipToWorld.MultiplyVector4(Vector4f(x, y, z, 1.0f));
    // The divide by w undoes the perspective; without it the far corners would come out at the
    // wrong scale. w must not be 0.
    return Vector3f(v.x / v.w, v.y / v.w, v.z / v.w);
}

// True when the far corners are the near corners pushed out from the camera position.
bool IsPlainProjectionFrom(const Matrix4x4f& clipToWorld, const Vector3f& position, float farOverNear)
{
    // Each near corner is scaled away from the position by far / near and compared with the real
    // far corner. With near 1 and far 100, a near corner offset of (0.5, 0.5, -1) must land close
    // to (50, 50, -100).
    const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const auto& c : corners)
    {
        const Vector3f nearCorner = ClipToWorld(clipToWorld, c[0], c[1], -1.0f);
        const Vector3f farCorner = ClipToWorld(clipToWorld, c[0], c[1], 1.0f);
        const Vector3f predicted = position + (nearCorner - position) * farOverNear;
        // Both sides are squared lengths, so the tolerance of 0.01 allows a miss of up to a tenth
        // of the near-to-far edge.
        if (SqrMagnitude(predicted - farCorner) > kCornerTolerance * SqrMagnitude(farCorner - nearCorner))
            return false;
    }
    return true;
}

// Left, right, bottom, top, near, far; the far plane moved to farDistance from the camera.
void ExtractShadowPlanes(const Matrix4x4f& worldToClip, const Vector3f& position, float farDistance, Plane planes[6], float& farTerm)
{
    ExtractFrustumPlanes(worldToClip, planes);
    // Relies on a unit normal pointing back into the view. For a camera at z = 10 looking down -z
    // the normal is (0, 0, 1) and farTerm is -10; a farDistance of 50 makes the distance 40, so
    // the plane lies at z = -40, 50 units ahead.
    farTerm = -Dot(planes[5].normal, position);
    planes[5].distance = farTerm + farDistance;
}
}   // namespace

float GetShadowDistance(const Camera& camera) { return std::min(CurrentQuality().shadowDistance, camera.GetFarClipPlane()); }

bool CalculateShadowSphere(const Camera& camera, Vector3f& center, float& radius)
{
    if (CurrentQuality().shadowProjection == 0)
        return false;
    const float distance = GetShadowDistance(camera);
    // A narrower view pushes the centre further ahead. At 60 degrees k is about 0.267, so a
    // distance of 150 puts the centre 40 ahead with radius 110, and the sphere ends exactly at 150
    // on the view axis. At 180 degrees k is 0 and the sphere sits on the camera.
    const float k = std::clamp(1.0f - camera.GetFov() / 180.0f, 0.0f, 1.0f) * kSphereAheadFactor;
    center = camera.GetPosition() + camera.GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0.0f, 0.0f, -k * distance));
    radius = distance * (1.0f - k);
    return true;
}

void SetupShadowCullData(const Camera& camera, const Vector3f& position, ShadowCullData& r)
{
    const Rectf viewport = camera.GetScreenViewportRect();
    r.viewWidth = viewport.width;
    r.viewHeight = viewport.height;
    const float distance = GetShadowDistance(camera);
    r.camera = &camera;
    r.viewDirection = -camera.GetCameraToWorldMatrix().GetAxisZ();
    r.cameraPosition = position;
    r.shadowDistance = distance;
    r.projectionNear = camera.GetNear();
    r.projectionFar = camera.GetFar();
    r.shadowDistanceRatio = distance / r.projectionFar;

    r.worldToClip = camera.GetWorldToClipMatrix();
    InvertMatrix4x4Full(r.worldToClip, r.clipToWorld);
    // Must come before the planes are taken. When the projection is replaced, both matrices are
    // rebuilt so that clipToWorld stays the inverse of worldToClip.
    if (!IsPlainProjectionFrom(r.clipToWorld, position, r.projectionFar / r.projectionNear))
    {
        Matrix4x4f projection;
        camera.GetImplicitProjectionWithNearFar(camera.GetNearClipPlane(), camera.GetFarClipPlane(), projection);
        MultiplyMatrices4x4(&projection, &camera.GetWorldToCameraMatrix(), &r.worldToClip);
        InvertMatrix4x4Full(r.worldToClip, r.clipToWorld);
    }

    ExtractShadowPlanes(r.worldToClip, position, distance, r.shadowCullPlanes, r.farPlaneTerm);
    for (int i = 0; i < ShadowCullData::kPlaneCount; ++i)
        r.cameraCullPlanes[i] = r.shadowCullPlanes[i];
    // Only the far plane differs between the two sets; farPlaneTerm lets it be moved without
    // extracting the planes again.
    r.cameraCullPlanes[5].distance = r.farPlaneTerm + camera.GetFarClipPlane();

    // Set before the call because CalculateShadowSphere leaves both untouched when it returns
    // false. The huge radius then encloses any normal scene, and its square, 1e30, still fits a
    // float.
    r.shadowCullCenter = Vector3f(0.0f, 0.0f, 0.0f);
    r.shadowCullRadius = kNoSphereRadius;
    r.useSphereCulling = CalculateShadowSphere(camera, r.shadowCullCenter, r.shadowCullRadius) ? 1 : 0;
    r.shadowCullSquareRadius = r.shadowCullRadius * r.shadowCullRadius;

    for (int i = 0; i < ShadowCullData::kLayerCount; ++i)
        r.layerCullDistances[i] = camera.GetLayerCullDistances()[i];
    r.layerCullSpherical = camera.GetLayerCullSpherical() ? 1 : 0;
}

void CalculateSpotLightPoints(const Light& light, const Matrix4x4f& matrix, Vector3f points[5])
{
    const float range = light.GetRange();
    // Dividing by the cotangent multiplies by the tangent of the half angle: range 10 with a 90
    // degree cone gives h = 10. The corners go round the base in order, so neighbouring ones form
    // a side with points[0].
    const float h = range / light.GetCotanHalfSpotAngle();
    points[0] = matrix.GetPosition();
    points[1] = matrix.MultiplyPoint3(Vector3f(-h, -h, range));
    points[2] = matrix.MultiplyPoint3(Vector3f(h, -h, range));
    points[3] = matrix.MultiplyPoint3(Vector3f(h, h, range));
    points[4] = matrix.MultiplyPoint3(Vector3f(-h, h, range));
}

// Swapping b and c flips the direction. The length is twice the triangle's area, so a degenerate
// triangle gives a zero vector.
Vector3f TriangleNormal(const Vector3f& a, const Vector3f& b, const Vector3f& c) { return Cross(b - a, c - a); }

void RegisterShadowKeywords()
{
    static const char* const kShadowKeywords[] = {"SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
                                                  "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"};
    // The returned index is dropped; the call matters for its registration, so the table's order
    // counts.
    for (const char* name : kShadowKeywords)
        GetKeywordIndex(name);
}
