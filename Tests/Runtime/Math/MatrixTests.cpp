// Matrices: storage order, transforms, projections, products bit for bit, and the shared
// layouts.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include "Runtime/Math/Color.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

// Native and managed code share these layouts.
static_assert(std::is_standard_layout_v<Vector2f> && std::is_trivially_copyable_v<Vector2f> && sizeof(Vector2f) == 8);
static_assert(std::is_standard_layout_v<Vector3f> && std::is_trivially_copyable_v<Vector3f> && sizeof(Vector3f) == 12);
static_assert(std::is_standard_layout_v<Vector4f> && sizeof(Vector4f) == 16);
static_assert(std::is_standard_layout_v<Quaternionf> && sizeof(Quaternionf) == 16);
static_assert(std::is_standard_layout_v<Matrix4x4f> && std::is_trivially_copyable_v<Matrix4x4f> && sizeof(Matrix4x4f) == 64);
static_assert(std::is_standard_layout_v<Matrix3x3f> && sizeof(Matrix3x3f) == 36);
// The size alone would not notice two swapped members; offset 12 pins m_Extent behind one 12-byte
// vector.
static_assert(std::is_standard_layout_v<AABB> && sizeof(AABB) == 24 && offsetof(AABB, m_Extent) == 12);
static_assert(std::is_standard_layout_v<Rectf> && offsetof(Rectf, width) == 8 && offsetof(Rectf, height) == 12);
static_assert(std::is_standard_layout_v<ColorRGBAf> && offsetof(ColorRGBAf, a) == 12);
static_assert(std::is_standard_layout_v<ColorRGBA32> && offsetof(ColorRGBA32, a) == 3);
static_assert(offsetof(Quaternionf, w) == 12);

namespace
{
// Lets expected matrices be written as on paper although storage is column-major: value i goes to
// row i / 4, column i % 4, so the fifth value lands in row 1, column 0. Pass exactly 16 values; a
// seventeenth would address row 4.
Matrix4x4f FromRows(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : rowMajor)
    {
        m.Get(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}

// Stricter than comparing floats: 0 and -0 differ here, and a NaN equals itself if its bits match.
bool BitEqual(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

// QuaternionToMatrix does not normalise, so rotations written with rough components must pass
// through here first.
Quaternionf UnitQuaternion(float x, float y, float z, float w)
{
    return Normalize(Quaternionf(x, y, z, w));
}
}

TEST(Matrix4x4, StorageIsColumnMajor)
{
    Matrix4x4f m;
    // The index is column·4 + row, so the translation in column 3 fills 12, 13 and 14.
    m.SetTranslate(Vector3f(5, 6, 7));
    EXPECT_EQ(m[12], 5.0f);
    EXPECT_EQ(m[13], 6.0f);
    EXPECT_EQ(m[14], 7.0f);
    // The serialized element "e01" (row 0, column 1) lives at index 4.
    Matrix4x4f e = Matrix4x4f::identity;
    e.Get(0, 1) = 9.0f;
    EXPECT_EQ(e[4], 9.0f);
    EXPECT_EQ(&e.Get(0, 1), &e.m_Data[4]);
    EXPECT_TRUE(BitEqual(Matrix4x4f().SetIdentity(), Matrix4x4f::identity));
}

TEST(Matrix4x4, QuaternionToMatrixUsesTheColumnFormulaWithoutNormalising)
{
    // A quarter turn about z carries x to y.
    Quaternionf q(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    Matrix4x4f m;
    QuaternionToMatrix(q, m);
    Vector3f r = m.MultiplyVector3(Vector3f(1, 0, 0));
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    EXPECT_EQ(m[3], 0.0f);
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[15], 1.0f);

    // Not normalised first: (0, 0, 0, 2) gives 1 − 2·0 on the diagonal, not a scaled matrix,
    // and (1, 1, 0, 0) gives column 0 = (1 − 2, 2, 0).
    Matrix3x3f n;
    QuaternionToMatrix(Quaternionf(1, 1, 0, 0), n);
    EXPECT_EQ(n.Get(0, 0), -1.0f);
    EXPECT_EQ(n.Get(1, 0), 2.0f);
    // 1 - 2(x² + y²) = 1 - 2·2 = -3, which no rotation matrix can contain; callers that need a
    // rotation must pass a unit quaternion.
    EXPECT_EQ(n.Get(2, 2), -3.0f);
}

TEST(Matrix4x4, TranslateAndScaleActFirst)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 3, 4));
    EXPECT_TRUE(BitEqual(m, FromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1})));
    m.Translate(Vector3f(1, 1, 1));
    Vector3f p = m.MultiplyPoint3(Vector3f(0, 0, 0));
    EXPECT_EQ(p, Vector3f(2, 3, 4)) << "this·T(v): the translation is scaled";

    Matrix4x4f t;
    t.SetTranslate(Vector3f(1, 2, 3));
    t.Scale(Vector3f(10, 10, 10));
    // The point (1, 0, 0) is scaled to (10, 0, 0) and then moved by (1, 2, 3). With the factors
    // swapped, the translation would be scaled too.
    EXPECT_EQ(t.MultiplyPoint3(Vector3f(1, 0, 0)), Vector3f(11, 2, 3)) << "this·S(v): the scale acts first";
}

