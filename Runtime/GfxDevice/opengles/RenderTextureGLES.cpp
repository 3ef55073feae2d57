// Render surfaces and render targets. The device has one framebuffer object of
// its own, made on first use; a render texture's colour and depth surfaces are
// attached to it, and the screen is the host's main framebuffer. The targets
// are process-wide state of the main thread. Destroying a surface invalidates
// the state cache, since the GL objects it names are gone.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include <algorithm>
#include <vector>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {
// Keeps track of the surfaces GL draws into and moves drawing between them. Creation allocates GL
// storage where the format needs it and lists colour surfaces for lookup by texture.
// SetRenderTargets attaches a colour and depth pair to the device's framebuffer object, or goes
// back to the screen when either is null, and settles what the target being left still owes: its
// waiting depth clear and its mip levels. The raw pointers held here own nothing, so a surface
// must stop being active and leave the list before its memory is freed.
struct RenderTargetsGLES {
  RenderSurfaceGLES *activeColor = nullptr;
  RenderSurfaceGLES *activeDepth = nullptr;
  int activeMipLevel = -1;
  GLint mainFramebuffer = -1; // unknown until first needed
  GLuint framebufferObject = 0;
  // Every colour surface alive, for lookups by texture.
  std::vector<RenderSurfaceGLES *> colorSurfaces;
};
RenderTargetsGLES g_Targets;

struct ColorFormatGLES {
  GLint internal;
  GLenum format, type;
};

// Depth formats and unlisted values such as 2 give zeros, which name no GL format.
// CreateRenderColorSurface returns before this call for depth formats, so they don't reach
// TexImage2D with them.
ColorFormatGLES ColorFormat(int format) {
  switch (format) {
  case kRTFormatARGB32GLES:
    return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
  case kRTFormatRGB565GLES:
    return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
  case kRTFormatARGB4444GLES:
    return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
  case kRTFormatARGB1555GLES:
    return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
  default:
    return {0, 0, 0};
  }
}

bool IsDepthFormat(int format) {
  return format == kRTFormatDepthGLES || format == kRTFormatShadowMapGLES;
}

// The range test comes first because format indexes the capability array; a negative or too large
// value is refused without reading it.
bool FormatAllowed(int format) {
  return format >= 0 && format < kRTFormatCount &&
         GetGraphicsCaps().supportsRenderTextureFormat[format];
}

// Stays 0 when the GL has no render to texture, so a later call tries again; otherwise the name is
// made once and kept until ForgetRenderTargetsGLES.
GLuint FramebufferObject() {
  if (g_Targets.framebufferObject == 0 && GetGraphicsCaps().hasRenderToTexture)
    GLES().GenFramebuffersOES(1, &g_Targets.framebufferObject);
  return g_Targets.framebufferObject;
}

// The host's framebuffer whenever it has named one: it names a new one each
// time it recreates its surface.
GLint MainFramebuffer() {
  if (GetDefaultFramebufferGLES() != 0)
    return (GLint)GetDefaultFramebufferGLES();
  // Without a name from the host, the framebuffer bound at the first call is taken as the screen
  // and remembered. The test is for below 0, not for 0, because 0 is itself a valid framebuffer
  // name.
  if (g_Targets.mainFramebuffer < 0) {
    GLint bound = 0;
    GLES().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    g_Targets.mainFramebuffer = bound;
  }
  return g_Targets.mainFramebuffer;
}

void AttachRenderTexture(RenderSurfaceGLES *color, RenderSurfaceGLES *depth) {
  GLES().BindFramebufferOES(GL_FRAMEBUFFER_OES, FramebufferObject());
  if (color->textureID != 0)
    GLES().FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                   GL_TEXTURE_2D, color->textureID, 0);
  else if (color->renderbuffer != 0)
    GLES().FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES,
                                      GL_COLOR_ATTACHMENT0_OES,
                                      GL_RENDERBUFFER_OES, color->renderbuffer);
  // A depth surface with neither texture nor renderbuffer takes the second branch with name 0,
  // which detaches whatever depth the previous target left on the shared framebuffer object.
  if (depth->textureID != 0)
    GLES().FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                   GL_TEXTURE_2D, depth->textureID, 0);
  else
    GLES().FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES,
                                      GL_DEPTH_ATTACHMENT_OES,
                                      GL_RENDERBUFFER_OES, depth->renderbuffer);
}

