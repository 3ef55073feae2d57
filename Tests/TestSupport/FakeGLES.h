/*
 * Replaces the GL entry points with lambdas that capture nothing and find the live fake through
 * Current(). Each of them logs itself through Record, which also queues the error a test has set
 * for that name; the GetError entry then hands the queue out one error at a time. Queries take
 * their answers from the public maps and fields at the moment of the call, so a test can change an
 * answer between two calls. Uploads additionally keep a copy of their pixels, and draws a copy of
 * their indices, because the caller may reuse that memory afterwards.
 */
#pragma once
// A recording stand-in for GL: installed as the device's dispatch table while
// it lives, it logs every call with its arguments (arrays of four floats by
// value) and answers strings, integers, errors and generated names as the test
// sets them. One at a time.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/opengles/GLESDispatch.h"

struct GLCall {
  std::string name;
  std::vector<double> args;
  // Doubles hold 32-bit integers and floats exactly, so no tolerance is needed. A float argument
  // keeps its float value, though: a logged 0.1f equals an expected 0.1f but not the double 0.1.
  bool operator==(const GLCall &o) const {
    return name == o.name && args == o.args;
  }
};

// Lets a failed comparison print the call readably, as in glViewport(0, 0, 320, 480). The stream's
// default precision shows six significant digits, so two calls can print alike and still be
// unequal.
inline std::ostream &operator<<(std::ostream &out, const GLCall &call) {
  out << call.name << "(";
  for (size_t i = 0; i < call.args.size(); ++i)
    out << (i ? ", " : "") << call.args[i];
  return out << ")";
}

class FakeGLES {
public:
  std::vector<GLCall> calls;
  // Absent names answer null.
  std::map<GLenum, std::string> strings;
  // Absent names leave the argument untouched.
  std::map<GLenum, GLint> integers;
  // The GL error a call raises (by its name, e.g. "glCompressedTexImage2D").
  std::map<std::string, GLenum> errorAfter;
  // Given out for every vertex array asked for; unlike texture names it does not count up.
  GLuint vertexArrayName = 1;
  // What glGenBuffers answers (0: GL gives none).
  GLuint bufferName = 1;
  // The indices of the last glDrawElements, copied at the call.
  std::vector<GLushort> lastIndices;
  // Complete unless a test sets another status to send the caller down its failure path.
  GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE_OES;
  // The pixels of each glTexImage2D and glTexSubImage2D call, in order (empty
  // without data).
  std::vector<std::vector<uint8_t>> texImagePixels;
  // Called at each of those calls, while the caller still holds what it sends.
  std::function<void()> onTexImage;
  // Answers of the render-surface queries (absent: untouched).
  std::map<GLenum, GLint> renderbufferParameters;
  // Looked up by the queried parameter alone: the target and the attachment are logged but do not
  // select the answer.
  std::map<GLenum, GLint> attachmentParameters;

  FakeGLES() {
    // The instance and its entries must be in place before the table is installed, since an entry
    // dereferences Current() without a check.
    Current() = this;
    Fill(m_Table);
    SetGLESDispatch(&m_Table);
  }
  ~FakeGLES() {
    // The reverse of the constructor: the table is withdrawn while Current() still names this
    // object.
    SetGLESDispatch(nullptr);
    Current() = nullptr;
  }
  // Current() and the installed table both point into this one object, which a copy could not take
  // over.
  FakeGLES(const FakeGLES &) = delete;
  FakeGLES &operator=(const FakeGLES &) = delete;

  // Empties the log only. Errors still queued, kept pixels, the last indices and the name counter
  // carry on, so later assertions on those must allow for earlier calls.
  void Clear() { calls.clear(); }
  // The calls of one name, in order.
  std::vector<GLCall> Named(const std::string &name) const {
    std::vector<GLCall> found;
    for (const GLCall &call : calls)
      if (call.name == name)
        found.push_back(call);
    return found;
  }
  // The calls other than queries (glGet*), which the cache never makes while
  // setting state.
  std::vector<GLCall> StateCalls() const {
    std::vector<GLCall> found;
    // The five-character prefix drops glGetError as well as glGetIntegerv, but keeps
    // glGenTextures, which starts with "glGen".
    for (const GLCall &call : calls)
      if (call.name.compare(0, 5, "glGet") != 0)
        found.push_back(call);
    return found;
  }
  const GLESDispatch &Table() const { return m_Table; }

private:
  // The installed pointer refers to this member, so the table must not outlive the object.
  GLESDispatch m_Table;
  // Errors raised but not yet fetched, oldest first.
  std::deque<GLenum> m_Errors;
  // Starts at 1 because GL reserves 0 for no object. Textures, framebuffers and renderbuffers
  // share the counter, so a name used for the wrong kind of object stands out in the log.
  GLuint m_NextName = 1;