TEST(Matrix4x4, SetTRSIsTranslateRotateScale)
{
    Quaternionf q = UnitQuaternion(0.1f, 0.7f, -0.3f, 0.6f);
    // Unequal scales expose a wrong order of rotation and scale, which a uniform scale would hide;
    // the negative one covers mirroring.
    Vector3f pos(1, -2, 3), scale(2, 0.5f, -3);
    Matrix4x4f trs, t, r, s, tr, expected;
    trs.SetTRS(pos, q, scale);
    t.SetTranslate(pos);
    QuaternionToMatrix(q, r);
    s.SetScale(scale);
    MultiplyMatrices4x4(&t, &r, &tr);
    MultiplyMatrices4x4(&tr, &s, &expected);
    // SetTRS may round differently from the two full products, so only closeness is required,
    // while the bottom row below must be exact.
    EXPECT_TRUE(CompareApproximately(trs, expected, 1e-6f));
    EXPECT_EQ(trs[3], 0.0f);
    EXPECT_EQ(trs[15], 1.0f);
}

TEST(Matrix4x4, SetTRInverseUndoesSetTR)
{
    Quaternionf q = UnitQuaternion(0.3f, -0.2f, 0.8f, 0.4f);
    Vector3f pos(10, -4, 0.5f);
    Matrix4x4f tr, inv, product;
    tr.SetTR(pos, q);
    inv.SetTRInverse(pos, q);
    MultiplyMatrices4x4(&inv, &tr, &product);
    EXPECT_TRUE(CompareApproximately(product, Matrix4x4f::identity, 1e-5f));
    MultiplyMatrices4x4(&tr, &inv, &product);
    EXPECT_TRUE(CompareApproximately(product, Matrix4x4f::identity, 1e-5f));
}

