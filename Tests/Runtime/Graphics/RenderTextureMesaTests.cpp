#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "Kits/Host/HostKit.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"

// A render texture on real Mesa (the host's headless context): made active,
// cleared, read back exactly, and the screen current again afterwards.
namespace {
class RenderTextureOnMesa : public ::testing::Test {
protected:
  HostKit::GLContext *context = nullptr;
  std::unique_ptr<GfxDeviceGLES> device;

  void SetUp() override {
    EnsureEngineClassesInitialized();
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
    ASSERT_TRUE(HostKit::Start(HostKit::Options()));
    context = HostKit::CreateGLContext(1);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(HostKit::SetCurrentGLContext(context));
    UseRealGLESDispatch(&HostKit::GetGLProcAddress);
    ResetGraphicsCaps();
    GfxDeviceGLES::InitCaps(GetGraphicsCaps());
    device = std::make_unique<GfxDeviceGLES>();
    SetGfxDevice(device.get());
    SetRenderManagerWindowRect(0, 0, 4, 4);
  }
  void TearDown() override {
    SetGfxDevice(nullptr);
    device.reset();
    if (context != nullptr) {
      HostKit::SetCurrentGLContext(nullptr);
      HostKit::DestroyGLContext(context);
    }
    ResetGraphicsCaps();
    HostKit::Shutdown();
  }
};

TEST_F(RenderTextureOnMesa, AClearedRenderTextureReadsBackItsColour) {
  ASSERT_TRUE(RenderTexture::IsEnabled());
  GLint main = 0;
  GLES().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &main);
  {
    ProducedObjects objects;
    RenderTexture *texture = objects.Produce<RenderTexture>();
    texture->SetWidth(4);
    texture->SetHeight(4);
    texture->AwakeAfterLoad(0);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(GLES().CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
    const float teal[4] = {0.0f, 0.5f, 1.0f, 1.0f};
    device->Clear(kClearColor | kClearDepth, teal, 1.0f, 0);
    Image image(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(std::vector<uint8_t>(image.GetImageData() + i * 4, image.GetImageData() + i * 4 + 4),
                (std::vector<uint8_t>{0, 128, 255, 255}))
          << i;
    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    GLint bound = -1;
    GLES().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(bound, main);
    const int64_t before = device->GetFrameStats().renderTextureBytes;
    texture->Release();
    EXPECT_LT(device->GetFrameStats().renderTextureBytes, before);
  }
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
} // namespace
