#pragma once
// Shader property values that apply to one renderer's own draws, on top of
// its materials. The fixed-function device reads none of them; the layout is
// what a device that uses them would read.
#include <cstdint>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/dynamic_array.h"

class RendererPropertyOverrides {
public:
  struct Entry {
    FastPropertyName name;
    uint8_t rows;
    uint8_t columns;
    int32_t count;
    int32_t valueIndex; // first value, counted in floats
  };

  // Both lists become empty; their storage stays.
  void Clear();
  // Appends an entry and rows x columns x count floats copied from values. A
  // name already present gets a second entry.
  void AddProperty(FastPropertyName name, const float *values, int rows,
                   int columns, int count);
  void AddVector(FastPropertyName name, const float vector[4]) {
    AddProperty(name, vector, 1, 4, 1);
  }

  const dynamic_array<Entry> &GetEntries() const { return m_Entries; }
  const dynamic_array<float> &GetValues() const { return m_Values; }

private:
  dynamic_array<Entry> m_Entries;
  dynamic_array<float> m_Values;
};
