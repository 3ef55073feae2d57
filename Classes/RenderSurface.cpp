// The window, the GL context and the rendering surface: its framebuffers, depth and multisample
// buffers, rebuilt on rotation, resolved and presented each frame.
#include "Classes/RenderSurface.h"
#include "Classes/FrameTimes.h"
#include "Runtime/GfxDevice/opengles/GLESStateCounter.h"

#include <cmath>

#include "Classes/AppController.h"
#include "Classes/EAGLView.h"
#include "Classes/VeltaViewController.h"
#include "Kits/Host/GLES1Ext.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GLESFrameDrawing.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The process's one surface. Most functions here take it by reference;
    // ResolveSamplesIntoFramebuffer, HostPresentFrame and ReleaseWindowAndGLContext use it
    // directly. A GL name of 0 in it means that the object does not exist.
    RenderSurface g_Surface;
    // Null before start-up, after the release and for a whole run without graphics, so a null
    // check here stands for "there are no GL objects to touch".
    HostKit::GLContext* g_Context = nullptr;
    bool g_SurfaceCreated = false;
    // This flag and the next stay false until ProbeGLExtensions runs and are cleared with the
    // context, since they describe that context only.
    bool g_DiscardAvailable = false;
    bool g_MultisampleAvailable = false;
    bool g_WithoutGraphics = false;
    GfxDeviceStats g_LastFrameStats;
    uint32_t g_SurfaceCreations = 0;

    const HostKit::GLExtensionFunctions& Ext() { return HostKit::GLExtensions(); }

    // Makes the host's context current for the scope and puts the caller's back afterwards.
    class ScopedHostContext
    {
    public:
        // Remembers the caller's context and switches only when it differs from the host's. With
        // no host context, neither the constructor nor the destructor does anything.
        ScopedHostContext() : m_Previous(HostKit::CurrentGLContext())
        {
            if (g_Context != nullptr && m_Previous != g_Context)
                HostKit::SetCurrentGLContext(g_Context);
        }
        ~ScopedHostContext()
        {
            if (g_Context != nullptr && m_Previous != g_Context)
                HostKit::SetCurrentGLContext(m_Previous);
        }

    private:
        HostKit::GLContext* m_Previous;
    };

    // Skips a name of 0 and leaves 0 behind, so the destroy functions can run twice, or on a
    // surface that was only partly built. DeleteFramebuffer keeps the same rule.
    void DeleteRenderbuffer(GLuint& name)
    {
        if (name != 0)
            GLES_CHK(Ext().DeleteRenderbuffersOES(1, &name));
        name = 0;
    }

    void DeleteFramebuffer(GLuint& name)
    {
        if (name != 0)
            GLES_CHK(Ext().DeleteFramebuffersOES(1, &name));
        name = 0;
    }

    void CreateActivityIndicator(AppController& app)
    {
        // A negative style means no indicator is wanted; app.activityIndicator then keeps its
        // value, and later code tests it for null.
        int style = HostActivityIndicatorStyle();
        if (style < 0 || app.splashView == nullptr)
            return;
        HostKit::View* indicator = HostKit::CreateView(HostKit::ViewKind::kActivityIndicator, HostKit::Rect{0, 0, 37, 37});
        indicator->indicatorStyle = style;
        app.splashView->AddSubview(indicator);
        // The centre is in the splash view's own coordinates, as the indicator is its subview. It
        // has to be set again whenever the splash changes size.
        indicator->center = HostKit::Point{app.splashView->bounds.width / 2, app.splashView->bounds.height / 2};
        app.activityIndicator = indicator;
    }
}

RenderSurface& GetRenderSurface() { return g_Surface; }
HostKit::GLContext* GetHostGLContext() { return g_Context; }
bool IsSurfaceCreated() { return g_SurfaceCreated; }
bool IsDiscardAvailable() { return g_DiscardAvailable; }
bool IsMultisampleAvailable() { return g_MultisampleAvailable; }
uint32_t SurfaceCreationCount() { return g_SurfaceCreations; }
void SetShellWithoutGraphics(bool withoutGraphics) { g_WithoutGraphics = withoutGraphics; }

// glGetError hands back a recorded error and clears it, so checking after each call ties the error
// to that call. An error left by an unchecked call is reported at the next check instead, under
// that check's file and line.
void CheckGLError(const char* file, int line)
{
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        PrintConsole("OpenGLES error 0x%04X in %s:%i\n", error, file, line);
}

