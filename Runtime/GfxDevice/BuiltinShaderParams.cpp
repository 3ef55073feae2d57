// The tables are short constant lists walked front to back: the first match
// wins, which is what gives each index its canonical name. They are built from
// the lists below once and kept until shutdown.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "External/tinctor/Library/TexEnv.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>


namespace {
// A name's position is its index, so this order has to follow the numbering behind
// kShaderInstanceMatCount. With too few names the array would end in null pointers, and Fill would
// build a std::string from null.
const char *const kStateMatrixNames[kShaderInstanceMatCount] = {
    "glstate_matrix_mvp",
    "glstate_matrix_modelview0",
    "_Object2World",
    "glstate_matrix_projection",
    "_World2Object",
    "glstate_matrix_transpose_modelview0",
    "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0",
    "glstate_matrix_texture1",
    "glstate_matrix_texture2",
    "glstate_matrix_texture3",
    "glstate_matrix_texture4",
    "glstate_matrix_texture5",
    "glstate_matrix_texture6",
    "glstate_matrix_texture7"};

// Position is the index here too: velta_LightPosition0 is 4 and velta_LightAtten0 is 12, and
// kFurtherVectorNames repeats such numbers by hand. Inserting a name in the middle shifts the
// later indices, so that list has to be adjusted with it.
const char *const kVectorNames[kShaderVecCount] = {
    "velta_LightColor0",
    "velta_LightColor1",
    "velta_LightColor2",
    "velta_LightColor3",
    "velta_LightPosition0",
    "velta_LightPosition1",
    "velta_LightPosition2",
    "velta_LightPosition3",
    "glstate_light0_spotDirection",
    "glstate_light1_spotDirection",
    "glstate_light2_spotDirection",
    "glstate_light3_spotDirection",
    "velta_LightAtten0",
    "velta_LightAtten1",
    "velta_LightAtten2",
    "velta_LightAtten3",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "_LightPositionRange",
    "velta_Ambient",
    "velta_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "velta_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "velta_ShadowSplitSpheres0",
    "velta_ShadowSplitSpheres1",
    "velta_ShadowSplitSpheres2",
    "velta_ShadowSplitSpheres3",
    "velta_ShadowSplitSqRadii",
    "velta_ShadowFadeCenterAndType",
    "velta_Scale",
    "velta_SHAr",
    "velta_SHAg",
    "velta_SHAb",
    "velta_SHBr",
    "velta_SHBg",
    "velta_SHBb",
    "velta_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "velta_4LightPosX0",
    "velta_4LightPosY0",
    "velta_4LightPosZ0",
    "velta_4LightAtten0",
    "velta_LightmapST",
    "velta_FogStart",
    "velta_FogEnd",
    "velta_FogDensity",
    "velta_FogColor",
    "velta_ColorSpaceGrey",
    "velta_NPOTScale",
    "white_TexelSize",
    "black_TexelSize",
    "red_TexelSize",
    "gray_TexelSize",
    "grey_TexelSize",
    "grayscaleRamp_TexelSize",
    "greyscaleRamp_TexelSize",
    "bump_TexelSize",
    "lightmap_TexelSize",
    "velta_Lightmap_TexelSize",
    "velta_LightmapInd_TexelSize",
    "velta_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize",
    "_GUIClipTexture_TexelSize",
    "_DitherMaskLOD_TexelSize",
    "velta_RandomRotation16_TexelSize"};

const char *const kMatrixNames[kShaderMatCount] = {
    "_WorldToCamera",        "_CameraToWorld",
    "_World2Shadow",         "_World2Shadow1",
    "_World2Shadow2",        "_World2Shadow3",
    "velta_LightmapMatrix",  "_Projector",
    "_ProjectorDistance",    "_ProjectorClip",
    "_GUIClipTextureMatrix", "_LightMatrix0"};

// The first twelve names come in the same order as their _TexelSize vectors, but the last two do
// not line up: _DitherMaskLOD is 12 here, while its texel size lies 14 places after
// white_TexelSize. A fixed offset therefore can't turn one index into the other.
const char *const kTexEnvNames[kShaderTexEnvCount] = {"white",
                                                      "black",
                                                      "red",
                                                      "gray",
                                                      "grey",
                                                      "grayscaleRamp",
                                                      "greyscaleRamp",
                                                      "bump",
                                                      "lightmap",
                                                      "velta_Lightmap",
                                                      "velta_LightmapInd",
                                                      "velta_LightmapThird",
                                                      "_DitherMaskLOD",
                                                      "velta_RandomRotation16"};

struct NameAndIndex {
  const char *name;
  int index;
};

// Second spellings for slots that already have a name in kVectorNames. glstate_light2_position
// gives 6, the slot of velta_LightPosition2, and GetBuiltinVectorParamName(6) answers with the
// latter.
const NameAndIndex kFurtherVectorNames[] = {
    {"glstate_light0_diffuse", 0},      {"glstate_light1_diffuse", 1},
    {"glstate_light2_diffuse", 2},      {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 4},     {"glstate_light1_position", 5},
    {"glstate_light2_position", 6},     {"glstate_light3_position", 7},
    {"glstate_light0_attenuation", 12}, {"glstate_light1_attenuation", 13},
    {"glstate_light2_attenuation", 14}, {"glstate_light3_attenuation", 15}};

// Both velta_World2Shadow and velta_World2Shadow0 lead to 2, the slot of _World2Shadow; the other
// three continue with 3 to 5.
const NameAndIndex kFurtherMatrixNames[] = {{"velta_World2Shadow", 2},
                                            {"velta_World2Shadow0", 2},
                                            {"velta_World2Shadow1", 3},
                                            {"velta_World2Shadow2", 4},
                                            {"velta_World2Shadow3", 5}};

typedef std::vector<std::pair<std::string, int>> NameTable;

// Assigning a fresh NameTables empties the four tables and clears built in one step, which both
// the rebuild and the cleanup rely on.
struct NameTables {
  bool built = false;
  NameTable stateMatrices, vectors, matrices, texEnvs;
};
NameTables g_Tables;

template <size_t N> void Fill(NameTable &table, const char *const (&names)[N]) {
  for (size_t i = 0; i < N; ++i)
    table.emplace_back(names[i], (int)i);
}

template <size_t N>
void Append(NameTable &table, const NameAndIndex (&names)[N]) {
  for (size_t i = 0; i < N; ++i)
    table.emplace_back(names[i].name, names[i].index);
}

// The Find functions come through here, so the first lookup builds the tables, as does the first
// one after CleanupBuiltinShaderParamNames. InitializeBuiltinShaderParamNames has to use g_Tables
// directly: through Tables it would call itself while built is still false.
NameTables &Tables() {
  if (!g_Tables.built)
    InitializeBuiltinShaderParamNames();
  return g_Tables;
}

// Compares whole names, case included. A null or unknown name returns false and leaves index as it
// was, so callers may read it only after true.
bool Find(const NameTable &table, const char *name, int &index) {
  if (name == nullptr)
    return false;
  for (const auto &entry : table)
    if (entry.first == name) {
      index = entry.second;
      return true;
    }
  return false;
}

// Reads the constant list, not the built tables, so it works before initialization and after
// cleanup. An index of -1 or N gives null.
template <size_t N>
const char *NameAt(const char *const (&names)[N], int index) {
  return index >= 0 && index < (int)N ? names[index] : nullptr;
}
} // namespace

