// The capability probe. GL answers are data: null strings become "<unknown>",
// counts outside their range keep the record's defaults or are clamped. Most
// flags follow the extension string; an extension a context may advertise and
// still refuse (Mesa's ES 1.1 context names vertex array objects and DXT1 but
// refuses both) only counts after a trial call that makes no GL error, and
// whatever the trial made is deleted again.
#include <cstring>
#include <string>

#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/LogAssert.h"


namespace {
// Fills a GraphicsCaps record from the current GL context and answers extension queries by name.
// InitCaps runs the steps in order: ReadStrings goes first because it refreshes the cached
// extension string that the later steps consult through QueryGLExtension. Limits and plain flags
// are read or set directly, while compressed formats, render texture formats and vertex array
// objects are tried out with real GL calls. Those trials go straight to GL, past the device's
// state cache, and leave texture 0 bound on the active unit.
struct ExtensionCache {
  bool read = false;
  bool present = false;
  std::string text;
};
ExtensionCache g_Extensions;

void ReadExtensions() {
  // Starts from an empty record, so text from an earlier context does not survive when GL now
  // answers null.
  g_Extensions = ExtensionCache();
  const char *text =
      reinterpret_cast<const char *>(GLES().GetString(GL_EXTENSIONS));
  // Set even when GL gave no string; later queries then answer false without asking GL again.
  g_Extensions.read = true;
  g_Extensions.present = text != nullptr;
  if (text != nullptr)
    g_Extensions.text = text;
}

// Texture format values.
enum {
  // These values index supportsTextureFormat, so each must stay below kTexFormatTotalCount.
  kTexFormatAlpha8 = 1,
  kTexFormatARGB4444 = 2,
  kTexFormatRGB24 = 3,
  kTexFormatRGBA32 = 4,
  kTexFormatARGBFloat = 6,
  kTexFormatRGB565 = 7,
  kTexFormatDXT1 = 10,
  kTexFormatDXT3 = 11,
  kTexFormatDXT5 = 12,
  kTexFormatPVRTC_RGB2 = 30,
  kTexFormatPVRTC_RGBA4 = 33,
  kTexFormatETC_RGB4 = 34,
  kTexFormatATC_RGB4 = 35,
  kTexFormatATC_RGBA8 = 36,
  kTexFormatBGRA32 = 37
};
// Render texture format values.
enum {
  kRTFormatARGB32 = 0,
  kRTFormatRGB565 = 4,
  kRTFormatARGB4444 = 5,
  kRTFormatARGB1555 = 6,
  kRTFormatDefault = 7,
  kRTFormatDefaultHDR = 9
};

// Compressed formats of the trial uploads (not all are in the ES 1 headers).
const GLenum kGLCompressedDXT1 = 0x83F0;
const GLenum kGLCompressedPVRTC4 = 0x8C00;
const GLenum kGLCompressedETC1 = 0x8D64;
const GLenum kGLCompressedATC = 0x8C92;
const GLint kMaxTexUnitsLimit = 8;
const int kProbeSize = 8;
// Bounds the drain below, which would not end if GL kept answering with an error.
const int kMaxPendingErrors = 32;

std::string StringOrUnknown(GLenum name) {
  const char *text = reinterpret_cast<const char *>(GLES().GetString(name));
  return text != nullptr ? text : "<unknown>";
}

GLint GetInteger(GLenum name) {
  // GL leaves the value untouched when it refuses the name, so a refused query reads as 0.
  GLint value = 0;
  GLES().GetIntegerv(name, &value);
  return value;
}

// GL holds an error until it is read. Draining before a trial makes the next GetError speak for
// the trial alone; draining after it keeps its errors from later code.
void DrainGLErrors() {
  for (int i = 0; i < kMaxPendingErrors && GLES().GetError() != GL_NO_ERROR;
       ++i) {
  }
}

bool TrialVertexArrayObject() {
  DrainGLErrors();
  GLuint name = 0;
  GLES().GenVertexArraysOES(1, &name);
  // The name started at 0, so a call that wrote nothing fails here even if it raised no error.
  const bool ok = GLES().GetError() == GL_NO_ERROR && name != 0;
  if (name != 0)
    GLES().DeleteVertexArraysOES(1, &name);
  DrainGLErrors();
  return ok;
}

// One 4 x 4 image of the format (the smallest PVRTC image is 32 bytes).
bool TrialCompressedUpload(GLenum format, GLsizei size) {
  // GL reads size bytes from this array, so size must not exceed 32.
  static const unsigned char kZeros[32] = {};
  DrainGLErrors();
  GLuint texture = 0;
  GLES().GenTextures(1, &texture);
  GLES().BindTexture(GL_TEXTURE_2D, texture);
  GLES().CompressedTexImage2D(GL_TEXTURE_2D, 0, format, 4, 4, 0, size, kZeros);
  // Read before the unbinding and deletion below, so that only creating, binding and filling the
  // texture decide the answer.
  const bool ok = GLES().GetError() == GL_NO_ERROR;
  GLES().BindTexture(GL_TEXTURE_2D, 0);
  if (texture != 0)
    GLES().DeleteTextures(1, &texture);
  DrainGLErrors();
  return ok;
}

void ReadStrings(GraphicsCaps &caps) {
  caps.rendererString = StringOrUnknown(GL_RENDERER);
  caps.vendorString = StringOrUnknown(GL_VENDOR);
  caps.versionString = StringOrUnknown(GL_VERSION);
  caps.fixedVersionString = caps.versionString;
  caps.vendorID = 0;
  caps.rendererID = 0;
  // Called directly rather than left to QueryGLExtension, which would keep answering from the
  // string of an earlier context.
  ReadExtensions();
  if (!ConsoleShowsDeviceDetails())
    return;
  PrintConsole("Renderer: %s\n", caps.rendererString.c_str());
  PrintConsole("Vendor:   %s\n", caps.vendorString.c_str());
  PrintConsole("Version:  %s\n", caps.versionString.c_str());
  PrintConsole("%s\n", g_Extensions.present
                           ? g_Extensions.text.c_str()
                           : "glGetString(GL_EXTENSIONS) - failure");
}

// max(m / 16, min(p - m, p / 4)) with p the smallest power of two not below m.
float EstimateVideoMemoryMB(int m) {
  // For m = 700, p is 1024 and rest is min(324, 256) = 256, which beats the share of 43. For m =
  // 1000, rest is only 24 and the share of 62 wins. An exact power of two has rest 0, so 512 gives
  // 32.
  int p = 1;
  // The second condition stops p at 2^30, since one more doubling would overflow int.
  while (p < m && p < (1 << 30))
    p <<= 1;
  const int rest = p - m < p / 4 ? p - m : p / 4;
  const int share = m >> 4;
  return (float)(share > rest ? share : rest);
}

void ReadLimits(GraphicsCaps &caps) {
  caps.shaderCaps = 6;
  caps.maxLights = 8;
  caps.maxTexImageUnits = 0;
  // The anisotropy limit may only be queried where the extension exists; without it the level is
  // 1.
  caps.hasAnisoFilter = QueryGLExtension("GL_EXT_texture_filter_anisotropic");
  const GLint aniso =
      caps.hasAnisoFilter ? GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
  caps.maxAnisoLevel = aniso >= 1 ? aniso : 1;
  const GLint units = GetInteger(GL_MAX_TEXTURE_UNITS);
  // Clamped to 1-8, matching the units 0-7 that the device accepts: an answer of 0 becomes 1, and
  // 16 becomes 8.
  caps.maxTexUnits =
      units < 1 ? 1 : (units > kMaxTexUnitsLimit ? kMaxTexUnitsLimit : units);
  const GLint clipPlanes = GetInteger(GL_MAX_CLIP_PLANES);
  caps.maxClipPlanes = clipPlanes > 0 ? clipPlanes : 0;
  const GLint textureSize = GetInteger(GL_MAX_TEXTURE_SIZE);
  if (textureSize > 0)
    caps.maxTextureSize = textureSize;
  const GLint renderbufferSize = GetInteger(GL_MAX_RENDERBUFFER_SIZE_OES);
  if (renderbufferSize > 0)
    caps.maxRenderTextureSize = renderbufferSize;
}

void ReadExtensionFlags(GraphicsCaps &caps) {
  caps.hasMipLevelBias = QueryGLExtension("GL_EXT_texture_lod_bias");
  caps.hasMipMaxLevel = QueryGLExtension("GL_APPLE_texture_max_level");
  caps.hasFixedFunction = true;
  caps.hasBlendFactorsAnyPosition = true;
  caps.hasSeparateAlphaBlend = false;
  caps.hasBlendOps = false;
  caps.hasAutoMipMapGeneration = false;
  caps.hasCubemapTextures = false;
  caps.has3DTextures = false;
  caps.hasRenderToTexture = true;
  caps.hasRenderToCubemap = false;
  caps.hasNativeDepthTexture = false;
  caps.hasNativeShadowMap = false;
  // The full extensions are tested first, so a context that names both kinds gets 2 and not the
  // limited 1.
  if (QueryGLExtension("GL_OES_texture_npot") ||
      QueryGLExtension("GL_ARB_texture_non_power_of_two"))
    caps.npotSupport = 2;
  else if (QueryGLExtension("GL_APPLE_texture_2D_limited_npot") ||
           QueryGLExtension("GL_IMG_texture_npot"))
    caps.npotSupport = 1;
  else
    caps.npotSupport = 0;
}

void ReadTextureFormats(GraphicsCaps &caps) {
  bool *formats = caps.supportsTextureFormat;
  for (int i = 0; i < kTexFormatTotalCount; ++i)
    formats[i] = false;
  // Marked as supported without asking GL; the upload code converts formats that GL cannot take.
  for (int format :
       {kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24, kTexFormatRGBA32,
        kTexFormatARGBFloat, kTexFormatRGB565, kTexFormatBGRA32})
    formats[format] = true;

  const bool s3tc = QueryGLExtension("GL_EXT_texture_compression_s3tc");
  // The extension test comes first, so no trial is made for a format the context does not name.
  if ((s3tc || QueryGLExtension("GL_EXT_texture_compression_dxt1")) &&
      TrialCompressedUpload(kGLCompressedDXT1, 8)) {
    formats[kTexFormatDXT1] = true;
    // DXT3 and DXT5 need the s3tc extension, as the dxt1 one covers DXT1 alone. They get no trial
    // of their own and rest on the DXT1 upload.
    formats[kTexFormatDXT3] = formats[kTexFormatDXT5] = s3tc;
  }
  // One 4-bit trial decides for all four PVRTC values, 30 to 33.
  if (QueryGLExtension("GL_IMG_texture_compression_pvrtc") &&
      TrialCompressedUpload(kGLCompressedPVRTC4, 32))
    for (int format = kTexFormatPVRTC_RGB2; format <= kTexFormatPVRTC_RGBA4;
         ++format)
      formats[format] = true;
  if (QueryGLExtension("GL_OES_compressed_ETC1_RGB8_texture") &&
      TrialCompressedUpload(kGLCompressedETC1, 8))
    formats[kTexFormatETC_RGB4] = true;
  if ((QueryGLExtension("GL_AMD_compressed_ATC_texture") ||
       QueryGLExtension("GL_ATI_texture_compression_atitc")) &&
      TrialCompressedUpload(kGLCompressedATC, 8))
    formats[kTexFormatATC_RGB4] = formats[kTexFormatATC_RGBA8] = true;
}

// Renders nothing: an 8 x 8 colour texture of each candidate layout with a
// 16-bit depth renderbuffer must make a complete framebuffer.
void ProbeRenderTextureFormats(GraphicsCaps &caps) {
  // Three formats count as supported without a probe; the others stay false unless a candidate
  // below turns them on.
  bool *formats = caps.supportsRenderTextureFormat;
  for (int i = 0; i < kRTFormatCount; ++i)
    formats[i] = i == kRTFormatARGB32 || i == kRTFormatDefault ||
                 i == kRTFormatDefaultHDR;

  const GLESDispatch &gl = GLES();
  // The bindings are saved because the screen's framebuffer need not be 0 on every host.
  const GLint savedFramebuffer = GetInteger(GL_FRAMEBUFFER_BINDING_OES);
  const GLint savedRenderbuffer = GetInteger(GL_RENDERBUFFER_BINDING_OES);
  GLuint framebuffer = 0, renderbuffer = 0, texture = 0;
  gl.GenFramebuffersOES(1, &framebuffer);
  gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
  gl.GenRenderbuffersOES(1, &renderbuffer);
  gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer);
  // Same size as the colour texture, since this extension demands equal dimensions of all
  // attachments.
  gl.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES,
                            kProbeSize, kProbeSize);
  gl.GenTextures(1, &texture);

  struct Candidate {
    int format;
    GLenum layout;
    GLenum type;
  };
  const Candidate candidates[] = {
      {kRTFormatRGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
      {kRTFormatARGB4444, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
      {kRTFormatARGB1555, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}};
  for (const Candidate &c : candidates) {
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter uses mipmaps, and a texture with level 0 alone would be
    // incomplete under it.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // ES 1.1 wants the internal format equal to the pixel format, hence layout twice. The null
    // pointer allocates storage without sending pixels.
    gl.TexImage2D(GL_TEXTURE_2D, 0, (GLint)c.layout, kProbeSize, kProbeSize, 0,
                  c.layout, c.type, nullptr);
    gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                               GL_TEXTURE_2D, texture, 0);
    gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                  GL_RENDERBUFFER_OES, renderbuffer);
    // An earlier call that failed, such as a refused texture layout, also shows up here as an
    // incomplete framebuffer.
    formats[c.format] = gl.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) ==
                        GL_FRAMEBUFFER_COMPLETE_OES;
    gl.BindTexture(GL_TEXTURE_2D, 0);
  }

  // Detaches while the probe's framebuffer is still bound, because these calls act on the bound
  // one.
  gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                             GL_TEXTURE_2D, 0, 0);
  gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                GL_RENDERBUFFER_OES, 0);
  // Rebinding the saved objects comes before the deletion, which would reset the binding of an
  // object still bound to 0.
  gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, (GLuint)savedFramebuffer);
  gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, (GLuint)savedRenderbuffer);
  gl.DeleteFramebuffersOES(1, &framebuffer);
  gl.DeleteRenderbuffersOES(1, &renderbuffer);
  gl.DeleteTextures(1, &texture);
}
} // namespace