// Builds the views first, then the context, then the surface, because the surface takes its size
// and layer from the GL view and its buffers from the current context. On a false return the views
// stay in the AppController, where ReleaseWindowAndGLContext finds and destroys them.
bool CreateWindowAndGLContext(HostKit::View** window, int* width, int* height, int* apiVersion)
{
    AppController& app = *GetAppController();
    const HostKit::Rect screen = HostKit::MainScreenBounds();
    const bool tablet = HostKit::Device().IsTablet();

    app.window = HostKit::CreateView(HostKit::ViewKind::kWindow, screen);
    app.glView = VELTA_NEW(EAGLView, kMemDefault)(screen);
    app.viewController = VELTA_NEW(VeltaViewController, kMemDefault)(app.glView);
    if (app.isOS30)
        app.viewController->wantsFullScreenLayout = true;

    HostKit::View* splash = HostKit::CreateView(HostKit::ViewKind::kImageView, screen);
    splash->imageName = SplashImageName(1);
    if (tablet)
    {
        splash->flexibleSize = true;
        splash->autoresizesSubviews = true;
    }
    splash->contentScaleFactor = HostKit::MainScreenScale();
    app.splashView = splash;
    app.glView->View()->AddSubview(splash);
    CreateActivityIndicator(app);
    app.window->AddSubview(app.glView->View());
    if (!tablet)
        app.window->BringSubviewToFront(splash);

    // This comes before the surface exists: a rotation handled here finds IsSurfaceCreated false,
    // so the view controller turns the views without trying to rebuild buffers.
    HostKit::PostDeviceOrientationChanged();
    // Centred a second time, since the orientation step above may have changed the splash's
    // bounds.
    if (app.activityIndicator != nullptr)
        app.activityIndicator->center = HostKit::Point{splash->bounds.width / 2, splash->bounds.height / 2};

    if (g_Context == nullptr && !g_WithoutGraphics)
    {
        // Tries API version 2 first and falls back to 1, both when 2 is unsupported and when
        // making its context fails. The loop stops at the first context it gets.
        for (int version = 2; version >= 1 && g_Context == nullptr; --version)
            if (HostIsGLESAPISupported(version))
                g_Context = HostKit::CreateGLContext(version);
    }
    if (g_Context == nullptr && !g_WithoutGraphics)
        return false;
    // A context that cannot be made current is destroyed and forgotten, so that the null checks
    // elsewhere do not take it for a usable one.
    if (g_Context != nullptr && !HostKit::SetCurrentGLContext(g_Context))
    {
        HostKit::DestroyGLContext(g_Context);
        g_Context = nullptr;
        return false;
    }

    RenderSurface& surface = g_Surface;
    // Resets the fields without deleting any GL object, so earlier buffers must already have gone
    // through DestroySurface.
    surface = RenderSurface();
    surface.use32bitColor = HostUse32BitDisplayBuffer();
    surface.colorFormat = surface.use32bitColor ? GL_RGBA8_OES : GL_RGB565_OES;
    surface.depthFormat = GL_DEPTH_COMPONENT16_OES;
    // Stays 0 while the extensions have not been probed. AfterPresent compares the count with the
    // wanted one after a present, and builds the multisample buffers then.
    surface.sampleCount = g_MultisampleAvailable ? HostAntiAliasingSamples(0) : 0;
    surface.layer = app.glView->Layer();
    CreateSurface(app.glView, surface);

    if (g_Context != nullptr)
        GLES_CHK(glViewport(0, 0, (GLsizei)surface.width, (GLsizei)surface.height));
    app.window->MakeKeyAndVisible();

    *window = app.window;
    *width = (int)surface.width;
    *height = (int)surface.height;
    *apiVersion = g_Context != nullptr ? HostKit::GLContextAPIVersion(g_Context) : 0;
    // Set last, because the view controller takes it as leave to destroy and rebuild the surface
    // on a rotation.
    g_SurfaceCreated = true;
    return true;
}

