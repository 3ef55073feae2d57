#pragma once
#include <cstdint>
#include <string>
#include "Runtime/GfxDevice/GfxDevice.h"

// The OpenGL ES 1.x device, as far as the player needs it before drawing exists: made through the
// host's window callback once a context is current, it caches the extension string, presents
// through the host, waits for the GL and knows the framebuffer the host's surface renders into.
class GfxDeviceGLES : public GfxDeviceInterface
{
public:
    // Reads the current context's extension string; see CreateGLESDevice.
    GfxDeviceGLES();

    // Already created: the factory installed by UseGLESGfxDevice does the creating.
    bool InitializeGfxDevice() override { return true; }
    void BeginFrame() override {}
    void EndFrame() override {}
    // Hands the frame to the host (HostPresentFrame).
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;
    void InvalidateState() {}
    // Reads a rectangle of the bound framebuffer as RGBA, bottom row first (width x height x 4
    // bytes); false when the GL refuses the read.
    bool ReadPixelsRGBA(int x, int y, int width, int height, uint8_t* rgba);
    bool IsProjectionFlipped() const { return false; }

    const std::string& GetExtensionString() const { return m_Extensions; }
    // 0 none, 1 limited, 2 full non-power-of-two textures.
    int GetNPOTSupport() const { return m_NPOTSupport; }
    uint32_t GetPresentCount() const { return m_PresentCount; }

private:
    std::string m_Extensions;
    int m_NPOTSupport = 0;
    uint32_t m_PresentCount = 0;
};

// The host's part in making and presenting the device: the window callback creates the window, the
// GL view, the context and the surface and answers the device (CreateGLESDevice) or null; the
// present callback shows the surface.
typedef GfxDeviceGLES* (*GfxDeviceWindowCallback)();
typedef void (*GfxDevicePresentCallback)();

// Installs the OpenGL ES device factory as the graphics-device seam: its InitializeGfxDevice calls
// the window callback and installs the device answered (false, nothing installed, when none).
void UseGLESGfxDevice(GfxDeviceWindowCallback window, GfxDevicePresentCallback present);
// Probes the capabilities of the current context and constructs the device (not installed).
GfxDeviceGLES* CreateGLESDevice();
// The installed OpenGL ES device, or null. Destroying it puts back the seam's default.
GfxDeviceGLES* GetGLESDevice();
void DestroyGLESDevice();

// Whole-word match of name in a space-separated extension list.
bool ExtensionStringHas(const char* list, const char* name);
// Whole-word match in the cached extension string of the device; false without a device.
bool QueryGLExtension(const char* name);

// The framebuffer the device binds for the back buffer; the host's surface code writes it.
void SetDefaultFramebufferGLES(uint32_t framebuffer);
uint32_t GetDefaultFramebufferGLES();
