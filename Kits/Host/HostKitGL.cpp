// OpenGL ES contexts, renderbuffer storage, read-back and present. Every call that needs a
// particular context makes it current for its length and restores the caller's context.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Kits/Host/AlertOverlay.h"
#include "Kits/Host/HostKitLocal.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/Utilities/LogAssert.h"

namespace HostKit
{
namespace
{
// The handle is compared by address and not dereferenced, so a context already destroyed, or one
// that never came from here, gives end(). Check for end() before using the iterator.
KitVector<std::unique_ptr<GLContext, ContextDeleter>>::iterator FindContext(GLContext* context)
{
    KitVector<std::unique_ptr<GLContext, ContextDeleter>>& contexts = G().gl.contexts;
    return std::find_if(contexts.begin(), contexts.end(), [context](const auto& owned) { return owned.get() == context; });
}

// Whether --capture-frames lists the present or one of the `before` presents after it.
bool ListsPresent(const Options& options, uint32_t present, uint32_t before)
{
    // The margin is added to the present instead of being taken from range.first, which is
    // unsigned and would wrap for a range that starts at 1. With the range 5 to 7 and before = 2,
    // presents 3 to 7 match, since 3 + 2 reaches 5.
    for (const PresentRange& range : options.captureFrames)
        if (present + before >= range.first && present <= range.last)
            return true;
    return false;
}

// Whether this present is written: every one unless --capture-frames lists some.
bool CapturesPresent(const Options& options, uint32_t present)
{
    if (options.capturePath.empty())
        return false;
    // A margin of 0 keeps the lead-in presents that DrawsPresent lets through from becoming files.
    return options.captureFrames.empty() || ListsPresent(options, present, 0);
}
}

// Runs when a context leaves the owning list. The native context goes first because its handle is
// stored in the record, and the backend must still exist at that point.
void ContextDeleter::operator()(GLContext* context) const
{
    G().backend->DestroyContext(context->native);
    VELTA_DELETE(context, kMemDefault);
}

// ---- OpenGL ES --------------------------------------------------------------------------------

GLContext* CreateGLContext(int32_t apiVersion)
{
    KitState& g = G();
    if (!g.started || apiVersion != 1 || !g.backend->HasGL())
        return nullptr;
    // Each further context shares with the oldest live one, which puts them all in one share
    // group. The first has nothing to share with and passes null.
    void* share = g.gl.contexts.empty() ? nullptr : g.gl.contexts.front()->native;
    void* native = g.backend->CreateContext(share);
    if (native == nullptr)
        return nullptr;
    GLContext* context = VELTA_NEW(GLContext, kMemDefault)();
    context->native = native;
    context->apiVersion = apiVersion;
    // The table is read from the new context; the caller's context is current again afterwards.
    if (!g.backend->MakeCurrent(native))
    {
        // The context is not in the owning list yet, so the deleter will not run for it: the
        // native context and the record are both released by hand.
        g.backend->DestroyContext(native);
        VELTA_DELETE(context, kMemDefault);
        g.backend->MakeCurrent(g.gl.current ? g.gl.current->native : nullptr);
        return nullptr;
    }
    LoadGLExtensionFunctions(context->extensions, [](const char* name) { return G().backend->GetProcAddress(name); });
    g.backend->MakeCurrent(g.gl.current ? g.gl.current->native : nullptr);
    // Ownership passes to the list here. The new context is not left current; the caller selects
    // it with SetCurrentGLContext.
    g.gl.contexts.emplace_back(context);
    return context;
}

void DestroyGLContext(GLContext* context)
{
    KitState& g = G();
    auto it = FindContext(context);
    if (it == g.gl.contexts.end())
        return;
    // The context is unbound before it is freed, so g.gl.current does not keep pointing at a
    // deleted record.
    if (g.gl.current == context)
    {
        g.backend->MakeCurrent(nullptr);
        g.gl.current = nullptr;
    }
    g.gl.contexts.erase(it);   // the deleter hands the native context back
}

int32_t GLContextAPIVersion(const GLContext* context) { return context ? context->apiVersion : 0; }

bool SetCurrentGLContext(GLContext* context)
{
    KitState& g = G();
    // Without a started host there is no context to select, so only the request for none succeeds.
    if (!g.started)
        return context == nullptr;
    // Membership is checked before context->native is read, which turns a stale handle into false
    // instead of a read of freed memory.
    if (context != nullptr && FindContext(context) == g.gl.contexts.end())
        return false;
    if (!g.backend->MakeCurrent(context ? context->native : nullptr))
        return false;
    // Updated only once the backend has switched, so after a failure this still names the earlier
    // context.
    g.gl.current = context;
    return true;
}

GLContext* CurrentGLContext() { return G().gl.current; }

const GLExtensionFunctions& GLExtensions()
{
    // Gives callers a table to refer to when no context is current. Otherwise the reference points
    // into the current context's record and ends with that context.
    static const GLExtensionFunctions none;
    GLContext* context = G().gl.current;
    return context ? context->extensions : none;
}

void* GetGLProcAddress(const char* name)
{
    KitState& g = G();
    return g.started ? g.backend->GetProcAddress(name) : nullptr;
}

namespace
{
// Makes `context` current for the length of a call and restores the caller's context.
class ScopedContext
{
public:
    explicit ScopedContext(GLContext* context) : m_Previous(G().gl.current)
    {
        // The switch is skipped when the context is already current. Ok() must be checked before
        // any GL call, because after a failed switch the caller's context is still the current
        // one.
        m_Ok = context != nullptr && (context == m_Previous || SetCurrentGLContext(context));
    }
    ~ScopedContext()
    {
        // Compares with what is current now, so a failed switch causes no second one. A null
        // m_Previous leaves no context current again.
        if (G().gl.current != m_Previous)
            SetCurrentGLContext(m_Previous);
    }
    bool Ok() const { return m_Ok; }

private:
    GLContext* m_Previous;
    bool m_Ok;
};

// Queries whichever context is current, so ext has to be that context's table. A renderbuffer that
// has no storage yet reports 0 x 0 and gives false.
bool BoundRenderbufferSize(const GLExtensionFunctions& ext, GLint& renderbuffer, GLint& width, GLint& height)
{
    renderbuffer = 0;
    width = height = 0;
    if (!ext.hasFramebufferObject)
        return false;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &renderbuffer);
    if (renderbuffer == 0)
        return false;
    ext.GetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
    ext.GetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height);
    return width > 0 && height > 0;
}
}

