// The 4x4 matrix operations: transforms, projections, products and inverses.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"

#if defined(__SSE2__) && !defined(VELTA_MATH_PORTABLE)
#include <emmintrin.h>
#endif

// Builds translation, scale, rotation and projection matrices, multiplies and inverts them, and
// applies them to arrays of points and directions. Rotations come from the 3x3 quaternion
// conversion and are widened to 4x4, after which position and scale are put in. Products and
// inverses exist in a general form and in a cheaper one that takes the bottom row as (0, 0, 0, 1).
// The builders overwrite the whole matrix, while Translate and Scale modify what is already there.
Matrix4x4f& Matrix4x4f::SetIdentity()
{
    CopyMatrix4x4(identity.m_Data, m_Data);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& f : m_Data)
        f = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
        {
            float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& v)
{
    SetIdentity();
    SetPosition(v);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& v)
{
    SetZero();
    m_Data[0] = v.x;
    m_Data[5] = v.y;
    m_Data[10] = v.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    // Only the last column changes. The offset passes through the existing matrix: with a scale of
    // 2, v = (1, 0, 0) moves the position by 2.
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += Get(r, 0) * v.x + Get(r, 1) * v.y + Get(r, 2) * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& v)
{
    // Scales the first three columns, bottom row included, and leaves the translation column as it
    // is.
    for (int r = 0; r < 4; ++r)
    {
        Get(r, 0) *= v.x;
        Get(r, 1) *= v.y;
        Get(r, 2) *= v.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromMatrix3x3(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    m_Data[3] = m_Data[7] = m_Data[11] = 0.0f;
    m_Data[12] = m_Data[13] = m_Data[14] = 0.0f;
    m_Data[15] = 1.0f;
    return *this;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    Matrix3x3f r;
    QuaternionToMatrix(q, r);
    m.SetFromMatrix3x3(r);
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& pos, const Quaternionf& rot)
{
    QuaternionToMatrix(rot, *this);
    // Must follow the conversion, which clears the translation column.
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& pos, const Quaternionf& rot, const Vector3f& scale)
{
    SetTR(pos, rot);
    // Three rows are enough because SetTR leaves zeros in the bottom row of these columns. The
    // position is not scaled.
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= scale.x;
        Get(r, 1) *= scale.y;
        Get(r, 2) *= scale.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& pos, const Quaternionf& rot)
{
    // For a unit quaternion the conjugate is the inverse rotation. Translate then turns -pos by
    // it: a quarter turn about z with pos (1, 0, 0) gives the translation (0, 1, 0).
    QuaternionToMatrix(Conjugate(rot), *this);
    Translate(-pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetIdentity();
    // Each pair of bounds must differ, since the differences are divisors. The view looks down -z:
    // with zNear = 1 and zFar = 3 the depth row is -z - 2, so z = -1 maps to -1 and z = -3 maps to
    // 1.
    float dx = right - left, dy = top - bottom, dz = zFar - zNear;
    Get(0, 0) = 2.0f / dx;
    Get(0, 3) = -(right + left) / dx;
    Get(1, 1) = 2.0f / dy;
    Get(1, 3) = -(top + bottom) / dy;
    Get(2, 2) = -2.0f / dz;
    Get(2, 3) = -(zFar + zNear) / dz;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovY, float aspect, float zNear, float zFar)
{
    float half = Deg2Rad(fovY * 0.5f);
    float cotangent = std::cos(half) / std::sin(half);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Has to come after SetPerspectiveCotan, which rewrites every element. A fovY of 90 gives a
    // cotangent of 1, and an aspect of 2 then makes this element 0.5.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    // Negative when zFar exceeds zNear; equal values would divide by zero. For 1 and 3 the depth
    // row is -2z - 3 and w is -z, so after the divide z = -1 gives -1 and z = -3 gives 1.
    float deltaZ = zNear - zFar;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zFar + zNear) / deltaZ;
    Get(2, 3) = (zNear + zNear) * zFar / deltaZ;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& other)
{
    // The copy keeps the left factor apart from the output. other is passed on directly, so it
    // must not be this matrix.
    Matrix4x4f a = *this;
    MultiplyMatrices4x4(&a, &other, this);
    return *this;
}

// Each output column from one column of b: out(r, c) = a(r,0)·b(0,c) + a(r,1)·b(1,c) +
// a(r,2)·b(2,c) + a(r,3)·b(3,c), added in that order. The vector form does the four rows of
// a column at once with the same operations, so both forms give identical bits.
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    const float* A = a->m_Data;
    const float* B = b->m_Data;
    float* O = out->m_Data;
#if defined(__SSE2__) && !defined(VELTA_MATH_PORTABLE)
    // Unaligned loads, so the matrices need no 16-byte alignment. The four columns of a are read
    // once and reused for each column of the output.
    __m128 a0 = _mm_loadu_ps(A + 0), a1 = _mm_loadu_ps(A + 4), a2 = _mm_loadu_ps(A + 8), a3 = _mm_loadu_ps(A + 12);
    for (int c = 0; c < 4; ++c)
    {
        __m128 r = _mm_mul_ps(a0, _mm_set1_ps(B[4 * c + 0]));
        r = _mm_add_ps(r, _mm_mul_ps(a1, _mm_set1_ps(B[4 * c + 1])));
        r = _mm_add_ps(r, _mm_mul_ps(a2, _mm_set1_ps(B[4 * c + 2])));
        r = _mm_add_ps(r, _mm_mul_ps(a3, _mm_set1_ps(B[4 * c + 3])));
        _mm_storeu_ps(O + 4 * c, r);
    }
#else
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            O[r + 4 * c] = A[r] * B[4 * c] + A[r + 4] * B[4 * c + 1] + A[r + 8] * B[4 * c + 2] + A[r + 12] * B[4 * c + 3];
#endif
}

void MultiplyAffineMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    const float* A = a->m_Data;
    const float* B = b->m_Data;
    float* O = out->m_Data;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            O[r + 4 * c] = A[r] * B[4 * c] + A[r + 4] * B[4 * c + 1] + A[r + 8] * B[4 * c + 2];
        // b's implied bottom-right 1 brings in a's translation unscaled. The bottom rows of a and
        // b are never read.
        O[r + 12] = A[r] * B[12] + A[r + 4] * B[13] + A[r + 8] * B[14] + A[r + 12];
    }
    O[3] = O[7] = O[11] = 0.0f;
    O[15] = 1.0f;
}

