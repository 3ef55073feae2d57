#pragma once
#include <gtest/gtest.h>
#include "Runtime/Math/Vector4.h"

// A sheet's vector property, component by component (exact: the sheet copies, never computes).
inline void ExpectVector(const Vector4f* v, float x, float y, float z, float w)
{
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, x);
    EXPECT_EQ(v->y, y);
    EXPECT_EQ(v->z, z);
    EXPECT_EQ(v->w, w);
}