// glReadPixels reads from a framebuffer, so the renderbuffer is attached to one kept per context,
// generated at first use and then reused. On true the caller must pass `previous` to
// UnbindReadFramebuffer; on false the binding has already been restored.
bool BindReadFramebuffer(GLContext& context, GLuint renderbuffer, GLint& previous)
{
    const GLExtensionFunctions& ext = context.extensions;
    previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    if (context.readFramebuffer == 0)
        ext.GenFramebuffersOES(1, &context.readFramebuffer);
    ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, context.readFramebuffer);
    ext.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
    if (ext.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
    {
        UnbindReadFramebuffer(context, previous);
        return false;
    }
    return true;
}

void UnbindReadFramebuffer(GLContext& context, GLint previous)
{
    // Detached again so that the host's framebuffer keeps no deleted renderbuffer alive.
    context.extensions.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, 0);
    context.extensions.BindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
}

bool RenderbufferStorageFromLayer(GLContext* context, GLLayer* layer)
{
    if (context == nullptr || layer == nullptr)
        return false;
    ScopedContext scope(context);
    const GLExtensionFunctions& ext = context->extensions;
    if (!scope.Ok() || !ext.hasFramebufferObject)
        return false;
    const GLint width = layer->PixelWidth();
    const GLint height = layer->PixelHeight();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_OES, &maxSize);
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &bound);
    // Checked before the storage call, so an oversized layer or a missing binding leaves any
    // existing storage as it was.
    if (width < 1 || height < 1 || width > maxSize || height > maxSize || bound == 0)
        return false;
    // GL keeps errors until they are read. Without emptying them first, the check after the
    // storage call could report an earlier call's error as its own.
    while (glGetError() != GL_NO_ERROR)
    {}
    ext.RenderbufferStorageOES(GL_RENDERBUFFER_OES, layer->colorRGBA8 ? GL_RGBA8_OES : GL_RGB565_OES, width, height);
    return glGetError() == GL_NO_ERROR;
}

