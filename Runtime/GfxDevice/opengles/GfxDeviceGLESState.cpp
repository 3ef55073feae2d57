// Depth, culling, front face, fog, material, lights, viewport, scissor,
// clearing and invalidation. Each setter compares with the cache and calls GL
// only for a change; the cache is the truth, GL is never read back.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESLocal.h"
#include "Runtime/GfxDevice/opengles/GLESFrameDrawing.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"


namespace {
const GLenum kFogModeGLES[kFogModeCount] = {GL_LINEAR, GL_LINEAR, GL_EXP,
                                            GL_EXP2};
const float kBlack[4] = {0, 0, 0, 0};
const float kNoSpotCutoff = 180.0f;
const float kMaxShininess = 128.0f;

void EnableOrDisable(GLenum cap, bool enable) {
  if (enable)
    GLES().Enable(cap);
  else
    GLES().Disable(cap);
}
} // namespace

// ---- Depth and raster ----

void GfxDeviceGLES::SetDepthState(const DeviceDepthState *state) {
  DeviceStateGLES &s = *m_State;
  if (state == s.currentDepthState)
    return;
  s.currentDepthState = state;
  if (state == nullptr)
    return;
  const GfxDepthState &desc = state->sourceState;
  // A test that always passes and writes nothing does nothing: the rasteriser is spared the
  // depth buffer altogether (interface, GUI and image passes draw so, in order).
  const int32_t func =
      desc.depthFunc == kFuncAlways && !desc.depthWrite ? kFuncDisabled
                                                         : desc.depthFunc;
  if (func != s.depthFunc) {
    if (func == kFuncDisabled)
      GLES().Disable(GL_DEPTH_TEST);
    else {
      GLES().DepthFunc(state->depthFunc);
      GLES().Enable(GL_DEPTH_TEST);
    }
    s.depthFunc = func;
  }
  if ((int32_t)desc.depthWrite != s.depthWrite) {
    GLES().DepthMask(desc.depthWrite ? GL_TRUE : GL_FALSE);
    s.depthWrite = desc.depthWrite;
  }
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState *state) {
  DeviceStateGLES &s = *m_State;
  s.currentRasterState = state;
  if (state == nullptr)
    return;
  const GfxRasterState &desc = state->sourceState;
  if (desc.cullMode != s.culling) {
    switch (desc.cullMode) {
    case kCullFront:
      GLES().CullFace(GL_FRONT);
      GLES().Enable(GL_CULL_FACE);
      break;
    case kCullBack:
      GLES().CullFace(GL_BACK);
      GLES().Enable(GL_CULL_FACE);
      break;
    default:
      GLES().Disable(GL_CULL_FACE);
      break;
    }
    s.culling = desc.cullMode;
  }
  const float factor = desc.slopeScaledDepthBias;
  const float units = (float)desc.depthBias;
  if (factor != s.offsetFactor || units != s.offsetUnits) {
    GLES().PolygonOffset(factor, units);
    EnableOrDisable(GL_POLYGON_OFFSET_FILL, factor != 0.0f || units != 0.0f);
    s.offsetFactor = factor;
    s.offsetUnits = units;
  }
}

