#pragma once
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include <cstdint>

struct DeviceStateGLES;
struct DeviceStateObjectsGLES;
struct GraphicsCaps;
class GpuProgram;
namespace Tinctor {
class ShaderErrors;
}

// The one graphics device: fixed-function OpenGL ES 1.1. A concrete class
// without a virtual interface; everything reaches it through GetGfxDevice.
// Every setter compares with the state cache (DeviceStateGLES) and calls GL
// only for what changes; state described by shaders is turned once into
// deduplicated state objects, so applying it is a pointer comparison. All calls
// are made on the main thread with the device's GL context current; GL is
// reached through the dispatch table (GLESDispatch.h).
class GfxDeviceGLES : public GfxDevice {
public:
  // Prints "Creating OpenGLES1.x graphics device\n" and puts GL into a known
  // state.
  GfxDeviceGLES();
  ~GfxDeviceGLES();

  // Fills caps from the current context: strings, limits, extensions (flags of
  // extensions the context advertises but may refuse only after a trial call
  // without GL error) and the render texture format probe.
  static void InitCaps(GraphicsCaps &caps);

  void BeginFrame() {}
  void EndFrame() {}
  bool IsValidState() const { return true; }
  bool IsOutsideFrame() const { return false; }
  bool IsProjectionFlipped() const { return false; }
  void SetSRGBWrite(bool) {}
  void SetInvertProjectionMatrix(bool) {}
  void FinishRendering();
  // Hands the frame and its statistics to the host's present.
  void PresentFrame();
  // Reads a rectangle of the bound framebuffer as RGBA, bottom row first
  // (width x height x 4 bytes); false when the GL refuses the read.
  bool ReadPixelsRGBA(int x, int y, int width, int height, uint8_t *rgba);

  // One object per distinct description, created on first request, alive as
  // long as the device.
  const DeviceBlendState *CreateBlendState(const GfxBlendState &state);
  const DeviceDepthState *CreateDepthState(const GfxDepthState &state);
  const DeviceRasterState *CreateRasterState(const GfxRasterState &state);

  void SetBlendState(const DeviceBlendState *state, float alphaRef);
  void SetDepthState(const DeviceDepthState *state);
  // Null only forgets the current raster state.
  void SetRasterState(const DeviceRasterState *state);
  void SetNormalizationBackface(int mode, bool backface);
  void SetUserBackfaceMode(bool enable);

  void SetFog(const GfxFogParams &fog);
  void DisableFog();

  void SetLightingAndColorMaterial(bool lighting, bool separateSpecular,
                                   int colorMaterial);
  void SetMaterial(const float ambient[4], const float diffuse[4],
                   const float specular[4], const float emissive[4],
                   float shininess);
  void SetColor(const float color[4]);
  void SetAmbient(const float color[4]);
  void SetLight(int light, const GfxVertexLight &data);
  void DisableLights(int startLight);

  void SetViewport(int x, int y, int width, int height);
  void GetViewport(int *values) const;
  void SetScissorRect(int x, int y, int width, int height);
  void DisableScissor();

  // flags: ClearFlags. A target without a colour surface never has its colour
  // cleared.
  void Clear(uint32_t flags, const float color[4], float depth, int stencil);
  // Forgets the whole cache and puts GL into a known state; after it every
  // setter reaches GL.
  void InvalidateState();

  // Whether the current render target has a colour surface (false for a
  // depth-only render texture); written by the render-target code. Colour masks
  // and colour clears follow it.
  void SetActiveTargetHasColor(bool hasColor) {
    m_ActiveTargetHasColor = hasColor;
  }
  bool GetActiveTargetHasColor() const { return m_ActiveTargetHasColor; }

  const DeviceStateGLES &GetState() const { return *m_State; }

  // Fixed function only: no program text ever becomes a GPU program. Known
  // kinds are refused silently (the ATI kind with a console line); other texts
  // are reported into errors (GfxDeviceGLESPrograms.cpp).
  GpuProgram *CreateGpuProgram(const char *source, Tinctor::ShaderErrors &errors);
  bool CanUseGpuPrograms() const { return false; }

private:
  void ApplyFrontFace();
  void SetBlendFactors(const GfxBlendState &desc);
  void SetAlphaTest(int func, float alphaRef);

  DeviceStateGLES *m_State;
  DeviceStateObjectsGLES *m_StateObjects;

  struct FogCache {
    int32_t mode = -1;
    float color[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    float start = -1.0f, end = -1.0f, density = -1.0f;
  };
  FogCache m_Fog;
  bool m_ActiveTargetHasColor = true;
};

// ---- Creation and the host's part ----

// The host's part: the window callback creates the window, the GL view, the
// context and the surface and answers CreateGLESDeviceForAPIVersion of the
// context (or null); the present callback shows the surface, handed the frame's
// statistics.
typedef GfxDeviceGLES *(*GfxDeviceWindowCallback)();
typedef void (*GfxDevicePresentCallback)(const GfxDeviceStats &stats);

// Installs the device's forwarding as the player's device seam and remembers
// the host's callbacks.
void UseGLESGfxDevice(GfxDeviceWindowCallback window,
                      GfxDevicePresentCallback present);
// Asks the host to initialise graphics and installs the device it answers (also
// null); sets the active colour space from the player settings. True when a
// device was created.
bool InitializeGfxDevice();
// InitCaps on the global caps, then a new device (not installed).
GfxDeviceGLES *CreateGLESDevice();
// CreateGLESDevice for a context of API version 1; null for any other version.
GfxDeviceGLES *CreateGLESDeviceForAPIVersion(int apiVersion);
// Deletes the installed device; the seam goes back to its default.
void DestroyGLESDevice();
GfxDeviceGLES *GetGLESDevice();

// Whole-word match of name in a space-separated extension list.
bool ExtensionStringHas(const char *list, const char *name);
// Whole-word match in the extension string, read once (InitCaps reads it again)
// and cached; false when GL gives none.
bool QueryGLExtension(const char *name);

// The framebuffer the device binds for the screen; the host's surface code
// writes it.
void SetDefaultFramebufferGLES(uint32_t framebuffer);
uint32_t GetDefaultFramebufferGLES();
