// Finding names in the context's extension string and resolving the extensions' entry points.
#include "Kits/Host/GLES1Ext.h"
#include <cstring>

namespace HostKit
{
// Turns the context's extension string into flags and function pointers for three optional GL
// features. The loader first clears the table, then asks the whole-word matcher about each name,
// and looks up entry points only for the extensions found. Each flag is then lowered again if a
// needed pointer came back null, so callers test the flag before using its pointers. The matcher
// steps through substring hits and accepts one only between spaces or the ends of the list:
// seeking "ab" in "abc ab", the hit at 0 is followed by 'c' and rejected, the one at 4 is
// accepted.
bool ExtensionListHas(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || name[0] == '\0')
        return false;
    const size_t length = strlen(name);
    for (const char* p = list; (p = strstr(p, name)) != nullptr; p += length)
    {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

template<class T>
static void Resolve(T& slot, GLProcLookup lookup, const char* name)
{
    slot = reinterpret_cast<T>(lookup(name));
}

// The context must be current, because glGetString returns null without one; the matcher then
// finds nothing, all three flags stay false and lookup is never called.
void LoadGLExtensionFunctions(GLExtensionFunctions& out, GLProcLookup lookup)
{
    // Starting from an empty table keeps pointers of an earlier context from surviving a second
    // load.
    out = GLExtensionFunctions();
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    out.hasFramebufferObject = ExtensionListHas(extensions, "GL_OES_framebuffer_object");
    out.hasDiscardFramebuffer = ExtensionListHas(extensions, "GL_EXT_discard_framebuffer");
    out.hasAppleMultisample = ExtensionListHas(extensions, "GL_APPLE_framebuffer_multisample");

    if (out.hasFramebufferObject)
    {
        Resolve(out.IsRenderbufferOES, lookup, "glIsRenderbufferOES");
        Resolve(out.BindRenderbufferOES, lookup, "glBindRenderbufferOES");
        Resolve(out.DeleteRenderbuffersOES, lookup, "glDeleteRenderbuffersOES");
        Resolve(out.GenRenderbuffersOES, lookup, "glGenRenderbuffersOES");
        Resolve(out.RenderbufferStorageOES, lookup, "glRenderbufferStorageOES");
        Resolve(out.GetRenderbufferParameterivOES, lookup, "glGetRenderbufferParameterivOES");
        Resolve(out.IsFramebufferOES, lookup, "glIsFramebufferOES");
        Resolve(out.BindFramebufferOES, lookup, "glBindFramebufferOES");
        Resolve(out.DeleteFramebuffersOES, lookup, "glDeleteFramebuffersOES");
        Resolve(out.GenFramebuffersOES, lookup, "glGenFramebuffersOES");
        Resolve(out.CheckFramebufferStatusOES, lookup, "glCheckFramebufferStatusOES");
        Resolve(out.FramebufferRenderbufferOES, lookup, "glFramebufferRenderbufferOES");
        Resolve(out.FramebufferTexture2DOES, lookup, "glFramebufferTexture2DOES");
        Resolve(out.GetFramebufferAttachmentParameterivOES, lookup, "glGetFramebufferAttachmentParameterivOES");
        // This pointer, the two Is functions, FramebufferTexture2DOES and
        // GetFramebufferAttachmentParameterivOES are left out of the test below, so they can be
        // null while the flag is true.
        Resolve(out.GenerateMipmapOES, lookup, "glGenerateMipmapOES");
        // An advertised extension whose entry points cannot be found is unusable.
        if (!out.BindRenderbufferOES || !out.GenRenderbuffersOES || !out.RenderbufferStorageOES ||
            !out.BindFramebufferOES || !out.GenFramebuffersOES || !out.FramebufferRenderbufferOES ||
            !out.DeleteFramebuffersOES || !out.DeleteRenderbuffersOES || !out.GetRenderbufferParameterivOES ||
            !out.CheckFramebufferStatusOES)
            out.hasFramebufferObject = false;
    }
    if (out.hasDiscardFramebuffer)
    {
        Resolve(out.DiscardFramebufferEXT, lookup, "glDiscardFramebufferEXT");
        out.hasDiscardFramebuffer = out.DiscardFramebufferEXT != nullptr;
    }
    if (out.hasAppleMultisample)
    {
        Resolve(out.RenderbufferStorageMultisampleAPPLE, lookup, "glRenderbufferStorageMultisampleAPPLE");
        Resolve(out.ResolveMultisampleFramebufferAPPLE, lookup, "glResolveMultisampleFramebufferAPPLE");
        out.hasAppleMultisample = out.RenderbufferStorageMultisampleAPPLE && out.ResolveMultisampleFramebufferAPPLE;
    }
}
}
