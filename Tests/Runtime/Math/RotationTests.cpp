// Rotations: Euler order and round trips, matrix to quaternion, from-to, look, Slerp.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
void ExpectNear(const Vector3f& a, const Vector3f& b, float eps, const char* what)
{
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Compares component by component, so q and -q count as different although they are the same
// rotation. Where the sign is free, the caller must align it first.
void ExpectNear(const Quaternionf& a, const Quaternionf& b, float eps, const char* what)
{
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
    EXPECT_NEAR(a.w, b.w, eps) << what;
}

// Goes through QuaternionToMatrix, which does not normalise, so q must have length 1 for the
// result to be a pure rotation.
Vector3f Rotate(const Quaternionf& q, const Vector3f& v)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    return m.MultiplyVector3(v);
}

// The axis must have length 1. The components use half the angle: 2 radians about y gives (0, sin
// 1, 0, cos 1).
Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}
}

TEST(Rotation, EulerOrderIsZThenXThenY)
{
    Vector3f e(0.3f, -1.1f, 0.7f);
    Quaternionf q = EulerToQuaternion(e);
    Vector3f v(0.2f, 0.5f, -0.9f);
    // The innermost call acts first, so v turns about z, then x, then y. Building this from
    // single-axis turns keeps the expected value independent of EulerToQuaternion.
    Vector3f expected = Rotate(AxisAngle(Vector3f::yAxis, e.y), Rotate(AxisAngle(Vector3f::xAxis, e.x), Rotate(AxisAngle(Vector3f::zAxis, e.z), v)));
    ExpectNear(Rotate(q, v), expected, 1e-5f, "Ry·Rx·Rz");
}

TEST(Rotation, EulerRoundTrips)
{
    // With x at a quarter turn, y and z turn about the same line and only y - z survives: 0 - 0.3
    // wraps to 2π - 0.3 in y, and z becomes 0.
    struct Case
    {
        Vector3f in;
        Vector3f out;
        const char* what;
    } cases[] = {
        {{0, kHalfPI, 0}, {0, kHalfPI, 0}, "plain"},
        {{0.4f, 1.2f, 2.5f}, {0.4f, 1.2f, 2.5f}, "all three"},
        {{-0.5f, 0, 0}, {k2PI - 0.5f, 0, 0}, "negative angles are wrapped"},
        {{kHalfPI, 0, 0.3f}, {kHalfPI, k2PI - 0.3f, 0}, "gimbal lock folds z into y"},
    };
    for (const Case& c : cases)
        ExpectNear(QuaternionToEuler(EulerToQuaternion(c.in)), c.out, 1e-4f, c.what);

    Matrix3x3f m;
    QuaternionToMatrix(EulerToQuaternion(Vector3f(kHalfPI, 0, 0.3f)), m);
    Vector3f e;
    EXPECT_FALSE(MatrixToEuler(m, e)) << "gimbal lock is reported";
    QuaternionToMatrix(EulerToQuaternion(Vector3f(-kHalfPI, 0.5f, 0)), m);
    // A false result still comes with usable angles, as the next check shows; it only says that
    // the split between y and z was not unique.
    EXPECT_FALSE(MatrixToEuler(m, e));
    ExpectNear(e, Vector3f(k2PI - kHalfPI, 0.5f, 0), 1e-4f, "other gimbal case");
    QuaternionToMatrix(EulerToQuaternion(Vector3f(0.2f, 0.5f, 0.1f)), m);
    EXPECT_TRUE(MatrixToEuler(m, e));
}

TEST(Rotation, WrapEulerAngles)
{
    // Angles are shifted by at most one turn, so -7 ends at about -0.717 and is still negative.
    // Values within a small margin below 0 stay as they are, so rounding noise does not jump to
    // almost 2π.
    struct Case
    {
        float in, out;
    } cases[] = {
        {-0.5f, k2PI - 0.5f}, {-0.00005f, -0.00005f}, {k2PI, 0.0f}, {1.0f, 1.0f},
        {6.2830853f, 6.2830853f}, {-7.0f, -7.0f + k2PI}, {0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Vector3f e(c.in, c.in, c.in);
        WrapEulerAngles(e);
        EXPECT_EQ(e, Vector3f(c.out, c.out, c.out)) << c.in;
    }
}

TEST(Rotation, MatrixToQuaternion)
{
    Matrix3x3f m;
    Quaternionf q;
    m.SetIdentity();
    MatrixToQuaternion(m, q);
    EXPECT_EQ(q, Quaternionf(0, 0, 0, 1));

    // Half turns take the branch without the trace, one for each largest diagonal element.
    struct Case
    {
        Vector3f diagonal;
        Quaternionf expected;
    } cases[] = {{{1, -1, -1}, {1, 0, 0, 0}}, {{-1, 1, -1}, {0, 1, 0, 0}}, {{-1, -1, 1}, {0, 0, 1, 0}}};
    for (const Case& c : cases)
    {
        // A diagonal of 1, -1, -1 is a half turn about x. Its trace is -1, so w is 0 and cannot
        // serve as the divisor for the other components.
        m.SetScale(c.diagonal);
        MatrixToQuaternion(m, q);
        EXPECT_EQ(q, c.expected);
    }

    // Round trip of arbitrary rotations, up to sign.
    const Quaternionf qs[] = {Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Normalize(Quaternionf(0.9f, -0.3f, 0.2f, 0.05f)),
                              Normalize(Quaternionf(-0.2f, 0.1f, 0.95f, -0.1f))};
    // The trace of a rotation is 4w² - 1: positive for the first quaternion, negative for the
    // other two with their small w, so both kinds of branch are exercised.
    for (const Quaternionf& in : qs)
    {
        QuaternionToMatrix(in, m);
        MatrixToQuaternion(m, q);
        // A matrix does not record the quaternion's sign, so the result is flipped to the input's
        // side before comparing.
        if (Dot(q, in) < 0)
            q = -q;
        ExpectNear(q, in, 1e-5f, "round trip");
    }
}

TEST(Rotation, SetFromTo)
{
    // Opposite vectors have a zero cross product and thus no unique axis. These rows fix the
    // choice: z to -z turns about x, and x to -x turns about y.
    struct Case
    {
        Vector3f from, to, diagonal;
    } halfTurns[] = {{{0, 0, 1}, {0, 0, -1}, {1, -1, -1}}, {{1, 0, 0}, {-1, 0, 0}, {-1, 1, -1}}};
    for (const Case& c : halfTurns)
    {
        Matrix3x3f m, expected;
        m.SetFromTo(c.from, c.to);
        expected.SetScale(c.diagonal);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(m[i] + 0.0f, expected[i]) << i;
    }

    Matrix3x3f m;
    m.SetFromTo(Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    Matrix3x3f identity;
    identity.SetIdentity();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], identity[i]);

    // SetFromTo is given unit vectors here, while FromToQuaternion below accepts any length and
    // normalises itself.
    Vector3f from = Normalize(Vector3f(1, 2, 3)), to = Normalize(Vector3f(-2, 0.5f, 1));
    m.SetFromTo(from, to);
    ExpectNear(m.MultiplyVector3(from), to, 1e-6f, "general case");

    // A vector too short to normalise yields the identity; the tolerance of 0 demands it exactly.
    ExpectNear(FromToQuaternion(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Quaternionf(0, 0, 0, 1), 0, "zero from");
    ExpectNear(FromToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 0.000001f, 0)), Quaternionf(0, 0, 0, 1), 0, "tiny to");
    Quaternionf q = FromToQuaternion(Vector3f(5, 0, 0), Vector3f(0, 3, 0));
    ExpectNear(Rotate(q, Vector3f(1, 0, 0)), Vector3f(0, 1, 0), 1e-6f, "inputs are normalised");
}

