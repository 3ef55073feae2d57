// The capability record: its defaults and the probe of the recording GL's answers.
#include "Runtime/Platform/PlatformInfo.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

namespace {
// Runs the capability probe against a fake GL whose strings, limits and errors the test sets, then
// checks the record and the GL calls that were made. The probe writes into one shared record, so a
// test can probe several times and see whether old answers are replaced. Device memory comes from
// a statistics hook that the fixture installs and removes. The last two tests need no GL: they
// check a fresh record and the mapping from depth bits to a format.
typedef std::vector<GLCall> Calls;

const GLenum kDXT1 = 0x83F0;

// The probe on the fake GL, with the answers a test sets; the device's memory
// is a fixed size.
class CapsOnFakeGL : public ::testing::Test {
protected:
  FakeGLES gl;
  ConsoleCapture console;
  // Static, because the statistics hook is a plain function without access to the fixture. The
  // value outlives a test, so SetUp puts it back to 256.
  static int &MemoryMB() {
    static int mb = 256;
    return mb;
  }

  static bool Statistics(VMStatistics &s) {
    // With a unit of 1 MiB, the second field reads directly as megabytes.
    s = VMStatistics{1u << 20, (uint64_t)MemoryMB(), 0, 0, 0};
    return true;
  }
  void SetUp() override {
    ResetGraphicsCaps();
    MemoryMB() = 256;
    SetVMStatisticsQuery(&Statistics);
    // Drops figures cached before the hook was installed, so the next question reaches it.
    ResetPlatformInfoCaches();
    gl.strings[GL_RENDERER] = "Fake Renderer";
    gl.strings[GL_VENDOR] = "Fake Vendor";
    gl.strings[GL_VERSION] = "OpenGL ES-CM 1.1 Fake";
    // The render texture tests count on this extension. A test that assigns its own list replaces
    // it.
    gl.strings[GL_EXTENSIONS] = "GL_OES_framebuffer_object";
  }
  void TearDown() override {
    // The hook goes first and the caches after it, so the fixed memory size does not stay behind
    // for later tests.
    SetVMStatisticsQuery(nullptr);
    ResetPlatformInfoCaches();
    ResetGraphicsCaps();
  }
  // Returns the shared record by reference, so a reference taken once shows the results of later
  // probes too. Nothing resets the record in between.
  GraphicsCaps &Probe() {
    GfxDeviceGLES::InitCaps(GetGraphicsCaps());
    return GetGraphicsCaps();
  }
};

TEST_F(CapsOnFakeGL, StringsArePrintedAndNullStringsBecomeUnknown) {
  gl.strings[GL_EXTENSIONS] = "GL_A GL_B";
  GraphicsCaps &caps = Probe();
  EXPECT_EQ(console.str(),
            "Renderer: Fake Renderer\nVendor:   Fake Vendor\nVersion:  OpenGL "
            "ES-CM 1.1 Fake\nGL_A GL_B\n");
  EXPECT_EQ(caps.fixedVersionString, "OpenGL ES-CM 1.1 Fake");
  EXPECT_TRUE(QueryGLExtension("GL_B"));
  // A prefix of both names in the list, but not a name itself: the query compares whole entries.
  EXPECT_FALSE(QueryGLExtension("GL_"));

  // With no strings set, the fake has nothing to answer and the probe must cope with null. The
  // extension list of the first probe has to go as well, which the later GL_B query checks.
  gl.strings.clear();
  console.clear();
  Probe();
  EXPECT_EQ(console.str(),
            "Renderer: <unknown>\nVendor:   <unknown>\nVersion:  "
            "<unknown>\nglGetString(GL_EXTENSIONS) - failure\n");
  EXPECT_EQ(caps.rendererString, "<unknown>");
  EXPECT_FALSE(QueryGLExtension("GL_B"));
  EXPECT_EQ(caps.npotSupport, 0);
}

TEST_F(CapsOnFakeGL, VideoMemoryIsEstimatedFromTheDevicesMemory) {
  // 256 and 512 give a sixteenth of the memory, while 100 gives 28, more than 256 does, so the
  // estimate does not simply grow with the size.
  const std::pair<int, float> cases[] = {
      {100, 28.0f}, {256, 16.0f}, {512, 32.0f}, {0, 0.0f}};
  for (const auto &c : cases) {
    MemoryMB() = c.first;
    // Without this the probe would go on using the memory size cached for the previous row.
    ResetPlatformInfoCaches();
    EXPECT_EQ(Probe().videoMemoryMB, c.second) << c.first;
  }
}

TEST_F(CapsOnFakeGL, LimitsAreReadAndOutOfRangeAnswersClampedOrIgnored) {
  struct Case {
    GLint units;
    int expected;
  };
  // The count is held between 1 and 8: 16 becomes 8, both 0 and -3 become 1, and 3 passes
  // unchanged.
  for (const Case &c : {Case{16, 8}, Case{0, 1}, Case{-3, 1}, Case{3, 3}}) {
    gl.integers[GL_MAX_TEXTURE_UNITS] = c.units;
    EXPECT_EQ(Probe().maxTexUnits, c.expected) << c.units;
  }
  GraphicsCaps &caps = GetGraphicsCaps();
  EXPECT_EQ(caps.shaderCaps, 6);
  EXPECT_EQ(caps.maxTexImageUnits, 0);
  EXPECT_EQ(caps.maxLights, 8);
  EXPECT_EQ(caps.maxClipPlanes, 0); // never answered
  EXPECT_EQ(caps.maxTextureSize, 256); // never answered: the default stays
  EXPECT_EQ(caps.maxAnisoLevel, 1);
  EXPECT_TRUE(caps.hasBlendFactorsAnyPosition);
  EXPECT_TRUE(caps.hasRenderToTexture);
  EXPECT_FALSE(caps.hasCubemapTextures);

  gl.strings[GL_EXTENSIONS] = "GL_EXT_texture_filter_anisotropic "
                              "GL_EXT_texture_lod_bias GL_OES_depth24";
  gl.integers[GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT] = 16;
  gl.integers[GL_MAX_TEXTURE_SIZE] = 2048;
  // Chosen to differ from the texture limit of 2048, so a mix-up of the two answers would show.
  gl.integers[GL_MAX_RENDERBUFFER_SIZE_OES] = 1024;
  gl.integers[GL_MAX_CLIP_PLANES] = 6;
  Probe();
  EXPECT_EQ(caps.maxClipPlanes, 6);
  // The record holds 6 at this point, so the 0 expected next shows that a negative answer replaces
  // the old value and is not just ignored.
  gl.integers[GL_MAX_CLIP_PLANES] = -1;
  Probe();
  EXPECT_EQ(caps.maxClipPlanes, 0);
  gl.integers[GL_MAX_CLIP_PLANES] = 6;
  Probe();
  EXPECT_TRUE(caps.hasAnisoFilter);
  EXPECT_EQ(caps.maxAnisoLevel, 16);
  EXPECT_TRUE(caps.hasMipLevelBias);
  EXPECT_FALSE(caps.hasMipMaxLevel);
  EXPECT_TRUE(caps.has24BitDepth);
  EXPECT_EQ(caps.maxTextureSize, 2048);
  EXPECT_EQ(caps.maxRenderTextureSize, 1024);
}

TEST_F(CapsOnFakeGL, NonPowerOfTwoSupportFollowsTheExtensions) {
  // The full extension wins when a limited one is listed beside it. The last row adds a suffix to
  // a known name, which must not count as a match.
  const std::pair<const char *, int> cases[] = {
      {"GL_OES_texture_npot GL_IMG_texture_npot", 2},
      {"GL_IMG_texture_npot", 1},
      {"GL_APPLE_texture_2D_limited_npot", 1},
      {"GL_ARB_texture_non_power_of_two", 2},
      {"GL_OES_texture_npot_x", 0}};
  for (const auto &c : cases) {
    gl.strings[GL_EXTENSIONS] = c.first;
    EXPECT_EQ(Probe().npotSupport, c.second) << c.first;
  }
}

TEST_F(CapsOnFakeGL, TextureFormatsAndCompressedFamiliesAfterATrialUpload) {
  gl.strings[GL_EXTENSIONS] = "GL_EXT_texture_compression_dxt1";
  GraphicsCaps &caps = Probe();
  // Format 10 is in the list thanks to the DXT1 extension. Formats 11 and 12 need the wider S3TC
  // one and are still refused here.
  for (int format : {1, 2, 3, 4, 6, 7, 37, 10})
    EXPECT_TRUE(caps.supportsTextureFormat[format]) << format;
  for (int format : {0, 5, 8, 9, 11, 12, 30, 34, 35, 40})
    EXPECT_FALSE(caps.supportsTextureFormat[format]) << format;
  const Calls upload = gl.Named("glCompressedTexImage2D");
  ASSERT_EQ(upload.size(), 1u);
  // The smallest upload that can succeed: one 4 x 4 DXT1 block, which takes 8 bytes.
  EXPECT_EQ(upload[0], Call("glCompressedTexImage2D",
                            {GL_TEXTURE_2D, 0, kDXT1, 4, 4, 0, 8}));
  EXPECT_EQ(gl.Named("glDeleteTextures").size(),
            2u); // the trial's and the render-format probe's

  // The context names the extension and refuses the upload.
  gl.Clear();
  gl.errorAfter["glCompressedTexImage2D"] = GL_INVALID_ENUM;
  Probe();
  EXPECT_FALSE(caps.supportsTextureFormat[10]);
  // The trial texture is deleted after a refused upload too, so the count is the same as after
  // success.
  EXPECT_EQ(gl.Named("glDeleteTextures").size(), 2u);

  // Lets the upload succeed again. The S3TC name alone is then enough for format 10, without the
  // DXT1 one.
  gl.errorAfter.clear();
  gl.strings[GL_EXTENSIONS] =
      "GL_EXT_texture_compression_s3tc GL_IMG_texture_compression_pvrtc "
      "GL_OES_compressed_ETC1_RGB8_texture "
      "GL_ATI_texture_compression_atitc";
  Probe();
  for (int format : {10, 11, 12, 30, 31, 32, 33, 34, 35, 36})
    EXPECT_TRUE(caps.supportsTextureFormat[format]) << format;
}

TEST_F(CapsOnFakeGL, VertexArrayObjectsCountOnlyWhenATrialNameIsMade) {
  gl.strings[GL_EXTENSIONS] = "GL_OES_vertex_array_object";
  gl.vertexArrayName = 7;
  EXPECT_TRUE(Probe().hasVertexArrayObject);
  // The trial name 7 is given back at once, so the probe leaves no object behind.
  EXPECT_EQ(gl.Named("glDeleteVertexArraysOES"),
            (Calls{Call("glDeleteVertexArraysOES", {1, 7})}));

  gl.Clear();
  // A refused call yields no name, so there is nothing to delete and the extension does not count.
  gl.vertexArrayName = 0;
  gl.errorAfter["glGenVertexArraysOES"] = GL_INVALID_OPERATION;
  EXPECT_FALSE(Probe().hasVertexArrayObject);
  EXPECT_TRUE(gl.Named("glDeleteVertexArraysOES").empty());

  gl.strings[GL_EXTENSIONS] = "";
  gl.Clear();
  EXPECT_FALSE(Probe().hasVertexArrayObject);
  // Without the extension the trial is not even attempted.
  EXPECT_TRUE(gl.Named("glGenVertexArraysOES").empty());
}

TEST_F(CapsOnFakeGL,
       RenderTextureProbeMarksCompleteLayoutsAndRestoresTheBindings) {
  // Made-up bindings of the host. The probe has to read them first and bind them again at the end.
  gl.integers[GL_FRAMEBUFFER_BINDING_OES] = 5;
  gl.integers[GL_RENDERBUFFER_BINDING_OES] = 6;
  GraphicsCaps &caps = Probe();
  for (int format : {0, 4, 5, 6, 7, 9})
    EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << format;
  for (int format : {1, 2, 3, 8, 10})
    EXPECT_FALSE(caps.supportsRenderTextureFormat[format]) << format;
  const Calls images = gl.Named("glTexImage2D");
  // Three textures of 8 x 8 are tried. The first and the last are compared in full.
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0], Call("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGB, 8, 8, 0,
                                             GL_RGB, GL_UNSIGNED_SHORT_5_6_5}));
  EXPECT_EQ(images[2],
            Call("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA,
                                  GL_UNSIGNED_SHORT_5_5_5_1}));
  EXPECT_EQ(
      gl.Named("glRenderbufferStorageOES"),
      (Calls{Call("glRenderbufferStorageOES",
                  {GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, 8, 8})}));
  // The last bind decides what stays bound, so earlier binds made during the trials do not matter
  // here.
  EXPECT_EQ(gl.Named("glBindFramebufferOES").back(),
            Call("glBindFramebufferOES", {GL_FRAMEBUFFER_OES, 5}));
  EXPECT_EQ(gl.Named("glBindRenderbufferOES").back(),
            Call("glBindRenderbufferOES", {GL_RENDERBUFFER_OES, 6}));
  EXPECT_EQ(gl.Named("glDeleteFramebuffersOES").size(), 1u);
  EXPECT_EQ(gl.Named("glDeleteRenderbuffersOES").size(), 1u);

  // The previous probe marked these formats as supported, so the second has to withdraw them.
  // Format 0 stays supported whatever the framebuffer status says.
  gl.framebufferStatus = GL_FRAMEBUFFER_UNSUPPORTED_OES;
  Probe();
  for (int format : {4, 5, 6})
    EXPECT_FALSE(caps.supportsRenderTextureFormat[format]) << format;
  EXPECT_TRUE(caps.supportsRenderTextureFormat[0]);
}