// Works out the size in pixels, tells the render and screen managers, then builds the buffers. A
// rebuild calls DestroySurface first; the colour depth and sample count kept in the surface carry
// over to the new buffers.
bool CreateSurface(EAGLView* view, RenderSurface& surface)
{
    ScopedHostContext scope;
    surface.layer = view->Layer();
    HostKit::View* glView = view->View();
    float width = std::round(glView->bounds.width);
    float height = std::round(glView->bounds.height);

    const int targetResolution = HostTargetResolution();
    const float screenScale = HostKit::MainScreenScale();
    // Settings 0 and 2 render at the screen's scale: a view of 320 by 480 points at scale 2 gives
    // a surface of 640 by 960 pixels. With other settings the surface keeps one pixel per point,
    // here 320 by 480.
    if ((targetResolution == 0 || targetResolution == 2) && screenScale > 0.0f)
    {
        glView->contentScaleFactor = screenScale;
        // Scaled from the unrounded bounds, as the layer sizes the colour buffer: a screen of an
        // odd pixel width has half a point, and rounding that first made the depth buffer one
        // pixel wider than the colour buffer, which left the framebuffer incomplete.
        width = std::round(glView->bounds.width * screenScale);
        // For example, 187.5 points at scale 2 give 375 pixels, whereas rounding to 188 first
        // would give 376.
        height = std::round(glView->bounds.height * screenScale);
        HostSetScreenScale(screenScale);
    }

    surface.width = width;
    surface.height = height;
    // The render manager's window is the surface (HostInitGraphics makes the first one; a
    // rotation between portrait and landscape rebuilds it).
    SetRenderManagerWindowRect(0, 0, (int)width, (int)height);
    GetScreenManagerInterface().SetScreenSize((int)width, (int)height);
    // Counted before the check for graphics, so a rebuild without buffers counts too.
    ++g_SurfaceCreations;
    // Without graphics the surface is its size alone: the engine and the scripts see the screen,
    // scale and touches the other backends give, with no buffers behind them.
    if (g_WithoutGraphics)
        return true;
    CreateFramebuffers(surface);
    // Building the depth buffer leaves its own renderbuffer bound; the colour one is bound again
    // because a present shows the bound renderbuffer.
    GLES_CHK(Ext().BindRenderbufferOES(GL_RENDERBUFFER_OES, surface.colorRenderbuffer));
    return true;
}

void DestroySurface(RenderSurface& surface)
{
    if (g_Context == nullptr)
        return;
    ScopedHostContext scope;
    // Rendering is finished while its buffers still exist; only then are they deleted.
    HostFinishRendering();
    DestroyDepthAndSampleBuffers(surface);
    DestroyFramebuffers(surface);
}

void CreateFramebuffers(RenderSurface& surface)
{
    const HostKit::GLExtensionFunctions& ext = Ext();
    GLint previous = 0;
    // Read before DestroyFramebuffers, which binds 0, so that the failure path below has the
    // earlier binding to put back.
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &previous);
    DestroyFramebuffers(surface);

    HostKit::GLLayer* layer = surface.layer;
    layer->opaque = true;
    layer->retainedBacking = false;
    // The layer's format is set before storage is taken from it, and colorFormat follows the same
    // flag, because the multisample colour buffer is allocated with colorFormat and must match the
    // buffer it resolves into.
    layer->colorRGBA8 = surface.use32bitColor;
    surface.colorFormat = surface.use32bitColor ? GL_RGBA8_OES : GL_RGB565_OES;

    GLES_CHK(ext.GenRenderbuffersOES(1, &surface.colorRenderbuffer));
    GLES_CHK(ext.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface.colorRenderbuffer));
    // Gives the bound colour renderbuffer its storage. On failure the function ends with both the
    // colour renderbuffer and the framebuffer at 0, and no depth or sample buffers are made.
    if (!HostKit::RenderbufferStorageFromLayer(g_Context, layer))
    {
        DeleteRenderbuffer(surface.colorRenderbuffer);
        GLES_CHK(ext.BindRenderbufferOES(GL_RENDERBUFFER_OES, (GLuint)previous));
        PrintConsole("FAILED allocating render buffer storage from gles context\n");
        return;
    }

    GLES_CHK(ext.GenFramebuffersOES(1, &surface.framebuffer));
    GLES_CHK(ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, surface.framebuffer));
    // Tells the GL device which framebuffer stands for the screen. It must be told again whenever
    // that name changes, as it does when multisampling is turned on or off.
    SetDefaultFramebufferGLES(surface.framebuffer);
    GLES_CHK(ext.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, surface.colorRenderbuffer));
    CreateDepthAndSampleBuffers(surface);
}