TEST(Rotation, LookRotation)
{
    Matrix3x3f m;
    // The 7s are a marker that reveals any write to the output when no rotation can be built.
    m.SetScale(Vector3f(7, 7, 7));
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 1, 0), Vector3f(0, 1, 0), &m)) << "forward = up";
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &m)) << "zero forward";
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 1), Vector3f(0, 0, 0), &m)) << "zero up";
    EXPECT_EQ(m[0], 7.0f) << "out untouched on failure";

    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 1), Vector3f(0, 1, 0), &m));
    Matrix3x3f identity;
    identity.SetIdentity();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], identity[i]);

    Quaternionf q(9, 9, 9, 9);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &q));
    EXPECT_EQ(q, Quaternionf(9, 9, 9, 9));
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(3, 0, 0), Vector3f(0, 2, 0.5f), &q));
    ExpectNear(Rotate(q, Vector3f(0, 0, 1)), Vector3f(1, 0, 0), 1e-6f, "z axis becomes forward");
    // The normal is (0, -1.5, 6). A zero dot product would also accept a y axis pointing the
    // opposite way, so the sign is checked separately.
    Vector3f planeNormal = Cross(Vector3f(3, 0, 0), Vector3f(0, 2, 0.5f));
    EXPECT_NEAR(Dot(Rotate(q, Vector3f(0, 1, 0)), planeNormal), 0.0f, 1e-6f) << "y stays in the plane of forward and up";
    EXPECT_GT(Rotate(q, Vector3f(0, 1, 0)).y, 0.0f) << "and on the side of up";
}

TEST(Rotation, Slerp)
{
    Quaternionf q1 = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    const float ts[] = {0.0f, 0.3f, 1.0f, 2.0f};
    // The dot product is -1, so the second input is negated and both ends become q1; the result is
    // then q1 for every t, even 2.
    for (float t : ts)
        ExpectNear(Slerp(q1, -q1, t), q1, 1e-6f, "q2 = −q1 is the same rotation");

    Quaternionf a = AxisAngle(Vector3f::yAxis, 0.0f), b = AxisAngle(Vector3f::yAxis, 2.0f);
    ExpectNear(Slerp(a, b, 0.25f), AxisAngle(Vector3f::yAxis, 0.5f), 1e-6f, "sine branch");
    ExpectNear(Slerp(a, b, 0.0f), a, 1e-6f, "t = 0, sine branch");
    // 1.5 times the 2 radian arc gives 3, so values above 1 carry on past the second rotation.
    ExpectNear(Slerp(a, b, 1.5f), AxisAngle(Vector3f::yAxis, 3.0f), 1e-5f, "t is not clamped");

    // Shorter arc: the negated second quaternion is used.
    Quaternionf nb = -AxisAngle(Vector3f::yAxis, 1.0f);
    // The dot product is -cos 0.5, about -0.88. Negating the second input leaves a 1 radian arc,
    // whose middle is 0.5.
    ExpectNear(Slerp(a, nb, 0.5f), AxisAngle(Vector3f::yAxis, 0.5f), 1e-6f, "shorter arc");

    // Lerp branch normalises, even at t = 0.
    Quaternionf big(0, 0, 0, 2), near = Normalize(Quaternionf(0.01f, 0, 0, 1)) * 2.0f;
    // Both inputs have length 2 and nearly the same direction, so t = 0 returns the first one
    // divided by its length, not unchanged.
    ExpectNear(Slerp(big, near, 0.0f), Quaternionf(0, 0, 0, 1), 1e-7f, "lerp branch divides by the length");
}