void GfxDeviceGLES::InitCaps(GraphicsCaps &caps) {
  ReadStrings(caps);
  caps.videoMemoryMB = EstimateVideoMemoryMB(QuerySystemMemoryMB());
  ReadLimits(caps);
  ReadExtensionFlags(caps);
  ReadTextureFormats(caps);
  ProbeRenderTextureFormats(caps);
  // The trial runs only when the extension is named, so its entry points are not called otherwise.
  caps.hasVertexArrayObject = QueryGLExtension("GL_OES_vertex_array_object") &&
                              TrialVertexArrayObject();
  caps.has24BitDepth = QueryGLExtension("GL_OES_depth24");
  caps.isPowerVR = caps.rendererString.find("PowerVR") != std::string::npos;
}

bool ExtensionStringHas(const char *list, const char *name) {
  // An empty name would match at every position with length 0, and the loop could step forward by
  // nothing.
  if (list == nullptr || name == nullptr || name[0] == '\0')
    return false;
  const size_t length = std::strlen(name);
  // Looking for GL_OES_depth24 in "GL_OES_depth24_x GL_OES_depth24", the first hit is followed by
  // an underscore and fails; the search resumes 14 characters on and accepts the second, which has
  // a space before it and the terminator after it.
  for (const char *p = list; (p = std::strstr(p, name)) != nullptr;
       p += length) {
    // The comparison with list comes first, so the character before the string is never read.
    const bool startsWord = p == list || p[-1] == ' ';
    const bool endsWord = p[length] == ' ' || p[length] == '\0';
    if (startsWord && endsWord)
      return true;
  }
  return false;
}

bool QueryGLExtension(const char *name) {
  // A query made before InitCaps reads the string itself and therefore needs a current context.
  if (!g_Extensions.read)
    ReadExtensions();
  return g_Extensions.present &&
         ExtensionStringHas(g_Extensions.text.c_str(), name);
}