// Can be called alone when only the sample count changes: the colour renderbuffer and its
// framebuffer are kept, and everything else is deleted and made anew.
void CreateDepthAndSampleBuffers(RenderSurface& surface)
{
    const HostKit::GLExtensionFunctions& ext = Ext();
    GLES_CHK(ext.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface.colorRenderbuffer));
    // Bound before the old buffers are deleted, since GL detaches a deleted renderbuffer only from
    // the framebuffer that is bound. Otherwise the old depth buffer could stay attached here after
    // a switch to multisampling.
    GLES_CHK(ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, surface.framebuffer));
    SetDefaultFramebufferGLES(surface.framebuffer);
    DestroyDepthAndSampleBuffers(surface);
    GLES_CHK(ext.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface.colorRenderbuffer));
    GLES_CHK(ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, surface.framebuffer));

    const GLsizei width = (GLsizei)surface.width;
    const GLsizei height = (GLsizei)surface.height;
    // The multisample entry points are only looked at once the extension string named them.
    if (surface.sampleCount > 1 && ext.RenderbufferStorageMultisampleAPPLE != nullptr)
    {
        // With multisampling the engine draws into this second framebuffer, which has its own
        // colour and depth. The surface's framebuffer then holds colour only and receives the
        // resolved image.
        GLES_CHK(ext.GenRenderbuffersOES(1, &surface.msaaRenderbuffer));
        GLES_CHK(ext.GenFramebuffersOES(1, &surface.msaaFramebuffer));
        GLES_CHK(ext.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface.msaaRenderbuffer));
        GLES_CHK(ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, surface.msaaFramebuffer));
        SetDefaultFramebufferGLES(surface.msaaFramebuffer);
        // The colour and depth storage need the same sample count and size, or the framebuffer is
        // incomplete.
        GLES_CHK(ext.RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, surface.sampleCount, surface.colorFormat, width, height));
        GLES_CHK(ext.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, surface.msaaRenderbuffer));
        if (surface.depthFormat != 0)
        {
            GLES_CHK(ext.GenRenderbuffersOES(1, &surface.msaaDepthRenderbuffer));
            GLES_CHK(ext.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface.msaaDepthRenderbuffer));
            GLES_CHK(ext.RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, surface.sampleCount, GL_DEPTH_COMPONENT16_OES, width, height));
            GLES_CHK(ext.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, surface.msaaDepthRenderbuffer));
        }
    }
    else if (surface.depthFormat != 0)
    {
        // The surface's framebuffer is still bound from above, so the single-sample depth buffer
        // is attached to that one.
        GLES_CHK(ext.GenRenderbuffersOES(1, &surface.depthRenderbuffer));
        GLES_CHK(ext.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface.depthRenderbuffer));
        GLES_CHK(ext.RenderbufferStorageOES(GL_RENDERBUFFER_OES, surface.depthFormat, width, height));
        GLES_CHK(ext.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, surface.depthRenderbuffer));
    }
}

// Deletes both the plain depth buffer and the multisample set, whichever exists, so a change of
// mode leaves nothing of the old one. The caller has to see that the host's context is current.
void DestroyDepthAndSampleBuffers(RenderSurface& surface)
{
    DeleteRenderbuffer(surface.depthRenderbuffer);
    DeleteRenderbuffer(surface.msaaDepthRenderbuffer);
    DeleteRenderbuffer(surface.msaaRenderbuffer);
    DeleteFramebuffer(surface.msaaFramebuffer);
}

void DestroyFramebuffers(RenderSurface& surface)
{
    if (surface.colorRenderbuffer != 0)
    {
        // Deleting the renderbuffer gives its layer storage back.
        GLES_CHK(Ext().BindRenderbufferOES(GL_RENDERBUFFER_OES, surface.colorRenderbuffer));
        GLES_CHK(Ext().BindRenderbufferOES(GL_RENDERBUFFER_OES, 0));
        DeleteRenderbuffer(surface.colorRenderbuffer);
    }
    DeleteFramebuffer(surface.framebuffer);
}

// Needs a current context and a loaded GL table. Each feature asks for both the extension's name
// and its entry points, because later calls go through those pointers without testing them again.
void ProbeGLExtensions()
{
    const HostKit::GLExtensionFunctions& ext = Ext();
    g_DiscardAvailable = QueryGLExtension("GL_EXT_discard_framebuffer") && ext.DiscardFramebufferEXT != nullptr;
    g_MultisampleAvailable = QueryGLExtension("GL_APPLE_framebuffer_multisample") && ext.RenderbufferStorageMultisampleAPPLE != nullptr &&
                             ext.ResolveMultisampleFramebufferAPPLE != nullptr;
}

