/*
 * Creates the OpenGL ES device on demand and swaps it in behind GfxDeviceInterface.
 * UseGLESGfxDevice stores the callbacks and installs a factory; InitializeGfxDevice on that
 * factory asks the window callback for a device, which then takes the factory's place.
 * DestroyGLESDevice undoes this and leaves the default interface, so UseGLESGfxDevice has to run
 * again before another device can be made. The constructor and the pixel read need a current GL
 * context.
 */
#include "Runtime/GfxDevice/GfxDeviceGLES.h"

#include <GLES/gl.h>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
    GfxDeviceWindowCallback g_WindowCallback = nullptr;
    GfxDevicePresentCallback g_PresentCallback = nullptr;
    GfxDeviceGLES* g_Device = nullptr;
    uint32_t g_DefaultFramebuffer = 0;

    // Stands in the seam until the device exists; creating it is all it does.
    class GLESDeviceFactory : public GfxDeviceInterface
    {
    public:
        // When the window callback is missing or returns null, the factory stays installed, so a
        // later call can try again.
        bool InitializeGfxDevice() override
        {
            if (g_Device != nullptr)
                return true;
            GfxDeviceGLES* device = g_WindowCallback != nullptr ? g_WindowCallback() : nullptr;
            if (device == nullptr)
                return false;
            g_Device = device;
            SetGfxDeviceInterface(device);
            return true;
        }
    };
    GLESDeviceFactory g_Factory;
}

bool ExtensionStringHas(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || name[0] == '\0')
        return false;
    const size_t length = std::strlen(name);
    // Only whole words count: "GL_IMG_texture_npot" is not found in "GL_IMG_texture_npot2", where
    // a '2' follows the match. The search then goes on behind that match.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length)
    {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

GfxDeviceGLES::GfxDeviceGLES()
{
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    if (extensions != nullptr)
        m_Extensions = reinterpret_cast<const char*>(extensions);
    const char* list = m_Extensions.c_str();
    // Full support is tested first, so a list naming both kinds gives 2, not 1.
    if (ExtensionStringHas(list, "GL_OES_texture_npot") || ExtensionStringHas(list, "GL_ARB_texture_non_power_of_two"))
        m_NPOTSupport = 2;
    else if (ExtensionStringHas(list, "GL_APPLE_texture_2D_limited_npot") || ExtensionStringHas(list, "GL_IMG_texture_npot"))
        m_NPOTSupport = 1;
}

void GfxDeviceGLES::PresentFrame()
{
    ++m_PresentCount;
    if (g_PresentCallback != nullptr)
        g_PresentCallback();
}

void GfxDeviceGLES::FinishRendering() { glFinish(); }

// The caller's buffer must hold width * height * 4 bytes, 24 for a 3 by 2 read. Draining old
// errors stops after 16 tries, so an error that keeps coming back can't hang the loop.
bool GfxDeviceGLES::ReadPixelsRGBA(int x, int y, int width, int height, uint8_t* rgba)
{
    if (rgba == nullptr || width <= 0 || height <= 0)
        return false;
    // Errors left by earlier calls are not this read's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; i++)
    {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glGetError() == GL_NO_ERROR;
}

void UseGLESGfxDevice(GfxDeviceWindowCallback window, GfxDevicePresentCallback present)
{
    g_WindowCallback = window;
    g_PresentCallback = present;
    if (g_Device == nullptr)
        SetGfxDeviceInterface(&g_Factory);
}

// Does not install the device. Once the window callback has returned it, DestroyGLESDevice frees
// it under the same kMemDefault label.
GfxDeviceGLES* CreateGLESDevice() { return VELTA_NEW(GfxDeviceGLES, kMemDefault)(); }

GfxDeviceGLES* GetGLESDevice() { return g_Device; }

void DestroyGLESDevice()
{
    if (g_Device == nullptr)
        return;
    // Cleared before the delete so the interface slot doesn't dangle; an interface someone else
    // installed stays.
    if (&GetGfxDeviceInterface() == g_Device)
        SetGfxDeviceInterface(nullptr);
    VELTA_DELETE(g_Device, kMemDefault);
    g_Device = nullptr;
}

bool QueryGLExtension(const char* name)
{
    return g_Device != nullptr && ExtensionStringHas(g_Device->GetExtensionString().c_str(), name);
}

void SetDefaultFramebufferGLES(uint32_t framebuffer) { g_DefaultFramebuffer = framebuffer; }
uint32_t GetDefaultFramebufferGLES() { return g_DefaultFramebuffer; }