TEST(Matrix4x4, Projections)
{
    Matrix4x4f o;
    // Width 8 gives 2/8 = 0.25 and offset -(6 - 2)/8 = -0.5; height 4 gives 2/4 = 0.5 and -(3 -
    // 1)/4 = -0.5; depth 10 gives -2/10 = -0.2 and -(11 + 1)/10 = -1.2.
    o.SetOrtho(-2, 6, -1, 3, 1, 11);
    EXPECT_TRUE(CompareApproximately(o, FromRows({0.25f, 0, 0, -0.5f, 0, 0.5f, 0, -0.5f, 0, 0, -0.2f, -1.2f, 0, 0, 0, 1}), 1e-7f));

    Matrix4x4f p;
    // The field of view is vertical and in degrees: cot(45°) = 1 scales y, and dividing by the
    // aspect 2 gives 0.5 for x. Depth uses -(11 + 1)/10 = -1.2 and -2·11·1/10 = -2.2.
    p.SetPerspective(90, 2, 1, 11);
    EXPECT_NEAR(p.Get(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(p.Get(0, 0), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(p.Get(2, 2), -1.2f);
    EXPECT_FLOAT_EQ(p.Get(2, 3), -2.2f);
    EXPECT_EQ(p.Get(3, 2), -1.0f);
    EXPECT_EQ(p.Get(3, 3), 0.0f);
    EXPECT_EQ(p.Get(0, 3), 0.0f);

    // Near plane at clip z −1, far plane at +1.
    Vector4f nearPoint = p.MultiplyVector4(Vector4f(0, 0, -1, 1));
    // The view looks down -z and w becomes -z. At z = -11 this gives clip z = 13.2 - 2.2 = 11 and
    // w = 11, hence 1; at z = -1 it gives -1 and 1.
    Vector4f farPoint = p.MultiplyVector4(Vector4f(0, 0, -11, 1));
    EXPECT_FLOAT_EQ(nearPoint.z / nearPoint.w, -1.0f);
    EXPECT_FLOAT_EQ(farPoint.z / farPoint.w, 1.0f);

    Matrix4x4f c;
    // This variant takes the cotangent itself and no aspect ratio, so x and y get the same factor.
    c.SetPerspectiveCotan(3, 1, 11);
    EXPECT_EQ(c.Get(0, 0), 3.0f);
    EXPECT_EQ(c.Get(1, 1), 3.0f);
    EXPECT_EQ(c.Get(2, 2), p.Get(2, 2));
    EXPECT_EQ(c.Get(2, 3), p.Get(2, 3));
    EXPECT_EQ(c.Get(3, 3), 0.0f);
}

TEST(Matrix4x4, MultiplyMatchesTheScalarSumOrderBitForBit)
{
    Matrix4x4f a, b, out, expected;
    for (int i = 0; i < 16; ++i)
    {
        // Irregular values make nearly every product round, so a different order of additions
        // would show in the last bits.
        a[i] = std::sin(i * 1.37f + 0.2f) * 3.1f;
        b[i] = std::cos(i * 0.91f - 0.4f) / 0.7f;
    }
    MultiplyMatrices4x4(&a, &b, &out);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Float addition is not associative, so the terms must be added one at a time from k =
            // 0 to 3. Adding them in pairs, or fusing a multiply with an add on one side only, can
            // change the last bit and fail the comparison.
            float s = a.Get(r, 0) * b.Get(0, c);
            s = s + a.Get(r, 1) * b.Get(1, c);
            s = s + a.Get(r, 2) * b.Get(2, c);
            s = s + a.Get(r, 3) * b.Get(3, c);
            expected.Get(r, c) = s;
        }
    EXPECT_TRUE(BitEqual(out, expected));

    Matrix4x4f inPlace = a;
    inPlace.MultiplyInPlace(b);
    EXPECT_TRUE(BitEqual(inPlace, expected));
}

TEST(Matrix4x4, AffineMultiplyAndArrays)
{
    Matrix4x4f a, b, full, affine;
    // Both inputs are translate-rotate-scale matrices, so their bottom rows are 0 0 0 1, as an
    // affine product requires.
    a.SetTRS(Vector3f(1, 2, 3), UnitQuaternion(0.2f, 0.4f, 0.1f, 0.9f), Vector3f(1, 2, 3));
    b.SetTRS(Vector3f(-4, 0, 9), UnitQuaternion(-0.5f, 0.1f, 0.3f, 0.7f), Vector3f(0.5f, 0.5f, 2));
    MultiplyMatrices4x4(&a, &b, &full);
    MultiplyAffineMatrices4x4(&a, &b, &affine);
    EXPECT_TRUE(CompareApproximately(full, affine, 1e-6f));
    EXPECT_EQ(affine[3], 0.0f);
    EXPECT_EQ(affine[15], 1.0f);

    Matrix4x4f base, as[2] = {a, b}, bs[2] = {b, a}, outs[2];
    base.SetTranslate(Vector3f(0, 5, 0));
    // The grouping is part of the contract: (base·as[i])·bs[i]. Computing as[i]·bs[i] first is
    // equal in mathematics but not in bits.
    MultiplyMatrixArrays4x4(&base, as, bs, outs, 2);
    for (int i = 0; i < 2; ++i)
    {
        Matrix4x4f t, e;
        MultiplyMatrices4x4(&base, &as[i], &t);
        MultiplyMatrices4x4(&t, &bs[i], &e);
        EXPECT_TRUE(BitEqual(outs[i], e)) << i;
    }
}

TEST(Matrix4x4, InvertFull)
{
    Matrix4x4f out;
    EXPECT_TRUE(InvertMatrix4x4Full(Matrix4x4f::identity, out));
    EXPECT_TRUE(BitEqual(out, Matrix4x4f::identity));

    // A projection is not affine; its inverse must still multiply back to the identity.
    Matrix4x4f p, product;
    p.SetPerspective(60, 1.5f, 0.3f, 1000);
    ASSERT_TRUE(InvertMatrix4x4Full(p, out));
    MultiplyMatrices4x4(&p, &out, &product);
    EXPECT_TRUE(CompareApproximately(product, Matrix4x4f::identity, 1e-4f));

    // Needs row exchanges: the first column's only non-zero entry is in the last row.
    Matrix4x4f perm = FromRows({0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0});
    ASSERT_TRUE(InvertMatrix4x4Full(perm, out));
    MultiplyMatrices4x4(&perm, &out, &product);
    // The entries are 1 and 2, whose reciprocals are exact in float, so no tolerance is needed.
    EXPECT_TRUE(BitEqual(product, Matrix4x4f::identity));

    // In place.
    Matrix4x4f m;
    m.SetTRS(Vector3f(3, 4, 5), UnitQuaternion(0.1f, 0.2f, 0.3f, 0.4f), Vector3f(2, 2, 2));
    Matrix4x4f original = m, separate;
    InvertMatrix4x4Full(original, separate);
    // Input and output are the same memory here, so the routine must finish reading the source
    // before it overwrites it. The result must match the separate-output call bit for bit.
    ASSERT_TRUE(InvertMatrix4x4Full(m.GetPtr(), m.GetPtr()));
    EXPECT_TRUE(BitEqual(m, separate));

    // Singular inputs fail with all zeros.
    const Matrix4x4f singular[] = {
        FromRows({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 1}),   // zero row
        FromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 0, 1}),   // dependent rows
        FromRows({0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),   // zero column
    };
    for (const Matrix4x4f& s : singular)
    {
        // Starting from the identity shows that failure really writes zeros; a matrix left
        // untouched would not pass.
        Matrix4x4f z = Matrix4x4f::identity;
        EXPECT_FALSE(InvertMatrix4x4Full(s, z));
        EXPECT_TRUE(BitEqual(z, Matrix4x4f().SetZero()));
    }
}

TEST(Matrix4x4, InvertAffineDeterminantThreshold)
{
    // The determinant is the cube of the scale: 0.0001 gives 1e-12 and passes, 0.00001 gives 1e-15
    // and fails. The negative case gives -1e-12 and passes, so the limit applies to the magnitude,
    // not the sign.
    struct Case
    {
        float scale;
        bool ok;
    } cases[] = {{1.0f, true}, {0.0001f, true}, {0.00001f, false}, {0.0f, false}, {-0.0001f, true}};
    for (const Case& c : cases)
    {
        Matrix4x4f m, out = Matrix4x4f::identity;
        m.SetScale(Vector3f(c.scale, c.scale, c.scale));
        m.SetPosition(Vector3f(1, 2, 3));
        EXPECT_EQ(InvertMatrix4x4Affine(m, out), c.ok) << c.scale;
        if (c.ok)
        {
            Matrix4x4f product;
            MultiplyMatrices4x4(&m, &out, &product);
            EXPECT_TRUE(CompareApproximately(product, Matrix4x4f::identity, 1e-4f)) << c.scale;
        }
        else
            EXPECT_TRUE(BitEqual(out, Matrix4x4f().SetZero())) << c.scale;
    }

    // The bottom row is not read.
    Matrix4x4f m, out, expected;
    m.SetTRS(Vector3f(1, -2, 3), UnitQuaternion(0.3f, 0.1f, -0.2f, 0.9f), Vector3f(1, 2, 4));
    ASSERT_TRUE(InvertMatrix4x4Affine(m, expected));
    // Indices 3 and 15 are row 3 of columns 0 and 3. The expected inverse was taken before this
    // change, so any use of the bottom row would alter the bits.
    m[3] = 7;
    m[15] = 9;
    ASSERT_TRUE(InvertMatrix4x4Affine(m, out));
    EXPECT_TRUE(BitEqual(out, expected));
}

TEST(Matrix4x4, CompareApproximatelyIsStrict)
{
    Matrix4x4f a = Matrix4x4f::identity, b = Matrix4x4f::identity;
    // Each difference must be below the tolerance, not equal to it, so a tolerance of 0 rejects
    // even identical matrices.
    EXPECT_FALSE(CompareApproximately(a, b, 0.0f));
    EXPECT_TRUE(CompareApproximately(a, b, 1e-6f));
    b[7] = 0.5f;
    EXPECT_FALSE(CompareApproximately(a, b, 0.5f));
    EXPECT_TRUE(CompareApproximately(a, b, 0.5001f));
    b[7] = std::numeric_limits<float>::quiet_NaN();
    // Any comparison with NaN is false, so the code must ask whether the difference is below the
    // tolerance and fail otherwise. Asking whether it is too large would let NaN through.
    EXPECT_FALSE(CompareApproximately(a, b, 1e30f));
}

TEST(Matrix4x4, TransformPointsAndDirectionsWithStrides)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), UnitQuaternion(0.1f, 0.5f, 0.2f, 0.8f), Vector3f(2, 1, 0.5f));
    // Positions lie 20 bytes apart, 12 for the vector and 8 for padding. Strides are in bytes, and
    // the value 7 marks memory that the transforms must not touch.
    struct Vertex
    {
        Vector3f p;
        float pad[2];
    } in[3] = {{{1, 0, 0}, {7, 7}}, {{0, 1, 0}, {7, 7}}, {{-2, 5, 9}, {7, 7}}};
    Vector3f out[3];
    TransformPoints3x4(m, &in[0].p, sizeof(Vertex), out, sizeof(Vector3f), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out[i], m.MultiplyPoint3(in[i].p)) << i;

    // Directions in place, with strides.
    Vertex dirs[3];
    // The directions are overwritten in place, so the originals in the first array are kept for
    // computing the expected results.
    std::memcpy(dirs, in, sizeof(in));
    TransformDirections3x3Strided(m, &dirs[0].p, sizeof(Vertex), &dirs[0].p, sizeof(Vertex), 3);
    Vector3f packed[3] = {in[0].p, in[1].p, in[2].p};
    TransformDirections3x3(m, packed, packed, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(dirs[i].p, m.MultiplyVector3(in[i].p)) << i;
        EXPECT_EQ(packed[i], dirs[i].p) << i;
        // A store of four floats instead of three would hit this first padding value.
        EXPECT_EQ(dirs[i].pad[0], 7.0f);
    }
}

