// The height grid: scaled and clamped samples, interpolation, empty and short grids.
#include <gtest/gtest.h>

#include "Runtime/Graphics/HeightGrid.h"

namespace {

// 3 x 3 samples, x-major: h(x, z) = samples[x * 3 + z].
const int16_t kSamples[9] = {0, 100, 200, 300, 400, 500, 600, 700, 32766};

HeightGrid Grid3x3(float heightScale = 32766.0f) {
  HeightGrid grid;
  EXPECT_TRUE(grid.Set(kSamples, 9, 3, 3, Vector3f(2.0f, heightScale, 4.0f)));
  return grid;
}

TEST(HeightGrid, SamplesAreScaledBy32766AndClampedIntoTheGrid) {
  const int16_t extremes[2] = {32766, -32766};
  HeightGrid grid;
  ASSERT_TRUE(grid.Set(extremes, 2, 2, 1, Vector3f(1.0f, 10.0f, 1.0f)));
  EXPECT_FLOAT_EQ(GetGridHeight(grid, 0, 0), 10.0f);
  EXPECT_FLOAT_EQ(GetGridHeight(grid, 1, 0), -10.0f);
  EXPECT_FLOAT_EQ(GetGridHeight(grid, 5, 9), -10.0f);
  EXPECT_FLOAT_EQ(GetGridHeight(grid, -3, -1), 10.0f);
  const HeightGrid g = Grid3x3();
  EXPECT_EQ(GetGridHeight(g, 1, 2), 500.0f);
  const Vector3f size = GetGridSize(g);
  EXPECT_EQ(size.x, 4.0f);
  EXPECT_EQ(size.y, 32766.0f);
  EXPECT_EQ(size.z, 8.0f);
}

TEST(HeightGrid, InterpolationUsesTheCellsTwoTriangles) {
  const HeightGrid g = Grid3x3();
  // The far corner: the neighbours at 3 clamp to 2.
  EXPECT_EQ(InterpolateGridValue(g, 1.0f, 1.0f), 32766.0f);
  struct Case {
    float fx, fz, expected;
  };
  // Cell (0, 0): h00 0, h10 300, h01 100, h11 400.
  const Case cases[] = {
      {0.25f, 0.125f, 0.0f + 300.0f * 0.5f + 100.0f * 0.25f}, // tx > tz
      {0.125f, 0.25f, 0.0f + 300.0f * 0.25f + 100.0f * 0.5f}, // tx < tz
      {0.25f, 0.25f, 200.0f},                                  // diagonal
      {0.0f, 0.0f, 0.0f}};
  for (const Case &c : cases)
    EXPECT_FLOAT_EQ(InterpolateGridValue(g, c.fx, c.fz), c.expected)
        << c.fx << " " << c.fz;
}

TEST(HeightGrid, EmptyAndShortGridsReadNothing) {
  HeightGrid grid;
  EXPECT_EQ(GetGridHeight(grid, 0, 0), 0.0f);
  EXPECT_EQ(InterpolateGridValue(grid, 0.5f, 0.5f), 0.0f);
  EXPECT_TRUE(grid.Set(kSamples, 9, 0, 3, Vector3f(1, 1, 1)));
  EXPECT_EQ(GetGridHeight(grid, 1, 1), 0.0f);
  // Fewer samples than columns x rows, or negative sizes, are refused.
  EXPECT_FALSE(grid.Set(kSamples, 8, 3, 3, Vector3f(1, 1, 1)));
  EXPECT_EQ(grid.columns, 0);
  EXPECT_EQ(GetGridHeight(grid, 2, 2), 0.0f);
  EXPECT_FALSE(grid.Set(kSamples, 9, -3, -3, Vector3f(1, 1, 1)));
}

} // namespace