void BindScreen() {
  const GLint main = MainFramebuffer();
  // Errors left by earlier calls are drained first, so that the check after the query below speaks
  // of that query alone. If the query fails, bound is taken to be main and nothing is detached.
  while (GLES().GetError() != GL_NO_ERROR) {
  }
  GLint bound = main;
  GLES().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
  if (GLES().GetError() != GL_NO_ERROR)
    bound = main;
  // Something other than the screen is bound, so its colour and depth are detached before leaving
  // it. When the screen is already bound this must be skipped, or the calls would strip the
  // attachments of the host's own framebuffer.
  if (bound != main) {
    GLint type = 0;
    GLES().GetFramebufferAttachmentParameterivOES(
        GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
    if (type == GL_RENDERBUFFER_OES)
      GLES().FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES,
                                        GL_COLOR_ATTACHMENT0_OES,
                                        GL_RENDERBUFFER_OES, 0);
    else
      GLES().FramebufferTexture2DOES(GL_FRAMEBUFFER_OES,
                                     GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                                     0, 0);
    GLES().FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES,
                                      GL_DEPTH_ATTACHMENT_OES,
                                      GL_RENDERBUFFER_OES, 0);
  }
  GLES().BindFramebufferOES(GL_FRAMEBUFFER_OES, (GLuint)main);
}
} // namespace

RenderSurfaceGLES *GfxDeviceGLES::CreateRenderColorSurface(TextureID tid,
                                                           int width,
                                                           int height,
                                                           int flags,
                                                           int format) {
  if (!GetGraphicsCaps().hasRenderToTexture || !FormatAllowed(format))
    return nullptr;
  RenderSurfaceGLES *surface = VELTA_NEW(RenderSurfaceGLES, kMemTexture)();
  surface->textureID = tid;
  surface->width = width;
  surface->height = height;
  surface->isColor = true;
  surface->format = format;
  surface->flags = flags;
  // Listed before the early return below, so that surfaces of a depth format are found by texture
  // and told to forget their content like the others.
  g_Targets.colorSurfaces.push_back(surface);
  if (IsDepthFormat(format))
    return surface;
  FramebufferObject();
  BindTextureForUpload(tid);
  // GL's default minifying filter reads mip levels, and a texture that has only level 0 would be
  // incomplete under it. Nearest filtering makes the new texture usable before SetTextureParams is
  // called for it.
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const ColorFormatGLES gl = ColorFormat(format);
  GLES().TexImage2D(GL_TEXTURE_2D, 0, gl.internal, width, height, 0, gl.format,
                    gl.type, nullptr);
  // The pixels are still undefined here; this call gives the lower levels their storage. Their
  // real content comes when SetRenderTargets leaves the surface.
  if ((flags & RenderSurfaceGLES::kFlagMipMap) != 0)
    GLES().GenerateMipmapOES(GL_TEXTURE_2D);
  return surface;
}

RenderSurfaceGLES *GfxDeviceGLES::CreateRenderDepthSurface(TextureID tid,
                                                           int width,
                                                           int height,
                                                           int depthFormat) {
  const GraphicsCaps &caps = GetGraphicsCaps();
  if (!caps.hasRenderToTexture)
    return nullptr;
  FramebufferObject();
  RenderSurfaceGLES *surface = VELTA_NEW(RenderSurfaceGLES, kMemTexture)();
  surface->textureID = tid;
  surface->width = width;
  surface->height = height;
  surface->isColor = false;
  surface->format = depthFormat;
  if (tid != 0) {
    BindTextureForUpload(tid);
    GLES().TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16_OES, width,
                      height, 0, GL_DEPTH_COMPONENT16_OES, GL_UNSIGNED_BYTE,
                      nullptr);
  } else if (depthFormat != RenderSurfaceGLES::kDepthNone) {
    GLES().GenRenderbuffersOES(1, &surface->renderbuffer);
    GLES().BindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderbuffer);
    // A request for 24 bits falls back to 16 when the GL lacks them, while surface->format keeps
    // the depth format that was asked for.
    const bool only16 =
        depthFormat == RenderSurfaceGLES::kDepth16 || !caps.has24BitDepth;
    GLES().RenderbufferStorageOES(
        GL_RENDERBUFFER_OES,
        only16 ? GL_DEPTH_COMPONENT16_OES : GL_DEPTH_COMPONENT24_OES, width,
        height);
  }
  return surface;
}

