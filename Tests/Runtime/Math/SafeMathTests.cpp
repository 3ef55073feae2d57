// The guarded math operations: safe normalisation, shorter-arc lerp, clamps.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();
}

TEST(SafeMath, QuaternionNormalizeSafeGivesTheIdentityBelowTheThreshold)
{
    struct Case
    {
        Quaternionf in;
        Quaternionf out;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 1}},
        {{0, 0, 0, 2}, {0, 0, 0, 1}},
        {{0, 0, 0, 0.000005f}, {0, 0, 0, 1}},    // below 1e-5: identity, not (0, 0, 0, 1) by division
        {{0, 0, 0, -0.000005f}, {0, 0, 0, 1}},
        {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeSafe(c.in), c.out) << c.in.x << " " << c.in.y << " " << c.in.z << " " << c.in.w;
}

TEST(SafeMath, QuaternionLerpTakesTheShorterArc)
{
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    const Quaternionf half = Lerp(q, -q, 0.5f);
    EXPECT_NEAR(half.x, q.x, 1e-6f);
    EXPECT_NEAR(half.y, q.y, 1e-6f);
    EXPECT_NEAR(half.z, q.z, 1e-6f);
    EXPECT_NEAR(half.w, q.w, 1e-6f);

    const Quaternionf a(0, 0, 0, 1), b(0, 1, 0, 0);
    const Quaternionf mid = Lerp(a, b, 0.5f);   // normalised, not a plain average
    EXPECT_NEAR(mid.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(mid.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(Lerp(a, b, 0.0f), a);
}

TEST(SafeMath, QuaternionProductInPlaceAndScalarDivision)
{
    Quaternionf a(0.5f, 0.5f, 0.5f, 0.5f);
    const Quaternionf b(0, 1, 0, 0);
    const Quaternionf product = a * b;
    a *= b;
    EXPECT_EQ(a, product);
    EXPECT_EQ(product, Quaternionf(-0.5f, 0.5f, 0.5f, -0.5f));
    a /= 0.5f;
    EXPECT_EQ(a, Quaternionf(-1, 1, 1, -1));
    EXPECT_EQ(Conjugate(Quaternionf(1, 2, 3, 4)), Quaternionf(-1, -2, -3, 4));
}

TEST(SafeMath, VectorNormalizeSafe)
{
    struct Case
    {
        Vector3f in;
        Vector3f out;
    } cases[] = {
        {{0.000005f, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{std::nanf(""), 0, 0}, {0, 0, 0}},   // a length that is not a number gives zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeSafe(c.in), c.out) << c.in.x << " " << c.in.y << " " << c.in.z;
}

TEST(SafeMath, Sign)
{
    EXPECT_EQ(Sign(-3.5f), -1.0f);
    EXPECT_EQ(Sign(0.0f), 0.0f);
    EXPECT_EQ(Sign(-0.0f), 0.0f);
    EXPECT_EQ(Sign(1e-30f), 1.0f);
}

TEST(SafeMath, MinMaxAABBValidity)
{
    MinMaxAABB box;
    EXPECT_FALSE(box.IsValid());
    box.Encapsulate(Vector3f(1, 2, 3));
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.ToAABB().m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(box.ToAABB().m_Extent, Vector3f(0, 0, 0));

    const MinMaxAABB noMaximum(Vector3f(0, 0, 0), Vector3f(-kInf, -kInf, -kInf));
    EXPECT_FALSE(noMaximum.IsValid());
    const MinMaxAABB oneEmptyAxis(Vector3f(0, 0, 0), Vector3f(-kInf, 1, 1));
    EXPECT_TRUE(oneEmptyAxis.IsValid());
}

TEST(SafeMath, ColorRGBAfToColorRGBA32ClampsThenRounds)
{
    struct Case
    {
        ColorRGBAf in;
        ColorRGBA32 out;
    } cases[] = {
        {{1.2f, -0.1f, 0.5f, 1.0f}, {255, 0, 128, 255}},
        {{0.0f, 1.0f / 255.0f, 0.499f / 255.0f, 0.998f}, {0, 1, 0, 254}},
        {{std::nanf(""), 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 out = ColorRGBAfToColorRGBA32(c.in);
        EXPECT_EQ(out, c.out) << (int)out.r << " " << (int)out.g << " " << (int)out.b << " " << (int)out.a;
    }
}
