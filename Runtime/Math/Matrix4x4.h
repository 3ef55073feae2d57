#pragma once
// The 4x4 float matrix of transforms and projections.
#include <cstddef>
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Matrix3x3f;
struct Quaternionf;

// Sixteen floats, column-major: element (row r, column c) at index r + 4c. The translation is
// elements 12, 13, 14 and the bottom row elements 3, 7, 11, 15. Column vectors: M·v.
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    constexpr explicit Matrix4x4f(const float (&d)[16])
        : m_Data{d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12], d[13], d[14], d[15]} {}
    explicit Matrix4x4f(const Matrix3x3f& m) { SetFromMatrix3x3(m); }

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int i) { return m_Data[i]; }
    const float& operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    // Writes the translation only.
    void SetPosition(const Vector3f& v) { m_Data[12] = v.x; m_Data[13] = v.y; m_Data[14] = v.z; }

    // M·(v, 1) cut to x, y, z (accumulated as translation + column 0·x + column 1·y + column 2·z).
    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[12] + m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[13] + m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[14] + m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // Upper-left 3×3 times v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        Vector4f r;
        for (int i = 0; i < 4; ++i)
            r[i] = m_Data[i] * v.x + m_Data[i + 4] * v.y + m_Data[i + 8] * v.z + m_Data[i + 12] * v.w;
        return r;
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& Transpose();
    Matrix4x4f& SetTranslate(const Vector3f& v);
    Matrix4x4f& SetScale(const Vector3f& v);
    // this = this·T(v)
    Matrix4x4f& Translate(const Vector3f& v);
    // this = this·S(v)
    Matrix4x4f& Scale(const Vector3f& v);
    Matrix4x4f& SetFromMatrix3x3(const Matrix3x3f& m);
    Matrix4x4f& SetTR(const Vector3f& pos, const Quaternionf& rot);
    // T·R·S
    Matrix4x4f& SetTRS(const Vector3f& pos, const Quaternionf& rot, const Vector3f& scale);
    // R⁻¹·T(−pos): the inverse of SetTR for a unit rot.
    Matrix4x4f& SetTRInverse(const Vector3f& pos, const Quaternionf& rot);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // fovY in degrees.
    Matrix4x4f& SetPerspective(float fovY, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    // this = this·other, through a temporary.
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& other);

    static const Matrix4x4f identity;
};

inline constexpr float kIdentityMatrixData[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                  0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Matrix4x4f Matrix4x4f::identity{kIdentityMatrixData};

// Copies the 16 floats; the source comes first.
inline void CopyMatrix4x4(const float* source, float* destination)
{
    for (int i = 0; i < 16; ++i)
        destination[i] = source[i];
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);

// out = a·b; out is storage distinct from a and b.
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// out = a·b for matrices whose bottom rows are (0, 0, 0, 1); out distinct from a and b.
void MultiplyAffineMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// out[i] = (base·a[i])·b[i] for i in [0, count).
void MultiplyMatrixArrays4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);

// General inverse (Gauss-Jordan, partial pivoting); out may be the source. False and an
// all-zero out for a singular matrix.
bool InvertMatrix4x4Full(const float* source, float* out);
inline bool InvertMatrix4x4Full(const Matrix4x4f& source, Matrix4x4f& out) { return InvertMatrix4x4Full(source.GetPtr(), out.GetPtr()); }
// Inverse of a matrix with bottom row (0, 0, 0, 1); out distinct from source. False and an
// all-zero out when det² < 1e-25.
bool InvertMatrix4x4Affine(const Matrix4x4f& source, Matrix4x4f& out);

// True when every element difference is strictly below epsilon in magnitude.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = 0.00001f);

// out point = m·(p, 1), for count points at the given byte strides.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count);
// out = upper-left 3×3 of m times d; in and out may be the same array.
void TransformDirections3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
void TransformDirections3x3Strided(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count);

static_assert(sizeof(Matrix4x4f) == 64, "bone matrices are 64 bytes each");
