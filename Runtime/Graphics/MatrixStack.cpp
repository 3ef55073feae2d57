// The matrix stack's push, pop and reset.
#include "Runtime/Graphics/MatrixStack.h"

#include "Runtime/Utilities/LogAssert.h"

// Push saves a matrix and Pop makes it current again, with the depth held from 1 to 16 so that
// index depth - 1 stays inside the array.
void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0] = Matrix4x4f::identity;
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kStackDepth)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    // Nothing is copied: a Push at depth 1 wrote slot 0, and returning to depth 1 exposes it
    // again.
    --m_Depth;
}