void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceGLES *&surface) {
  if (surface == nullptr)
    return;
  if (surface->textureID != 0)
    DeleteTexture(surface->textureID);
  if (surface == g_Targets.activeColor || surface == g_Targets.activeDepth) {
    ErrorString("RenderTexture warning: Destroying active render texture. "
                "Switching to main context.");
    // The surface is active, so at least one target differs from null and the call cannot return
    // early. It must run before the delete below, since it still reads the flags and texture of
    // the colour surface being left.
    SetRenderTargets(0, nullptr, nullptr, -1);
  }
  if (surface->renderbuffer != 0)
    GLES().DeleteRenderbuffersOES(1, &surface->renderbuffer);
  std::vector<RenderSurfaceGLES *> &colors = g_Targets.colorSurfaces;
  colors.erase(std::remove(colors.begin(), colors.end(), surface), colors.end());
  // Colour surfaces remember the depth surface they were cleared with by address. They must forget
  // it now, before that address can belong to a new surface.
  if (!surface->isColor)
    ForgetContentClearedWith(surface);
  VELTA_DELETE(surface, kMemTexture);
  surface = nullptr;
  InvalidateState();
}

bool GfxDeviceGLES::SetRenderTargets(int count, RenderSurfaceGLES **colors,
                                     RenderSurfaceGLES *depth, int mipLevel) {
  RenderSurfaceGLES *color =
      count > 0 && colors != nullptr ? colors[0] : nullptr;
  if (color == g_Targets.activeColor && depth == g_Targets.activeDepth &&
      mipLevel == g_Targets.activeMipLevel)
    return false;
  // A clear still waiting belongs to the target being left. A render
  // texture's is made now (its depth may be read as a texture); the screen's
  // waits until the screen is drawn into again: its depth is never read, and
  // the next frame's whole clear usually replaces it (an interface camera's
  // clear of depth alone, last in a frame, before the shadow pictures of the
  // next).
  const bool leavingScreen = g_Targets.activeColor == nullptr || g_Targets.activeDepth == nullptr;
  if (leavingScreen) {
    m_ScreenDepthClear = m_PendingDepthClear;
    m_PendingDepthClear.pending = false;
  } else
    FlushPendingDepthClear();
  // Called for its side effect: if the host has named no framebuffer, the current binding is
  // recorded as the screen. After AttachRenderTexture the binding would be the device's own
  // object, and the way back to the screen would be lost.
  MainFramebuffer();
  GetFrameStats().AddRenderTargetChange();
  if (color != nullptr && depth != nullptr)
    AttachRenderTexture(color, depth);
  else
    BindScreen();

  RenderSurfaceGLES *previous = g_Targets.activeColor;
  // Drawing changed only level 0, so the lower levels are rebuilt once the surface is left. This
  // comes after the new target is bound, when the texture is no longer the one being drawn into
  // unless only the depth surface changed.
  if (previous != nullptr &&
      (previous->flags & RenderSurfaceGLES::kFlagMipMap) != 0 &&
      previous->textureID != 0) {
    BindTextureForUpload(previous->textureID);
    GLES().GenerateMipmapOES(GL_TEXTURE_2D);
  }
  // A depth surface drawn into beside another colour surface no longer holds
  // what the colour surfaces cleared with it knew of it.
  if (depth != nullptr && depth->boundColor != color) {
    ForgetContentClearedWith(depth);
    depth->boundColor = color;
  }
  g_Targets.activeColor = color;
  g_Targets.activeDepth = depth;
  g_Targets.activeMipLevel = mipLevel;
  if (color == nullptr || depth == nullptr) {
    // Takes up the clear put aside when the screen was left. For a change from screen to screen,
    // the clear saved at the top of this call comes straight back, so it isn't lost.
    m_PendingDepthClear = m_ScreenDepthClear;
    m_ScreenDepthClear.pending = false;
  }
  // Read only after the depth check above, which may just have made this very colour surface
  // forget its content.
  m_ContentTracking = color != nullptr && color->contentKnown;
  // A depth-only target writes no colour: the colour mask follows at the next
  // blend state.
  SetActiveTargetHasColor(color == nullptr || !IsDepthFormat(color->format));
  m_State->currentBlendState = nullptr;
  return true;
}