// Meshes are wound clockwise; an odd negative scale and the scripts' reversal
// each flip that.
void GfxDeviceGLES::ApplyFrontFace() {
  GLES().FrontFace(
      m_State->appBackfaceMode == m_State->userBackfaceMode ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetNormalizationBackface(int mode, bool backface) {
  DeviceStateGLES &s = *m_State;
  if (mode != s.normalization) {
    if (mode == kNormalizationDisabled) {
      GLES().Disable(GL_NORMALIZE);
      GLES().Disable(GL_RESCALE_NORMAL);
    } else if (mode == kNormalizationScale) {
      GLES().Disable(GL_NORMALIZE);
      GLES().Enable(GL_RESCALE_NORMAL);
    } else {
      GLES().Enable(GL_NORMALIZE);
      GLES().Disable(GL_RESCALE_NORMAL);
    }
    s.normalization = mode;
  }
  const uint8_t flip = backface ? 1 : 0;
  if (flip != s.appBackfaceMode) {
    s.appBackfaceMode = flip;
    ApplyFrontFace();
  }
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable) {
  const uint8_t reverse = enable ? 1 : 0;
  if (reverse == m_State->userBackfaceMode)
    return;
  m_State->userBackfaceMode = reverse;
  ApplyFrontFace();
}

// ---- Fog ----

void GfxDeviceGLES::SetFog(const GfxFogParams &fog) {
  if (fog.mode != m_Fog.mode) {
    const GLenum mode = fog.mode >= 0 && fog.mode < kFogModeCount
                            ? kFogModeGLES[fog.mode]
                            : GL_LINEAR;
    GLES().Fogx(GL_FOG_MODE, (GLfixed)mode);
    GLES().Enable(GL_FOG);
    m_Fog.mode = fog.mode;
  }
  if (fog.start != m_Fog.start) {
    GLES().Fogf(GL_FOG_START, fog.start);
    m_Fog.start = fog.start;
  }
  if (fog.end != m_Fog.end) {
    GLES().Fogf(GL_FOG_END, fog.end);
    m_Fog.end = fog.end;
  }
  if (fog.density != m_Fog.density) {
    GLES().Fogf(GL_FOG_DENSITY, fog.density);
    m_Fog.density = fog.density;
  }
  const float color[4] = {fog.color.x, fog.color.y, fog.color.z, fog.color.w};
  if (!std::equal(color, color + 4, m_Fog.color)) {
    GLES().Fogfv(GL_FOG_COLOR, color);
    std::copy(color, color + 4, m_Fog.color);
  }
}

float FogUnseenDepth(const GfxFogParams &fog, const int channelBits[3]) {
  const float kInfinite = std::numeric_limits<float>::infinity();
  // The largest weight the fog may have: a step of the channel over the
  // largest distance from the fog's colour a colour of that channel can have.
  float weight = kInfinite;
  const float fogColor[3] = {fog.color.x, fog.color.y, fog.color.z};
  for (int i = 0; i < 3; ++i) {
    if (channelBits[i] <= 0)
      continue;
    const float step =
        1.0f / (float)((1u << std::min(channelBits[i], 16)) - 1u);
    const float c = std::min(std::max(fogColor[i], 0.0f), 1.0f);
    weight = std::min(weight, step / std::max(c, 1.0f - c));
  }
  if (weight >= 1.0f)
    return kInfinite;
  // The depth where 1 - f, f the fog factor, reaches that weight.
  const float clear = -std::log(1.0f - weight); // f = 1 - weight
  switch (fog.mode) {
  case kFogLinear:
    if (!(fog.end > fog.start))
      return 0.0f;
    return std::max(0.0f, fog.start + weight * (fog.end - fog.start));
  case kFogExp:
    return fog.density > 0.0f ? clear / fog.density : kInfinite;
  case kFogExp2:
    return fog.density > 0.0f ? std::sqrt(clear) / fog.density : kInfinite;
  default:
    return kInfinite;
  }
}

void GfxDeviceGLES::GetTargetChannelBits(int bits[3]) {
  if (!m_ActiveTargetHasColor) {
    bits[0] = bits[1] = bits[2] = 0;
    return;
  }
  if (const RenderSurfaceGLES *surface = GetActiveRenderColorSurface()) {
    switch (surface->format) {
    case kRTFormatRGB565GLES:
      bits[0] = 5, bits[1] = 6, bits[2] = 5;
      return;
    case kRTFormatARGB4444GLES:
      bits[0] = bits[1] = bits[2] = 4;
      return;
    case kRTFormatARGB1555GLES:
      bits[0] = bits[1] = bits[2] = 5;
      return;
    default:
      bits[0] = bits[1] = bits[2] = 8;
      return;
    }
  }
  if (m_ScreenChannelBits[0] == 0) {
    const GLenum names[3] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS};
    for (int i = 0; i < 3; ++i) {
      GLint value = 0;
      GLES().GetIntegerv(names[i], &value);
      // An answer out of range counts as the finest usual depth.
      m_ScreenChannelBits[i] = value >= 1 && value <= 16 ? value : 8;
    }
  }
  std::copy(m_ScreenChannelBits, m_ScreenChannelBits + 3, bits);
}

void GfxDeviceGLES::SetFogSplit(int part) {
  if (GetGraphicsCaps().maxClipPlanes < 1)
    return;
  if (part != kFogSplitNear && part != kFogSplitFar) {
    SetEyeClipPlane(nullptr);
    return;
  }
  float depth = std::numeric_limits<float>::infinity();
  if (m_Fog.mode != kFogDisabled) {
    GfxFogParams fog;
    fog.mode = m_Fog.mode;
    fog.color = Vector4f(m_Fog.color[0], m_Fog.color[1], m_Fog.color[2],
                         m_Fog.color[3]);
    fog.start = m_Fog.start;
    fog.end = m_Fog.end;
    fog.density = m_Fog.density;
    int bits[3];
    GetTargetChannelBits(bits);
    depth = FogUnseenDepth(fog, bits);
  }
  // The eye looks down -z: a point's eye depth is -z.
  const bool everything = !(depth < std::numeric_limits<float>::max());
  if (part == kFogSplitNear) {
    DisableFog();
    const float nearer[4] = {0.0f, 0.0f, 1.0f, depth}; // -z <= depth
    SetEyeClipPlane(everything ? nullptr : nearer);
    return;
  }
  // The far part starts a 256th of the depth nearer: the two parts' cut edges
  // overlap there, where the fog still changes nothing.
  const float farther[4] = {0.0f, 0.0f, -1.0f, -depth * (1.0f - 1.0f / 256.0f)};
  const float nothing[4] = {0.0f, 0.0f, 0.0f, -1.0f};
  SetEyeClipPlane(everything ? nothing : farther);
}

void GfxDeviceGLES::DisableFog() {
  if (m_Fog.mode == kFogDisabled)
    return;

  GLES().Fogf(GL_FOG_DENSITY, 0.0f);
  GLES().Disable(GL_FOG);
  m_Fog.mode = kFogDisabled;
  m_Fog.density = 0.0f;
}

// ---- Material, colour, lights ----

namespace {
void SendMaterialColor(CachedColor &cache, GLenum pname, const float *color) {
  if (cache.Equals(color))
    return;
  GLES().Materialfv(GL_FRONT_AND_BACK, pname, color);
  cache.Set(color);
}
} // namespace

void GfxDeviceGLES::SetMaterial(const float ambient[4], const float diffuse[4],
                                const float specular[4],
                                const float emissive[4], float shininess) {
  DeviceStateGLES &s = *m_State;
  const float opaqueAmbient[4] = {ambient[0], ambient[1], ambient[2], 1.0f};
  const float opaqueSpecular[4] = {specular[0], specular[1], specular[2], 1.0f};
  const float opaqueEmissive[4] = {emissive[0], emissive[1], emissive[2], 1.0f};
  SendMaterialColor(s.matAmbient, GL_AMBIENT, opaqueAmbient);
  SendMaterialColor(s.matDiffuse, GL_DIFFUSE, diffuse);
  SendMaterialColor(s.matSpecular, GL_SPECULAR, opaqueSpecular);
  SendMaterialColor(s.matEmissive, GL_EMISSION, opaqueEmissive);
  if (shininess != s.matShininess) {
    s.matShininess = shininess;
    GLES().Materialf(GL_FRONT_AND_BACK, GL_SHININESS,
                     std::min(std::max(shininess, 0.0f), 1.0f) * kMaxShininess);
  }
  // Colour material overwrites these in GL behind the cache.
  if (s.colorMaterial == kColorMatEmission)
    s.matEmissive.Forget();
  else if (s.colorMaterial == kColorMatAmbientAndDiffuse ||
           s.colorMaterial == kColorMatDisabled) {
    s.matAmbient.Forget();
    s.matDiffuse.Forget();
  }
}

void GfxDeviceGLES::SetColor(const float color[4]) {
  if (m_State->color.Equals(color))
    return;
  GLES().Color4f(color[0], color[1], color[2], color[3]);
  m_State->color.Set(color);
  // A pass's fixed colour carries into immediate drawing.
  ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES::SetAmbient(const float color[4]) {
  if (m_State->ambient.Equals(color))
    return;
  GLES().LightModelfv(GL_LIGHT_MODEL_AMBIENT, color);
  m_State->ambient.Set(color);
}

void GfxDeviceGLES::SetLight(int light, const GfxVertexLight &data) {
  if (light < 0 || light >= kMaxSupportedVertexLightsGLES)
    return;
  VertexLightStateGLES &cache = m_State->vertexLights[light];
  const GLenum glLight = GL_LIGHT0 + light;
  if (cache.enabled != 1) {
    GLES().Enable(glLight);
    cache.enabled = 1;
  }
  const bool directional = data.position.w == 0.0f;
  const float position[4] = {directional ? -data.position.x : data.position.x,
                             directional ? -data.position.y : data.position.y,
                             directional ? -data.position.z : data.position.z,
                             directional ? 0.0f : data.position.w};
  GLES().Lightfv(glLight, GL_POSITION, position);
  const bool spot = data.spotAngle != -1.0f;
  if (spot) {
    const float direction[4] = {data.spotDirection.x, data.spotDirection.y,
                                data.spotDirection.z, data.spotDirection.w};
    GLES().Lightfv(glLight, GL_SPOT_DIRECTION, direction);
  }
  const float color[4] = {data.color.x, data.color.y, data.color.z,
                          data.color.w};
  GLES().Lightfv(glLight, GL_DIFFUSE, color);
  GLES().Lightfv(glLight, GL_SPECULAR, color);
  GLES().Lightfv(glLight, GL_AMBIENT, kBlack);
  if (data.quadAtten != cache.attenQuad) {
    GLES().Lightf(glLight, GL_CONSTANT_ATTENUATION, 1.0f);
    GLES().Lightf(glLight, GL_QUADRATIC_ATTENUATION, data.quadAtten);
    cache.attenQuad = data.quadAtten;
  }
  if (data.spotAngle != cache.spotAngle) {
    if (!spot)
      GLES().Lightf(glLight, GL_SPOT_CUTOFF, kNoSpotCutoff);
    else {
      GLES().Lightf(glLight, GL_SPOT_CUTOFF, data.spotAngle * 0.5f);
      GLES().Lightf(glLight, GL_SPOT_EXPONENT, 18.0f - data.spotAngle * 0.1f);
    }
    cache.spotAngle = data.spotAngle;
  }
}

void GfxDeviceGLES::DisableLights(int startLight) {
  const int limit =
      std::min(kMaxSupportedVertexLightsGLES, GetGraphicsCaps().maxLights);
  for (int i = std::max(startLight, 0); i < limit; ++i) {
    VertexLightStateGLES &cache = m_State->vertexLights[i];
    if (cache.enabled == 0)
      continue;
    GLES().Lightfv(GL_LIGHT0 + i, GL_DIFFUSE, kBlack);
    GLES().Disable(GL_LIGHT0 + i);
    cache.enabled = 0;
  }
}

// ---- Viewport and scissor ----

void GfxDeviceGLES::SetViewport(int x, int y, int width, int height) {
  GLES().Viewport(x, y, width, height);
  int32_t *v = m_State->viewport;
  v[0] = x;
  v[1] = y;
  v[2] = width;
  v[3] = height;
}

void GfxDeviceGLES::GetViewport(int *values) const {
  std::copy(m_State->viewport, m_State->viewport + 4, values);
}

void GfxDeviceGLES::SetScissorRect(int x, int y, int width, int height) {
  if (m_State->scissor != 1) {
    GLES().Enable(GL_SCISSOR_TEST);
    m_State->scissor = 1;
  }
  GLES().Scissor(x, y, width, height);
  int32_t *r = m_State->scissorRect;
  r[0] = x;
  r[1] = y;
  r[2] = width;
  r[3] = height;
}

void GfxDeviceGLES::DisableScissor() {
  if (m_State->scissor == 0)
    return;
  GLES().Disable(GL_SCISSOR_TEST);
  m_State->scissor = 0;
}

// ---- Clear and invalidation ----

namespace {
bool RectCovers(const int32_t outer[4], const int32_t inner[4]) {
  return outer[0] <= inner[0] && outer[1] <= inner[1] &&
         (int64_t)outer[0] + outer[2] >= (int64_t)inner[0] + inner[2] &&
         (int64_t)outer[1] + outer[3] >= (int64_t)inner[1] + inner[3];
}
} // namespace

void GfxDeviceGLES::Clear(uint32_t flags, const float color[4], float depth,
                          int stencil) {
  DeviceStateGLES &s = *m_State;
  if (!m_ActiveTargetHasColor)
    flags &= ~(uint32_t)kClearColor;
  const bool scissored = s.scissor != 0;
  // A render texture cleared whole (the clear ignores the viewport) holds the
  // clear's colour and depth everywhere; a partial clear leaves it unknown.
  // Where it already holds this very clear outside what was drawn since, only
  // that rectangle is cleared again (a shadow's picture, cleared every frame,
  // is mostly untouched white).
  bool onlyDrawn = false;
  int32_t drawn[RenderSurfaceGLES::kContentParts][4] = {};
  int drawnParts = 0;
  if (RenderSurfaceGLES *target = GetActiveRenderColorSurface()) {
    const uint32_t both = (uint32_t)kClearColor | (uint32_t)kClearDepth;
    const int32_t whole[4] = {0, 0, target->width, target->height};
    const bool everywhere =
        s.scissor == 0 || (s.scissor == 1 && RectCovers(s.scissorRect, whole));
    if ((flags & both) == both && everywhere) {
      onlyDrawn = ClearsOnlyDrawnRect(*target, color, depth);
      drawnParts = target->contentPartCount;
      for (int i = 0; i < drawnParts; ++i)
        std::copy(target->contentParts[i], target->contentParts[i] + 4, drawn[i]);
      target->contentKnown = true;
      std::fill(target->contentRect, target->contentRect + 4, 0);
      target->contentPartCount = 0;
      std::copy(color, color + 4, target->clearColor);
      target->clearDepth = depth;
      target->contentDepth = GetActiveRenderDepthSurface();
      // A frame that is not drawn drops the clear.
      target->clearDrawn = IsGLESFrameDrawn();
      m_ContentTracking = true;
    } else if ((flags & both) != 0)
      target->contentKnown = false;
  }
  if (m_PendingDepthClear.pending && (flags & kClearDepth) != 0) {
    // A clear of at least the waiting one's depth and stencil over its area
    // leaves nothing of it to see.
    const PendingDepthClear &waiting = m_PendingDepthClear;
    const bool stencilToo = (waiting.bits & GL_STENCIL_BUFFER_BIT) == 0 ||
                            (flags & kClearStencil) != 0;
    const bool covers =
        stencilToo && s.scissor != kUnknownInt &&
        (!scissored || (waiting.scissor && RectCovers(s.scissorRect, waiting.rect)));
    if (covers)
      m_PendingDepthClear.pending = false;
    else
      FlushPendingDepthClear();
  }
  if ((flags & kClearColor) == 0 && (flags & kClearDepth) != 0 &&
      !m_PendingDepthClear.pending && s.scissor != kUnknownInt) {
    PendingDepthClear &later = m_PendingDepthClear;
    later.pending = true;
    later.bits = GL_DEPTH_BUFFER_BIT |
                 ((flags & kClearStencil) != 0 ? GL_STENCIL_BUFFER_BIT : 0);
    later.depth = depth;
    later.stencil = stencil;
    later.scissor = scissored;
    std::copy(s.scissorRect, s.scissorRect + 4, later.rect);
    return;
  }
  GLbitfield bits = 0;
  if (flags & kClearColor) {
    if (s.colorWriteMask != kColorWriteAll) {
      GLES().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      s.colorWriteMask = kColorWriteAll;
      // The next blend state set re-applies its pass's mask.
      s.currentBlendState = nullptr;
    }
    GLES().ClearColor(color[0], color[1], color[2], color[3]);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & kClearDepth) {
    GLES().DepthMask(GL_TRUE);
    s.depthWrite = 1;
    s.currentDepthState = nullptr;
    GLES().ClearDepthf(depth);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & kClearStencil) {
    GLES().ClearStencil(stencil);
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  if (onlyDrawn)
    ClearOnly(drawn, drawnParts, bits);
  else
    GLES().Clear(bits);
}

// Whether a whole clear of colour and depth of the target may clear only what
// was drawn since its last one: the last one reached GL with the same colour
// and depth over the same depth surface, on a plain texture (no faces or
// levels the record does not cover). A scissored clear may reach GL as a drawn
// quad, whose rounding of a colour between the ends of a channel need not
// match a whole clear's; each channel and the depth at 0 or 1 come out the
// same either way.
bool GfxDeviceGLES::ClearsOnlyDrawnRect(const RenderSurfaceGLES &target,
                                        const float color[4],
                                        float depth) const {
  const auto exact = [](float v) { return v == 0.0f || v == 1.0f; };
  if (!target.contentKnown || !target.clearDrawn || !IsGLESFrameDrawn() ||
      target.contentDepth != GetActiveRenderDepthSurface() ||
      (target.flags & (RenderSurfaceGLES::kFlagCubemap |
                       RenderSurfaceGLES::kFlagMipMap)) != 0 ||
      depth != target.clearDepth || !exact(depth))
    return false;
  for (int i = 0; i < 4; ++i)
    if (color[i] != target.clearColor[i] || !exact(color[i]))
      return false;
  return true;
}

// The clear cut to each rectangle (nothing for an empty one), the scissor put
// back.
void GfxDeviceGLES::ClearOnly(const int32_t (*rects)[4], int count,
                              uint32_t glBits) {
  bool any = false;
  for (int i = 0; i < count; ++i)
    any = any || (rects[i][2] > 0 && rects[i][3] > 0);
  if (!any)
    return;
  const DeviceStateGLES &s = *m_State;
  if (s.scissor != 1)
    GLES().Enable(GL_SCISSOR_TEST);
  for (int i = 0; i < count; ++i) {
    const int32_t *rect = rects[i];
    if (rect[2] <= 0 || rect[3] <= 0)
      continue;
    GLES().Scissor(rect[0], rect[1], rect[2], rect[3]);
    GLES().Clear((GLbitfield)glBits);
  }
  if (s.scissor == 1)
    GLES().Scissor(s.scissorRect[0], s.scissorRect[1], s.scissorRect[2],
                   s.scissorRect[3]);
  else
    GLES().Disable(GL_SCISSOR_TEST);
}

// ---- What a render texture holds ----

namespace {
// The union of two rectangles (x, y, width, height); an empty one adds nothing.
void UniteRects(int32_t into[4], const int32_t add[4]) {
  if (add[2] <= 0 || add[3] <= 0)
    return;
  if (into[2] <= 0 || into[3] <= 0) {
    std::copy(add, add + 4, into);
    return;
  }
  const int32_t x0 = std::min(into[0], add[0]), y0 = std::min(into[1], add[1]);
  const int32_t x1 = std::max(into[0] + into[2], add[0] + add[2]);
  const int32_t y1 = std::max(into[1] + into[3], add[1] + add[3]);
  into[0] = x0;
  into[1] = y0;
  into[2] = x1 - x0;
  into[3] = y1 - y0;
}

int64_t RectArea(const int32_t r[4]) {
  return r[2] <= 0 || r[3] <= 0 ? 0 : (int64_t)r[2] * r[3];
}

// What the bounding rectangle of two adds beyond the pixels either holds.
int64_t JoinWaste(const int32_t a[4], const int32_t b[4]) {
  int32_t joined[4];
  std::copy(a, a + 4, joined);
  UniteRects(joined, b);
  const int32_t x0 = std::max(a[0], b[0]), y0 = std::max(a[1], b[1]);
  const int32_t x1 = std::min(a[0] + a[2], b[0] + b[2]);
  const int32_t y1 = std::min(a[1] + a[3], b[1] + b[3]);
  const int64_t overlap =
      x1 > x0 && y1 > y0 ? (int64_t)(x1 - x0) * (y1 - y0) : 0;
  return RectArea(joined) - RectArea(a) - RectArea(b) + overlap;
}

// A draw's reach into the surface's parts (see RenderSurfaceGLES): it joins
// the part it wastes least with, unless that wastes more than an eighth of
// the two and a part of its own is free.
void AddContentPart(RenderSurfaceGLES &surface, const int32_t reach[4]) {
  if (RectArea(reach) == 0)
    return;
  int best = -1;
  int64_t bestWaste = 0;
  for (int i = 0; i < surface.contentPartCount; ++i) {
    const int64_t waste = JoinWaste(surface.contentParts[i], reach);
    if (best < 0 || waste < bestWaste) {
      best = i;
      bestWaste = waste;
    }
  }
  const bool apart =
      best < 0 ||
      bestWaste * 8 > RectArea(surface.contentParts[best]) + RectArea(reach);
  if (apart && surface.contentPartCount < RenderSurfaceGLES::kContentParts) {
    std::copy(reach, reach + 4,
              surface.contentParts[surface.contentPartCount++]);
    return;
  }
  UniteRects(surface.contentParts[best], reach);
}

void IntersectRects(int32_t into[4], const int32_t with[4]) {
  const int32_t x0 = std::max(into[0], with[0]), y0 = std::max(into[1], with[1]);
  const int32_t x1 = std::min(into[0] + into[2], with[0] + with[2]);
  const int32_t y1 = std::min(into[1] + into[3], with[1] + with[3]);
  into[0] = x0;
  into[1] = y0;
  into[2] = std::max(x1 - x0, 0);
  into[3] = std::max(y1 - y0, 0);
}


// The screen rectangle of a box's corners through a matrix to clip space, with
// two pixels of room for rounding, wide lines and polygon offsets; false when
// a corner is at or behind the eye (the box may reach anywhere on screen).
bool BoxScreenRect(const Vector3f &minCorner, const Vector3f &maxCorner,
                   const Matrix4x4f &toClip, const int32_t viewport[4],
                   int32_t box[4]) {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 8; ++i) {
    const Vector3f corner((i & 1) ? maxCorner.x : minCorner.x,
                          (i & 2) ? maxCorner.y : minCorner.y,
                          (i & 4) ? maxCorner.z : minCorner.z);
    const Vector4f c = toClip.MultiplyVector4(Vector4f(corner, 1.0f));
    if (!(c.w > 1e-5f))
      return false;
    const float x = (float)viewport[0] + (c.x / c.w * 0.5f + 0.5f) * (float)viewport[2];
    const float y = (float)viewport[1] + (c.y / c.w * 0.5f + 0.5f) * (float)viewport[3];
    if (!(x == x) || !(y == y))
      return false;
    minX = i == 0 ? x : std::min(minX, x);
    maxX = i == 0 ? x : std::max(maxX, x);
    minY = i == 0 ? y : std::min(minY, y);
    maxY = i == 0 ? y : std::max(maxY, y);
  }
  // Far outside values are clamped before they meet an integer.
  const float limit = 1e7f;
  box[0] = (int32_t)std::floor(std::max(minX, -limit)) - 2;
  box[1] = (int32_t)std::floor(std::max(minY, -limit)) - 2;
  box[2] = (int32_t)std::ceil(std::min(maxX, limit)) + 2 - box[0];
  box[3] = (int32_t)std::ceil(std::min(maxY, limit)) + 2 - box[1];
  return true;
}
} // namespace

void GfxDeviceGLES::SetDrawBounds(const Vector3f &minCorner,
                                  const Vector3f &maxCorner) {
  SetDrawBounds(minCorner, maxCorner, nullptr, nullptr, nullptr, false);
}

void GfxDeviceGLES::SetDrawBounds(const Vector3f &worldMin,
                                  const Vector3f &worldMax,
                                  const Vector3f *localMin,
                                  const Vector3f *localMax,
                                  const Matrix4x4f *localToWorld, bool add) {
  const DeviceStateGLES &s = *m_State;
  int32_t rect[4];
  std::copy(s.viewport, s.viewport + 4, rect);
  Matrix4x4f worldToClip;
  MultiplyMatrices4x4(&GetProjectionMatrix(), &GetViewMatrix(), &worldToClip);
  int32_t box[4];
  if (BoxScreenRect(worldMin, worldMax, worldToClip, s.viewport, box))
    IntersectRects(rect, box);
  if (localMin != nullptr && localMax != nullptr && localToWorld != nullptr) {
    Matrix4x4f localToClip;
    MultiplyMatrices4x4(&worldToClip, localToWorld, &localToClip);
    if (BoxScreenRect(*localMin, *localMax, localToClip, s.viewport, box))
      IntersectRects(rect, box);
  }
  if (add && m_DrawBoundsSet)
    UniteRects(m_DrawBoundsRect, rect);
  else
    std::copy(rect, rect + 4, m_DrawBoundsRect);
  m_DrawBoundsSet = true;
}

void GfxDeviceGLES::NoteDrawForContent() {
  RenderSurfaceGLES *color = GetActiveRenderColorSurface();
  if (color == nullptr || !color->contentKnown) {
    m_ContentTracking = false;
    return;
  }
  const DeviceStateGLES &s = *m_State;
  if (m_DrawBoundsSet) {
    // The viewport and an active scissor bound the draw as well; the
    // rectangle stays within the surface.
    int32_t reach[4];
    std::copy(m_DrawBoundsRect, m_DrawBoundsRect + 4, reach);
    if (s.scissor == 1)
      IntersectRects(reach, s.scissorRect);
    const int32_t whole[4] = {0, 0, color->width, color->height};
    IntersectRects(reach, whole);
    UniteRects(color->contentRect, reach);
    AddContentPart(*color, reach);
    return;
  }
  // Outside the drawn rectangle depth still holds the clear's 1 (the far
  // end), which no fragment is greater than: such a draw can change only what
  // was drawn, and is cut to it.
  const RenderSurfaceGLES *depth = GetActiveRenderDepthSurface();
  if (s.depthFunc == kFuncGreater && color->clearDepth >= 1.0f &&
      depth != nullptr && depth->format != RenderSurfaceGLES::kDepthNone) {
    if (s.scissor != 0 && s.scissor != 1)
      return;
    int32_t cut[4];
    std::copy(color->contentRect, color->contentRect + 4, cut);
    if (s.scissor == 1)
      IntersectRects(cut, s.scissorRect);
    if (s.scissor != 1)
      GLES().Enable(GL_SCISSOR_TEST);
    GLES().Scissor(cut[0], cut[1], std::max(cut[2], 0), std::max(cut[3], 0));
    m_ScissorForDraw = true;
    return;
  }
  color->contentKnown = false;
  m_ContentTracking = false;
}

void GfxDeviceGLES::RestoreScissorAfterDraw() {
  m_ScissorForDraw = false;
  const DeviceStateGLES &s = *m_State;
  if (s.scissor == 1)
    GLES().Scissor(s.scissorRect[0], s.scissorRect[1], s.scissorRect[2],
                   s.scissorRect[3]);
  else
    GLES().Disable(GL_SCISSOR_TEST);
}

void GfxDeviceGLES::FlushPendingDepthClearForDraw() {
  // Without the depth test GL neither reads nor writes depth.
  if (m_State->depthFunc != kFuncDisabled)
    FlushPendingDepthClear();
}

void GfxDeviceGLES::FlushPendingDepthClear() {
  if (!m_PendingDepthClear.pending)
    return;
  const PendingDepthClear clear = m_PendingDepthClear;
  m_PendingDepthClear.pending = false;
  DeviceStateGLES &s = *m_State;
  // The clear's own scissor, then the state the next draw was set up with.
  if (clear.scissor) {
    if (s.scissor != 1)
      GLES().Enable(GL_SCISSOR_TEST);
    GLES().Scissor(clear.rect[0], clear.rect[1], clear.rect[2], clear.rect[3]);
  } else if (s.scissor != 0)
    GLES().Disable(GL_SCISSOR_TEST);
  if (s.depthWrite != 1)
    GLES().DepthMask(GL_TRUE);
  GLES().ClearDepthf(clear.depth);
  if (clear.bits & GL_STENCIL_BUFFER_BIT)
    GLES().ClearStencil(clear.stencil);
  GLES().Clear(clear.bits);
  if (s.depthWrite == 0)
    GLES().DepthMask(GL_FALSE);
  else
    s.depthWrite = 1;
  if (s.scissor == 1) {
    if (!clear.scissor)
      GLES().Enable(GL_SCISSOR_TEST);
    GLES().Scissor(s.scissorRect[0], s.scissorRect[1], s.scissorRect[2],
                   s.scissorRect[3]);
  } else if (s.scissor == 0) {
    if (clear.scissor)
      GLES().Disable(GL_SCISSOR_TEST);
  } else {
    s.scissor = clear.scissor ? 1 : 0;
    std::copy(clear.rect, clear.rect + 4, s.scissorRect);
  }
}

void GfxDeviceGLES::InvalidateState() {
  FlushPendingDepthClear();
  m_Fog = FogCache();
  *m_State = DeviceStateGLES();
  // The streaming buffer is made again on next use.
  VELTA_DELETE(m_DynamicVBO, kMemDynamicGeometry);
  m_DynamicVBO = nullptr;

  const int units =
      std::min(GetGraphicsCaps().maxTexUnits, kMaxSupportedTextureUnitsGLES);
  for (int i = 0; i < units; ++i) {
    GLES().ActiveTexture(GL_TEXTURE0 + i);
    GLES().Disable(GL_TEXTURE_2D);
    m_State->textures[i] = TextureUnitStateGLES();
  }
  GLES().ActiveTexture(GL_TEXTURE0);

  GLES().Disable(GL_LIGHT0);
  for (int i = 0; i < kMaxSupportedVertexLightsGLES; ++i) {
    m_State->vertexLights[i] = VertexLightStateGLES();
    if (i > 0)
      GLES().Disable(GL_LIGHT0 + i);
  }
  GLES().Disable(GL_LIGHTING);

  GLES().Hint(GL_FOG_HINT, GL_NICEST);
  GLES().LightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);

  m_State->appBackfaceMode = 0;
  m_State->userBackfaceMode = 0;
  ApplyFrontFace();

  ResetClientArrays();

  GLES().Fogf(GL_FOG_DENSITY, 0.0f);
  GLES().Disable(GL_FOG);
  m_Fog.mode = kFogDisabled;
  m_Fog.density = 0.0f;

  m_ClipPlane = ClipPlaneCache();
  if (GetGraphicsCaps().maxClipPlanes > 0)
    GLES().Disable(GL_CLIP_PLANE0);
}
