// The camera's geometry: lazily computed view, projection and clip matrices (each recomputed
// only when dirty and, for view and projection, only while no script has set it), its pixel
// rectangle in the target, the implicit aspect and the conversions between world, screen and
// viewport points. The camera looks down its Transform's +z; view space looks down -z.
#include "Runtime/Camera/Camera.h"

#include <cmath>
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
// ScreenToWorldPoint divides by the unprojected point's distance from the camera's plane, so a
// smaller distance counts as a failure instead of giving huge coordinates.
const float kMinForwardDistance = 0.000001f;
// Screen points unproject at this depth before they are moved to the asked distance.
const float kUnprojectDepth = 0.95f;

// Null without a game object or without a Transform on it; callers have to handle both.
Transform* TransformOf(const Camera& camera)
{
    Velta::GameObject* gameObject = camera.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}
}

// --- Settings that dirty the projection ---

void Camera::SetFov(float value)
{
    // Values are stored unchecked. While a script's projection is in force they do not change the
    // matrix, but they are kept and count again after ResetProjectionMatrix.
    m_FieldOfView = value;
    SetProjectionDirty();
}
void Camera::SetNear(float value)
{
    m_NearClip = value;
    SetProjectionDirty();
}
void Camera::SetFar(float value)
{
    m_FarClip = value;
    SetProjectionDirty();
}
void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    SetProjectionDirty();
}
void Camera::SetOrthographic(bool value)
{
    m_Orthographic = value;
    SetProjectionDirty();
}

void Camera::SetAspect(float value)
{
    m_Aspect = value;
    // Without this the next UpdateImplicitAspect would overwrite the value.
    m_ImplicitAspect = false;
    SetProjectionDirty();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    // Stored first, because UpdateImplicitAspect reads it back through GetScreenViewportRect.
    m_NormalizedViewPortRect = rect;
    UpdateImplicitAspect();
}

void Camera::TransformChanged()
{
    // The projection does not depend on the Transform, so its flag stays as it is; the clip matrix
    // contains the view and must follow.
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// --- Matrices ---

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        // The Transform's forward is +z and view space looks down -z, so z is negated after the
        // move to local space: a point 5 units ahead has local z 5 and view z -5.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Transform* transform = TransformOf(*this);
        const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
        MultiplyMatrices4x4(&flip, &worldToLocal, &m_WorldToCameraMatrix);
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

void Camera::GetImplicitProjectionWithNearFar(float nearPlane, float farPlane, Matrix4x4f& out) const
{
    // The orthographic size is half the height: size 5 with aspect 2 spans -10 to 10 across and -5
    // to 5 up. The planes are parameters so that a caller can ask for others without touching the
    // camera's settings or cache.
    if (m_Orthographic)
        out.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize, m_OrthographicSize, nearPlane,
                     farPlane);
    else
        out.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        GetImplicitProjectionWithNearFar(m_NearClip, m_FarClip, m_ProjectionMatrix);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // Unlike the two getters above, this has no implicit check: the product must be rebuilt for
    // script-set matrices too. Both inputs refresh themselves when fetched.
    if (m_DirtyWorldToClipMatrix)
    {
        MultiplyMatrices4x4(&GetProjectionMatrix(), &GetWorldToCameraMatrix(), &m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    // Inverted anew on every call, not cached; keep the result when several values are needed from
    // it.
    Matrix4x4f result;
    InvertMatrix4x4Full(GetWorldToCameraMatrix(), result);
    return result;
}

Matrix4x4f Camera::GetClipToWorldMatrix() const
{
    Matrix4x4f result;
    InvertMatrix4x4Full(GetWorldToClipMatrix(), result);
    return result;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    // With the flag off the getter ignores its dirty flag, so later moves of the Transform leave
    // the script's matrix alone.
    m_ImplicitWorldToCameraMatrix = false;
    m_WorldToCameraMatrix = matrix;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ImplicitProjectionMatrix = false;
    m_ProjectionMatrix = matrix;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    // The cache still holds the script's matrix; without the dirty flags the getters would go on
    // returning it.
    SetProjectionDirty();
}

namespace
{
// A custom projection only tells its planes when its upper 3x3 part is diagonal.
bool HasOffDiagonal(const Matrix4x4f& p)
{
    // The last row and column are not tested, so the -1 at (3, 2) of a perspective matrix passes.
    // An off-centre perspective has (0, 2) or (1, 2) set and falls back to the stored clip
    // distances.
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            if (row != column && p.Get(row, column) != 0.0f)
                return true;
    return false;
}
}

float Camera::GetNear() const
{
    const Matrix4x4f& p = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || HasOffDiagonal(p))
        return m_NearClip;
    // The near plane is where clip z equals -w, so its equation is row 3 plus row 2. With (2, 2) =
    // -2, (2, 3) = -3, (3, 2) = -1 and (3, 3) = 0, the normal's z is -3 and the offset -3, giving
    // a distance of 3 / 3 = 1.
    const Vector3f normal(p.Get(3, 0) + p.Get(2, 0), p.Get(3, 1) + p.Get(2, 1), p.Get(3, 2) + p.Get(2, 2));
    return -(p.Get(3, 3) + p.Get(2, 3)) / Magnitude(normal);
}

float Camera::GetFar() const
{
    const Matrix4x4f& p = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || HasOffDiagonal(p))
        return m_FarClip;
    // The far plane is where clip z equals w, hence row 3 minus row 2. The matrix of the GetNear
    // example gives a normal z of 1 and an offset of 3, so the distance is 3.
    const Vector3f normal(p.Get(3, 0) - p.Get(2, 0), p.Get(3, 1) - p.Get(2, 1), p.Get(3, 2) - p.Get(2, 2));
    return (p.Get(3, 3) - p.Get(2, 3)) / Magnitude(normal);
}

