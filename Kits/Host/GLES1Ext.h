#pragma once
// Extension entry points of the OpenGL ES 1.1 context. The system library exports only the core
// functions; these come from the backend's proc-address lookup. A pointer being non-null says
// nothing about the extension being there: the extension string decides (the "has" flags).
#include <GLES/gl.h>
#include <GLES/glext.h>

namespace HostKit
{
struct GLExtensionFunctions
{
    bool hasFramebufferObject = false;      // GL_OES_framebuffer_object
    bool hasDiscardFramebuffer = false;     // GL_EXT_discard_framebuffer
    bool hasAppleMultisample = false;       // GL_APPLE_framebuffer_multisample

    PFNGLISRENDERBUFFEROESPROC IsRenderbufferOES = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC BindRenderbufferOES = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC DeleteRenderbuffersOES = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC GenRenderbuffersOES = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC RenderbufferStorageOES = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVOESPROC GetRenderbufferParameterivOES = nullptr;
    PFNGLISFRAMEBUFFEROESPROC IsFramebufferOES = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC BindFramebufferOES = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC DeleteFramebuffersOES = nullptr;
    PFNGLGENFRAMEBUFFERSOESPROC GenFramebuffersOES = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC CheckFramebufferStatusOES = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC FramebufferRenderbufferOES = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC FramebufferTexture2DOES = nullptr;
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC GetFramebufferAttachmentParameterivOES = nullptr;
    PFNGLGENERATEMIPMAPOESPROC GenerateMipmapOES = nullptr;

    PFNGLDISCARDFRAMEBUFFEREXTPROC DiscardFramebufferEXT = nullptr;

    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC RenderbufferStorageMultisampleAPPLE = nullptr;
    PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC ResolveMultisampleFramebufferAPPLE = nullptr;
};

// Whole-word match of name in a space-separated extension list; null lists hold nothing.
bool ExtensionListHas(const char* list, const char* name);

// Fills the table from the current context's extension string and the given lookup.
typedef void* (*GLProcLookup)(const char* name);
void LoadGLExtensionFunctions(GLExtensionFunctions& out, GLProcLookup lookup);
}
