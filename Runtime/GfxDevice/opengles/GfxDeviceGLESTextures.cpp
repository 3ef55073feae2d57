// Texture units, combiners and the emulated texture-coordinate generation. GL
// ES 1.1 has no glTexGen: units that generate coordinates get positions or
// normals as their coordinate array (SetupVertexArrays) and the texture matrix
// turns them into what the mode asks for (ApplyTextureMatrices, run right
// before every draw). Binding, combiner words and bias are cached per unit.
#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureStages.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESLocal.h"
#include "Runtime/Utilities/LogAssert.h"


namespace {
// Holds the replaceable services behind the stage code. While current is null the built-in
// defaults answer, so GetTextureStageServices can return a reference without a null case.
struct TextureStageSlots {
  TextureStageServicesInterface defaults;
  TextureStageServicesInterface *current = nullptr;
};
TextureStageSlots g_StageServices;

const GLenum kCombinerSourceGLES[4] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT,
                                       GL_PRIMARY_COLOR};
// Bit 0 of the index picks the alpha form and bit 1 the one-minus form. SendArgument and
// SendCombiner set bit 0 to force alpha, so the order of the entries matters.
const GLenum kCombinerOperandGLES[4] = {
    GL_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA};
const GLenum kCombinerOperationGLES[kCombinerOperationCount] = {
    GL_REPLACE,  GL_MODULATE,    GL_ADD,      GL_ADD_SIGNED,
    GL_SUBTRACT, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};

// The GL names of one half (colour or alpha) of the combiner set-up.
struct CombinerTargets {
  GLenum combine, scale;
  GLenum source[3], operand[3];
  uint32_t operandOr; // alpha operands always take their alpha form
};
const CombinerTargets kColorTargets = {
    GL_COMBINE_RGB,
    GL_RGB_SCALE,
    {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB},
    {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB},
    0};
const CombinerTargets kAlphaTargets = {
    GL_COMBINE_ALPHA,
    GL_ALPHA_SCALE,
    {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA},
    {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA},
    1};

uint32_t CombinerByte(uint32_t word, uint32_t shift) {
  return (word >> shift) & kCombinerByteMask;
}
// When this bit is set, the low bits of the operation byte name the third argument's source
// instead of an entry in kCombinerOperationGLES. Test it before using the operation index.
bool IsThreeArgument(uint32_t word) {
  return (CombinerByte(word, kCombinerOperationShift) &
          kCombinerThreeArgumentBit) != 0;
}
// The three-argument test comes along because such a word could carry the dot3 index by chance in
// its third-source bits.
bool IsDot3(uint32_t word) {
  const uint32_t op = CombinerByte(word, kCombinerOperationShift);
  const uint32_t index = op & kCombinerOperationIndexMask;
  return !IsThreeArgument(word) &&
         (index == kCombinerDot3 || index == kCombinerDot3RGBA);
}

void SendArgument(const CombinerTargets &t, int slot, uint32_t source,
                  uint32_t operand) {
  GLES().TexEnvi(GL_TEXTURE_ENV, t.source[slot],
                 (GLint)kCombinerSourceGLES[source & kCombinerSourceMask]);
  // GL takes only alpha operands for the alpha combiner, so operandOr sets bit 0 there. Operand 2
  // (GL_ONE_MINUS_SRC_COLOR) becomes 3 (GL_ONE_MINUS_SRC_ALPHA) for kAlphaTargets and stays 2 for
  // kColorTargets.
  GLES().TexEnvi(GL_TEXTURE_ENV, t.operand[slot],
                 (GLint)kCombinerOperandGLES[(operand | t.operandOr) & 3]);
}