  // A static inside an inline function is one variable for the whole program, so the header needs
  // no source file. The reference to the pointer lets the constructor and destructor assign it.
  static FakeGLES *&Current() {
    static FakeGLES *current = nullptr;
    return current;
  }
  // The name is the key for Named and errorAfter, so it has to be spelled exactly as the test
  // spells it, with the gl prefix and any OES suffix.
  static void Record(const char *name, std::vector<double> args) {
    FakeGLES &f = *Current();
    f.calls.push_back(GLCall{name, std::move(args)});
    // The entry stays in the map, so the error is raised again at each later call of that name
    // until the test erases it.
    auto error = f.errorAfter.find(name);
    if (error != f.errorAfter.end())
      f.m_Errors.push_back(error->second);
  }
  // Reads four floats whatever the parameter is, so the caller's array must hold at least four,
  // even for a parameter that GL defines with fewer.
  static std::vector<double> Four(GLenum a, const GLfloat *v) {
    return {(double)a, v[0], v[1], v[2], v[3]};
  }
  static std::vector<double> Four(GLenum a, GLenum b, const GLfloat *v) {
    return {(double)a, (double)b, v[0], v[1], v[2], v[3]};
  }
  // Size, type, stride and the address (an offset while a buffer is bound).
  static std::vector<double> Pointer(GLint n, GLenum type, GLsizei stride,
                                     const void *p) {
    // Through an integer, as a pointer does not convert to double. With a buffer bound, an offset
    // of 12 is logged simply as 12.
    return {(double)n, (double)type, (double)stride,
            (double)reinterpret_cast<uintptr_t>(p)};
  }
  // Generated names count up across calls: on a new fake, two textures get 1 and 2, and a
  // framebuffer asked for next gets 3. The log holds only the count, not the names given out.
  static void Names(const char *name, GLsizei n, GLuint *out,
                    bool vertexArrays = false) {
    Record(name, {(double)n});
    for (GLsizei i = 0; i < n; ++i)
      out[i] =
          vertexArrays ? Current()->vertexArrayName : Current()->m_NextName++;
  }

