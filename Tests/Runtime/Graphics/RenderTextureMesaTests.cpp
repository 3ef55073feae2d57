// A render texture on real Mesa (the host's headless context): made active,
// cleared, read back exactly, and the screen current again afterwards.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Host/HostKit.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/MesaContext.h"

namespace {
// Runs the real device on a headless context, so these tests check pixels and GL state and not
// recorded calls.
class RenderTextureOnMesa : public ::testing::Test {
protected:
  MesaContext mesa;
  // Borrowed from the context, so it is valid just between Start and Stop.
  GfxDeviceGLES* device = nullptr;

  void SetUp() override {
    EnsureEngineClassesInitialized();
    // If the context does not start, SetUp ends here, before the device is taken from it.
    ASSERT_NO_FATAL_FAILURE(mesa.Start(0));
    device = mesa.device.get();
    SetRenderManagerWindowRect(0, 0, 4, 4);
  }
  void TearDown() override {
    // Google Test calls TearDown even after a fatal failure in SetUp, so Stop can follow a Start
    // that did not finish.
    mesa.Stop();
  }
};

TEST_F(RenderTextureOnMesa, AClearedRenderTextureReadsBackItsColour) {
  ASSERT_TRUE(RenderTexture::IsEnabled());
  GLint main = 0;
  // The context's own framebuffer need not be 0, so its name is asked for here and compared after
  // the switch back.
  GLES().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &main);
  {
    ProducedObjects objects;
    RenderTexture *texture = objects.Produce<RenderTexture>();
    texture->SetWidth(4);
    texture->SetHeight(4);
    texture->AwakeAfterLoad(0);
    // The texture has no surfaces until now; making it active creates them and binds its
    // framebuffer, which the completeness check then looks at.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(GLES().CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
    // In 8 bits 0.5 is 127.5 and reads back as 128, so the expected pixel is 0, 128, 255, 255.
    const float teal[4] = {0.0f, 0.5f, 1.0f, 1.0f};
    device->Clear(kClearColor | kClearDepth, teal, 1.0f, 0);
    Image image(4, 4, kTexFormatRGBA32);
    // Reads from the render texture, since that is still the active target.
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(std::vector<uint8_t>(image.GetImageData() + i * 4, image.GetImageData() + i * 4 + 4),
                (std::vector<uint8_t>{0, 128, 255, 255}))
          << i;
    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    GLint bound = -1;
    GLES().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(bound, main);
    // Taken while the surfaces still exist, so that Release has to lower the count.
    const int64_t before = device->GetFrameStats().renderTextureBytes;
    texture->Release();
    EXPECT_LT(device->GetFrameStats().renderTextureBytes, before);
  }
  // GL keeps an error flag until it is read, so one check at the end covers the earlier calls too,
  // unless something read the flag in between.
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

// The screen is a host framebuffer of 8 x 8: a teal render texture drawn on a
// quad over its left half gives teal there and the screen's black elsewhere.
TEST_F(RenderTextureOnMesa, ARenderTextureDrawnOnAScreenQuadGivesItsColour) {
  const int kScreen = 8;
  const GLESDispatch &gl = GLES();
  GLuint screen = 0, colour = 0;
  gl.GenRenderbuffersOES(1, &colour);
  gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, colour);
  // The framebuffer is complete only once its colour buffer has storage, so this comes before the
  // check.
  gl.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, kScreen, kScreen);
  gl.GenFramebuffersOES(1, &screen);
  gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, screen);
  gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colour);
  ASSERT_EQ(gl.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
  // Tells the device which framebuffer is the screen, so that SetActive(nullptr) below returns to
  // this one and the quad lands where it can be read back.
  SetDefaultFramebufferGLES(screen);
  SetRenderManagerWindowRect(0, 0, kScreen, kScreen);
  {
    ProducedObjects objects;
    RenderTexture *texture = objects.Produce<RenderTexture>();
    texture->SetWidth(4);
    texture->SetHeight(4);
    // Without a depth surface there is just colour to clear, so kClearDepth is left out below.
    texture->SetDepthFormat(RenderTexture::kDepthNone);
    texture->AwakeAfterLoad(0);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    const float teal[4] = {0.0f, 0.5f, 1.0f, 1.0f};
    device->Clear(kClearColor, teal, 1.0f, 0);

    // The texture must stop being the target before it is drawn from: sampling a texture while
    // rendering into it is undefined in GL.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device->Clear(kClearColor, black, 1.0f, 0);
    // The fixed-function default: texture times the (white) vertex colour.
    device->SetTexture(0, (int)texture->GetTextureID(), 2);
    device->ImmediateBegin(kImmediateQuads);
    device->ImmediateColor(1, 1, 1, 1);
    // The quad spans x from -1 to 0 and the full height, which on a screen of 8 covers columns 0
    // to 3.
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {0, 1}, {0, -1}};
    for (const auto &c : corners) {
      // Maps the corners to the whole texture: x -1 gives 0 and x 0 gives 1, y -1 gives 0 and y 1
      // gives 1. The coordinate comes first because a vertex takes the values current when it is
      // issued.
      device->ImmediateTexCoordAll(c[0] + 1.0f, c[1] * 0.5f + 0.5f);
      device->ImmediateVertex(c[0], c[1], 0);
    }
    device->ImmediateEnd();

    Image image(kScreen, kScreen, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, kScreen, kScreen, 0, 0));
    // Written before the comparison, so the picture is there to look at when pixels differ.
    WriteTestFrame("render-texture-quad", kScreen, kScreen, image.GetImageData());
    int wrong = 0;
    for (int y = 0; y < kScreen; ++y)
      for (int x = 0; x < kScreen; ++x) {
        const uint8_t *pixel = image.GetImageData() + (y * kScreen + x) * 4;
        const std::vector<uint8_t> want = x < kScreen / 2 ? std::vector<uint8_t>{0, 128, 255, 255}
                                                          : std::vector<uint8_t>{0, 0, 0, 255};
        // The count goes up for each wrong pixel, but just the first four are described, which
        // keeps a fully wrong frame from flooding the log.
        if (std::vector<uint8_t>(pixel, pixel + 4) != want && wrong++ < 4)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)pixel[0] << " " << (int)pixel[1] << " "
                        << (int)pixel[2] << " " << (int)pixel[3];
      }
    EXPECT_EQ(wrong, 0);
    // Unbinds the texture from its unit before its surfaces are released.
    device->SetTexture(0, 0, 2);
    texture->Release();
  }
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
  SetDefaultFramebufferGLES(0);
  gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
  gl.DeleteFramebuffersOES(1, &screen);
  gl.DeleteRenderbuffersOES(1, &colour);
}
} // namespace
