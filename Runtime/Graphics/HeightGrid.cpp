// Setting a height grid's samples and scale, checked against its size.
#include "Runtime/Graphics/HeightGrid.h"

#include <algorithm>

namespace {
// The sample range is symmetric: -32766 and 32766 are the extremes.
const float kHeightSampleRange = 32766.0f;
}

// The grid is reset before the checks, so a refused call leaves no stale sample pointer behind.
bool HeightGrid::Set(const int16_t *inSamples, size_t sampleCount,
                     int32_t inColumns, int32_t inRows,
                     const Vector3f &inScale) {
  *this = HeightGrid();
  // Negative sizes are ruled out first, so the casts to uint64_t keep the values and the product
  // cannot wrap. A 33 x 33 grid needs 1089 samples; a grid with a zero size passes even with null
  // samples.
  if (inColumns < 0 || inRows < 0 ||
      (inColumns > 0 && inRows > 0 && inSamples == nullptr) ||
      (uint64_t)inColumns * (uint64_t)inRows > sampleCount)
    return false;
  samples = inSamples;
  columns = inColumns;
  rows = inRows;
  scale = inScale;
  return true;
}

float GetGridHeight(const HeightGrid &grid, int x, int z) {
  if (grid.columns <= 0 || grid.rows <= 0 || grid.samples == nullptr)
    return 0.0f;
  x = std::clamp(x, 0, grid.columns - 1);
  z = std::clamp(z, 0, grid.rows - 1);
  const int16_t sample = grid.samples[(size_t)x * (size_t)grid.rows + z];
  // A sample of 16383 with scale.y 10 gives 5.
  return (float)sample * (grid.scale.y / kHeightSampleRange);
}

Vector3f GetGridSize(const HeightGrid &grid) {
  return Vector3f(grid.scale.x * (float)(grid.columns - 1), grid.scale.y,
                  grid.scale.z * (float)(grid.rows - 1));
}

float InterpolateGridValue(const HeightGrid &grid, float fx, float fz) {
  const float a = (float)(grid.columns - 1) * fx;
  const int ix = (int)a;
  const float tx = a - (float)ix;
  const float b = (float)(grid.rows - 1) * fz;
  const int iz = (int)b;
  const float tz = b - (float)iz;
  // At fraction 1 the index is the last column or row, and GetGridHeight clamps the + 1 neighbour
  // back onto it.
  const float h00 = GetGridHeight(grid, ix, iz);
  const float h11 = GetGridHeight(grid, ix + 1, iz + 1);
  // The cell is split along the diagonal from h00 to h11. Where tx equals tz both formulas give
  // the same height, so the triangles meet without a step.
  if (tx > tz) {
    const float h10 = GetGridHeight(grid, ix + 1, iz);
    return h00 + (h10 - h00) * tx + (h11 - h10) * tz;
  }
  const float h01 = GetGridHeight(grid, ix, iz + 1);
  return h00 + (h11 - h01) * tx + (h01 - h00) * tz;
}
