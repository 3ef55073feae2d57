// Uploads on real Mesa (the host's headless context), read back by rendering
// into the uploaded texture's framebuffer: each format's pixels arrive as the
// texture's RGBA.
#include <cstdlib>
#include <cstring>

#include "Kits/Host/HostKit.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"
#include "Tests/TestSupport/MesaContext.h"

namespace {
// Runs the device on a real GL context, so the results depend on GL accepting the calls and not
// only on which calls were made. The console is declared before the context and so outlives it.
class TexturesOnMesa : public ::testing::Test {
protected:
  ConsoleCapture console;
  MesaContext mesa;
  GfxDeviceGLES* device = nullptr;

  void SetUp() override {
    // If the context can't start, SetUp ends here with the device still null. The test body is
    // then skipped, but TearDown still runs.
    ASSERT_NO_FATAL_FAILURE(mesa.Start(0, false));
    device = mesa.device.get();
  }
  void TearDown() override {
    mesa.Stop();
  }

  // The 2 x 2 level 0 of texture tid as RGBA bytes, bottom row first, read
  // through a framebuffer it is attached to.
  std::vector<uint8_t> ReadTexture(TextureID tid, TextureFormat imageFormat = kTexFormatRGBA32) {
    const GLESDispatch &gl = GLES();
    GLuint framebuffer = 0;
    // The texture is read through a temporary framebuffer because OpenGL ES has no call that reads
    // a texture's pixels directly.
    gl.GenFramebuffersOES(1, &framebuffer);
    gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, tid, 0);
    EXPECT_EQ(gl.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
    // The format asked for is that of the image, not of the texture, so the readback converts
    // between the two.
    Image image(2, 2, imageFormat);
    EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 2, 2, 0, 0));
    // The default framebuffer is bound again before the temporary one is deleted, so later calls
    // don't start from a deleted one.
    gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    gl.DeleteFramebuffersOES(1, &framebuffer);
    // The size follows the image format: 16 bytes for RGBA32, 12 for RGB24 and 4 for Alpha8.
    const size_t bytes = (size_t)CalculateImageSize(2, 2, imageFormat);
    return std::vector<uint8_t>(image.GetImageData(), image.GetImageData() + bytes);
  }
};

TEST_F(TexturesOnMesa, EachFormatArrivesAsItsPixels) {
  // The pixels differ within each case, so swapped channels or rows would show. The byte pair
  // 0x0F, 0xF0 is the word 0xF00F, whose nibbles are red 15, green 0, blue 0 and alpha 15, read
  // back as 255, 0, 0, 255.
  const struct {
    TextureFormat format;
    std::vector<uint8_t> data;     // 2 x 2, bottom row first
    std::vector<uint8_t> expected; // RGBA
  } cases[] = {
      {kTexFormatRGB24,
       {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255},
       {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}},
      {kTexFormatRGBA32,
       {1, 2, 3, 255, 10, 20, 30, 255, 100, 110, 120, 255, 0, 0, 0, 255},
       {1, 2, 3, 255, 10, 20, 30, 255, 100, 110, 120, 255, 0, 0, 0, 255}},
      {kTexFormatARGB32,
       {255, 1, 2, 3, 255, 10, 20, 30, 255, 100, 110, 120, 255, 0, 0, 0},
       {1, 2, 3, 255, 10, 20, 30, 255, 100, 110, 120, 255, 0, 0, 0, 255}},
      {kTexFormatBGRA32,
       {3, 2, 1, 255, 30, 20, 10, 255, 120, 110, 100, 255, 0, 0, 0, 255},
       {1, 2, 3, 255, 10, 20, 30, 255, 100, 110, 120, 255, 0, 0, 0, 255}},
      // 16-bit words, little-endian: red, green, blue, white.
      {kTexFormatRGB565,
       {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF},
       {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}},
      // GL's 4_4_4_4 words: red in the top nibble, alpha in the bottom one.
      {kTexFormatARGB4444,
       {0x0F, 0xF0, 0xFF, 0x0F, 0xF0, 0x00, 0xFF, 0xFF},
       {255, 0, 0, 255, 0, 255, 255, 255, 0, 0, 255, 0, 255, 255, 255, 255}},
  };
  TextureID tid = 100;
  for (const auto &c : cases) {
    // Every case uploads under a fresh name, 101 to 106, so nothing left from one format can pass
    // for the next.
    ++tid;
    device->UploadTexture2D(tid, kTexDim2D, c.data.data(), c.data.size(), 2, 2, c.format, 1, 0, 0);
    // Checked before the readback makes GL calls of its own, so an error here belongs to the
    // upload.
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR) << c.format;
    EXPECT_EQ(ReadTexture(tid), c.expected) << "format " << c.format;
    device->DeleteTexture(tid);
  }
  EXPECT_EQ(console.Count("WARNING"), 0);
}

