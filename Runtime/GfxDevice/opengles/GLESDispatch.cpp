// The real table is filled once per device start (the lookup may change between
// contexts in tests); core entries are the library's own symbols, so they are
// valid before any context exists. Extension entries the lookup does not know
// become stubs: whether an extension may be used is decided from the extension
// string or a trial call, never from the pointer.
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"

#include <cstring>
#include <type_traits>


namespace {
// Builds two tables of GL entry points and keeps the pointer that decides which table the device
// calls. The real table joins library symbols for core calls with looked-up addresses for
// extensions; the null table begins as a real table built without a lookup and then swaps its core
// entries for stubs or small functions with fixed answers. Choosing a table moves g_GLES, and
// UseRealGLESDispatch also refills the real one in place first. The null functions share the next
// object name and the pack alignment, which are not reset when the null table is chosen again.
template <class R, class... A> R Nothing(A...) {
  if constexpr (!std::is_void_v<R>)
    return R();
}

// The template arguments are deduced from the slot's own pointer type, so each stub has exactly
// the signature of the entry it fills. For GetError that means a function returning GLenum 0,
// which is GL_NO_ERROR.
template <class R, class... A> void Stub(R (*&slot)(A...)) {
  slot = &Nothing<R, A...>;
}

template <class F>
void Resolve(F &slot, GLESProcLookup lookup, const char *name) {
  void *address = lookup != nullptr ? lookup(name) : nullptr;
  // The slot is written on both paths, so a refill with a lookup that no longer knows a name
  // replaces the old address with a stub instead of keeping a pointer from an earlier context.
  if (address != nullptr)
    slot = reinterpret_cast<F>(address);
  else
    Stub(slot);
}

// GLESDispatch has no member initialisers, so the local table starts with indeterminate pointers.
// A member added to the struct has to be assigned here or in ResolveExtensions before it can be
// called.
GLESDispatch MakeCoreTable() {
  GLESDispatch t;
  t.ActiveTexture = &glActiveTexture;
  t.AlphaFunc = &glAlphaFunc;
  t.BindTexture = &glBindTexture;
  t.BlendFunc = &glBlendFunc;
  t.Clear = &glClear;
  t.ClearColor = &glClearColor;
  t.ClearDepthf = &glClearDepthf;
  t.ClearStencil = &glClearStencil;
  t.ClipPlanef = &glClipPlanef;
  t.Color4f = &glColor4f;
  t.ColorMask = &glColorMask;
  t.CompressedTexImage2D = &glCompressedTexImage2D;
  t.CullFace = &glCullFace;
  t.DeleteTextures = &glDeleteTextures;
  t.DepthFunc = &glDepthFunc;
  t.DepthMask = &glDepthMask;
  t.Disable = &glDisable;
  t.Enable = &glEnable;
  t.Finish = &glFinish;
  t.Fogf = &glFogf;
  t.Fogfv = &glFogfv;
  t.Fogx = &glFogx;
  t.FrontFace = &glFrontFace;
  t.GenTextures = &glGenTextures;
  t.GetError = &glGetError;
  t.GetIntegerv = &glGetIntegerv;
  t.GetString = &glGetString;
  t.Hint = &glHint;
  t.Lightf = &glLightf;
  t.Lightfv = &glLightfv;
  t.LightModelf = &glLightModelf;
  t.LightModelfv = &glLightModelfv;
  t.Materialf = &glMaterialf;
  t.Materialfv = &glMaterialfv;
  t.PixelStorei = &glPixelStorei;
  t.PolygonOffset = &glPolygonOffset;
  t.ReadPixels = &glReadPixels;
  t.Scissor = &glScissor;
  t.TexImage2D = &glTexImage2D;
  t.TexParameteri = &glTexParameteri;
  t.Viewport = &glViewport;
  t.BindBuffer = &glBindBuffer;
  t.BufferData = &glBufferData;
  t.ClientActiveTexture = &glClientActiveTexture;
  t.ColorPointer = &glColorPointer;
  t.DeleteBuffers = &glDeleteBuffers;
  t.DisableClientState = &glDisableClientState;
  t.DrawArrays = &glDrawArrays;
  t.DrawElements = &glDrawElements;
  t.EnableClientState = &glEnableClientState;
  t.GenBuffers = &glGenBuffers;
  t.LoadIdentity = &glLoadIdentity;
  t.LoadMatrixf = &glLoadMatrixf;
  t.MatrixMode = &glMatrixMode;
  t.NormalPointer = &glNormalPointer;
  t.TexCoordPointer = &glTexCoordPointer;
  t.TexEnvf = &glTexEnvf;
  t.TexEnvfv = &glTexEnvfv;
  t.TexEnvi = &glTexEnvi;
  t.TexParameterf = &glTexParameterf;
  t.VertexPointer = &glVertexPointer;
  t.TexSubImage2D = &glTexSubImage2D;
  t.CopyTexSubImage2D = &glCopyTexSubImage2D;
  return t;
}

// Each name must spell the entry point exactly, OES suffix included. Resolve casts the address it
// gets to the slot's type, so the compiler notices neither a misspelt name nor one paired with the
// wrong member.
void ResolveExtensions(GLESDispatch &t, GLESProcLookup lookup) {
  Resolve(t.BindFramebufferOES, lookup, "glBindFramebufferOES");
  Resolve(t.BindRenderbufferOES, lookup, "glBindRenderbufferOES");
  Resolve(t.CheckFramebufferStatusOES, lookup, "glCheckFramebufferStatusOES");
  Resolve(t.DeleteFramebuffersOES, lookup, "glDeleteFramebuffersOES");
  Resolve(t.DeleteRenderbuffersOES, lookup, "glDeleteRenderbuffersOES");
  Resolve(t.FramebufferRenderbufferOES, lookup, "glFramebufferRenderbufferOES");
  Resolve(t.FramebufferTexture2DOES, lookup, "glFramebufferTexture2DOES");
  Resolve(t.GenFramebuffersOES, lookup, "glGenFramebuffersOES");
  Resolve(t.GenRenderbuffersOES, lookup, "glGenRenderbuffersOES");
  Resolve(t.RenderbufferStorageOES, lookup, "glRenderbufferStorageOES");
  Resolve(t.BindVertexArrayOES, lookup, "glBindVertexArrayOES");
  Resolve(t.DeleteVertexArraysOES, lookup, "glDeleteVertexArraysOES");
  Resolve(t.GenVertexArraysOES, lookup, "glGenVertexArraysOES");
  Resolve(t.GenerateMipmapOES, lookup, "glGenerateMipmapOES");
  Resolve(t.GetRenderbufferParameterivOES, lookup,
          "glGetRenderbufferParameterivOES");
  Resolve(t.GetFramebufferAttachmentParameterivOES, lookup,
          "glGetFramebufferAttachmentParameterivOES");
}

GLESDispatch MakeRealTable() {
  GLESDispatch t = MakeCoreTable();
  ResolveExtensions(t, nullptr);
  return t;
}

// ---- The null table ----

struct NullState {
  // Starts at 1 because GL reserves name 0 for the default object or for no object.
  GLuint nextName = 1;
  GLint packAlignment = 4;
};
NullState g_Null;

// Serves textures, buffers, framebuffers, renderbuffers and vertex arrays from one counter: on a
// fresh state GenTextures(2) gives 1 and 2, and a following GenBuffers(1) gives 3. A null array or
// a count of zero or less writes nothing and uses up no name.
void NullGenNames(GLsizei n, GLuint *names) {
  for (GLsizei i = 0; i < n && names != nullptr; ++i)
    names[i] = g_Null.nextName++;
}

const GLubyte *NullGetString(GLenum name) {
  const char *text = nullptr;
  switch (name) {
  case GL_RENDERER:
    text = kNullGLESRenderer;
    break;
  case GL_VENDOR:
    text = kNullGLESVendor;
    break;
  case GL_VERSION:
    text = kNullGLESVersion;
    break;
  case GL_EXTENSIONS:
    text = kNullGLESExtensions;
    break;
  default:
    break;
  }
  return reinterpret_cast<const GLubyte *>(text);
}

// Writes a single integer for every query with a non-null target. The limits are fixed numbers,
// and a query not listed reads as 0, which for a binding means that nothing is bound.
void NullGetIntegerv(GLenum pname, GLint *params) {
  if (params == nullptr)
    return;
  switch (pname) {
  case GL_MAX_TEXTURE_UNITS:
    *params = 8;
    break;
  case GL_MAX_LIGHTS:
    *params = 8;
    break;
  case GL_MAX_CLIP_PLANES:
    *params = 8;
    break;
  case GL_MAX_TEXTURE_SIZE:
    *params = 16384;
    break;
  case GL_MAX_RENDERBUFFER_SIZE_OES:
    *params = 16384;
    break;
  case GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT:
    *params = 16;
    break;
  default:
    *params = 0;
    break;
  }
}

// Only the pack alignment is kept, because NullReadPixels depends on it. Values other than 1, 2, 4
// and 8 leave the old one in place, so the alignment NullReadPixels divides by cannot become 0.
void NullPixelStorei(GLenum pname, GLint param) {
  if (pname == GL_PACK_ALIGNMENT &&
      (param == 1 || param == 2 || param == 4 || param == 8))
    g_Null.packAlignment = param;
}

// A read gives the pixels of a screen nothing was drawn into: every byte zero,
// rows laid out with the pack alignment, so a caller's buffer is never left as
// it was allocated (a screenshot of the null screen is the same every run). A
// format the context would refuse writes nothing.
void NullReadPixels(GLint, GLint, GLsizei width, GLsizei height, GLenum format,
                    GLenum type, void *pixels) {
  size_t bytesPerPixel = 0;
  if (type == GL_UNSIGNED_BYTE) {
    if (format == GL_RGBA || format == GL_BGRA_EXT)
      bytesPerPixel = 4;
    else if (format == GL_RGB)
      bytesPerPixel = 3;
    else if (format == GL_LUMINANCE_ALPHA)
      bytesPerPixel = 2;
    else if (format == GL_ALPHA || format == GL_LUMINANCE)
      bytesPerPixel = 1;
  } else if (type == GL_UNSIGNED_SHORT_5_6_5 ||
             type == GL_UNSIGNED_SHORT_4_4_4_4 ||
             type == GL_UNSIGNED_SHORT_5_5_5_1)
    bytesPerPixel = 2;
  if (pixels == nullptr || width <= 0 || height <= 0 || bytesPerPixel == 0)
    return;
  const size_t alignment = (size_t)g_Null.packAlignment;
  const size_t row = (size_t)width * bytesPerPixel;
  // Rounds the row up to a multiple of the alignment. For width 3 in GL_RGB the row is 9 bytes,
  // and with alignment 4 the stride is (9 + 3) / 4 * 4 = 12.
  const size_t stride = (row + alignment - 1) / alignment * alignment;
  // The last row is cleared without its padding, as the caller's buffer may end at the last pixel:
  // with a row of 9 and a stride of 12, two rows clear 12 + 9 = 21 bytes, not 24.
  std::memset(pixels, 0, stride * ((size_t)height - 1) + row);
}

// A plain stub would answer 0, which is not the complete status, and a caller that checks its
// framebuffer would take it for unusable.
GLenum NullCheckFramebufferStatus(GLenum) {
  return GL_FRAMEBUFFER_COMPLETE_OES;
}

template <class R, class... A> void NullStub(R (*&slot)(A...)) { Stub(slot); }

// Extension entries are stubs already, since MakeRealTable passes no lookup, so only core entries
// are stubbed here. A core entry added to MakeCoreTable must also be handled in this function, or
// the null table would pass that call on to the GL library.
GLESDispatch MakeNullTable() {
  GLESDispatch t = MakeRealTable();
  // Every entry first does nothing; the answering ones are then replaced.
  NullStub(t.ActiveTexture);
  NullStub(t.AlphaFunc);
  NullStub(t.BindTexture);
  NullStub(t.BlendFunc);
  NullStub(t.Clear);
  NullStub(t.ClearColor);
  NullStub(t.ClearDepthf);
  NullStub(t.ClearStencil);
  NullStub(t.Color4f);
  NullStub(t.ColorMask);
  NullStub(t.CompressedTexImage2D);
  NullStub(t.CullFace);
  NullStub(t.DeleteTextures);
  NullStub(t.ClipPlanef);
  NullStub(t.DepthFunc);
  NullStub(t.DepthMask);
  NullStub(t.Disable);
  NullStub(t.Enable);
  NullStub(t.Finish);
  NullStub(t.Fogf);
  NullStub(t.Fogfv);
  NullStub(t.Fogx);
  NullStub(t.FrontFace);
  NullStub(t.GetError);
  NullStub(t.Hint);
  NullStub(t.Lightf);
  NullStub(t.Lightfv);
  NullStub(t.LightModelf);
  NullStub(t.LightModelfv);
  NullStub(t.Materialf);
  NullStub(t.Materialfv);
  NullStub(t.PixelStorei);
  NullStub(t.PolygonOffset);
  NullStub(t.ReadPixels);
  NullStub(t.Scissor);
  NullStub(t.TexImage2D);
  NullStub(t.TexParameteri);
  NullStub(t.Viewport);
  NullStub(t.BindBuffer);
  NullStub(t.BufferData);
  NullStub(t.ClientActiveTexture);
  NullStub(t.ColorPointer);
  NullStub(t.DeleteBuffers);
  NullStub(t.DisableClientState);
  NullStub(t.DrawArrays);
  NullStub(t.DrawElements);
  NullStub(t.EnableClientState);
  NullStub(t.LoadIdentity);
  NullStub(t.LoadMatrixf);
  NullStub(t.MatrixMode);
  NullStub(t.NormalPointer);
  NullStub(t.TexCoordPointer);
  NullStub(t.TexEnvf);
  NullStub(t.TexEnvfv);
  NullStub(t.TexEnvi);
  NullStub(t.TexParameterf);
  NullStub(t.VertexPointer);
  t.GenBuffers = &NullGenNames;
  NullStub(t.TexSubImage2D);
  NullStub(t.CopyTexSubImage2D);
  t.GenTextures = &NullGenNames;
  t.GetIntegerv = &NullGetIntegerv;
  t.GetString = &NullGetString;
  t.PixelStorei = &NullPixelStorei;
  t.ReadPixels = &NullReadPixels;
  t.GenFramebuffersOES = &NullGenNames;
  t.GenRenderbuffersOES = &NullGenNames;
  t.GenVertexArraysOES = &NullGenNames;
  t.CheckFramebufferStatusOES = &NullCheckFramebufferStatus;
  return t;
}

GLESDispatch g_RealTable = MakeRealTable();
const GLESDispatch g_NullTable = MakeNullTable();
} // namespace