void PreparePresent(RenderSurface& surface)
{
    const HostKit::GLExtensionFunctions& ext = Ext();
    const bool multisampling = surface.sampleCount > 1 && g_MultisampleAvailable;
    if (multisampling)
    {
        // Resolving reads from the multisample framebuffer and writes to the surface's own. It
        // goes before the screenshot, which reads the resolved image, and before the present,
        // which shows it.
        GLES_CHK(ext.BindFramebufferOES(GL_READ_FRAMEBUFFER_APPLE, surface.msaaFramebuffer));
        GLES_CHK(ext.BindFramebufferOES(GL_DRAW_FRAMEBUFFER_APPLE, surface.framebuffer));
        GLES_CHK(ext.ResolveMultisampleFramebufferAPPLE());
    }
    if (HostIsScreenshotPending())
    {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
        GLES_CHK(ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, surface.framebuffer));
        HostCaptureScreenshot();
        GLES_CHK(ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, (GLuint)previous));
    }
    if (g_DiscardAvailable)
    {
        GLenum attachments[3];
        GLsizei count = 0;
        // Colour is listed only with multisampling, where the samples are spent once resolved.
        // Without it, the colour buffer is the very image about to be shown. A surface with depth
        // and no multisampling thus lists two attachments: depth and stencil.
        if (multisampling)
            attachments[count++] = GL_COLOR_ATTACHMENT0_OES;
        if (surface.depthFormat != 0)
            attachments[count++] = GL_DEPTH_ATTACHMENT_OES;
        attachments[count++] = GL_STENCIL_ATTACHMENT_OES;
        GLES_CHK(ext.DiscardFramebufferEXT(multisampling ? GL_READ_FRAMEBUFFER_APPLE : GL_FRAMEBUFFER_OES, count, attachments));
    }
}

// Applies changed display settings between frames, when no drawing is under way: a new colour
// depth rebuilds all the buffers, a new sample count only the depth and sample buffers.
void AfterPresent(RenderSurface& surface)
{
    const HostKit::GLExtensionFunctions& ext = Ext();
    const bool use32bit = HostUse32BitDisplayBuffer();
    if (surface.use32bitColor != use32bit)
    {
        surface.use32bitColor = use32bit;
        CreateFramebuffers(surface);
        GLES_CHK(ext.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface.colorRenderbuffer));
    }
    if (!g_MultisampleAvailable)
        return;
    const int samples = HostAntiAliasingSamples(0);
    // Going from 0 to 4 samples replaces the plain depth buffer with the multisample set; going
    // from 4 to 0 does the reverse.
    if (samples != surface.sampleCount)
    {
        surface.sampleCount = samples;
        CreateDepthAndSampleBuffers(surface);
        GLES_CHK(ext.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface.colorRenderbuffer));
    }
    if (surface.sampleCount >= 2)
    {
        // The resolve left the surface's own framebuffer as the draw target. Without this bind the
        // next frame would be drawn straight into it, past the sample buffers.
        GLES_CHK(ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, surface.msaaFramebuffer));
        SetDefaultFramebufferGLES(surface.msaaFramebuffer);
    }
}

// Shows nothing while paused or while a rotation rebuilds the surface. The view controller runs
// two player steps with inSurfaceRecreation set, then clears it and calls this once, so only the
// finished result appears.
void PresentSurface(RenderSurface& surface)
{
    AppController* app = GetAppController();
    if (app != nullptr && (app->inSurfaceRecreation || app->paused))
        return;
    if (g_Context == nullptr)
    {
        // Nothing to show without graphics, but a screenshot is still taken at the present the
        // other backends take it at, from the null GL table, so the file appears as it would.
        if (g_WithoutGraphics && g_SurfaceCreated && HostIsScreenshotPending())
            HostCaptureScreenshot();
        return;
    }
    ScopedHostContext scope;
    PreparePresent(surface);
    GLES_CHK(Ext().BindRenderbufferOES(GL_RENDERBUFFER_OES, surface.colorRenderbuffer));
    if (!HostKit::PresentRenderbuffer(g_Context))
        PrintConsole("failed to present renderbuffer (%s:%i)\n", __FILE__, __LINE__);
    // Runs even when the present failed, so the framebuffer binding is ready for the next frame
    // either way.
    AfterPresent(surface);
}

