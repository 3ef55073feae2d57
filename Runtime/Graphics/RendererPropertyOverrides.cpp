// Adding and clearing a renderer's own property values.
#include "Runtime/Graphics/RendererPropertyOverrides.h"

#include <cstring>

// Each property becomes an entry plus a run of floats in one shared array, found by index rather
// than pointer, so entries stay valid when the array grows.
void RendererPropertyOverrides::Clear() {
  m_Entries.resize_uninitialized(0);
  m_Values.resize_uninitialized(0);
}

void RendererPropertyOverrides::AddProperty(FastPropertyName name,
                                            const float *values, int rows,
                                            int columns, int count) {
  // Sizes that uint8_t cannot hold are refused before either list changes.
  if (rows < 0 || columns < 0 || count < 0 || rows > 255 || columns > 255)
    return;
  const size_t n = (size_t)rows * (size_t)columns * (size_t)count;
  Entry entry;
  entry.name = name;
  entry.rows = (uint8_t)rows;
  entry.columns = (uint8_t)columns;
  entry.count = count;
  // Taken before the floats are appended: after one 4x4 matrix, a vector gets index 16.
  entry.valueIndex = (int32_t)m_Values.size();
  m_Entries.resize_uninitialized(m_Entries.size() + 1, true);
  m_Entries.back() = entry;
  const size_t first = m_Values.size();
  m_Values.resize_uninitialized(first + n);
  if (n > 0)
    std::memcpy(m_Values.data() + first, values, n * sizeof(float));
}
