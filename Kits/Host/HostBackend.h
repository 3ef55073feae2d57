#pragma once
// What the host kit needs of each of its backends. Not for use outside Kits/Host.
#include <string>
#include "Kits/Host/GLES1Ext.h"
#include "Kits/Host/HostKit.h"

namespace HostKit
{
class GLContext
{
public:
    void* native = nullptr;          // the backend's context handle
    int32_t apiVersion = 1;
    GLExtensionFunctions extensions;
    GLuint readFramebuffer = 0;      // the host's own, for read-back of presented renderbuffers
};

class HostBackendImpl
{
public:
    virtual ~HostBackendImpl() = default;
    virtual bool Start(const Options& options, std::string& error) = 0;
    virtual void Stop() = 0;
    virtual bool HasGL() const = 0;

    // Contexts: create one sharing objects with `share` (null for the first) and make it current.
    virtual void* CreateContext(void* share) { return nullptr; }
    virtual void DestroyContext(void* native) {}
    virtual bool MakeCurrent(void* native) { return native == nullptr; }
    virtual void* GetProcAddress(const char* name) { return nullptr; }

    // Puts a presented picture on screen; `context` is current and `renderbuffer` is bound.
    virtual bool ShowFrame(GLContext& context, GLuint renderbuffer, int32_t width, int32_t height) { return true; }

    // Appends platform events (window input) as input events; `frame` is unused there.
    virtual void PollEvents(InputEventList& out) {}
    // Real clock: waits until an event arrives or the time has passed.
    virtual void WaitForEvents(double seconds);

    // Hands an address to the desktop (window backend); the others only record it.
    virtual void OpenURL(const std::string& url) {}
};

HostBackendImpl* CreateHeadlessBackend(bool withGL);
HostBackendImpl* CreateWindowBackend();
void DestroyBackend(HostBackendImpl* backend);

// Shared by the backends: attaches the bound renderbuffer to the context's read framebuffer,
// binds that, and returns the previous framebuffer binding through `previous`. False when the
// renderbuffer cannot be read.
bool BindReadFramebuffer(GLContext& context, GLuint renderbuffer, GLint& previous);
void UnbindReadFramebuffer(GLContext& context, GLint previous);

// The GL view that receives touches: the first one below the key window.
View* MainGLView();
}
