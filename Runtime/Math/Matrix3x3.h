#pragma once
// The 3x3 float matrix, used for rotations and normals.
#include "Runtime/Math/Vector3.h"

class Matrix4x4f;
struct Quaternionf;

// Nine floats, column-major: element (row r, column c) at index r + 3c.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;
    explicit Matrix3x3f(const Matrix4x4f& m) { SetFromMatrix4x4(m); }

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int i) { return m_Data[i]; }
    const float& operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int c) const { return Vector3f(Get(0, c), Get(1, c), Get(2, c)); }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetFromMatrix4x4(const Matrix4x4f& m);
    Matrix3x3f& SetColumns(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix3x3f& SetScale(const Vector3f& v);
    // Rotation turning the unit vector from into the unit vector to.
    Matrix3x3f& SetFromTo(const Vector3f& from, const Vector3f& to);
    Matrix3x3f& Transpose();
    // this = this·other
    Matrix3x3f& MultiplyInPlace(const Matrix3x3f& other);
    // On failure all nine elements are 0 and the result is false.
    bool Invert();
    // The matrix that carries normals.
    void InvertTranspose();
};

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m);