bool ResolveSamplesIntoFramebuffer(GLuint target, GLuint colorTexture, GLuint colorRenderbuffer, GLuint depthTexture, GLuint depthRenderbuffer)
{
    RenderSurface& surface = g_Surface;
    // The surface's own two framebuffers are refused because the code below replaces the target's
    // attachments, which would break them.
    if (!g_MultisampleAvailable || surface.sampleCount <= 1 || target == surface.msaaFramebuffer || target == surface.framebuffer)
        return false;
    const HostKit::GLExtensionFunctions& ext = Ext();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    GLES_CHK(ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, target));
    // A texture wins over a renderbuffer when both are given. When both names are 0, attaching
    // renderbuffer 0 detaches whatever was there; depth follows the same rule.
    if (colorTexture != 0)
        GLES_CHK(ext.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, colorTexture, 0));
    else
        GLES_CHK(ext.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colorRenderbuffer));
    if (depthTexture != 0)
        GLES_CHK(ext.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_TEXTURE_2D, depthTexture, 0));
    else
        GLES_CHK(ext.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depthRenderbuffer));
    GLES_CHK(ext.BindFramebufferOES(GL_DRAW_FRAMEBUFFER_APPLE, target));
    GLES_CHK(ext.BindFramebufferOES(GL_READ_FRAMEBUFFER_APPLE, surface.msaaFramebuffer));
    GLES_CHK(ext.ResolveMultisampleFramebufferAPPLE());
    // Binding to GL_FRAMEBUFFER_OES sets the read and draw targets together, which ends the split
    // made for the resolve.
    GLES_CHK(ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, (GLuint)previous));
    return true;
}

// Undoes CreateWindowAndGLContext in reverse: GL objects while their context still exists, then
// the context, then the views. Pointers and flags are cleared on the way, so a second call finds
// nothing left to free.
void ReleaseWindowAndGLContext()
{
    AppController* app = GetAppController();
    if (g_Context != nullptr)
    {
        DestroySurface(g_Surface);
        // The context is taken off the thread before it is destroyed, so that no dead context
        // stays current.
        if (HostKit::CurrentGLContext() == g_Context)
            HostKit::SetCurrentGLContext(nullptr);
        HostKit::DestroyGLContext(g_Context);
        g_Context = nullptr;
    }
    g_Surface = RenderSurface();
    g_SurfaceCreated = false;
    g_DiscardAvailable = false;
    g_MultisampleAvailable = false;
    SetDefaultFramebufferGLES(0);
    if (app == nullptr)
        return;
    // Views go from the inside out: the indicator sits in the splash, the splash in the GL view,
    // and that in the window. The view controller goes before the GL view it points to.
    if (app->activityIndicator != nullptr)
        HostKit::DestroyView(app->activityIndicator);
    if (app->splashView != nullptr)
        HostKit::DestroyView(app->splashView);
    VELTA_DELETE(app->viewController, kMemDefault);
    VELTA_DELETE(app->glView, kMemDefault);
    if (app->window != nullptr)
        HostKit::DestroyView(app->window);
    app->activityIndicator = app->splashView = app->window = nullptr;
    app->viewController = nullptr;
    app->glView = nullptr;
}

// Makes the window and context before choosing the GL table, as the real entry points are loaded
// for a context that exists. A null result means that no context could be made or made current.
GfxDeviceGLES* HostInitGraphics()
{
    HostKit::View* window = nullptr;
    int width = 0, height = 0, apiVersion = 0;
    if (!CreateWindowAndGLContext(&window, &width, &height, &apiVersion))
        return nullptr;
    if (g_WithoutGraphics)
    {
        UseNullGLESDispatch();
        return CreateGLESDevice();
    }
    UseRealGLESDispatch(HostKit::GetGLProcAddress);
    // The counting table is put in after the real one and only for timed runs, so other runs do
    // not pay for the counting.
    if (FrameTimes::IsEnabled())
        UseCountingGLESDispatch();
    // Asks about the coming present: with none made so far, the question is whether present 1 is
    // drawn.
    SetGLESFrameDrawn(HostKit::DrawsPresent(HostKit::PresentCount() + 1));
    return CreateGLESDeviceForAPIVersion(apiVersion);
}

void HostPresentFrame(const GfxDeviceStats& stats)
{
    // Stored before the present, so the statistics are up to date even when PresentSurface returns
    // early.
    g_LastFrameStats = stats;
    PresentSurface(g_Surface);
    // Asked again after each present, when the count has moved on: after the tenth, this decides
    // whether the eleventh frame is drawn.
    if (!g_WithoutGraphics)
        SetGLESFrameDrawn(HostKit::DrawsPresent(HostKit::PresentCount() + 1));
    // A timed frame waits for the driver: a present that reads nothing back (headless) would
    // otherwise leave the frame's rasterising to a later frame's clock.
    if (FrameTimes::IsEnabled())
        glFinish();
}

const GfxDeviceStats& LastPresentedFrameStats() { return g_LastFrameStats; }