TEST(Matrix3x3, InvertInvertTransposeAndFailure)
{
    Matrix3x3f m;
    m.SetScale(Vector3f(2, 4, 8));
    Matrix3x3f inv = m;
    ASSERT_TRUE(inv.Invert());
    // Powers of two have exact reciprocals, so equality is fair here.
    EXPECT_EQ(inv.Get(0, 0), 0.5f);
    EXPECT_EQ(inv.Get(1, 1), 0.25f);
    EXPECT_EQ(inv.Get(2, 2), 0.125f);

    Matrix3x3f shear;
    shear.SetIdentity();
    // The inverse of this shear has -3 at (0, 1); transposing moves it to (1, 0).
    shear.Get(0, 1) = 3.0f;
    Matrix3x3f normal = shear;
    normal.InvertTranspose();
    EXPECT_EQ(normal.Get(1, 0), -3.0f) << "inverse of the shear, transposed";
    EXPECT_EQ(normal.Get(0, 1), 0.0f);

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1, 0, 1));
    // A scale of 0 on y makes the determinant 0; the matrix is then cleared rather than left as it
    // was.
    EXPECT_FALSE(singular.Invert());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(singular[i], 0.0f);

    Matrix3x3f a;
    // The 10 matters: the determinant is -3, whereas 9 in its place would make the columns
    // dependent and the matrix singular.
    a.SetColumns(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 10));
    Matrix3x3f b = a, c = a;
    ASSERT_TRUE(b.Invert());
    c.MultiplyInPlace(b);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.Get(r, k), r == k ? 1.0f : 0.0f, 1e-5f);
    a.Transpose();
    EXPECT_EQ(a.Get(0, 1), 2.0f);

    Matrix4x4f four;
    four.SetTranslate(Vector3f(9, 9, 9));
    four.Get(0, 1) = 5.0f;
    // The conversion keeps the upper-left block and drops the translation, so going back to 4x4
    // yields zeros in column 3 and a 1 in the corner.
    Matrix3x3f upper(four);
    EXPECT_EQ(upper.Get(0, 1), 5.0f);
    EXPECT_EQ(upper.Get(2, 2), 1.0f);
    Matrix4x4f back(upper);
    EXPECT_EQ(back[12], 0.0f);
    EXPECT_EQ(back[15], 1.0f);
}
