#include <cstdlib>

#include "Kits/Host/HostKit.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

// The device on real Mesa through the host's headless context (EGL surfaceless,
// an OpenGL ES 1.1 context) drawing into a host framebuffer: a renderbuffer
// whose storage comes from a GL view's layer, as the application's surface
// makes it.
namespace {
const int kSize = 16;

class GfxDeviceOnMesa : public ::testing::Test {
protected:
  ConsoleCapture console;
  HostKit::GLContext *context = nullptr;
  HostKit::View *view = nullptr;
  GLuint framebuffer = 0, colorbuffer = 0, depthbuffer = 0;
  std::unique_ptr<GfxDeviceGLES> device;

  void SetUp() override {
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
    ASSERT_TRUE(HostKit::Start(HostKit::Options()));
    context = HostKit::CreateGLContext(1);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(HostKit::SetCurrentGLContext(context));
    UseRealGLESDispatch(&HostKit::GetGLProcAddress);
    ResetGraphicsCaps();

    const GLESDispatch &gl = GLES();
    view = HostKit::CreateView(HostKit::ViewKind::kGLView,
                               HostKit::Rect{0, 0, kSize, kSize});
    view->contentScaleFactor = 1.0f;
    view->Layer()->colorRGBA8 = true;
    gl.GenRenderbuffersOES(1, &colorbuffer);
    gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, colorbuffer);
    ASSERT_TRUE(HostKit::RenderbufferStorageFromLayer(context, view->Layer()));
    gl.GenRenderbuffersOES(1, &depthbuffer);
    gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, depthbuffer);
    gl.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES,
                              kSize, kSize);
    gl.GenFramebuffersOES(1, &framebuffer);
    gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                  GL_RENDERBUFFER_OES, colorbuffer);
    gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                  GL_RENDERBUFFER_OES, depthbuffer);
    ASSERT_EQ(gl.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES),
              (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
    gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, colorbuffer);

    GfxDeviceGLES::InitCaps(GetGraphicsCaps());
    device = std::make_unique<GfxDeviceGLES>();
    device->SetViewport(0, 0, kSize, kSize);
  }

  void TearDown() override {
    device.reset();
    if (context != nullptr) {
      const GLESDispatch &gl = GLES();
      gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
      gl.DeleteFramebuffersOES(1, &framebuffer);
      gl.DeleteRenderbuffersOES(1, &colorbuffer);
      gl.DeleteRenderbuffersOES(1, &depthbuffer);
      HostKit::SetCurrentGLContext(nullptr);
      HostKit::DestroyGLContext(context);
    }
    if (view != nullptr)
      HostKit::DestroyView(view);
    ResetGraphicsCaps();
    HostKit::Shutdown();
  }

  // The frame, top row first; written out as a PNG when VELTA_TEST_FRAMES names
  // a folder.
  HostKit::KitVector<uint8_t> ReadFrame(const char *name) {
    HostKit::KitVector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    EXPECT_TRUE(HostKit::ReadBoundRenderbuffer(rgba, width, height));
    EXPECT_EQ(width, kSize);
    EXPECT_EQ(height, kSize);
    if (const char *folder = getenv("VELTA_TEST_FRAMES"))
      HostKit::WritePNG(std::string(folder) + "/" + name + ".png", width,
                        height, rgba.data(), (size_t)width * 4, nullptr);
    return rgba;
  }

  static void ExpectEveryPixel(const HostKit::KitVector<uint8_t> &rgba,
                               std::vector<uint8_t> expected) {
    ASSERT_EQ(rgba.size(), (size_t)kSize * kSize * 4);
    size_t wrong = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
      if (std::vector<uint8_t>(rgba.begin() + i, rgba.begin() + i + 4) !=
          expected)
        ++wrong;
    EXPECT_EQ(wrong, 0u) << "first pixel " << (int)rgba[0] << " "
                         << (int)rgba[1] << " " << (int)rgba[2] << " "
                         << (int)rgba[3];
  }
};

TEST_F(GfxDeviceOnMesa, CapabilitiesOfTheHeadlessContext) {
  const GraphicsCaps &caps = GetGraphicsCaps();
  EXPECT_NE(caps.rendererString.find("llvmpipe"), std::string::npos);
  EXPECT_NE(console.str().find("Renderer: " + caps.rendererString + "\n"),
            std::string::npos);
  EXPECT_EQ(caps.npotSupport, 2);
  EXPECT_EQ(caps.maxTexUnits, 8);
  EXPECT_TRUE(caps.hasAnisoFilter);
  EXPECT_TRUE(caps.has24BitDepth);
  // Advertised, refused by the trial calls.
  EXPECT_TRUE(QueryGLExtension("GL_OES_vertex_array_object"));
  EXPECT_FALSE(caps.hasVertexArrayObject);
  EXPECT_TRUE(QueryGLExtension("GL_EXT_texture_compression_dxt1"));
  EXPECT_FALSE(caps.supportsTextureFormat[10]);
  for (int format : {0, 4, 5, 6, 7, 9})
    EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << format;
  // The probe and the trials leave no error and the bindings as they were.
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
  GLint bound = 0;
  GLES().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
  EXPECT_EQ((GLuint)bound, framebuffer);
  GLES().GetIntegerv(GL_RENDERBUFFER_BINDING_OES, &bound);
  EXPECT_EQ((GLuint)bound, colorbuffer);
}

TEST_F(GfxDeviceOnMesa, AClearedHostFramebufferReadsBackExactly) {
  const float color[4] = {1.0f, 0.2f, 0.0f, 1.0f};
  device->Clear(kClearColor | kClearDepth, color, 1.0f, 0);
  ExpectEveryPixel(ReadFrame("clear"), {255, 51, 0, 255});
}

TEST_F(GfxDeviceOnMesa, AColourClearUnderAMaskRestoresTheMaskFirst) {
  const float white[4] = {1, 1, 1, 1};
  device->Clear(kClearColor, white, 1.0f, 0);
  GfxBlendState redOnly;
  redOnly.renderTargetWriteMask = kColorWriteR;
  device->SetBlendState(device->CreateBlendState(redOnly), 0.0f);
  const float blue[4] = {0, 0, 1, 1};
  device->Clear(kClearColor, blue, 1.0f, 0);
  ExpectEveryPixel(ReadFrame("masked-clear"), {0, 0, 255, 255});
  // A scissored clear touches only its rectangle.
  const float green[4] = {0, 1, 0, 1};
  device->SetScissorRect(0, 0, kSize / 2, kSize);
  device->Clear(kClearColor, green, 1.0f, 0);
  device->DisableScissor();
  const HostKit::KitVector<uint8_t> rgba = ReadFrame("scissored-clear");
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4),
            (std::vector<uint8_t>{0, 255, 0, 255}));
  const size_t right = (size_t)(kSize - 1) * 4;
  EXPECT_EQ(
      std::vector<uint8_t>(rgba.begin() + right, rgba.begin() + right + 4),
      (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
} // namespace
