#pragma once
// The graphics device and texture services as the player calls them. Start-up
// installs the OpenGL ES device's forwarding here (UseGLESGfxDevice); until
// then, and in the player-loop tests, there is no device: frames begin, end and
// present with nothing drawn, and the device is always in a usable state.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include <cstdint>

class GfxDeviceInterface {
public:
  virtual ~GfxDeviceInterface() {}
  // Creates the device and installs it (InitializeGfxDevice); true when one
  // exists.
  virtual bool InitializeGfxDevice() { return true; }
  virtual void BeginFrame() {}
  virtual void EndFrame() {}
  virtual void PresentFrame() {}
  virtual bool IsValidState() { return true; }
  virtual void BeginFrameStats() {}
  virtual void ClearFrameStats() {}
  // Waits until the GL has finished all queued work.
  virtual void FinishRendering() {}
  // Runs the pixel read-backs queued outside rendering.
  virtual void ExecuteDeferredReadPixels() {}
  // RenderBufferManager::GarbageCollect of the temporary render textures.
  virtual void GarbageCollectRenderBuffers() {}
  // BaseVideoTexture::UpdateAll and BaseVideoTexture::StopAll.
  virtual void UpdateAllVideoTextures() {}
  virtual void StopAllVideoTextures() {}
};

GfxDeviceInterface &GetGfxDeviceInterface();
void SetGfxDeviceInterface(GfxDeviceInterface *implementation);

class RenderTexture;
class GfxDeviceGLES;
struct DeviceBlendState;
namespace Tinctor {
struct FloatVal;
struct VectorVal;
class PropertySheet;
} // namespace Tinctor

// The renderer kind the shader-description parser picks sub-programs by.
enum GfxDeviceRenderer { kGfxRendererOpenGLES = 7 };

// The device-independent part of the one device: built-in shader parameter
// values, the frame statistics, the renderer kind and the active render
// texture. Not used on its own.
class GfxDevice {
public:
  // Zeroes the per-frame counters; the player loop calls it right after each
  // present.
  void BeginFrameStats() { m_Stats.BeginFrame(); }
  // Marks the statistics cleared now (the first level has loaded); counters
  // stay.
  void ClearFrameStats() { m_Stats.Clear(); }
  GfxDeviceStats &GetFrameStats() { return m_Stats; }
  const GfxDeviceStats &GetFrameStats() const { return m_Stats; }

  BuiltinShaderParamValues &GetBuiltinParamValues() {
    return m_BuiltinParamValues;
  }
  const BuiltinShaderParamValues &GetBuiltinParamValues() const {
    return m_BuiltinParamValues;
  }
  // "velta_Scale" becomes (0, 0, 0, value).
  void SetInverseScale(float value);

  int GetRenderer() const { return m_Renderer; }
  // The current render target; null for the screen.
  RenderTexture *GetActiveRenderTexture() const {
    return m_ActiveRenderTexture;
  }
  void SetActiveRenderTexture(RenderTexture *texture) {
    m_ActiveRenderTexture = texture;
  }
  bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
  bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }

  // A pass's state values resolved against a property sheet (the material's,
  // then the global one, built-in names from this device) and set on the
  // OpenGL ES device (GfxDeviceFromProperties.cpp).
  void SetFogFromProperties(int fogMode, const Tinctor::VectorVal &color,
                            const Tinctor::FloatVal &start,
                            const Tinctor::FloatVal &end,
                            const Tinctor::FloatVal &density,
                            const Tinctor::PropertySheet *props);
  void SetBlendStateFromProperties(const DeviceBlendState *state,
                                   const Tinctor::FloatVal &alphaRef,
                                   const Tinctor::PropertySheet *props);
  void SetColorFromProperty(const Tinctor::VectorVal &color,
                            const Tinctor::PropertySheet *props);
  void SetMaterialFromProperties(const Tinctor::VectorVal &ambient,
                                 const Tinctor::VectorVal &diffuse,
                                 const Tinctor::VectorVal &specular,
                                 const Tinctor::VectorVal &emission,
                                 const Tinctor::FloatVal &shininess,
                                 const Tinctor::PropertySheet *props);

protected:
  GfxDevice() = default;
  ~GfxDevice() = default;
  GfxDevice(const GfxDevice &) = delete;
  GfxDevice &operator=(const GfxDevice &) = delete;

  BuiltinShaderParamValues m_BuiltinParamValues;
  GfxDeviceStats m_Stats;
  int m_Renderer = 0;
  RenderTexture *m_ActiveRenderTexture = nullptr;
  bool m_UsesOpenGLTextureCoords = false;
  bool m_UsesHalfTexelOffset = false;
};

// The device installed at graphics start-up. Only call it once IsGfxDevice is
// true.
GfxDeviceGLES &GetGfxDevice();
bool IsGfxDevice();
// Installs the device (null: none); the caller keeps ownership.
void SetGfxDevice(GfxDeviceGLES *device);
