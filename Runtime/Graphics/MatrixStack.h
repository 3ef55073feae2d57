#pragma once
// A fixed stack of sixteen matrices; the scripts' GL interface keeps one each
// for the device's view, world and projection matrices. The current slot is
// index depth - 1.
#include "Runtime/Math/Matrix4x4.h"
#include <cstdint>

class MatrixStack
{
public:
    enum
    {
        kStackDepth = 16
    };

    MatrixStack() { Reset(); }
    // Depth 1, slot 0 the identity.
    void Reset();
    // Copies matrix into the current slot, then deepens; reports "Matrix stack
    // full depth reached" at depth 16 and changes nothing.
    void Push(const Matrix4x4f& matrix);
    // Reports "Matrix stack empty" at depth 1 and changes nothing.
    void Pop();
    const Matrix4x4f& GetMatrix() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kStackDepth];
    int32_t m_Depth;
};
