#pragma once
// A regular grid of 16-bit height samples, x-major: the sample of column x and
// row z is at x * rows + z. Scale: distance between columns (x), height of the
// full sample range (y), distance between rows (z). The samples are not owned.
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector3.h"

struct HeightGrid {
  const int16_t *samples = nullptr;
  int32_t columns = 0;
  int32_t rows = 0;
  Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f);

  // Refuses (false, the grid left empty) a sample array smaller than
  // columns x rows or negative sizes.
  bool Set(const int16_t *samples, size_t sampleCount, int32_t columns,
           int32_t rows, const Vector3f &scale);
};

// The sample at (x, z), each clamped into the grid, times scale.y / 32766; 0
// on a grid without columns or rows.
float GetGridHeight(const HeightGrid &grid, int x, int z);
Vector3f GetGridSize(const HeightGrid &grid);
// The height at fractions (fx, fz) of the grid's extent, interpolated over
// the two triangles of the cell.
float InterpolateGridValue(const HeightGrid &grid, float fx, float fz);