// Works on the current context, so PresentRenderbuffer has to switch before calling it. On false
// the size is 0 x 0 and rgba is left as it was.
bool ReadBoundRenderbuffer(KitVector<uint8_t>& rgba, int32_t& width, int32_t& height)
{
    GLContext* context = G().gl.current;
    width = height = 0;
    if (context == nullptr)
        return false;
    GLint renderbuffer, w, h;
    if (!BoundRenderbufferSize(context->extensions, renderbuffer, w, h))
        return false;
    GLint previous = 0;
    if (!BindReadFramebuffer(*context, static_cast<GLuint>(renderbuffer), previous))
        return false;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    rgba.resize(rowBytes * static_cast<size_t>(h));
    // Rows of 4-byte pixels need no padding at an alignment of 4. A caller's setting of 8 would
    // pad a row of 3 pixels from 12 to 16 bytes and write past the buffer, so it is replaced for
    // the read and then put back.
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    UnbindReadFramebuffer(*context, previous);
    // GL rows start at the bottom.
    KitVector<uint8_t> row(rowBytes);
    // Rows are swapped in pairs from the outside in. With h = 5, rows 0 and 4 and rows 1 and 3
    // change places, and the middle row 2 stays.
    for (GLint y = 0; y < h / 2; ++y)
    {
        uint8_t* top = rgba.data() + static_cast<size_t>(y) * rowBytes;
        uint8_t* bottom = rgba.data() + static_cast<size_t>(h - 1 - y) * rowBytes;
        memcpy(row.data(), top, rowBytes);
        memcpy(top, bottom, rowBytes);
        memcpy(bottom, row.data(), rowBytes);
    }
    width = w;
    height = h;
    return true;
}

bool PresentRenderbuffer(GLContext* context)
{
    KitState& g = G();
    if (context == nullptr)
        return false;
    ScopedContext scope(context);
    GLint renderbuffer, width, height;
    if (!scope.Ok() || !BoundRenderbufferSize(context->extensions, renderbuffer, width, height))
        return false;
    // Counted before the capture and ShowFrame, so a failure in either still uses up a number.
    // Calls that return earlier, without a usable renderbuffer, are not counted.
    ++g.gl.presentCount;
    if (!g.gl.captureFailed && CapturesPresent(g.options, g.gl.presentCount))
    {
        // A copy of the picture: the alert drawn into it reaches the PNG file but not the
        // renderbuffer handed to ShowFrame.
        KitVector<uint8_t> pixels;
        int32_t w = 0, h = 0;
        std::string reason;
        char name[32];
        snprintf(name, sizeof(name), "/frame-%06u.png", g.gl.presentCount);
        if (!ReadBoundRenderbuffer(pixels, w, h))
            reason = "the presented renderbuffer cannot be read";
        else
        {
            // The picture as the screen shows it: a visible alert over the application's frame.
            DrawVisibleAlert(pixels.data(), static_cast<size_t>(w) * 4, w, h);
            WritePNG(g.options.capturePath + name, static_cast<uint32_t>(w), static_cast<uint32_t>(h), pixels.data(),
                     static_cast<size_t>(w) * 4, &reason);
        }
        // The reason doubles as the failure flag for both the read and the write.
        if (!reason.empty())
        {
            // Reported once; the run goes on without captures.
            g.gl.captureFailed = true;
            ErrorString("Frame capture stopped: " + reason);
        }
    }
    return g.backend->ShowFrame(*context, static_cast<GLuint>(renderbuffer), width, height);
}

uint32_t PresentCount() { return G().gl.presentCount; }

bool DrawsPresent(uint32_t present)
{
    // The window shows every frame, and its input comes in real time: a frame left undrawn would
    // change when the user's events arrive.
    const Options& options = G().options;
    if (options.backend == BackendKind::kWindow || options.capturePath.empty() || options.captureFrames.empty())
        return true;
    // With --capture-frames 10-12 this is true for presents 8 to 12, of which only 10 to 12 are
    // written.
    return ListsPresent(options, present, kPresentsDrawnBefore);
}
}