// --- Rectangles ---

Rectf Camera::GetScreenViewportRect() const
{
    float width, height;
    if (RenderTexture* target = GetTargetTexture())
    {
        width = (float)target->GetWidth();
        height = (float)target->GetHeight();
    }
    else
    {
        int x, y, w, h;
        GetRenderManagerWindowRect(x, y, w, h);
        width = (float)w;
        height = (float)h;
    }
    const Rectf& n = m_NormalizedViewPortRect;
    Rectf r(n.x * width, n.y * height, n.width * width, n.height * height);
    // On a target 800 wide, a normalized x of 0.5 with width 1 starts as 400 to 1200 and is cut to
    // 400 to 800. The implicit aspect is taken from this clipped size.
    r.Intersect(Rectf(0.0f, 0.0f, width, height));
    return r;
}

Rectf Camera::GetCurrentTargetRect() const
{
    // The camera's own target may also be the current one; the normalized viewport still applies
    // then, so only a different texture is used whole.
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexture())
        return Rectf(0.0f, 0.0f, (float)m_CurrentTargetTexture->GetWidth(), (float)m_CurrentTargetTexture->GetHeight());
    return GetScreenViewportRect();
}

void Camera::UpdateImplicitAspect()
{
    if (!m_ImplicitAspect)
        return;
    // The stored aspect does not follow a change of target or window size by itself; it is
    // refreshed only when this runs.
    const Rectf rect = GetScreenViewportRect();
    // An empty rectangle has no aspect: the last one stays rather than a division by zero.
    if (rect.width > 0.0f && rect.height > 0.0f)
        m_Aspect = rect.width / rect.height;
    SetProjectionDirty();
}

