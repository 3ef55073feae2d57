#pragma once
// Every GL call of the device goes through one table of entry points. The real
// table takes the core functions straight from libGLESv1_CM and the extension
// functions from the host's proc-address lookup; tests install a recording
// fake; the nogfx backend and the data tool run on the null table, whose calls
// draw nothing and answer like the headless Mesa context. Only files of the
// device include this header: GL types stay out of the engine's headers.
#include <GLES/gl.h>
#include <GLES/glext.h>

struct GLESDispatch {
  // Core OpenGL ES 1.1.
  void (*ActiveTexture)(GLenum texture);
  void (*AlphaFunc)(GLenum func, GLclampf ref);
  void (*BindTexture)(GLenum target, GLuint texture);
  void (*BlendFunc)(GLenum sfactor, GLenum dfactor);
  void (*Clear)(GLbitfield mask);
  void (*ClearColor)(GLclampf red, GLclampf green, GLclampf blue,
                     GLclampf alpha);
  void (*ClearDepthf)(GLclampf depth);
  void (*ClearStencil)(GLint s);
  void (*ClipPlanef)(GLenum plane, const GLfloat *equation);
  void (*Color4f)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
  void (*ColorMask)(GLboolean red, GLboolean green, GLboolean blue,
                    GLboolean alpha);
  void (*CompressedTexImage2D)(GLenum target, GLint level,
                               GLenum internalformat, GLsizei width,
                               GLsizei height, GLint border, GLsizei imageSize,
                               const void *data);
  void (*CullFace)(GLenum mode);
  void (*DeleteTextures)(GLsizei n, const GLuint *textures);
  void (*DepthFunc)(GLenum func);
  void (*DepthMask)(GLboolean flag);
  void (*Disable)(GLenum cap);
  void (*Enable)(GLenum cap);
  void (*Finish)();
  void (*Fogf)(GLenum pname, GLfloat param);
  void (*Fogfv)(GLenum pname, const GLfloat *params);
  void (*Fogx)(GLenum pname, GLfixed param);
  void (*FrontFace)(GLenum mode);
  void (*GenTextures)(GLsizei n, GLuint *textures);
  GLenum (*GetError)();
  void (*GetIntegerv)(GLenum pname, GLint *params);
  const GLubyte *(*GetString)(GLenum name);
  void (*Hint)(GLenum target, GLenum mode);
  void (*Lightf)(GLenum light, GLenum pname, GLfloat param);
  void (*Lightfv)(GLenum light, GLenum pname, const GLfloat *params);
  void (*LightModelf)(GLenum pname, GLfloat param);
  void (*LightModelfv)(GLenum pname, const GLfloat *params);
  void (*Materialf)(GLenum face, GLenum pname, GLfloat param);
  void (*Materialfv)(GLenum face, GLenum pname, const GLfloat *params);
  void (*PixelStorei)(GLenum pname, GLint param);
  void (*PolygonOffset)(GLfloat factor, GLfloat units);
  void (*ReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, void *pixels);
  void (*Scissor)(GLint x, GLint y, GLsizei width, GLsizei height);
  void (*TexImage2D)(GLenum target, GLint level, GLint internalformat,
                     GLsizei width, GLsizei height, GLint border, GLenum format,
                     GLenum type, const void *pixels);
  void (*TexParameteri)(GLenum target, GLenum pname, GLint param);
  void (*Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
  // Texture environments, matrices, client arrays and drawing.
  void (*BindBuffer)(GLenum target, GLuint buffer);
  void (*BufferData)(GLenum target, GLsizeiptr size, const void *data,
                     GLenum usage);
  void (*ClientActiveTexture)(GLenum texture);
  void (*ColorPointer)(GLint size, GLenum type, GLsizei stride,
                       const void *pointer);
  void (*DeleteBuffers)(GLsizei n, const GLuint *buffers);
  void (*DisableClientState)(GLenum array);
  void (*DrawArrays)(GLenum mode, GLint first, GLsizei count);
  void (*DrawElements)(GLenum mode, GLsizei count, GLenum type,
                       const void *indices);
  void (*EnableClientState)(GLenum array);
  void (*GenBuffers)(GLsizei n, GLuint *buffers);
  void (*LoadIdentity)();
  void (*LoadMatrixf)(const GLfloat *m);
  void (*MatrixMode)(GLenum mode);
  void (*NormalPointer)(GLenum type, GLsizei stride, const void *pointer);
  void (*TexCoordPointer)(GLint size, GLenum type, GLsizei stride,
                          const void *pointer);
  void (*TexEnvf)(GLenum target, GLenum pname, GLfloat param);
  void (*TexEnvfv)(GLenum target, GLenum pname, const GLfloat *params);
  void (*TexEnvi)(GLenum target, GLenum pname, GLint param);
  void (*TexParameterf)(GLenum target, GLenum pname, GLfloat param);
  void (*VertexPointer)(GLint size, GLenum type, GLsizei stride,
                        const void *pointer);

  // OES framebuffer objects.
  void (*BindFramebufferOES)(GLenum target, GLuint framebuffer);
  void (*BindRenderbufferOES)(GLenum target, GLuint renderbuffer);
  GLenum (*CheckFramebufferStatusOES)(GLenum target);
  void (*DeleteFramebuffersOES)(GLsizei n, const GLuint *framebuffers);
  void (*DeleteRenderbuffersOES)(GLsizei n, const GLuint *renderbuffers);
  void (*FramebufferRenderbufferOES)(GLenum target, GLenum attachment,
                                     GLenum renderbuffertarget,
                                     GLuint renderbuffer);
  void (*FramebufferTexture2DOES)(GLenum target, GLenum attachment,
                                  GLenum textarget, GLuint texture,
                                  GLint level);
  void (*GenFramebuffersOES)(GLsizei n, GLuint *framebuffers);
  void (*GenRenderbuffersOES)(GLsizei n, GLuint *renderbuffers);
  void (*RenderbufferStorageOES)(GLenum target, GLenum internalformat,
                                 GLsizei width, GLsizei height);

  // OES vertex array objects.
  void (*BindVertexArrayOES)(GLuint array);
  void (*DeleteVertexArraysOES)(GLsizei n, const GLuint *arrays);
  void (*GenVertexArraysOES)(GLsizei n, GLuint *arrays);

  // Texture updates, copies and render-surface queries.
  void (*TexSubImage2D)(GLenum target, GLint level, GLint xoffset,
                        GLint yoffset, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void *pixels);
  void (*CopyTexSubImage2D)(GLenum target, GLint level, GLint xoffset,
                            GLint yoffset, GLint x, GLint y, GLsizei width,
                            GLsizei height);
  void (*GenerateMipmapOES)(GLenum target);
  void (*GetRenderbufferParameterivOES)(GLenum target, GLenum pname,
                                        GLint *params);
  void (*GetFramebufferAttachmentParameterivOES)(GLenum target,
                                                 GLenum attachment,
                                                 GLenum pname, GLint *params);
};

// The table the device calls through. Until one is chosen it is the real one.
extern const GLESDispatch *g_GLES;
inline const GLESDispatch &GLES() { return *g_GLES; }

// The host's extension lookup (eglGetProcAddress behind the host kit).
typedef void *(*GLESProcLookup)(const char *name);
// Fills the real table: core entry points from the library, extensions through
// the lookup (an entry the lookup cannot find calls a function that does
// nothing and answers 0), and makes it the current table.
void UseRealGLESDispatch(GLESProcLookup lookup);
// The null table (nogfx, the data tool). Its reads of pixels give zeros.
void UseNullGLESDispatch();
// Any table the caller keeps alive (tests); null goes back to the real one.
void SetGLESDispatch(const GLESDispatch *table);
const GLESDispatch &GetRealGLESDispatch();
const GLESDispatch &GetNullGLESDispatch();

// What the null table answers: the strings of the headless Mesa context the
// device runs on, with the two extensions that context advertises but refuses
// left out.
extern const char *const kNullGLESRenderer;
extern const char *const kNullGLESVendor;
extern const char *const kNullGLESVersion;
extern const char *const kNullGLESExtensions;