// Writes one half of the combiner to whichever unit is active, so the caller has to activate the
// unit first. ApplyCombinerWords calls it once per half, and only when that half's word changed.
void SendCombiner(const CombinerTargets &t, uint32_t word) {
  // The combine settings have no effect in any other environment mode.
  GLES().TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  const uint32_t op = CombinerByte(word, kCombinerOperationShift);
  const uint32_t arg0 = CombinerByte(word, kCombinerArg0Shift);
  const uint32_t arg1 = CombinerByte(word, kCombinerArg1Shift);
  // GL_INTERPOLATE gives arg0 * arg2 + arg1 * (1 - arg2), so the third argument sent below is the
  // blend factor.
  if (IsThreeArgument(word))
    GLES().TexEnvi(GL_TEXTURE_ENV, t.combine, GL_INTERPOLATE);
  else
    GLES().TexEnvi(
        GL_TEXTURE_ENV, t.combine,
        (GLint)kCombinerOperationGLES[op & kCombinerOperationIndexMask]);
  SendArgument(t, 0, arg0, arg0 >> kCombinerOperandShift);
  SendArgument(t, 1, arg1, arg1 >> kCombinerOperandShift);
  if (IsThreeArgument(word)) {
    // The third operand is always used in its alpha form.
    const uint32_t operand =
        ((op >> kCombinerThirdOperandShift) & kCombinerThirdOperandMask) | 1;
    GLES().TexEnvi(GL_TEXTURE_ENV, t.source[2],
                   (GLint)kCombinerSourceGLES[op & kCombinerSourceMask]);
    GLES().TexEnvi(GL_TEXTURE_ENV, t.operand[2],
                   (GLint)kCombinerOperandGLES[operand & 3]);
  }
  // The byte is passed on as a plain number, not as a table index. GL accepts only 1, 2 and 4 as a
  // combiner scale.
  GLES().TexEnvf(GL_TEXTURE_ENV, t.scale,
                 (float)CombinerByte(word, kCombinerScaleShift));
}

bool IsValidUnit(int unit) {
  return unit >= 0 && unit < kMaxSupportedTextureUnitsGLES;
}
// Clamped at both ends: a negative caps value gives 0 units, and a large one stops at the size the
// per-unit loops may index in m_State->textures.
int CapsTextureUnits() {
  return std::min(std::max(GetGraphicsCaps().maxTexUnits, 0),
                  kMaxSupportedTextureUnitsGLES);
}
} // namespace

TextureStageServicesInterface &GetTextureStageServices() {
  return g_StageServices.current != nullptr ? *g_StageServices.current
                                            : g_StageServices.defaults;
}
// Stores the pointer without taking ownership, so the implementation must outlive its use here.
// Null brings the defaults back.
void SetTextureStageServices(TextureStageServicesInterface *implementation) {
  g_StageServices.current = implementation;
}

// ---- Binding and sampler state ----

void GfxDeviceGLES::ActivateTextureUnit(int unit) {
  // The cached number replaces a GL query, so code that calls ActiveTexture directly must update
  // activeTextureUnit too, as SetTextureCombiners does.
  if (m_State->activeTextureUnit == unit)
    return;
  GLES().ActiveTexture(GL_TEXTURE0 + unit);
  m_State->activeTextureUnit = unit;
}

void GfxDeviceGLES::SetTexture(int unit, int texture, int) {
  if (!IsValidUnit(unit))
    return;
  TextureUnitStateGLES &u = m_State->textures[unit];
  // Activated even when the bind is skipped: the bias that follows goes to
  // the active unit.
  ActivateTextureUnit(unit);
  // The name alone is not enough to skip: DisableTextureUnit keeps texID, so a switched-off unit
  // can still hold the same name and has to be enabled again.
  if (u.textureEnabled && u.texID == texture)
    return;
  if (!u.textureEnabled) {
    GLES().Enable(GL_TEXTURE_2D);
    u.textureEnabled = 1;
  }
  GLES().BindTexture(GL_TEXTURE_2D, (GLuint)texture);
  u.texID = texture;
}

void GfxDeviceGLES::SetTextureParams(int texture, int dimension, int filter,
                                     int wrap, int anisoLevel, bool hasMipMaps,
                                     int) {
  const GraphicsCaps &caps = GetGraphicsCaps();
  // TexParameter calls edit the texture bound to the active unit, so the texture goes to unit 0
  // first. It stays bound and enabled there after the call.
  SetTexture(0, texture, dimension);
  // The requested level is capped by the hardware limit: 8 with a limit of 4 sends 4.
  if (caps.hasAnisoFilter)
    GLES().TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                         (float)std::min(anisoLevel, caps.maxAnisoLevel));
  const GLint wrapGL = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapGL);
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapGL);
  if (filter == kTexFilterTrilinear && !hasMipMaps) {
    GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return;
  }
  const bool point = filter == kTexFilterNearest;
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                       point ? GL_NEAREST : GL_LINEAR);
  // The mip-mapped filters are chosen only when a mip chain exists. With one of them on a texture
  // that has no mips, GL treats the texture as incomplete and the unit acts as if texturing were
  // off.
  GLint minFilter = point ? GL_NEAREST : GL_LINEAR;
  // Bilinear filters inside the nearest mip level, trilinear also blends between two levels, and
  // point takes one texel from one level.
  if (hasMipMaps)
    minFilter = point                          ? GL_NEAREST_MIPMAP_NEAREST
                : filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST
                                               : GL_LINEAR_MIPMAP_LINEAR;
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
}

