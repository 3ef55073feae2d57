// The matrix stack: pushes, pops and its limits.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include "Runtime/Graphics/MatrixStack.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// A different x for each matrix tells the pushed ones apart.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0, 0));
    return m;
}

// Exact comparison is right here because the tests expect stored copies, not computed values.
bool Same(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

TEST(MatrixStack, PopOnAResetStackReportsAndKeepsTheIdentity)
{
    ExpectReport expected("Matrix stack empty");
    ConsoleCapture console;
    MatrixStack stack;
    stack.Push(Translation(3));
    // Back to depth 1 with the identity on top, so the pop that follows has nothing to remove.
    stack.Reset();
    stack.Pop();
    EXPECT_EQ(console.Count("Matrix stack empty"), 1);
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_TRUE(Same(stack.GetMatrix(), Matrix4x4f::identity));
}

TEST(MatrixStack, PopsGiveThePushedMatricesBackInReverseOrder)
{
    MatrixStack stack;
    stack.Push(Translation(1));
    stack.Pop();
    // Popping gives back the matrix just pushed, not the one that was current before the push.
    EXPECT_TRUE(Same(stack.GetMatrix(), Translation(1)));

    stack.Reset();
    stack.Push(Translation(2)); // B
    stack.Push(Translation(3)); // C
    stack.Pop();
    EXPECT_TRUE(Same(stack.GetMatrix(), Translation(3)));
    stack.Pop();
    // Slot 0's identity was overwritten by B.
    EXPECT_TRUE(Same(stack.GetMatrix(), Translation(2)));
}

TEST(MatrixStack, TheSixteenthPushReportsAndIsDropped)
{
    ExpectReport expected("Matrix stack full depth reached");
    ConsoleCapture console;
    MatrixStack stack;
    for (int i = 0; i < 15; ++i)
        stack.Push(Translation((float)i));
    // An empty stack already has depth 1, so fifteen pushes reach the limit of 16 without a
    // report.
    EXPECT_EQ(stack.GetDepth(), 16);
    EXPECT_EQ(console.Count("Matrix stack full depth reached"), 0);
    stack.Push(Translation(99));
    EXPECT_EQ(console.Count("Matrix stack full depth reached"), 1);
    EXPECT_EQ(stack.GetDepth(), 16);
    stack.Pop();
    // The last accepted push was 14; had the sixteenth been stored, 99 would appear here.
    EXPECT_TRUE(Same(stack.GetMatrix(), Translation(14)));
}
} // namespace