const RenderSurfaceGLES *
GfxDeviceGLES::FindRenderColorSurface(TextureID tid) const {
  // A surface without a texture also holds 0, so a search for 0 could return an unrelated surface.
  if (tid == 0)
    return nullptr;
  for (const RenderSurfaceGLES *surface : g_Targets.colorSurfaces)
    if (surface->textureID == tid)
      return surface;
  return nullptr;
}

void GfxDeviceGLES::ForgetRenderTextureContent(TextureID tid) {
  if (tid == 0)
    return;
  for (RenderSurfaceGLES *surface : g_Targets.colorSurfaces)
    if (surface->textureID == tid)
      surface->contentKnown = false;
}

// Goes through every listed surface, because several colour surfaces may have been cleared with
// the same depth surface. The pointer is only compared, never followed.
void GfxDeviceGLES::ForgetContentClearedWith(const RenderSurfaceGLES *depth) {
  for (RenderSurfaceGLES *surface : g_Targets.colorSurfaces)
    if (surface->contentDepth == depth)
      surface->contentKnown = false;
}

RenderSurfaceGLES *GfxDeviceGLES::GetActiveRenderColorSurface() const {
  return g_Targets.activeColor;
}
RenderSurfaceGLES *GfxDeviceGLES::GetActiveRenderDepthSurface() const {
  return g_Targets.activeDepth;
}

int GfxDeviceGLES::GetMainFramebufferFormat() const {
  GLint renderbuffer = 0;
  GLES().GetIntegerv(GL_RENDERBUFFER_BINDING_OES, &renderbuffer);
  if (renderbuffer != 0) {
    GLint internal = 0;
    GLES().GetRenderbufferParameterivOES(
        GL_RENDERBUFFER_OES, GL_RENDERBUFFER_INTERNAL_FORMAT_OES, &internal);
    switch (internal) {
    case GL_RGBA4_OES:
      return kRTFormatARGB4444GLES;
    case GL_RGB5_A1_OES:
      return kRTFormatARGB1555GLES;
    case GL_RGB565_OES:
      return kRTFormatRGB565GLES;
    default:
      return kRTFormatARGB32GLES;
    }
  }
  GLint r = 0, g = 0, b = 0, a = 0;
  GLES().GetIntegerv(GL_RED_BITS, &r);
  GLES().GetIntegerv(GL_GREEN_BITS, &g);
  GLES().GetIntegerv(GL_BLUE_BITS, &b);
  GLES().GetIntegerv(GL_ALPHA_BITS, &a);
  // Eight red bits are enough for ARGB32, whatever the alpha. The 16-bit formats need every
  // channel to match: 5, 6, 5, 0 gives RGB565, while 5, 5, 5, 0 matches none and ends as ARGB32.
  if (r == 8)
    return kRTFormatARGB32GLES;
  if (r == 4 && g == 4 && b == 4 && a == 4)
    return kRTFormatARGB4444GLES;
  if (r == 5 && g == 5 && b == 5 && a == 1)
    return kRTFormatARGB1555GLES;
  if (r == 5 && g == 6 && b == 5 && a == 0)
    return kRTFormatRGB565GLES;
  return kRTFormatARGB32GLES;
}

int GfxDeviceGLES::ResolveDefaultRenderTextureFormat(int) const {
  const int format = g_Targets.activeColor != nullptr
                         ? g_Targets.activeColor->format
                         : GetMainFramebufferFormat();
  // A format the GL cannot render to is replaced: with an RGB565 screen and no RGB565 render
  // textures the answer is ARGB32, which is returned without a check of its own.
  return FormatAllowed(format) ? format : kRTFormatARGB32GLES;
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceGLES *color,
                                          RenderSurfaceGLES *, int x, int y,
                                          int width, int height) {
  if (color == nullptr)
    return;
  color->contentKnown = false;
  BindTextureForUpload(color->textureID);
  GLES().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Copies from the framebuffer bound at this moment, so the source must still be the current
  // target. The rectangle at x, y lands at the texture's lower left corner, in level 0.
  GLES().CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

void ForgetRenderTargetsGLES() {
  if (g_Targets.framebufferObject != 0)
    GLES().DeleteFramebuffersOES(1, &g_Targets.framebufferObject);
  // The surfaces themselves are not freed, only dropped from the list: those still alive are no
  // longer found by texture, and their owners must still destroy them.
  g_Targets = RenderTargetsGLES();
}