void GfxDeviceGLES::SetTextureBias(int unit, float bias) {
  if (!IsValidUnit(unit))
    return;
  TextureUnitStateGLES &u = m_State->textures[unit];
  // The bias is state of the active unit, and this method does not activate one. It relies on
  // SetTexture having been called for the same unit just before.
  if (bias == u.bias)
    return;
  if (GetGraphicsCaps().hasMipLevelBias)
    GLES().TexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT,
                   bias);
  // Remembered even where the hardware has no bias, so a repeated value still returns early.
  u.bias = bias;
}

void GfxDeviceGLES::SetTextureTransform(int unit, int, int texGen,
                                        bool identity, const float *matrix) {
  if (!IsValidUnit(unit))
    return;
  TextureUnitStateGLES &u = m_State->textures[unit];
  // Only recorded here. ApplyTextureMatrices loads the matrix later, because the generating modes
  // also need the view and world matrices of the draw.
  u.texGen = texGen;
  // Both modes feed object-space positions to the unit; eye-linear differs only in the matrix,
  // which ApplyTextureMatrices multiplies by the model-view.
  u.usesPositions = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
  u.usesNormals = texGen == kTexGenSphereMap;
  if (identity || matrix == nullptr)
    u.matrix = Matrix4x4f::identity;
  else
    CopyMatrix4x4(matrix, u.matrix.GetPtr());
  // A null matrix counts as identity, which lets ApplyTextureMatrices skip the load when identity
  // is already in place.
  u.identityMatrix = identity || matrix == nullptr ? 1 : 0;
  const uint32_t bit = 1u << unit;
  // The two masks mirror the per-unit flags, one bit per unit. Unit 2 uses bit 4, so a mask of 1
  // becomes 5 when unit 2 starts to generate and 1 again when it stops.
  m_State->positionTexGen = u.usesPositions ? m_State->positionTexGen | bit
                                            : m_State->positionTexGen & ~bit;
  m_State->normalTexGen = u.usesNormals ? m_State->normalTexGen | bit
                                        : m_State->normalTexGen & ~bit;
}

void GfxDeviceGLES::DeleteTexture(int texture) {
  const GLuint name = (GLuint)texture;
  GLES().DeleteTextures(1, &name);
  for (int i = 0; i < CapsTextureUnits(); ++i) {
    // Units still recording the deleted name are reset. GL may hand the same name out again, and
    // SetTexture would then take the new texture for one already bound.
    if (m_State->textures[i].texID != texture)
      continue;
    m_State->textures[i] = TextureUnitStateGLES();
    m_State->positionTexGen &= ~(1u << i);
    m_State->normalTexGen &= ~(1u << i);
  }
}

bool GfxDeviceGLES::AnyUnitUsesPositions() const {
  return m_State->positionTexGen != 0;
}
bool GfxDeviceGLES::AnyUnitUsesNormals() const {
  return m_State->normalTexGen != 0;
}

// ---- Combiners ----

TextureCombinersGLES *GfxDeviceGLES::CreateTextureCombiners(
    int count, const Tinctor::TextureStage *stages,
    const Tinctor::PropertySheet *props, bool, bool) {
  // Bad counts and a missing stage array give null instead of a partly usable object. A count of 0
  // is valid even without stages.
  if (count < 0 || count > GetGraphicsCaps().maxTexUnits ||
      (count > 0 && stages == nullptr))
    return nullptr;
  TextureStageServicesInterface &services = GetTextureStageServices();
  for (int i = 0; i < count; ++i) {
    uint32_t color = 0, alpha = 0;
    services.GetCombinerWords(stages, i, color, alpha);
    const uint32_t op = CombinerByte(color, kCombinerOperationShift);
    // SendCombiner turns every three-argument word into GL_INTERPOLATE, so a colour word of
    // another three-argument kind is refused here rather than drawn wrongly.
    if (IsThreeArgument(color) &&
        ((op >> kCombinerKindShift) & kCombinerKindMask) !=
            kCombinerKindInterpolate)
      return nullptr;
    if (!services.CanRunStage(stages, i, props))
      return nullptr;
  }
  TextureCombinersGLES *combiners =
      VELTA_NEW(TextureCombinersGLES, kMemDefault)();
  combiners->count = count;
  // The stage array is referenced, not copied, and read again on each full SetTextureCombiners, so
  // it has to outlive this object.
  combiners->stages = stages;
  return combiners;
}