void MultiplyMatrixArrays4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // The product with base goes to a local, so out may be the same array as a. It must still
        // be distinct from b, and must not cover base, which is read again on every pass.
        Matrix4x4f t;
        MultiplyMatrices4x4(base, &a[i], &t);
        MultiplyMatrices4x4(&t, &b[i], &out[i]);
    }
}

namespace
{
// Exchanges the row pointers, not the eight floats behind them.
inline void SwapRows(float*& p, float*& q)
{
    float* t = p;
    p = q;
    q = t;
}

// Subtracts the multiple of pivot that cancels row[column]. That element itself keeps its old
// value, as no later step reads it. The caller has already checked that pivot[column] is not zero.
inline void EliminateRow(float* row, const float* pivot, int column)
{
    float m = row[column] / pivot[column];
    for (int k = column + 1; k < 8; ++k)
        row[k] -= m * pivot[k];
}
}

bool InvertMatrix4x4Full(const float* source, float* out)
{
    // Each row holds a source row followed by the matching identity row. Working on this copy is
    // what lets out be the source.
    float rows[4][8];
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
        {
            rows[i][c] = source[i + 4 * c];
            rows[i][4 + c] = i == c ? 1.0f : 0.0f;
        }
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    bool ok = false;
    // Runs once; a break on a zero pivot leaves ok false and leads to the zero fill below.
    do
    {
        // Adjacent swaps from the bottom up carry the largest magnitude to r0: 1, 0, 3, 2 becomes
        // 3, 1, 0, 2. A zero pivot after this means the whole column is zero.
        if (Abs(r3[0]) > Abs(r2[0])) SwapRows(r3, r2);
        if (Abs(r2[0]) > Abs(r1[0])) SwapRows(r2, r1);
        if (Abs(r1[0]) > Abs(r0[0])) SwapRows(r1, r0);
        if (r0[0] == 0.0f)
            break;
        EliminateRow(r1, r0, 0);
        EliminateRow(r2, r0, 0);
        EliminateRow(r3, r0, 0);

        if (Abs(r3[1]) > Abs(r2[1])) SwapRows(r3, r2);
        if (Abs(r2[1]) > Abs(r1[1])) SwapRows(r2, r1);
        if (r1[1] == 0.0f)
            break;
        EliminateRow(r2, r1, 1);
        EliminateRow(r3, r1, 1);

        if (Abs(r3[2]) > Abs(r2[2])) SwapRows(r3, r2);
        if (r2[2] == 0.0f)
            break;
        EliminateRow(r3, r2, 2);
        if (r3[3] == 0.0f)
            break;

        // Back substitution, one right-hand column at a time. The order r3, r2, r1, r0 matters,
        // since each row uses the values just solved in the rows below it.
        for (int k = 4; k < 8; ++k)
        {
            r3[k] = r3[k] / r3[3];
            r2[k] = (r2[k] - r2[3] * r3[k]) / r2[2];
            r1[k] = r1[k] - r1[3] * r3[k];
            r1[k] = (r1[k] - r1[2] * r2[k]) / r1[1];
            r0[k] = r0[k] - r0[3] * r3[k];
            r0[k] = r0[k] - r0[2] * r2[k];
            r0[k] = (r0[k] - r0[1] * r1[k]) / r0[0];
        }
        ok = true;
    } while (false);

    if (!ok)
    {
        for (int i = 0; i < 16; ++i)
            out[i] = 0.0f;
        return false;
    }
    // The pointers are in pivot order, and the identity half moved along with its rows, so no
    // reordering is needed.
    const float* result[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            out[i + 4 * c] = result[i][4 + c];
    return true;
}

bool InvertMatrix4x4Affine(const Matrix4x4f& source, Matrix4x4f& out)
{
    const Matrix4x4f& s = source;
    float a00 = s.Get(0, 0), a01 = s.Get(0, 1), a02 = s.Get(0, 2);
    float a10 = s.Get(1, 0), a11 = s.Get(1, 1), a12 = s.Get(1, 2);
    float a20 = s.Get(2, 0), a21 = s.Get(2, 1), a22 = s.Get(2, 2);

    // Positive and negative terms are summed apart, which keeps the cancellation to one step.
    float terms[6] = {a00 * a11 * a22, a10 * a21 * a02, a20 * a01 * a12,
                      -a20 * a11 * a02, -a10 * a01 * a22, -a00 * a21 * a12};
    float pos = 0.0f, neg = 0.0f;
    for (float t : terms)
    {
        if (t >= 0.0f)
            pos += t;
        else
            neg += t;
    }
    float det = pos + neg;
    float det2 = det * det;
    // Rejects a determinant magnitude below about 3.2e-13. A uniform scale of 0.0001 has
    // determinant 1e-12 and passes; 0.00005 has 1.25e-13 and fails.
    if ((double)det2 < 1e-25)
    {
        out.SetZero();
        return false;
    }

    float f = 1.0f / det;
    // Transposed cofactors divided by the determinant.
    out.Get(0, 0) = (a11 * a22 - a21 * a12) * f;
    out.Get(0, 1) = -(a01 * a22 - a21 * a02) * f;
    out.Get(0, 2) = (a01 * a12 - a11 * a02) * f;
    out.Get(1, 0) = -(a10 * a22 - a20 * a12) * f;
    out.Get(1, 1) = (a00 * a22 - a20 * a02) * f;
    out.Get(1, 2) = -(a00 * a12 - a10 * a02) * f;
    out.Get(2, 0) = (a10 * a21 - a20 * a11) * f;
    out.Get(2, 1) = -(a00 * a21 - a20 * a01) * f;
    out.Get(2, 2) = (a00 * a11 - a10 * a01) * f;

    float tx = s.m_Data[12], ty = s.m_Data[13], tz = s.m_Data[14];
    // Uses the inverse 3x3 just written to out, so it must run after it. A scale of 2 with
    // translation 4 on x gives -(0.5 * 4) = -2.
    for (int i = 0; i < 3; ++i)
        out.Get(i, 3) = -(out.Get(i, 0) * tx + out.Get(i, 1) * ty + out.Get(i, 2) * tz);
    out.m_Data[3] = out.m_Data[7] = out.m_Data[11] = 0.0f;
    out.m_Data[15] = 1.0f;
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
        if (!(Abs(a.m_Data[i] - b.m_Data[i]) < epsilon))
            return false;
    return true;
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    // Strides count bytes, so the vectors may sit inside larger records. Each input is read before
    // its result is stored, which lets in and out coincide when the strides are equal.
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in);
    unsigned char* dst = reinterpret_cast<unsigned char*>(out);
    for (size_t i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f p = *reinterpret_cast<const Vector3f*>(src);
        *reinterpret_cast<Vector3f*>(dst) = m.MultiplyPoint3(p);
    }
}

void TransformDirections3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    TransformDirections3x3Strided(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

// The translation is ignored and results are not renormalised, so any scale in m changes their
// length.
void TransformDirections3x3Strided(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in);
    unsigned char* dst = reinterpret_cast<unsigned char*>(out);
    for (size_t i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f d = *reinterpret_cast<const Vector3f*>(src);
        *reinterpret_cast<Vector3f*>(dst) = m.MultiplyVector3(d);
    }
}
