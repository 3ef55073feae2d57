// The slots behind the device and its interface: which device and which
// forwarding the player's calls reach.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/GfxDevice/opengles/ShaderDeviceGLES.h"

#include <atomic>

namespace {
struct DeviceSlots {
  GfxDeviceInterface defaultInterface;
  GfxDeviceInterface *deviceInterface = nullptr;
  GfxDeviceGLES *device = nullptr;
};
DeviceSlots g_Slots;
} // namespace

GfxDeviceInterface &GetGfxDeviceInterface() {
  return g_Slots.deviceInterface != nullptr ? *g_Slots.deviceInterface
                                            : g_Slots.defaultInterface;
}
void SetGfxDeviceInterface(GfxDeviceInterface *implementation) {
  g_Slots.deviceInterface = implementation;
}

void GfxDevice::SetInverseScale(float value) {
  m_BuiltinParamValues.SetVectorParam(kShaderVecScale,
                                      Vector4f(0, 0, 0, value));
}

GfxDeviceGLES &GetGfxDevice() { return *g_Slots.device; }
bool IsGfxDevice() { return g_Slots.device != nullptr; }
void SetGfxDevice(GfxDeviceGLES *device) {
  g_Slots.device = device;
  // The shader library reaches the device through an adapter of its own.
  InstallShaderDevice(device);
}

namespace {
std::atomic<uint32_t> g_TextureIDCounter{0};
} // namespace

TextureID CreateTextureID() {
  return g_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}