void GfxDeviceGLES::DeleteTextureCombiners(TextureCombinersGLES *&combiners) {
  // The cache entry goes before the memory does. A later allocation could land at the same address
  // and pass for the combiners already set.
  if (m_State->textureCombiners == combiners)
    m_State->textureCombiners = nullptr;
  VELTA_DELETE(combiners, kMemDefault);
  combiners = nullptr;
}

void GfxDeviceGLES::ApplyCombinerWords(TextureUnitStateGLES &unit,
                                       uint32_t color, uint32_t alpha) {
  // The last words sent are cached per unit, so materials that share a combiner set-up cost no
  // TexEnv calls. The unit must already be active.
  if ((int32_t)color != unit.color) {
    SendCombiner(kColorTargets, color);
    unit.color = (int32_t)color;
  }
  // A dot3 colour result fills alpha as well; the alpha word counts as applied.
  if (IsDot3(color)) {
    unit.alpha = (int32_t)alpha;
    return;
  }
  if ((int32_t)alpha != unit.alpha) {
    SendCombiner(kAlphaTargets, alpha);
    unit.alpha = (int32_t)alpha;
  }
}

void GfxDeviceGLES::SetTextureCombiners(TextureCombinersGLES *combiners,
                                        const Tinctor::PropertySheet *props) {
  DeviceStateGLES &s = *m_State;
  // Compares pointers, not contents. Stages or properties edited in place look unchanged until
  // InvalidateTextureStageCache runs or stage caching is off.
  const bool repeated = m_StageCaching && s.textureCombiners == combiners &&
                        s.textureCombinersProps == props;
  if (!repeated) {
    s.textureCombiners = combiners;
    s.textureCombinersProps = props;
    TextureStageServicesInterface &services = GetTextureStageServices();
    const int units = CapsTextureUnits();
    // Null combiners give a count of 0, so the loop below switches off every enabled unit.
    const int count =
        combiners != nullptr ? std::min(units, combiners->count) : 0;
    for (int i = 0; i < count; ++i) {
      services.ApplyStageTexture(*this, i, combiners->stages, i, props);
      // The services object binds the texture and may leave another unit active, while the
      // constant colour and combiner words below go to the active one.
      ActivateTextureUnit(i);
      float constant[4];
      if (services.GetConstantColor(combiners->stages, i, props, constant))
        GLES().TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
      uint32_t color = 0, alpha = 0;
      services.GetCombinerWords(combiners->stages, i, color, alpha);
      ApplyCombinerWords(s.textures[i], color, alpha);
    }
    // Units left over from an earlier set-up would still take part in the blend. With 4 units and
    // 2 stages, units 2 and 3 are switched off if enabled.
    for (int i = count; i < units; ++i)
      if (s.textures[i].textureEnabled)
        DisableTextureUnit(i);
  }
  // Outside the repeated test on purpose: ApplyTextureMatrices can leave a higher unit active
  // between two calls with the same combiners.
  if (s.activeTextureUnit != 0) {
    GLES().ActiveTexture(GL_TEXTURE0);
    s.activeTextureUnit = 0;
  }
}

void GfxDeviceGLES::DisableTextureUnit(int unit) {
  DeviceStateGLES &s = *m_State;
  ActivateTextureUnit(unit);
  GLES().Disable(GL_TEXTURE_2D);
  // The texture name, combiner words and bias stay cached, as GL keeps them on a disabled unit.
  // The generation bits are dropped, so SetTextureTransform has to run again to restore them.
  s.textures[unit].textureEnabled = 0;
  s.positionTexGen &= ~(1u << unit);
  s.normalTexGen &= ~(1u << unit);
}