BuiltinShaderParamValues::BuiltinShaderParamValues()
    : m_TexEnvs(std::make_unique<Tinctor::TexEnv[]>(kShaderTexEnvCount)) {
  std::memset(m_Vectors, 0, sizeof(m_Vectors));
  std::memset(m_Matrices, 0, sizeof(m_Matrices));
  // After the zero fill the four light positions become (1, 0, 0, 0), so none starts as an
  // all-zero vector. The loop needs their slots to be consecutive.
  for (int i = 0; i < 4; ++i)
    m_Vectors[kShaderVecLightPosition0 + i].x = 1.0f;
}

// Defined here because destroying the TexEnv array needs the complete type from TexEnv.h.
BuiltinShaderParamValues::~BuiltinShaderParamValues() {}

// The returned pointer refers into m_TexEnvs and dies with this object; an index out of range
// gives null.
Tinctor::TexEnv *BuiltinShaderParamValues::GetTexEnvParam(int index) {
  return index >= 0 && index < kShaderTexEnvCount ? &m_TexEnvs[index]
                                                  : nullptr;
}

void InitializeBuiltinShaderParamNames() {
  // Starting from empty tables keeps a second call from adding each name twice.
  g_Tables = NameTables();
  Fill(g_Tables.stateMatrices, kStateMatrixNames);
  Fill(g_Tables.vectors, kVectorNames);
  // Further names go behind the canonical ones, so a name present in both lists would resolve to
  // its kVectorNames position.
  Append(g_Tables.vectors, kFurtherVectorNames);
  Fill(g_Tables.matrices, kMatrixNames);
  Append(g_Tables.matrices, kFurtherMatrixNames);
  Fill(g_Tables.texEnvs, kTexEnvNames);
  g_Tables.built = true;
}

void CleanupBuiltinShaderParamNames() { g_Tables = NameTables(); }

bool FindBuiltinStateMatrixParam(const char *name, int &index) {
  return Find(Tables().stateMatrices, name, index);
}
bool FindBuiltinVectorParam(const char *name, int &index) {
  return Find(Tables().vectors, name, index);
}
bool FindBuiltinMatrixParam(const char *name, int &index) {
  return Find(Tables().matrices, name, index);
}
bool FindBuiltinTexEnvParam(const char *name, int &index) {
  return Find(Tables().texEnvs, name, index);
}

const char *GetBuiltinVectorParamName(int index) {
  return NameAt(kVectorNames, index);
}
const char *GetBuiltinMatrixParamName(int index) {
  return NameAt(kMatrixNames, index);
}
const char *GetBuiltinTexEnvParamName(int index) {
  return NameAt(kTexEnvNames, index);
}

// The slot in indices.mat is the name's position in kStateMatrixNames: "_Object2World" fills
// mat[2]. An unknown name changes nothing and returns false; a repeated name overwrites the
// earlier binding.
bool SetBuiltinStateMatrixBinding(BuiltinShaderParamIndices &indices,
                                  const char *name, int location, uint16_t cols,
                                  uint16_t rows) {
  int index;
  if (!FindBuiltinStateMatrixParam(name, index))
    return false;
  indices.mat[index].location = location;
  indices.mat[index].cols = cols;
  indices.mat[index].rows = rows;
  return true;
}
