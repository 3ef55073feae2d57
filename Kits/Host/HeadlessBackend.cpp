// The headless backend: Mesa's surfaceless EGL platform. There is no window: the screen the
// shell draws into is a framebuffer object of its own, and presenting only counts (and maybe
// captures) the frame. Without GL it is the nogfx backend.
//
// A window's swap makes the shell wait for its frames; here nothing would, and the shell would
// run ahead of the driver's rasterizer threads, which queue the frames given to them (each
// queued frame holds memory the driver keeps for reuse, so a long run's size would follow the
// longest queue it ever had). Presenting therefore waits until at most two frames are still
// being drawn, as a swap chain lets them queue.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include "Kits/Host/HostBackend.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace HostKit
{
namespace
{
class HeadlessBackend : public HostBackendImpl
{
public:
    explicit HeadlessBackend(bool withGL) : m_WithGL(withGL) {}

    bool Start(const Options&, std::string& error) override
    {
        if (!m_WithGL)
            return true;
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!ExtensionListHas(clientExtensions, "EGL_EXT_platform_base") ||
            !ExtensionListHas(clientExtensions, "EGL_MESA_platform_surfaceless"))
        {
            error = "The headless backend needs EGL_MESA_platform_surfaceless (Mesa's EGL), which this system lacks";
            return false;
        }
        PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
        {
            error = "eglGetPlatformDisplayEXT is missing";
            return false;
        }
        m_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, &major, &minor))
        {
            error = Describe("Cannot initialise the surfaceless EGL display");
            m_Display = EGL_NO_DISPLAY;
            return false;
        }
        const char* displayExtensions = eglQueryString(m_Display, EGL_EXTENSIONS);
        if (ExtensionListHas(displayExtensions, "EGL_KHR_fence_sync"))
        {
            m_CreateSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
            m_ClientWaitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
            m_DestroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        }
        if (!ExtensionListHas(displayExtensions, "EGL_KHR_surfaceless_context"))
        {
            error = "The EGL display cannot make a context current without a surface (EGL_KHR_surfaceless_context)";
            Stop();
            return false;
        }
        if (!eglBindAPI(EGL_OPENGL_ES_API))
        {
            error = Describe("Cannot bind the OpenGL ES API");
            Stop();
            return false;
        }
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(m_Display, attributes, &m_Config, 1, &count) || count < 1)
        {
            if (!ExtensionListHas(displayExtensions, "EGL_KHR_no_config_context"))
            {
                error = "No EGL configuration renders OpenGL ES 1.x";
                Stop();
                return false;
            }
            m_Config = EGL_NO_CONFIG_KHR;
        }
        return true;
    }

    void Stop() override
    {
        if (m_Display == EGL_NO_DISPLAY)
            return;
        for (int i = 0; i < kFramesInFlight; ++i)
            WaitForFrame(i);
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglTerminate(m_Display);
        eglReleaseThread();
        m_Display = EGL_NO_DISPLAY;
    }

    bool HasGL() const override { return m_WithGL && m_Display != EGL_NO_DISPLAY; }

    void* CreateContext(void* share) override
    {
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        EGLContext context = eglCreateContext(m_Display, m_Config, share ? static_cast<EGLContext>(share) : EGL_NO_CONTEXT, attributes);
        return context == EGL_NO_CONTEXT ? nullptr : context;
    }

    void DestroyContext(void* native) override
    {
        if (native != nullptr)
            eglDestroyContext(m_Display, static_cast<EGLContext>(native));
    }

    bool MakeCurrent(void* native) override
    {
        if (m_Display == EGL_NO_DISPLAY)
            return native == nullptr;
        return eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, native ? static_cast<EGLContext>(native) : EGL_NO_CONTEXT);
    }

    void* GetProcAddress(const char* name) override
    {
        return m_WithGL ? reinterpret_cast<void*>(eglGetProcAddress(name)) : nullptr;
    }

    bool ShowFrame(GLContext&, GLuint, int32_t, int32_t) override
    {
        if (!HasGL())
            return true;
        if (m_CreateSync == nullptr || m_ClientWaitSync == nullptr || m_DestroySync == nullptr)
        {
            // Without fences each frame is waited for.
            glFinish();
            return true;
        }
        // The slot of the frame presented two frames ago: it is waited for and takes this one.
        m_NextFrame = (m_NextFrame + 1) % kFramesInFlight;
        WaitForFrame(m_NextFrame);
        m_Frames[m_NextFrame] = m_CreateSync(m_Display, EGL_SYNC_FENCE_KHR, nullptr);
        if (m_Frames[m_NextFrame] == EGL_NO_SYNC_KHR)
            glFinish();
        return true;
    }

private:
    static std::string Describe(const char* what)
    {
        char code[32];
        snprintf(code, sizeof(code), " (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
        return std::string(what) + code;
    }

    // Waits until the frame whose fence a slot holds is drawn, and empties the slot.
    void WaitForFrame(int slot)
    {
        if (m_Frames[slot] == EGL_NO_SYNC_KHR)
            return;
        m_ClientWaitSync(m_Display, m_Frames[slot], EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        m_DestroySync(m_Display, m_Frames[slot]);
        m_Frames[slot] = EGL_NO_SYNC_KHR;
    }

    static const int kFramesInFlight = 2;
    bool m_WithGL;
    PFNEGLCREATESYNCKHRPROC m_CreateSync = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC m_ClientWaitSync = nullptr;
    PFNEGLDESTROYSYNCKHRPROC m_DestroySync = nullptr;
    EGLSyncKHR m_Frames[kFramesInFlight] = {EGL_NO_SYNC_KHR, EGL_NO_SYNC_KHR};
    int m_NextFrame = 0;
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLConfig m_Config = nullptr;
};
}

HostBackendImpl* CreateHeadlessBackend(bool withGL) { return VELTA_NEW(HeadlessBackend, kMemDefault)(withGL); }
}
