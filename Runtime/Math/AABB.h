#pragma once
// Axis-aligned bounding boxes, by centre and extent or by minimum and maximum.
#include "Runtime/Math/Vector3.h"

class Matrix4x4f;
class Matrix3x3f;
struct Quaternionf;

// Box by centre and non-negative half size per axis.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    bool operator==(const AABB& o) const { return m_Center == o.m_Center && m_Extent == o.m_Extent; }
    bool operator!=(const AABB& o) const { return !(*this == o); }

    // Grows the box to contain p.
    void EncapsulatePoint(const Vector3f& p);

    static const AABB zero;
};

inline constexpr AABB AABB::zero{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

// Box by minimum and maximum corners. The empty box has minimum +∞ and maximum −∞.
struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() { Init(); }
    MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    void Init()
    {
        m_Min = Vector3f::infinityVec;
        m_Max = -Vector3f::infinityVec;
    }
    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
    void Encapsulate(const AABB& box)
    {
        Encapsulate(box.m_Center + box.m_Extent);
        Encapsulate(box.m_Center - box.m_Extent);
    }
    // False for a box still empty in every component of its minimum or of its maximum.
    bool IsValid() const { return !(m_Min == Vector3f::infinityVec || m_Max == -Vector3f::infinityVec); }
    AABB ToAABB() const { return AABB((m_Max + m_Min) * 0.5f, (m_Max - m_Min) * 0.5f); }
};

// Centre transformed by m; extent through the absolute upper-left 3×3 of m.
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& result);
void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result);
// A world box into the space of a position and rotation.
void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result);
// Squared distance from p to the box, 0 inside.
float SqrDistancePointAABB(const Vector3f& p, const AABB& box);
