// Vectors, rectangles and colours: constants, normalisation, perpendiculars, conversions.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

TEST(Vector, Constants)
{
    EXPECT_TRUE(std::isinf(Vector3f::infinity) && Vector3f::infinity > 0);
    EXPECT_TRUE(std::isinf(Vector2f::infinityVec.y));
    EXPECT_EQ(Vector3f::one, Vector3f(1, 1, 1));
    EXPECT_EQ(Vector3f::zAxis, Vector3f(0, 0, 1));
    EXPECT_EQ(Vector2f::yAxis, Vector2f(0, 1));
    EXPECT_EQ(Cross(Vector3f::xAxis, Vector3f::yAxis), Vector3f::zAxis);
}

TEST(Vector, NormalizeStable)
{
    struct Case
    {
        Vector3f in;
        Vector3f out;
        float invLength;
    } cases[] = {
        {{0, 0, 0}, {0, 1, 0}, 0.0f},
        {{0.000005f, 0, 3}, {0, 0, 1}, 1.0f / 3.0f},        // the tiny component is dropped
        {{0, -4, 0}, {0, -1, 0}, 0.25f},
        {{3, 4, 0}, {0.6f, 0.8f, 0}, 0.2f},
        {{2, 2, 2}, {0.57735026f, 0.57735026f, 0.57735026f}, 0.28867513f}, // ties favour x
        {{1e30f, -1e30f, 0}, {0.70710677f, -0.70710677f, 0}, 7.0710677e-31f}, // no overflow
    };
    for (const Case& c : cases)
    {
        float invLength = -1;
        Vector3f r = NormalizeStable(c.in, invLength);
        EXPECT_NEAR(r.x, c.out.x, 1e-6f);
        EXPECT_NEAR(r.y, c.out.y, 1e-6f);
        EXPECT_NEAR(r.z, c.out.z, 1e-6f);
        EXPECT_FLOAT_EQ(invLength, c.invLength);
    }
    float inv, largest;
    Vector3f r = NormalizeByLargestComponent(Vector3f(0, 0, 0), inv, largest);
    EXPECT_EQ(r, Vector3f(0, 1, 0));
    EXPECT_EQ(inv, 0.0f);
    EXPECT_EQ(largest, 1.0f);
    r = NormalizeByLargestComponent(Vector3f(1, -8, 2), inv, largest);
    EXPECT_EQ(largest, 8.0f);
    EXPECT_LT(r.y, 0.0f) << "the largest component keeps its sign";
}

TEST(Vector, AnyPerpendicularUnitVector)
{
    EXPECT_EQ(AnyPerpendicularUnitVector(Vector3f(0, 0, 1)), Vector3f(0, -1, 0));
    EXPECT_EQ(AnyPerpendicularUnitVector(Vector3f(1, 0, 0)), Vector3f(0, 1, 0));
    const Vector3f ns[] = {{3, -2, 7}, {0.1f, 5, 0.2f}, {-1, -1, -1}};
    for (const Vector3f& n : ns)
    {
        Vector3f p = AnyPerpendicularUnitVector(n);
        EXPECT_NEAR(Dot(p, n), 0.0f, 1e-5f);
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-6f);
    }
}

TEST(Vector, OrthoNormalizePair)
{
    Vector3f u(0, 3, 0), v(2, 5, 0);
    OrthoNormalizePair(&u, &v);
    EXPECT_EQ(u, Vector3f(0, 1, 0));
    EXPECT_EQ(v, Vector3f(1, 0, 0));

    u = Vector3f(0, 0, 2);
    v = Vector3f(0, 0, -7);
    OrthoNormalizePair(&u, &v);
    EXPECT_EQ(v, AnyPerpendicularUnitVector(u)) << "v parallel to u";

    u = Vector3f(0, 0, 0);
    v = Vector3f(1, 1, 0);
    OrthoNormalizePair(&u, &v);
    EXPECT_EQ(u, Vector3f(1, 0, 0)) << "a zero u is taken as the x axis";
    EXPECT_EQ(v, Vector3f(0, 1, 0));
}

TEST(Rect, Intersect)
{
    struct Case
    {
        Rectf a, b, expected;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {{-5, -5, 20, 20}, {0, 0, 10, 10}, {0, 0, 10, 10}},
        // Disjoint: a zero size at the larger minimum corner.
        {{0, 0, 2, 2}, {5, 1, 3, 3}, {5, 1, 0, 1}},
        {{0, 0, 2, 2}, {5, 6, 3, 3}, {5, 6, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Rectf r = c.a;
        r.Intersect(c.b);
        EXPECT_EQ(r, c.expected) << r.x << " " << r.y << " " << r.width << " " << r.height;
    }
}

TEST(Vector, ClearFourFloats)
{
    Vector4f v(1, 2, 3, 4);
    ColorRGBAf c(1, 1, 1, 1);
    Rectf r(1, 2, 3, 4);
    Quaternionf q(1, 2, 3, 4);
    ClearFourFloats(v);
    ClearFourFloats(c);
    ClearFourFloats(r);
    ClearFourFloats(q);
    EXPECT_EQ(v, Vector4f(0, 0, 0, 0));
    EXPECT_EQ(c, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(r, Rectf(0, 0, 0, 0));
    EXPECT_EQ(q, Quaternionf(0, 0, 0, 0));
}

TEST(Color, ByteConversions)
{
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(0.25f, -1, 2, 0.5f)), ColorRGBA32(64, 0, 255, 128));
    ColorRGBAf f = ColorRGBAfFromBytes(ColorRGBA32(255, 0, 51, 255));
    EXPECT_EQ(f, ColorRGBAf(1, 0, 51 / 255.0f, 1));
}
