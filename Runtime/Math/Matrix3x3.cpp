// The 3x3 matrix operations and the quaternion to matrix conversion.
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

// Fills, multiplies, transposes and inverts 3x3 matrices in place, and builds rotations from a
// pair of directions or a quaternion. The setters return the matrix itself, so calls can be
// chained. Inversion is borrowed from the 4x4 code: the matrix is widened, inverted there and cut
// back to three rows and columns.
Matrix3x3f& Matrix3x3f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& f : m_Data)
        f = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetColumns(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = x[r];
        Get(r, 1) = y[r];
        Get(r, 2) = z[r];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& v)
{
    SetZero();
    m_Data[0] = v.x;
    m_Data[4] = v.y;
    m_Data[8] = v.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    // Starting at r + 1 swaps each mirrored pair once; a full loop would swap every pair back.
    for (int r = 0; r < 3; ++r)
        for (int c = r + 1; c < 3; ++c)
        {
            float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    return *this;
}

Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& other)
{
    // Only the left factor is copied, so other must be a different matrix from this one.
    Matrix3x3f a = *this;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = a.Get(r, 0) * other.Get(0, c) + a.Get(r, 1) * other.Get(1, c) + a.Get(r, 2) * other.Get(2, c);
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m;
    // The added row and column are those of the identity, so the upper-left 3x3 of the 4x4 inverse
    // is the inverse wanted here.
    m.SetFromMatrix3x3(*this);
    bool ok = InvertMatrix4x4Full(m.GetPtr(), m.GetPtr());
    SetFromMatrix4x4(m);
    return ok;
}

void Matrix3x3f::InvertTranspose()
{
    // The result flag is dropped: a singular matrix leaves all zeros here.
    Invert();
    Transpose();
}

Matrix3x3f& Matrix3x3f::SetFromTo(const Vector3f& from, const Vector3f& to)
{
    float e = Dot(from, to);
    if ((double)e > 0.999999)
        return SetIdentity();

    if ((double)e < -0.999999)
    {
        // Nearly opposite: a half turn about an axis perpendicular to from.
        Vector3f l(0.0f, from.z, -from.y);
        // The first candidate vanishes when from lies along x, so another perpendicular is taken.
        if ((double)(from.z * from.z + from.y * from.y) < 0.000001)
            l = Vector3f(-from.z, 0.0f, from.x);
        l = Normalize(l);
        Vector3f u = Cross(l, from);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Get(r, c) = -from[r] * from[c] + u[r] * u[c] - l[r] * l[c];
        return *this;
    }

    // h equals 1 / (1 + e) for unit vectors. From x to y gives e = 0, v = (0, 0, 1), h = 1, and
    // column 0 becomes (0, 1, 0).
    Vector3f v = Cross(from, to);
    float h = (1.0f - e) / Dot(v, v);
    float hvx = h * v.x;
    float hvxy = hvx * v.y, hvxz = hvx * v.z, hvyz = h * v.y * v.z;
    Get(0, 0) = e + hvx * v.x;
    Get(1, 1) = e + h * v.y * v.y;
    Get(2, 2) = e + h * v.z * v.z;
    Get(0, 1) = hvxy - v.z;
    Get(1, 0) = hvxy + v.z;
    Get(0, 2) = hvxz + v.y;
    Get(2, 0) = hvxz - v.y;
    Get(1, 2) = hvyz - v.x;
    Get(2, 1) = hvyz + v.x;
    return *this;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    // Needs a unit q, as the diagonal relies on it.
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    m.Get(0, 0) = 1.0f - (yy + zz);
    m.Get(1, 0) = xy + wz;
    m.Get(2, 0) = xz - wy;

    m.Get(0, 1) = xy - wz;
    m.Get(1, 1) = 1.0f - (xx + zz);
    m.Get(2, 1) = yz + wx;

    m.Get(0, 2) = xz + wy;
    m.Get(1, 2) = yz - wx;
    m.Get(2, 2) = 1.0f - (xx + yy);
}