  static void Fill(GLESDispatch &t) {
    t.ActiveTexture = [](GLenum a) { Record("glActiveTexture", {(double)a}); };
    // Integer arguments are cast because a braced list refuses the narrowing conversion to double;
    // floats widen and need no cast.
    t.AlphaFunc = [](GLenum f, GLclampf r) {
      Record("glAlphaFunc", {(double)f, r});
    };
    t.BindTexture = [](GLenum a, GLuint b) {
      Record("glBindTexture", {(double)a, (double)b});
    };
    t.BlendFunc = [](GLenum a, GLenum b) {
      Record("glBlendFunc", {(double)a, (double)b});
    };
    t.Clear = [](GLbitfield m) { Record("glClear", {(double)m}); };
    t.ClearColor = [](GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
      Record("glClearColor", {r, g, b, a});
    };
    t.ClearDepthf = [](GLclampf d) { Record("glClearDepthf", {d}); };
    t.ClearStencil = [](GLint s) { Record("glClearStencil", {(double)s}); };
    t.ClipPlanef = [](GLenum p, const GLfloat *v) {
      Record("glClipPlanef", Four(p, v));
    };
    t.Color4f = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
      Record("glColor4f", {r, g, b, a});
    };
    t.ColorMask = [](GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
      Record("glColorMask", {(double)r, (double)g, (double)b, (double)a});
    };
    // Only the byte size is logged. The data is neither read nor added to texImagePixels, so a
    // test may pass any pointer.
    t.CompressedTexImage2D = [](GLenum target, GLint level, GLenum format,
                                GLsizei w, GLsizei h, GLint border,
                                GLsizei size, const void *) {
      Record("glCompressedTexImage2D",
             {(double)target, (double)level, (double)format, (double)w,
              (double)h, (double)border, (double)size});
    };
    t.CullFace = [](GLenum m) { Record("glCullFace", {(double)m}); };
    t.DeleteTextures = [](GLsizei n, const GLuint *names) {
      // The count and the first name are logged, and names[0] is read whatever the count is, so
      // the array needs at least one element.
      Record("glDeleteTextures", {(double)n, (double)names[0]});
    };
    t.DepthFunc = [](GLenum f) { Record("glDepthFunc", {(double)f}); };
    t.DepthMask = [](GLboolean f) { Record("glDepthMask", {(double)f}); };
    t.Disable = [](GLenum c) { Record("glDisable", {(double)c}); };
    t.Enable = [](GLenum c) { Record("glEnable", {(double)c}); };
    t.Finish = []() { Record("glFinish", {}); };
    t.Fogf = [](GLenum p, GLfloat v) { Record("glFogf", {(double)p, v}); };
    t.Fogfv = [](GLenum p, const GLfloat *v) { Record("glFogfv", Four(p, v)); };
    t.Fogx = [](GLenum p, GLfixed v) {
      Record("glFogx", {(double)p, (double)v});
    };
    t.FrontFace = [](GLenum m) { Record("glFrontFace", {(double)m}); };
    t.GenTextures = [](GLsizei n, GLuint *out) {
      Names("glGenTextures", n, out);
    };
    // With an error set for glCompressedTexImage2D and two such calls made, this answers that
    // error twice and then GL_NO_ERROR, which lets a caller's loop that drains errors come to its
    // end.
    t.GetError = []() -> GLenum {
      FakeGLES &f = *Current();
      Record("glGetError", {});
      if (f.m_Errors.empty())
        return GL_NO_ERROR;
      const GLenum error = f.m_Errors.front();
      f.m_Errors.pop_front();
      return error;
    };
    t.GetIntegerv = [](GLenum p, GLint *v) {
      Record("glGetIntegerv", {(double)p});
      // A single integer is written, so a query that GL answers with several values gets just its
      // first one.
      auto found = Current()->integers.find(p);
      if (found != Current()->integers.end())
        *v = found->second;
    };
    t.GetString = [](GLenum n) -> const GLubyte * {
      Record("glGetString", {(double)n});
      auto found = Current()->strings.find(n);
      // The pointer leads into the map's own string, so it is good only until the test changes or
      // removes that entry.
      return found != Current()->strings.end()
                 ? reinterpret_cast<const GLubyte *>(found->second.c_str())
                 : nullptr;
    };
    t.Hint = [](GLenum a, GLenum b) {
      Record("glHint", {(double)a, (double)b});
    };
    t.Lightf = [](GLenum l, GLenum p, GLfloat v) {
      Record("glLightf", {(double)l, (double)p, v});
    };
    t.Lightfv = [](GLenum l, GLenum p, const GLfloat *v) {
      Record("glLightfv", Four(l, p, v));
    };
    t.LightModelf = [](GLenum p, GLfloat v) {
      Record("glLightModelf", {(double)p, v});
    };
    t.LightModelfv = [](GLenum p, const GLfloat *v) {
      Record("glLightModelfv", Four(p, v));
    };
    t.Materialf = [](GLenum f, GLenum p, GLfloat v) {
      Record("glMaterialf", {(double)f, (double)p, v});
    };
    t.Materialfv = [](GLenum f, GLenum p, const GLfloat *v) {
      Record("glMaterialfv", Four(f, p, v));
    };
    t.PixelStorei = [](GLenum p, GLint v) {
      Record("glPixelStorei", {(double)p, (double)v});
    };
    t.PolygonOffset = [](GLfloat f, GLfloat u) {
      Record("glPolygonOffset", {f, u});
    };
    t.ReadPixels = [](GLint x, GLint y, GLsizei w, GLsizei h, GLenum, GLenum,
                      void *) {
      Record("glReadPixels", {(double)x, (double)y, (double)w, (double)h});
    };
    t.Scissor = [](GLint x, GLint y, GLsizei w, GLsizei h) {
      Record("glScissor", {(double)x, (double)y, (double)w, (double)h});
    };
    t.TexImage2D = [](GLenum target, GLint level, GLint internal, GLsizei w,
                      GLsizei h, GLint border, GLenum format, GLenum type,
                      const void *) {
      Record("glTexImage2D",
             {(double)target, (double)level, (double)internal, (double)w,
              (double)h, (double)border, (double)format, (double)type});
    };
    t.TexParameteri = [](GLenum target, GLenum p, GLint v) {
      Record("glTexParameteri", {(double)target, (double)p, (double)v});
    };
    t.Viewport = [](GLint x, GLint y, GLsizei w, GLsizei h) {
      Record("glViewport", {(double)x, (double)y, (double)w, (double)h});
    };
    t.BindBuffer = [](GLenum a, GLuint b) {
      Record("glBindBuffer", {(double)a, (double)b});
    };
    t.BufferData = [](GLenum a, GLsizeiptr size, const void *, GLenum usage) {
      // The contents are not kept, and a null pointer leaves the same log entry as real data; only
      // target, size and usage can be checked.
      Record("glBufferData", {(double)a, (double)size, (double)usage});
    };
    t.ClientActiveTexture = [](GLenum a) {
      Record("glClientActiveTexture", {(double)a});
    };
    t.ColorPointer = [](GLint n, GLenum type, GLsizei stride, const void *p) {
      Record("glColorPointer", Pointer(n, type, stride, p));
    };
    t.DeleteBuffers = [](GLsizei n, const GLuint *names) {
      Record("glDeleteBuffers", {(double)n, (double)names[0]});
    };
    t.DisableClientState = [](GLenum a) {
      Record("glDisableClientState", {(double)a});
    };
    t.DrawArrays = [](GLenum mode, GLint first, GLsizei count) {
      Record("glDrawArrays", {(double)mode, (double)first, (double)count});
    };
    t.DrawElements = [](GLenum mode, GLsizei count, GLenum type,
                        const void *indices) {
      FakeGLES &f = *Current();
      const GLushort *i = static_cast<const GLushort *>(indices);
      // The indices are read as 16-bit values from client memory whatever type says, so an offset
      // into a bound buffer must not be passed here. A negative count is taken as zero, leaving
      // lastIndices empty.
      f.lastIndices.assign(i, i + (count > 0 ? count : 0));
      Record("glDrawElements", {(double)mode, (double)count, (double)type});
    };
    t.EnableClientState = [](GLenum a) {
      Record("glEnableClientState", {(double)a});
    };
    t.GenBuffers = [](GLsizei n, GLuint *out) {
      Record("glGenBuffers", {(double)n});
      // Does not use the shared counter: with bufferName at 0 a test can play a GL that gives no
      // buffer, and otherwise several buffers get the same name.
      for (GLsizei i = 0; i < n; ++i)
        out[i] = Current()->bufferName;
    };
    t.LoadIdentity = []() { Record("glLoadIdentity", {}); };
    t.LoadMatrixf = [](const GLfloat *m) {
      // Copies the whole 4 x 4 matrix in memory order, so expected values must be listed in that
      // order as well.
      Record("glLoadMatrixf", std::vector<double>(m, m + 16));
    };
    t.MatrixMode = [](GLenum m) { Record("glMatrixMode", {(double)m}); };
    t.NormalPointer = [](GLenum type, GLsizei stride, const void *p) {
      // GL's normal pointer has no size argument. The fixed 3 keeps the layout of the other
      // pointer calls, with the stride at index 2 and the address at index 3.
      Record("glNormalPointer", Pointer(3, type, stride, p));
    };
    t.TexCoordPointer = [](GLint n, GLenum type, GLsizei stride,
                           const void *p) {
      Record("glTexCoordPointer", Pointer(n, type, stride, p));
    };
    t.TexEnvf = [](GLenum a, GLenum p, GLfloat v) {
      Record("glTexEnvf", {(double)a, (double)p, v});
    };
    t.TexEnvfv = [](GLenum a, GLenum p, const GLfloat *v) {
      Record("glTexEnvfv", Four(a, p, v));
    };
    t.TexEnvi = [](GLenum a, GLenum p, GLint v) {
      Record("glTexEnvi", {(double)a, (double)p, (double)v});
    };
    t.TexParameterf = [](GLenum target, GLenum p, GLfloat v) {
      Record("glTexParameterf", {(double)target, (double)p, v});
    };
    t.VertexPointer = [](GLint n, GLenum type, GLsizei stride, const void *p) {
      Record("glVertexPointer", Pointer(n, type, stride, p));
    };