void GfxDeviceGLES::InvalidateTextureStageCache() {
  m_State->textureCombiners = nullptr;
  m_State->textureCombinersProps = nullptr;
}

void GfxDeviceGLES::DisableTextureUnits(uint32_t mask) {
  bool changed = false;
  for (int i = 0; i < CapsTextureUnits(); ++i) {
    // Bit i stands for unit i: a mask of 6 addresses units 1 and 2. Units already off cost nothing
    // and leave the stage cache valid.
    if ((mask & (1u << i)) == 0 || !m_State->textures[i].textureEnabled)
      continue;
    DisableTextureUnit(i);
    changed = true;
  }
  if (!changed)
    return;
  // The same combiners set again must enable the units again.
  InvalidateTextureStageCache();
  ActivateTextureUnit(0);
}

// ---- Texture matrices ----

namespace {
// The right-hand matrix acts on the coordinates first, so Multiply(view, world) takes object space
// to eye space.
Matrix4x4f Multiply(const Matrix4x4f &a, const Matrix4x4f &b) {
  Matrix4x4f out;
  MultiplyMatrices4x4(&a, &b, &out);
  return out;
}

// Maps an eye-space normal n to 0.5 + 0.5 n / (object scale).
Matrix4x4f SphereMapMatrix(const Matrix4x4f &modelView) {
  Matrix4x4f m = modelView;
  // Normals arrive as three-component coordinates, which GL completes with q = 1, so a translation
  // left in the matrix would be added to them.
  m.SetPosition(Vector3f(0, 0, 0));
  const Vector3f axis = m.GetAxisX();
  const float length =
      std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  // Scale is measured on the X axis alone, which assumes uniform scaling. At object scale 2 a unit
  // normal comes out 2 long, s is 0.25, and the result spans 0.5 - 0.5 to 0.5 + 0.5.
  const float s = 0.5f / length;
  Matrix4x4f bias;
  bias.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
  bias.Scale(Vector3f(s, s, 0.0f));
  return Multiply(bias, m);
}
} // namespace

void GfxDeviceGLES::ApplyTextureMatrices() {
  DeviceStateGLES &s = *m_State;
  bool textureMode = false;
  // Switches to the texture matrix mode on the first load only, so a draw whose units all keep
  // their identity matrix makes no matrix calls.
  auto load = [&](int unit, const float *matrix) {
    ActivateTextureUnit(unit);
    if (!textureMode) {
      GLES().MatrixMode(GL_TEXTURE);
      textureMode = true;
    }
    if (matrix == nullptr)
      GLES().LoadIdentity();
    else
      GLES().LoadMatrixf(matrix);
  };
  const Matrix4x4f modelView = Multiply(s.viewMatrix, s.worldMatrix);
  for (int i = 0; i < CapsTextureUnits(); ++i) {
    TextureUnitStateGLES &u = s.textures[i];
    if (!u.textureEnabled)
      continue;
    switch (u.texGen) {
    case kTexGenNone:
    case kTexGenObject:
      // Only identity is tracked as loaded. Any other matrix is sent again before each draw, since
      // no copy of the last one is kept to compare with.
      if (u.identityMatrix && u.identityLoaded)
        break;
      load(i, u.identityMatrix ? nullptr : u.matrix.GetPtr());
      u.identityLoaded = u.identityMatrix;
      break;
    case kTexGenEyeLinear:
      // Object positions go through the model-view to eye space first and then through the unit's
      // own matrix. The camera or object may have moved, so this is rebuilt for each draw.
      load(i, Multiply(u.matrix, modelView).GetPtr());
      u.identityLoaded = 0;
      break;
    case kTexGenSphereMap:
      // Object normals become 0..1 coordinates first; the unit's own matrix then works on those.
      load(i, Multiply(u.matrix, SphereMapMatrix(modelView)).GetPtr());
      u.identityLoaded = 0;
      break;
    case kTexGenCubeReflect:
    case kTexGenCubeNormal:
      load(i, nullptr);
      u.identityLoaded = 0;
      ErrorString("TexGen cube modes are not supported by OpenGLES!");
      break;
    default:
      break;
    }
  }
  // Code that loads the model-view matrix expects this mode. The active unit is not restored here.
  if (textureMode)
    GLES().MatrixMode(GL_MODELVIEW);
}
