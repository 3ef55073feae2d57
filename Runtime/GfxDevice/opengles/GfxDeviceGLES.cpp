// The device object, its state objects, blending and colour material (the two
// operations that report, so their reports name this file), creation and the
// host's part. The other render-state operations live in
// GfxDeviceGLESState.cpp, the capability probe in GfxDeviceGLESCaps.cpp. The
// player reaches the device through its seam (GfxDeviceInterface); the
// forwarding below keeps the device itself free of virtual calls.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESLocal.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/LogAssert.h"


// Translates the engine's render-state descriptions into OpenGL ES 1.1 calls and ties the device
// to its host. UseGLESGfxDevice records the host's callbacks and installs the seam,
// InitializeGfxDevice then gets the device from the window callback, and the seam passes frame
// calls on to it until DestroyGLESDevice undoes both. The Create functions turn a description into
// a state object stored with the device; the Set functions compare with the values cached in
// m_State and skip GL calls for what has not changed, so that cache has to match the context.
const GLenum kCompareFuncGLES[kFuncCount] = {0,           GL_NEVER,  GL_LESS,
                                             GL_EQUAL,    GL_LEQUAL, GL_GREATER,
                                             GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Where ES 1.1 does not accept a factor on one side, the slot holds kBlendUnsupportedGLES, which
// SetBlendFactors reports instead of sending. Slot 2, for example, is GL_DST_COLOR here and
// unsupported in the destination table, and slot 3 is the reverse with GL_SRC_COLOR. Both tables
// must keep the order of the engine's blend values.
const GLenum kBlendSourceGLES[kBlendCount] = {GL_ZERO,
                                              GL_ONE,
                                              GL_DST_COLOR,
                                              kBlendUnsupportedGLES,
                                              GL_ONE_MINUS_DST_COLOR,
                                              GL_SRC_ALPHA,
                                              kBlendUnsupportedGLES,
                                              GL_DST_ALPHA,
                                              GL_ONE_MINUS_DST_ALPHA,
                                              GL_SRC_ALPHA_SATURATE,
                                              GL_ONE_MINUS_SRC_ALPHA};
const GLenum kBlendDestGLES[kBlendCount] = {GL_ZERO,
                                            GL_ONE,
                                            kBlendUnsupportedGLES,
                                            GL_SRC_COLOR,
                                            kBlendUnsupportedGLES,
                                            GL_SRC_ALPHA,
                                            GL_ONE_MINUS_SRC_COLOR,
                                            GL_DST_ALPHA,
                                            GL_ONE_MINUS_DST_ALPHA,
                                            kBlendUnsupportedGLES,
                                            GL_ONE_MINUS_SRC_ALPHA};

namespace {
// Reports of the device name this source file, whatever the build's file paths.
const char *const kDeviceFile = "Runtime/GfxDevice/opengles/GfxDeviceGLES";
// Callers pass their own __LINE__; used inside this helper, the macro would give the same line for
// every report.
void DeviceError(const char *message, int line) {
  LogReportString(message, 0, kDeviceFile, line, kLogModeError, 0);
}

// The alpha test of a PowerVR part with Greater and a reference this small is
// switched off.
const double kPowerVRAlphaCutoff = 0.01;

// Forwards the player's device seam to the one device.
class GfxDeviceSeamGLES : public GfxDeviceInterface {
public:
  // The leading :: is needed: without it the call would find this method again and recurse without
  // end.
  bool InitializeGfxDevice() override { return ::InitializeGfxDevice(); }
  // The seam is installed by UseGLESGfxDevice, before InitializeGfxDevice has obtained a device,
  // so the calls that need one check for it and otherwise do nothing.
  void BeginFrame() override {
    if (IsGfxDevice())
      GetGfxDevice().BeginFrame();
  }
  void EndFrame() override {
    if (IsGfxDevice())
      GetGfxDevice().EndFrame();
  }
  void PresentFrame() override {
    if (IsGfxDevice())
      GetGfxDevice().PresentFrame();
  }
  bool IsValidState() override {
    return !IsGfxDevice() || GetGfxDevice().IsValidState();
  }
  void BeginFrameStats() override {
    if (IsGfxDevice())
      GetGfxDevice().BeginFrameStats();
  }
  void ClearFrameStats() override {
    if (IsGfxDevice())
      GetGfxDevice().ClearFrameStats();
  }
  void FinishRendering() override {
    if (IsGfxDevice())
      GetGfxDevice().FinishRendering();
  }
  void ExecuteDeferredReadPixels() override {
    Texture2D::ExecuteDeferredReadPixels();
  }
  void GarbageCollectRenderBuffers() override {
    GetRenderBufferManager().GarbageCollect();
  }
  void UpdateAllVideoTextures() override { BaseVideoTexture::UpdateAll(); }
  void StopAllVideoTextures() override { BaseVideoTexture::StopAll(); }
};

struct HostPart {
  GfxDeviceWindowCallback window = nullptr;
  GfxDevicePresentCallback present = nullptr;
  GfxDeviceGLES *device = nullptr; // created by InitializeGfxDevice, owned here
  uint32_t defaultFramebuffer = 0;
};
HostPart g_Host;
GfxDeviceSeamGLES g_Seam;
} // namespace

DeviceStateGLES::DeviceStateGLES() {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  viewMatrix = worldMatrix = projectionMatrix = Matrix4x4f(identity);
  FillQuadIndicesGLES(immediateQuadIndices, kImmediateQuadCount);
}

GfxDeviceGLES::GfxDeviceGLES() {
  PrintConsole("Creating OpenGLES1.x graphics device\n");
  m_State = VELTA_NEW(DeviceStateGLES, kMemDefault)();
  m_StateObjects = VELTA_NEW(DeviceStateObjectsGLES, kMemDefault)();
  InvalidateState();
  m_Renderer = kGfxRendererOpenGLES;
  m_UsesOpenGLTextureCoords = true;
  m_UsesHalfTexelOffset = false;
}

// The blend, depth and raster state pointers handed out by the Create functions point into
// m_StateObjects, so they become invalid here together with the device.
GfxDeviceGLES::~GfxDeviceGLES() {
  VELTA_DELETE(m_DynamicVBO, kMemDynamicGeometry);
  ForgetRenderTargetsGLES();
  VELTA_DELETE(m_StateObjects, kMemDefault);
  VELTA_DELETE(m_State, kMemDefault);
}

void GfxDeviceGLES::FinishRendering() { GLES().Finish(); }

// Success is judged from GetError, so older errors are drained first; the limit of 16 keeps a
// context that goes on reporting errors from looping forever. On the null table GetError gives 0,
// so a read with valid arguments succeeds and yields zeros.
bool GfxDeviceGLES::ReadPixelsRGBA(int x, int y, int width, int height,
                                   uint8_t *rgba) {
  if (rgba == nullptr || width <= 0 || height <= 0)
    return false;
  // Errors left by earlier calls are not this read's.
  for (int i = 0; i < 16 && GLES().GetError() != GL_NO_ERROR; i++) {
  }
  // Packs the rows without padding. RGBA rows are multiples of 4 bytes, so only an earlier
  // alignment of 8 would differ: at width 3 a row takes 12 bytes but would be spaced 16 apart.
  GLES().PixelStorei(GL_PACK_ALIGNMENT, 1);
  GLES().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return GLES().GetError() == GL_NO_ERROR;
}

void GfxDeviceGLES::PresentFrame() {
  if (g_Host.present != nullptr)
    g_Host.present(m_Stats);
}

// ---- State objects ----

const DeviceBlendState *
GfxDeviceGLES::CreateBlendState(const GfxBlendState &state) {
  // Equal descriptions give back the same object, which lets SetBlendState spot a repeated state
  // by comparing pointers. The result points into the container, so its values have to stay in
  // place while it grows.
  auto found = m_StateObjects->blendStates.find(state);
  if (found != m_StateObjects->blendStates.end())
    return &found->second;
  DeviceBlendState &created = m_StateObjects->blendStates[state];
  created.sourceState = state;
  created.alphaFunc = CompareFuncToGLES(state.alphaTest);
  return &created;
}

const DeviceDepthState *
GfxDeviceGLES::CreateDepthState(const GfxDepthState &state) {
  auto found = m_StateObjects->depthStates.find(state);
  if (found != m_StateObjects->depthStates.end())
    return &found->second;
  DeviceDepthState &created = m_StateObjects->depthStates[state];
  created.sourceState = state;
  created.depthFunc = CompareFuncToGLES(state.depthFunc);
  return &created;
}

const DeviceRasterState *
GfxDeviceGLES::CreateRasterState(const GfxRasterState &state) {
  DeviceRasterState &created = m_StateObjects->rasterStates[state];
  created.sourceState = state;
  return &created;
}

// ---- Blending ----

void GfxDeviceGLES::SetBlendState(const DeviceBlendState *state,
                                  float alphaRef) {
  DeviceStateGLES &s = *m_State;
  // The reference is part of the test because one state object can be used with several: going
  // from 0.3 to 0.5 with the same state gets past this line, and while the cached mask and factors
  // still match, only the alpha test is sent.
  if (state == s.currentBlendState && alphaRef == s.alphaValue)
    return;
  // A null state is remembered but sends nothing, so GL keeps its previous settings and the next
  // real state passes the check above.
  s.currentBlendState = state;
  if (state == nullptr)
    return;
  const GfxBlendState &desc = state->sourceState;

  const int mask = m_ActiveTargetHasColor ? desc.renderTargetWriteMask : 0;
  if (mask != s.colorWriteMask) {
    GLES().ColorMask((mask & kColorWriteR) != 0, (mask & kColorWriteG) != 0,
                     (mask & kColorWriteB) != 0, (mask & kColorWriteA) != 0);
    s.colorWriteMask = mask;
  }
  SetBlendFactors(desc);
  SetAlphaTest(desc.alphaTest, alphaRef);
}

void GfxDeviceGLES::SetBlendFactors(const GfxBlendState &desc) {
  DeviceStateGLES &s = *m_State;
  const GLenum src = BlendSourceToGLES(desc.srcBlend);
  const GLenum dst = BlendDestToGLES(desc.dstBlend);
  const GLenum srcAlpha = BlendSourceToGLES(desc.srcBlendAlpha);
  const GLenum dstAlpha = BlendDestToGLES(desc.dstBlendAlpha);
  const bool unsupported =
      src == kBlendUnsupportedGLES || dst == kBlendUnsupportedGLES;
  // The destination is checked first, so a description with both factors unsupported gives one
  // report, about the destination. The alpha factors are not checked, as they are not sent to GL.
  if (dst == kBlendUnsupportedGLES)
    DeviceError(
        "Blend mode not supported by OpenGLES! Check destination factor",
        __LINE__);
  else if (src == kBlendUnsupportedGLES)
    DeviceError("Blend mode not supported by OpenGLES! Check source factor",
                __LINE__);

  // One and Zero give source * 1 + destination * 0, which is the source itself, so blending can be
  // off with the same result.
  const bool opaque =
      desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero &&
      desc.srcBlendAlpha == kBlendOne && desc.dstBlendAlpha == kBlendZero;
  if (unsupported || opaque) {
    // The cached factors are left alone, because GL keeps its own while blending is off: going
    // back to the same factors later needs only the Enable.
    if (s.blending != 0) {
      GLES().Disable(GL_BLEND);
      s.blending = 0;
    }
    return;
  }
  if ((int32_t)src != s.srcBlend || (int32_t)dst != s.destBlend ||
      (int32_t)srcAlpha != s.srcBlendAlpha ||
      (int32_t)dstAlpha != s.destBlendAlpha) {
    // GL ES 1.1 has no separate alpha factors; they are only cached.
    GLES().BlendFunc(src, dst);
    s.srcBlend = (int32_t)src;
    s.destBlend = (int32_t)dst;
    s.srcBlendAlpha = (int32_t)srcAlpha;
    s.destBlendAlpha = (int32_t)dstAlpha;
  }
  if (s.blending != 1) {
    GLES().Enable(GL_BLEND);
    s.blending = 1;
  }
}

void GfxDeviceGLES::SetAlphaTest(int func, float alphaRef) {
  DeviceStateGLES &s = *m_State;
  // Applied before the cache check, so the cache holds the function really in force. A float 0.01
  // is about 0.0099999998 as a double and therefore still falls within the cutoff.
  if (GetGraphicsCaps().isPowerVR && func == kFuncGreater &&
      (double)alphaRef <= kPowerVRAlphaCutoff)
    func = kFuncDisabled;
  if (func == s.alphaFunc && alphaRef == s.alphaValue)
    return;
  const GLenum glFunc = CompareFuncToGLES(func);
  if (glFunc != 0) {
    GLES().AlphaFunc(glFunc, alphaRef);
    GLES().Enable(GL_ALPHA_TEST);
  } else
    GLES().Disable(GL_ALPHA_TEST);
  s.alphaFunc = func;
  // Stored even when the test is off, because SetBlendState compares it to recognise a repeated
  // call.
  s.alphaValue = alphaRef;
}

// ---- Lighting and colour material ----

void GfxDeviceGLES::SetLightingAndColorMaterial(bool lighting,
                                                bool separateSpecular,
                                                int colorMaterial) {
  DeviceStateGLES &s = *m_State;
  const int32_t lightingOn = lighting ? 1 : 0;
  if (lightingOn != s.lighting) {
    if (lighting)
      GLES().Enable(GL_LIGHTING);
    else
      GLES().Disable(GL_LIGHTING);
    s.lighting = lightingOn;
  }
  if (colorMaterial == s.colorMaterial)
    return;
  // An unsupported mode is reported and still switched on, where ES 1.1 tracks ambient and
  // diffuse. The requested mode is cached at the end, so repeating it does not report again.
  if (colorMaterial != kColorMatDisabled &&
      colorMaterial != kColorMatAmbientAndDiffuse)
    DeviceError("Unsupported color material mode (only AmbientAndDiffuse is "
                "supported by OpenGLES)!",
                __LINE__);
  if (colorMaterial != kColorMatDisabled)
    GLES().Enable(GL_COLOR_MATERIAL);
  else {
    GLES().Disable(GL_COLOR_MATERIAL);
    // GL changed them while colour material was on.
    s.matAmbient.Forget();
    s.matDiffuse.Forget();
  }
  s.colorMaterial = colorMaterial;
}

// ---- Creation and the host's part ----

void UseGLESGfxDevice(GfxDeviceWindowCallback window,
                      GfxDevicePresentCallback present) {
  g_Host.window = window;
  g_Host.present = present;
  SetGfxDeviceInterface(&g_Seam);
}

bool InitializeGfxDevice() {
  // The window callback is asked only while there is no device, so a repeated call reuses the
  // existing one and a call after a failure tries again. Without a device, null is installed and
  // the result is false, though the active colour space is set either way.
  if (g_Host.device == nullptr)
    g_Host.device = g_Host.window != nullptr ? g_Host.window() : nullptr;
  SetGfxDevice(g_Host.device);
  PlayerSettings *settings = GetPlayerSettingsPtr();
  SetActiveColorSpace(settings != nullptr ? settings->EffectiveColorSpace()
                                          : kGammaColorSpace);
  return g_Host.device != nullptr;
}

// The device is allocated under kMemDefault, the label DestroyGLESDevice deletes with once the
// window callback has handed it to InitializeGfxDevice. The capabilities are filled first;
// SetAlphaTest later reads isPowerVR from them.
GfxDeviceGLES *CreateGLESDevice() {
  GfxDeviceGLES::InitCaps(GetGraphicsCaps());
  return VELTA_NEW(GfxDeviceGLES, kMemDefault)();
}

GfxDeviceGLES *CreateGLESDeviceForAPIVersion(int apiVersion) {
  return apiVersion == 1 ? CreateGLESDevice() : nullptr;
}

void DestroyGLESDevice() {
  // The seam and the current device are cleared only if they are still the ones set here, so a
  // replacement installed meanwhile stays. Both are cleared before the delete, so neither leads to
  // a freed device.
  if (&GetGfxDeviceInterface() == &g_Seam)
    SetGfxDeviceInterface(nullptr);
  if (IsGfxDevice() && &GetGfxDevice() == g_Host.device)
    SetGfxDevice(nullptr);
  if (g_Host.device != nullptr)
    VELTA_DELETE(g_Host.device, kMemDefault);
  // With null here a later InitializeGfxDevice asks the window callback for a new device; the
  // callbacks themselves are kept.
  g_Host.device = nullptr;
}

GfxDeviceGLES *GetGLESDevice() { return g_Host.device; }

// Held with the host's part and not in the device, so it can be set before a device exists and
// outlasts DestroyGLESDevice.
void SetDefaultFramebufferGLES(uint32_t framebuffer) {
  g_Host.defaultFramebuffer = framebuffer;
}
uint32_t GetDefaultFramebufferGLES() { return g_Host.defaultFramebuffer; }