    t.BindFramebufferOES = [](GLenum a, GLuint b) {
      Record("glBindFramebufferOES", {(double)a, (double)b});
    };
    t.BindRenderbufferOES = [](GLenum a, GLuint b) {
      Record("glBindRenderbufferOES", {(double)a, (double)b});
    };
    t.CheckFramebufferStatusOES = [](GLenum a) -> GLenum {
      Record("glCheckFramebufferStatusOES", {(double)a});
      // Read at each check, so a test can let one framebuffer pass and the next fail.
      return Current()->framebufferStatus;
    };
    t.DeleteFramebuffersOES = [](GLsizei n, const GLuint *names) {
      Record("glDeleteFramebuffersOES", {(double)n, (double)names[0]});
    };
    t.DeleteRenderbuffersOES = [](GLsizei n, const GLuint *names) {
      Record("glDeleteRenderbuffersOES", {(double)n, (double)names[0]});
    };
    t.FramebufferRenderbufferOES = [](GLenum a, GLenum b, GLenum c, GLuint d) {
      Record("glFramebufferRenderbufferOES",
             {(double)a, (double)b, (double)c, (double)d});
    };
    t.FramebufferTexture2DOES = [](GLenum a, GLenum b, GLenum c, GLuint d,
                                   GLint e) {
      Record("glFramebufferTexture2DOES",
             {(double)a, (double)b, (double)c, (double)d, (double)e});
    };
    t.GenFramebuffersOES = [](GLsizei n, GLuint *out) {
      Names("glGenFramebuffersOES", n, out);
    };
    t.GenRenderbuffersOES = [](GLsizei n, GLuint *out) {
      Names("glGenRenderbuffersOES", n, out);
    };
    t.RenderbufferStorageOES = [](GLenum a, GLenum b, GLsizei w, GLsizei h) {
      Record("glRenderbufferStorageOES",
             {(double)a, (double)b, (double)w, (double)h});
    };
    t.BindVertexArrayOES = [](GLuint a) {
      Record("glBindVertexArrayOES", {(double)a});
    };
    t.DeleteVertexArraysOES = [](GLsizei n, const GLuint *names) {
      Record("glDeleteVertexArraysOES", {(double)n, (double)names[0]});
    };
    t.GenVertexArraysOES = [](GLsizei n, GLuint *out) {
      // The last argument selects vertexArrayName, so the shared counter does not move.
      Names("glGenVertexArraysOES", n, out, true);
    };
    // Has to stay last: it assigns TexImage2D and ReadPixels again, and its versions, which keep
    // or produce pixels, are the ones the table must end up with.
    FillTextureEntries(t);
  }

  // Bytes of a width x height upload of a format and type.
  static size_t PixelBytes(GLsizei w, GLsizei h, GLenum format, GLenum type) {
    // Bytes per pixel of the unsigned byte formats: one for GL_ALPHA, three for GL_RGB, four
    // otherwise. A 4 x 2 GL_RGB image thus takes 4 * 2 * 3 = 24 bytes.
    size_t channels = format == GL_ALPHA ? 1 : format == GL_RGB ? 3 : 4;
    // Other types count as packed 16-bit pixels, two bytes whatever the format, so the same 4 x 2
    // image takes 16.
    if (type != GL_UNSIGNED_BYTE)
      channels = 2;
    // Negative sizes count as zero, which keeps the conversion to size_t from producing a huge
    // length. Rows are taken without padding: three GL_RGB pixels are 9 bytes, not rounded up to
    // 12.
    return (size_t)(w > 0 ? w : 0) * (size_t)(h > 0 ? h : 0) * channels;
  }
  static void KeepPixels(GLsizei w, GLsizei h, GLenum format, GLenum type,
                         const void *pixels) {
    const uint8_t *bytes = static_cast<const uint8_t *>(pixels);
    // The hook runs after the call is logged but before its pixels are kept, so inside it calls
    // already ends with this upload while texImagePixels does not.
    if (Current()->onTexImage)
      Current()->onTexImage();
    // An upload without data still adds an empty entry, so the position in the list matches the
    // order of the uploads.
    Current()->texImagePixels.push_back(
        bytes ? std::vector<uint8_t>(bytes,
                                     bytes + PixelBytes(w, h, format, type))
              : std::vector<uint8_t>());
  }

  static void FillTextureEntries(GLESDispatch &t) {
    t.TexImage2D = [](GLenum target, GLint level, GLint internal, GLsizei w,
                      GLsizei h, GLint border, GLenum format, GLenum type,
                      const void *pixels) {
      Record("glTexImage2D",
             {(double)target, (double)level, (double)internal, (double)w,
              (double)h, (double)border, (double)format, (double)type});
      KeepPixels(w, h, format, type, pixels);
    };
    t.TexSubImage2D = [](GLenum target, GLint level, GLint x, GLint y,
                         GLsizei w, GLsizei h, GLenum format, GLenum type,
                         const void *pixels) {
      Record("glTexSubImage2D",
             {(double)target, (double)level, (double)x, (double)y, (double)w,
              (double)h, (double)format, (double)type});
      KeepPixels(w, h, format, type, pixels);
    };
    // Every pixel read is (x, y, 7, 255) of its framebuffer position, as RGBA
    // bytes.
    t.ReadPixels = [](GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                      GLenum type, void *pixels) {
      // Logs format and type too, but neither changes what is written: the output is four bytes
      // per pixel, so the buffer must hold w * h * 4 bytes.
      Record("glReadPixels", {(double)x, (double)y, (double)w, (double)h,
                              (double)format, (double)type});
      uint8_t *out = static_cast<uint8_t *>(pixels);
      // A null buffer is left alone, and the call is still logged.
      for (GLsizei row = 0; row < h && out; ++row)
        for (GLsizei col = 0; col < w; ++col) {
          // Rows follow each other without padding. For x = 10, y = 20 and w = 4, the pixel at row
          // 1, column 2 starts at byte (4 + 2) * 4 = 24 and reads 12, 21, 7, 255.
          uint8_t *p = out + ((size_t)row * w + col) * 4;
          // Positions wrap at 256, so column 300 reads as 44; tests of larger areas cannot tell
          // such columns apart by this byte.
          p[0] = (uint8_t)(x + col);
          p[1] = (uint8_t)(y + row);
          p[2] = 7;
          p[3] = 255;
        }
    };
    t.CopyTexSubImage2D = [](GLenum target, GLint level, GLint xo, GLint yo,
                             GLint x, GLint y, GLsizei w, GLsizei h) {
      // Both positions are logged, the one in the texture before the one in the framebuffer; no
      // pixels are produced.
      Record("glCopyTexSubImage2D",
             {(double)target, (double)level, (double)xo, (double)yo,
              (double)x, (double)y, (double)w, (double)h});
    };
    t.GenerateMipmapOES = [](GLenum target) {
      Record("glGenerateMipmapOES", {(double)target});
    };
    t.GetRenderbufferParameterivOES = [](GLenum target, GLenum p, GLint *v) {
      Record("glGetRenderbufferParameterivOES", {(double)target, (double)p});
      // Chosen by parameter only, so the answer is the same whichever renderbuffer is bound.
      auto found = Current()->renderbufferParameters.find(p);
      if (found != Current()->renderbufferParameters.end())
        *v = found->second;
    };
    t.GetFramebufferAttachmentParameterivOES = [](GLenum target, GLenum a,
                                                  GLenum p, GLint *v) {
      Record("glGetFramebufferAttachmentParameterivOES",
             {(double)target, (double)a, (double)p});
      auto found = Current()->attachmentParameters.find(p);
      if (found != Current()->attachmentParameters.end())
        *v = found->second;
    };
  }
};
