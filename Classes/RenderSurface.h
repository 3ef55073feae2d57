#pragma once
// The rendering surface behind the GL view: the colour renderbuffer whose storage comes from the
// view's layer, a depth buffer and, with multisampling, a multisample framebuffer that is
// resolved into it before each present. One for the process.
#include <GLES/gl.h>
#include <GLES/glext.h>
#include "Kits/Host/HostKit.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

class EAGLView;
class GfxDeviceGLES;

struct RenderSurface
{
    GLenum colorFormat = GL_RGB565_OES;           // GL_RGBA8_OES with the 32-bit display buffer
    GLenum depthFormat = GL_DEPTH_COMPONENT16_OES; // 0: no depth buffer
    GLuint framebuffer = 0;
    GLuint colorRenderbuffer = 0;                  // 0: the surface is destroyed (always, without graphics)
    GLuint depthRenderbuffer = 0;
    int sampleCount = 0;                           // 0 or 1: no multisampling
    GLuint msaaFramebuffer = 0;
    GLuint msaaRenderbuffer = 0;
    GLuint msaaDepthRenderbuffer = 0;
    float width = 0, height = 0;                   // pixels
    HostKit::GLLayer* layer = nullptr;
    bool use32bitColor = false;
};

RenderSurface& GetRenderSurface();
HostKit::GLContext* GetHostGLContext();
// Set at the end of CreateWindowAndGLContext (without graphics too, where the surface is its
// size alone).
bool IsSurfaceCreated();
bool IsDiscardAvailable();
bool IsMultisampleAvailable();

// Window, GL view, view controller, splash view, activity indicator, context and surface. False
// when no context could be made or made current; without graphics no context is asked for.
bool CreateWindowAndGLContext(HostKit::View** window, int* width, int* height, int* apiVersion);
// Sizes the surface from the view's layer and (re)creates its buffers (without graphics: sizes it
// only).
bool CreateSurface(EAGLView* view, RenderSurface& surface);
void DestroySurface(RenderSurface& surface);
void PresentSurface(RenderSurface& surface);
void ProbeGLExtensions();

void CreateFramebuffers(RenderSurface& surface);
void CreateDepthAndSampleBuffers(RenderSurface& surface);
void DestroyDepthAndSampleBuffers(RenderSurface& surface);
void DestroyFramebuffers(RenderSurface& surface);
void PreparePresent(RenderSurface& surface);
void AfterPresent(RenderSurface& surface);

// The screen grab into a render texture: resolves the multisample framebuffer into the target
// (its colour and depth attached from the texture or renderbuffer given) when multisampling is
// on and the target is another framebuffer. False, nothing done, otherwise.
bool ResolveSamplesIntoFramebuffer(GLuint target, GLuint colorTexture, GLuint colorRenderbuffer, GLuint depthTexture, GLuint depthRenderbuffer);

// Prints "OpenGLES error 0x%04X in %s:%i" when the GL has an error to report.
void CheckGLError(const char* file, int line);
#define GLES_CHK(expr) do { expr; CheckGLError(__FILE__, __LINE__); } while (0)

// The application controller's release: the surface's framebuffers, the context, the window.
void ReleaseWindowAndGLContext();

// Engine callbacks answered by the shell. HostInitGraphics chooses the device's GL table (the
// null one without graphics) and answers the device of a context of API version 1; the present
// keeps the frame's statistics and shows the surface.
GfxDeviceGLES* HostInitGraphics();
void HostPresentFrame(const GfxDeviceStats& stats);
// The statistics handed to the last present.
const GfxDeviceStats& LastPresentedFrameStats();

// Surfaces made so far (start-up, rotations between portrait and landscape, lost surfaces).
uint32_t SurfaceCreationCount();
// The nogfx backend: the window and views are made, and the surface as far as its size goes (the
// render manager's window, the screen manager's size, the screen scale that touches are turned
// into pixels with, rebuilt on a rotation as elsewhere), with no context and no buffers; a
// present only takes a pending screenshot, read from the null GL table.
void SetShellWithoutGraphics(bool withoutGraphics);
