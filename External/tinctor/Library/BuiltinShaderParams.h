#pragma once
// The names shaders and materials may use without declaring them, in four fixed
// tables (state matrices, vectors, matrices, textures), and the device's block
// of current values. Lookups are exact and case-sensitive; a name in no table
// is not built in.
// Part of the library's interface to the engine; the runtime implements it
// (Runtime/GfxDevice/BuiltinShaderParams.cpp).
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>
#include <memory>

namespace Tinctor {
class TexEnv;
}


enum {
  kShaderInstanceMatCount = 15,
  kShaderVecCount = 79,
  kShaderMatCount = 12,
  kShaderTexEnvCount = 14
};

// Indices of the vectors the engine itself writes.
enum BuiltinShaderVectorParam {
  kShaderVecLightColor0 = 0,
  kShaderVecLightPosition0 = 4,
  kShaderVecLightAtten0 = 12,
  kShaderVecScale = 40,
  kShaderVecTime = 48,
  kShaderVecFogStart = 57,
  kShaderVecWhiteTexelSize = 63,
  kShaderVecRandomRotation16TexelSize = 78
};

class BuiltinShaderParamValues {
public:
  // All zero except x of "velta_LightPosition0" to "velta_LightPosition3",
  // which is 1; the texture environments as new ones.
  BuiltinShaderParamValues();
  ~BuiltinShaderParamValues();

  const Vector4f &GetVectorParam(int index) const { return m_Vectors[index]; }
  Vector4f &GetWritableVectorParam(int index) { return m_Vectors[index]; }
  void SetVectorParam(int index, const Vector4f &value) {
    m_Vectors[index] = value;
  }
  const Matrix4x4f &GetMatrixParam(int index) const {
    return m_Matrices[index];
  }
  Matrix4x4f &GetWritableMatrixParam(int index) { return m_Matrices[index]; }
  void SetMatrixParam(int index, const Matrix4x4f &value) {
    m_Matrices[index] = value;
  }
  // The environment of a built-in texture name (index in the texture table);
  // null outside it.
  Tinctor::TexEnv *GetTexEnvParam(int index);

private:
  Vector4f m_Vectors[kShaderVecCount];
  Matrix4x4f m_Matrices[kShaderMatCount];
  // Kept apart so this header stays free of the shader language's.
  std::unique_ptr<Tinctor::TexEnv[]> m_TexEnvs;
};

// One GPU program's binding of a state matrix: its location and two 16-bit
// values.
struct BuiltinStateMatrixBinding {
  int32_t location = -1;
  uint16_t cols = 0;
  uint16_t rows = 0;
};
struct BuiltinShaderParamIndices {
  BuiltinStateMatrixBinding mat[kShaderInstanceMatCount];
};

// Builds the four tables (the property-name start-up) and frees them
// (shutdown). The lookups build them on first use, so reading them earlier is
// safe.
void InitializeBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();

// Name to index: true and the index when the name is in the table.
bool FindBuiltinStateMatrixParam(const char *name, int &index);
bool FindBuiltinVectorParam(const char *name, int &index);
bool FindBuiltinMatrixParam(const char *name, int &index);
bool FindBuiltinTexEnvParam(const char *name, int &index);

// Index to the table's first name for it; null outside the table's range.
const char *GetBuiltinVectorParamName(int index);
const char *GetBuiltinMatrixParamName(int index);
const char *GetBuiltinTexEnvParamName(int index);

// Stores the location and the two values at the state matrix's index when name
// is one; false (nothing stored) otherwise.
bool SetBuiltinStateMatrixBinding(BuiltinShaderParamIndices &indices,
                                  const char *name, int location, uint16_t cols,
                                  uint16_t rows);