TEST_F(CapsOnFakeGL, PowerVRIsRecognisedFromTheRendererString) {
  gl.strings[GL_RENDERER] = "PowerVR SGX 535";
  EXPECT_TRUE(Probe().isPowerVR);
  // Probing again with another name must also clear the flag that the first probe set.
  gl.strings[GL_RENDERER] = "llvmpipe (LLVM 15.0.6, 128 bits)";
  EXPECT_FALSE(Probe().isPowerVR);
}

TEST(GraphicsCaps, DefaultsBeforeTheProbe) {
  // A record of its own, untouched by a probe. Its defaults differ from probed results: shaderCaps
  // is 5 here and 6 after a probe, and format 12 starts as supported although a probe without S3TC
  // clears it.
  GraphicsCaps caps;
  EXPECT_EQ(caps.shaderCaps, 5);
  EXPECT_EQ(caps.videoMemoryMB, 16.0f);
  EXPECT_EQ(caps.maxTextureSize, 256);
  EXPECT_EQ(caps.maxRenderTextureSize, 128);
  EXPECT_TRUE(caps.supportsTextureFormat[12]);
  EXPECT_FALSE(caps.supportsTextureFormat[13]);
  EXPECT_TRUE(caps.supportsRenderTextureFormat[7] &&
              caps.supportsRenderTextureFormat[9]);
  EXPECT_FALSE(caps.supportsRenderTextureFormat[0]);
}

TEST(GraphicsCaps, DepthBitsToFormat) {
  // Zero or fewer bits give 0, 1 to 16 give 1, and anything above gives 2. The pair 16 and 17
  // marks the step.
  const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},  {1, 1}, {16, 1},
                                       {17, 2}, {24, 2}, {32, 2}};
  for (const auto &c : cases)
    EXPECT_EQ(DepthBitsToFormat(c.first), c.second) << c.first;
}
} // namespace