TEST_F(TexturesOnMesa, ReadsIntoEveryImageFormatThroughTheReadFormat) {
  // The four alphas differ from each other and from the colours, so the alpha-only read shows that
  // the right channel is taken and the ARGB read that it moves to the front.
  const std::vector<uint8_t> rgba = {1, 2, 3, 40, 10, 20, 30, 50, 100, 110, 120, 60, 7, 8, 9, 70};
  device->UploadTexture2D(200, kTexDim2D, rgba.data(), rgba.size(), 2, 2, kTexFormatRGBA32, 1, 0, 0);
  EXPECT_EQ(ReadTexture(200, kTexFormatRGB24),
            (std::vector<uint8_t>{1, 2, 3, 10, 20, 30, 100, 110, 120, 7, 8, 9}));
  EXPECT_EQ(ReadTexture(200, kTexFormatARGB32),
            (std::vector<uint8_t>{40, 1, 2, 3, 50, 10, 20, 30, 60, 100, 110, 120, 70, 7, 8, 9}));
  EXPECT_EQ(ReadTexture(200, kTexFormatAlpha8), (std::vector<uint8_t>{40, 50, 60, 70}));
  device->DeleteTexture(200);
}

TEST_F(TexturesOnMesa, ARenderColourSurfaceIsATargetTheDeviceClears) {
  GLint main = 0;
  // The binding is asked for, not assumed to be zero, because the context's main framebuffer may
  // have another name.
  GLES().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &main);
  RenderSurfaceGLES *color = device->CreateRenderColorSurface(300, 2, 2, 0, kRTFormatARGB32GLES);
  RenderSurfaceGLES *depth = device->CreateRenderDepthSurface(0, 2, 2, RenderSurfaceGLES::kDepth16);
  ASSERT_NE(color, nullptr);
  ASSERT_NE(depth, nullptr);
  ASSERT_TRUE(device->SetRenderTargets(1, &color, depth, 0));
  EXPECT_EQ(GLES().CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
  device->SetViewport(0, 0, 2, 2);
  // Half intensity is 0.5 * 255 = 127.5, which is expected back as 128. Only the first pixel is
  // compared.
  const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  device->Clear(kClearColor | kClearDepth, orange, 1.0f, 0);
  Image image(2, 2, kTexFormatRGBA32);
  ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 2, 2, 0, 0));
  EXPECT_EQ(std::vector<uint8_t>(image.GetImageData(), image.GetImageData() + 4),
            (std::vector<uint8_t>{255, 128, 0, 255}));
  // No targets means a return to the main framebuffer. It comes before the surfaces are destroyed,
  // so they aren't deleted while bound.
  device->SetRenderTargets(0, nullptr, nullptr, -1);
  // Starts at a value that isn't a framebuffer name, so a query that wrote nothing couldn't pass
  // for a match.
  GLint bound = -1;
  GLES().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
  EXPECT_EQ(bound, main);
  device->DestroyRenderSurface(color);
  device->DestroyRenderSurface(depth);
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
} // namespace
