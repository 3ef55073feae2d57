// Rotation conversions: Euler angles, matrices, from-to and look rotations, and Slerp.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Matrix3x3.h"

// Converts rotations between Euler angles, matrices and quaternions, and builds them from
// direction pairs or a forward and up vector. The 3x3 matrix is the common middle step: several
// conversions first fill one and then read the angles or the quaternion out of it. Slerp works on
// quaternions alone.
Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    float hx = euler.x * 0.5f, hy = euler.y * 0.5f, hz = euler.z * 0.5f;
    Quaternionf qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternionf qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternionf qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return (qy * qx) * qz;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    // Needs a unit q. The gimbal-lock flag from MatrixToEuler is not passed on.
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& v)
{
    float m12 = m.Get(1, 2);
    bool result;
    // Element (1, 2) is -sin(x). The atan2 pairs share the factor cos(x), which cancels unless it
    // is near zero, hence the limit about 2.6 degrees from vertical.
    if (m12 < 0.999f && m12 > -0.999f)
    {
        v.x = std::asin(-m12);
        v.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        v.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
        result = true;
    }
    else if (m12 <= -0.999f)
    {
        v.x = kHalfPI;
        // Here y and z turn about the same axis, so only y - z can be recovered; it is all given
        // to y. In the other branch it is y + z.
        v.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        v.z = 0.0f;
        result = false;
    }
    else
    {
        // Also reached by a NaN element, as the comparisons above fail for it.
        v.x = -kHalfPI;
        v.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        v.z = 0.0f;
        result = false;
    }
    WrapEulerAngles(v);
    return result;
}

void WrapEulerAngles(Vector3f& euler)
{
    for (int i = 0; i < 3; ++i)
    {
        // One turn is enough for the asin and atan2 results. The tolerance keeps rounding noise
        // such as -0.00005 from jumping to nearly a full turn, while -0.5 becomes about 5.783.
        if (euler[i] < -0.0001f)
            euler[i] += k2PI;
        else if (euler[i] > 6.2830853f)
            euler[i] -= k2PI;
    }
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        // For a rotation s is 2w: the identity has trace 3, so s = 2 and w = 1.
        float s = Sqrt(trace + 1.0f);
        q.w = 0.5f * s;
        float f = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * f;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * f;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * f;
    }
    else
    {
        static const int next[3] = {1, 2, 0};
        // With w small, the largest diagonal element selects the largest of x, y and z, which
        // keeps the divisor s away from zero.
        int i = m.Get(0, 0) < m.Get(1, 1) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        int j = next[i];
        int k = next[j];
        float s = Sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float* xyz = &q.x;
        xyz[i] = 0.5f * s;
        float f = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * f;
        xyz[j] = (m.Get(j, i) + m.Get(i, j)) * f;
        xyz[k] = (m.Get(k, i) + m.Get(i, k)) * f;
    }
    q = Normalize(q);
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    float fromLength = Magnitude(from);
    float toLength = Magnitude(to);
    if (fromLength < 0.00001f || toLength < 0.00001f)
        return Quaternionf::identity();
    // SetFromTo needs unit vectors, hence the divisions.
    Matrix3x3f m;
    m.SetFromTo(from / fromLength, to / toLength);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* m)
{
    Vector3f z = forward;
    float zLength = Magnitude(z);
    if (zLength < 0.00001f)
        return false;
    z = z / zLength;

    Vector3f x = Cross(up, z);
    float xLength = Magnitude(x);
    // Catches up parallel to forward as well as a very short up.
    if (xLength < 0.00001f)
        return false;
    x = x / xLength;

    Vector3f y = Cross(z, x);
    // The negated test also rejects NaN, which slips past the length checks.
    if (!(Abs(Dot(y, y) - 1.0f) < 0.000001f))
        return false;

    m->SetColumns(x, y, z);
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, &m))
        return false;
    MatrixToQuaternion(m, *q);
    return true;
}

Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2In, float t)
{
    Quaternionf q2 = q2In;
    float d = Dot(q1, q2);
    if (d < 0.0f)
    {
        // q and -q are the same rotation; flipping takes the shorter arc.
        q2 = -q2;
        d = -d;
    }

    // Near d = 1 the sine used as divisor below approaches zero, so close inputs are blended
    // linearly and renormalised.
    if (d >= 0.95f)
    {
        Quaternionf r(q1.x + (q2.x - q1.x) * t, q1.y + (q2.y - q1.y) * t,
                      q1.z + (q2.z - q1.z) * t, q1.w + (q2.w - q1.w) * t);
        return Normalize(r);
    }

    // For d = 0.5 and t = 0.5 the angle is 60 degrees and both weights are 0.5 / 0.866, about
    // 0.577.
    float a = std::acos(d);
    float k = 1.0f / std::sin(a);
    float s1 = std::sin(a * (1.0f - t));
    float s2 = std::sin(a * t);
    return Quaternionf((q1.x * s1 + q2.x * s2) * k, (q1.y * s1 + q2.y * s2) * k,
                       (q1.z * s1 + q2.z * s2) * k, (q1.w * s1 + q2.w * s2) * k);
}