// --- Conversions ---

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* ok) const
{
    Vector3f result;
    const bool projected = CameraProject(point, GetWorldToClipMatrix(), RoundRectToPixels(GetScreenViewportRect()), result);
    if (ok != nullptr)
        *ok = projected;
    // Replaces the projected depth with the distance along the view direction, negative behind the
    // camera. The camera's z axis points backwards, hence the minus. ScreenToWorldPoint expects
    // this same z, so a point can go there and back.
    if (projected)
        result.z = -Dot(GetCameraToWorldMatrix().GetAxisZ(), point - GetPosition());
    return result;
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    // Both conversions use the same rounded rectangle, which makes them inverses. With x 100 and
    // width 400, pixel 300 becomes 0.5. Width and height are divisors here, so neither may be
    // zero.
    const Rectf v = RoundRectToPixels(GetScreenViewportRect());
    return Vector3f((point.x - v.x) / v.width, (point.y - v.y) / v.height, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf v = RoundRectToPixels(GetScreenViewportRect());
    return Vector3f(v.x + point.x * v.width, v.y + point.y * v.height, point.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const { return ScreenToViewportPoint(WorldToScreenPoint(point)); }

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point, bool* ok) const
{
    // Cleared first so that each early return reports failure.
    if (ok != nullptr)
        *ok = false;
    Matrix4x4f clipToWorld;
    if (!InvertMatrix4x4Full(GetWorldToClipMatrix(), clipToWorld))
        return Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f unprojected;
    // point.z is a distance, not a depth, so the pixel is unprojected at a fixed depth first and
    // the result is moved to the asked distance below.
    if (!CameraUnProject(Vector3f(point.x, point.y, kUnprojectDepth), clipToWorld, RoundRectToPixels(GetScreenViewportRect()), unprojected))
        return Vector3f(0.0f, 0.0f, 0.0f);

    const Vector3f position = GetPosition();
    const Vector3f axisZ = GetCameraToWorldMatrix().GetAxisZ();
    const float distance = -Dot(axisZ, unprojected - position);
    if (std::fabs(distance) < kMinForwardDistance)
        return Vector3f(0.0f, 0.0f, 0.0f);
    if (ok != nullptr)
        *ok = true;
    // An inverse whose last row is 0, 0, 0, 1 has no perspective divide. Testing the matrix rather
    // than m_Orthographic also covers projections set by scripts.
    const bool perspective =
        clipToWorld.Get(3, 0) != 0.0f || clipToWorld.Get(3, 1) != 0.0f || clipToWorld.Get(3, 2) != 0.0f || clipToWorld.Get(3, 3) != 1.0f;
    // Perspective rays meet at the camera, so the offset is scaled: a point found 20 ahead and
    // asked for at 5 keeps a quarter of it. Otherwise the rays are parallel and the point slides
    // 15 back along the view axis.
    if (perspective)
        return position + (unprojected - position) * (point.z / distance);
    return unprojected - axisZ * (point.z - distance);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const { return ScreenToWorldPoint(ViewportToScreenPoint(point)); }

Ray Camera::ScreenPointToRay(const Vector3f& position) const
{
    bool nearOk = false, farOk = false;
    // Two points one unit apart in depth give the direction, which works for both kinds of
    // projection. The ray starts at the near clip distance, not at the camera's position.
    const Vector3f a = ScreenToWorldPoint(Vector3f(position.x, position.y, m_NearClip), &nearOk);
    const Vector3f b = ScreenToWorldPoint(Vector3f(position.x, position.y, m_NearClip + 1.0f), &farOk);
    Ray ray;
    if (!nearOk || !farOk)
    {
        // The caller gets no failure flag, only this ray along the world's z axis.
        ray.origin = GetPosition();
        ray.direction = Vector3f(0.0f, 0.0f, 1.0f);
        return ray;
    }
    ray.origin = a;
    ray.direction = Normalize(b - a);
    return ray;
}

float Camera::GetFarPlaneWidth() const
{
    const Rectf v = GetScreenViewportRect();
    // Measured along the viewport's y edge at the stored far distance. A square view with a 90
    // degree field of view and far 100 gives about 200.
    const Vector3f left = ScreenToWorldPoint(Vector3f(v.x, v.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(v.x + v.width, v.y, m_FarClip));
    return Magnitude(right - left);
}