// SetGLESDispatch turns a null argument into the real table, so this pointer is not null and
// GLES() can dereference it without a check.
const GLESDispatch *g_GLES = &g_RealTable;

const char *const kNullGLESRenderer = "llvmpipe (LLVM 15.0.6, 128 bits)";
const char *const kNullGLESVendor = "Mesa/X.org";
const char *const kNullGLESVersion = "OpenGL ES-CM 1.1 Mesa 22.3.6";
// The pieces are joined by the compiler, so each has to end in a space; without it the last name
// of one line and the first of the next would fuse into one unknown extension.
const char *const kNullGLESExtensions =
    "GL_EXT_blend_minmax GL_EXT_multi_draw_arrays "
    "GL_EXT_texture_filter_anisotropic GL_EXT_texture_lod_bias "
    "GL_OES_byte_coordinates GL_OES_fixed_point GL_OES_stencil_wrap "
    "GL_OES_compressed_paletted_texture "
    "GL_OES_query_matrix GL_OES_read_format GL_OES_single_precision "
    "GL_OES_draw_texture GL_OES_point_size_array "
    "GL_OES_point_sprite GL_EXT_texture_format_BGRA8888 "
    "GL_OES_compressed_ETC1_RGB8_texture GL_OES_depth24 "
    "GL_OES_element_index_uint GL_OES_fbo_render_mipmap "
    "GL_OES_framebuffer_object GL_OES_mapbuffer GL_OES_rgb8_rgba8 "
    "GL_OES_stencil8 GL_OES_texture_env_crossbar "
    "GL_OES_texture_mirrored_repeat GL_OES_texture_npot GL_OES_EGL_image "
    "GL_OES_packed_depth_stencil GL_OES_texture_cube_map "
    "GL_APPLE_texture_max_level GL_EXT_discard_framebuffer "
    "GL_EXT_read_format_bgra GL_OES_blend_equation_separate "
    "GL_OES_blend_func_separate GL_OES_blend_subtract "
    "GL_OES_EGL_image_external GL_OES_EGL_sync "
    "GL_ANGLE_texture_compression_dxt3 GL_ANGLE_texture_compression_dxt5 "
    "GL_EXT_map_buffer_range GL_KHR_debug GL_OES_required_internalformat "
    "GL_OES_surfaceless_context GL_EXT_debug_label "
    "GL_EXT_compressed_ETC1_RGB8_sub_texture GL_EXT_polygon_offset_clamp "
    "GL_KHR_no_error ";

// Refills the table in place, so code holding its address sees the new entries, whereas copies
// made earlier, such as the one the counting table forwards to, keep the old ones. It also takes a
// counting or undrawn table out of use, because g_GLES is set again.
void UseRealGLESDispatch(GLESProcLookup lookup) {
  g_RealTable = MakeCoreTable();
  ResolveExtensions(g_RealTable, lookup);
  g_GLES = &g_RealTable;
}

void UseNullGLESDispatch() { g_GLES = &g_NullTable; }

void SetGLESDispatch(const GLESDispatch *table) {
  g_GLES = table != nullptr ? table : &g_RealTable;
}

const GLESDispatch &GetRealGLESDispatch() { return g_RealTable; }
const GLESDispatch &GetNullGLESDispatch() { return g_NullTable; }
