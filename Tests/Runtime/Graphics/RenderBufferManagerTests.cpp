// Temporary render textures: reuse by description, sampling reset, refusals and the camera's size.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <map>
#include <memory>
#include <string>

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/FakeGLES.h"

namespace {
// A fresh manager over a device on the recording GL.
class TempBuffers : public ::testing::Test {
protected:
  // Members are destroyed in reverse order, so the recording GL outlives both the device and the
  // manager.
  FakeGLES gl;
  std::unique_ptr<GfxDeviceGLES> device;
  RenderBufferManager manager;

  // Fills in by hand the capabilities the tests rely on: render textures up to 4096 and the
  // formats 0 and 4, which are the ones asked for below. A test that asks for another format has
  // to enable it here first.
  void SetUp() override {
    EnsureEngineClassesInitialized();
    ResetGraphicsCaps();
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().maxRenderTextureSize = 4096;
    GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
    GetGraphicsCaps().supportsRenderTextureFormat[4] = true;
    device = std::make_unique<GfxDeviceGLES>();
    SetGfxDevice(device.get());
  }
  // The order matters: the textures go while the device is still set, then the global device
  // pointer is cleared, and after that the device is freed, so the pointer never refers to a freed
  // device.
  void TearDown() override {
    manager.Cleanup();
    SetGfxDevice(nullptr);
    device.reset();
    ResetGraphicsCaps();
  }
  // Defaults to the plainest request: no depth, format 0, not a cube, linear. The tests then spell
  // out just what they vary.
  RenderTexture *Get(int width, int height, int depth = 0, int format = 0, bool cube = false,
                     int readWrite = RenderBufferManager::kRWLinear) {
    return manager.GetTempBuffer(width, height, depth, format, cube, false, readWrite);
  }
  // Looks the object up by ID, because a pointer to a texture that may have been destroyed must
  // not be followed.
  static bool Alive(int32_t id) { return LookupObjectByInstanceID(id) != nullptr; }
};

TEST_F(TempBuffers, AReleasedTextureIsGivenAgainForTheSameDescription) {
  RenderTexture *first = Get(256, 256);
  // The first is still taken, so an equal request has to make a second texture.
  RenderTexture *second = Get(256, 256);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Each test has a new fixture and so a new manager, which is why the numbers start at 1.
  EXPECT_EQ(first->GetName(), std::string("TempBuffer 1"));
  EXPECT_EQ(second->GetName(), std::string("TempBuffer 2"));
  EXPECT_EQ(first->GetHideFlags(), 4);
  // Stands for a user that leaves its own setting behind; on reuse the wrap mode is back at 1.
  first->SetWrapMode(0);
  manager.ReleaseTempBuffer(first);
  RenderTexture *again = Get(256, 256);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->GetSettings().m_WrapMode, 1);
}

// The GL texture of a reused temporary samples as a new one does, whatever its last user set.
TEST_F(TempBuffers, AReusedTextureGivesTheDeviceTheResetSampling) {
  RenderTexture *first = Get(64, 64);
  ASSERT_NE(first, nullptr);
  // Creates the texture on the device now, so that the later reuse has a GL texture whose
  // parameters it must set.
  ASSERT_TRUE(first->Create());
  first->SetFilterMode(kTexFilterNearest);
  first->SetWrapMode(kTexWrapRepeat);
  manager.ReleaseTempBuffer(first);
  // Drops the calls recorded so far, so that just those made by the reuse are looked at.
  gl.Clear();
  ASSERT_EQ(Get(64, 64), first);
  // Keyed by parameter name with the last value winning, so the map holds the state GL ends up
  // with. A parameter that was not set reads as 0, which equals none of the expected values and
  // fails.
  std::map<double, double> parameters;
  for (const GLCall &call : gl.Named("glTexParameteri"))
    parameters[call.args[1]] = call.args[2];
  EXPECT_EQ(parameters[GL_TEXTURE_WRAP_S], GL_CLAMP_TO_EDGE);
  EXPECT_EQ(parameters[GL_TEXTURE_WRAP_T], GL_CLAMP_TO_EDGE);
  EXPECT_EQ(parameters[GL_TEXTURE_MAG_FILTER], GL_LINEAR);
  EXPECT_EQ(parameters[GL_TEXTURE_MIN_FILTER], GL_LINEAR);
}

TEST_F(TempBuffers, OnlyAnEqualDescriptionIsReused) {
  struct Case {
    const char *what;
    int height, depth;
    int readWrite;
  };
  // Asked for: 256 x 256, depth 0, format 0, linear.
  const Case cases[] = {
      {"height", 128, 0, RenderBufferManager::kRWLinear},
      {"depth format", 256, 2, RenderBufferManager::kRWLinear},
  };
  for (const Case &c : cases) {
    // The other texture is released before the real request, so it is free and would be handed out
    // if the comparison skipped the field under test.
    RenderTexture *other = Get(256, c.height, c.depth, 4, false, c.readWrite);
    manager.ReleaseTempBuffer(other);
    RenderTexture *asked = Get(256, 256, 0, 4);
    EXPECT_NE(asked, other) << c.what;
    manager.ReleaseTempBuffer(asked);
  }
  // The sRGB flag: format 4 is not the default (0), so mode 2 keeps it.
  RenderTexture *srgb = Get(64, 64, 0, 4, false, RenderBufferManager::kRWSRGB);
  EXPECT_TRUE(srgb->GetSRGBReadWrite());
  manager.ReleaseTempBuffer(srgb);
  // The sRGB texture is free and alike in size, depth and format; just the flag keeps it from
  // being reused for a linear request.
  EXPECT_NE(Get(64, 64, 0, 4), srgb);
  // On the default format the flag is always off.
  EXPECT_FALSE(Get(64, 64, 0, 0, false, RenderBufferManager::kRWSRGB)->GetSRGBReadWrite());
}

TEST_F(TempBuffers, SizesAndCubesTheManagerRefuses) {
  // A cube with side 100 is refused and one with side 128 is made; 100 is not a power of two.
  EXPECT_EQ(Get(100, 100, 0, 0, true), nullptr);
  RenderTexture *cube = Get(128, 128, 0, 0, true);
  ASSERT_NE(cube, nullptr);
  EXPECT_TRUE(cube->IsCubemap());
  // No camera is current, so its pixel size cannot be taken.
  EXPECT_EQ(Get(-1, -1), nullptr);
}

// A render manager whose current camera has a pixel rectangle of 320.5 x 199.4.
class CameraBeingRendered : public RenderManagerInterface {
public:
  // The fractions are chosen to show the rounding: 320.5 has to give 321 and 199.4 has to give
  // 199, so cutting off the fraction would fail on the width.
  bool GetCurrentCameraPixelSize(float &width, float &height) override {
    width = 320.5f;
    height = 199.4f;
    return true;
  }
};

TEST_F(TempBuffers, MinusOneTakesTheCurrentCamerasPixelSize) {
  CameraBeingRendered camera;
  SetRenderManagerInterface(&camera);
  RenderTexture *whole = Get(-1, -1);
  // Each -1 is replaced on its own: the width stays 64 and the height comes from the camera.
  RenderTexture *half = Get(64, -1);
  RenderTexture *cube = Get(-1, -1, 0, 0, true);
  // Cleared before the first ASSERT, which may leave the test early; the camera is a local and the
  // global pointer must not outlive it.
  SetRenderManagerInterface(nullptr);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->GetWidth(), 321);
  EXPECT_EQ(whole->GetHeight(), 199);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->GetWidth(), 64);
  EXPECT_EQ(half->GetHeight(), 199);
  // The camera's size gives 321 x 199, which cannot be the faces of a cube.
  EXPECT_EQ(cube, nullptr);
}

TEST_F(TempBuffers, AFreeTextureSurvivesFifteenCollections) {
  RenderTexture *texture = Get(32, 32);
  // Read while the texture exists, since the pointer is no longer valid after the last collection.
  const int32_t id = texture->GetInstanceID();
  manager.ReleaseTempBuffer(texture);
  for (int i = 0; i < 15; ++i)
    manager.GarbageCollect();
  EXPECT_TRUE(Alive(id));
  // The sixteenth collection without a use destroys the texture.
  manager.GarbageCollect();
  EXPECT_FALSE(Alive(id));
  // A taken texture is never collected.
  RenderTexture *taken = Get(32, 32);
  const int32_t takenID = taken->GetInstanceID();
  // Twenty rounds go past the sixteen that would end a free texture.
  for (int i = 0; i < 20; ++i)
    manager.GarbageCollect();
  EXPECT_TRUE(Alive(takenID));
}

TEST_F(TempBuffers, ReleasingAScriptsOwnTextureOnlyReports) {
  // The two reports are one for the script's own texture and one for the second release of the
  // temporary. Releasing null at the end adds none.
  ExpectReport expected("Attempting to release RenderTexture that were not gotten as a temp buffer", 2);
  ProducedObjects objects;
  RenderTexture *own = objects.Produce<RenderTexture>();
  manager.ReleaseTempBuffer(own);
  // The refused texture is left to its owner and not destroyed.
  EXPECT_TRUE(Alive(own->GetInstanceID()));
  // Twice is the same fault.
  RenderTexture *temp = Get(16, 16);
  manager.ReleaseTempBuffer(temp);
  manager.ReleaseTempBuffer(temp);
  manager.ReleaseTempBuffer(nullptr);
}

TEST_F(TempBuffers, CleanupDestroysTakenAndFreeTextures) {
  const int32_t taken = Get(16, 16)->GetInstanceID();
  RenderTexture *free = Get(16, 16);
  const int32_t freeID = free->GetInstanceID();
  manager.ReleaseTempBuffer(free);
  // TearDown calls Cleanup again, so it also has to work on a manager that is already empty.
  manager.Cleanup();
  EXPECT_FALSE(Alive(taken));
  EXPECT_FALSE(Alive(freeID));
}
// The engine's one manager as the player reaches it: the device seam collects
// once per frame, the unload destroys every temporary texture, a completed
// level load releases every render texture's surfaces.
TEST_F(TempBuffers, ThePlayersSeamsCollectDestroyAndRelease) {
  UseGLESGfxDevice(nullptr, nullptr);
  LevelLoadServicesInterface levelLoad;
  // This is the global manager, not the fixture's member, so TearDown does not empty it; the
  // unload call further down does.
  RenderBufferManager &engine = GetRenderBufferManager();
  RenderTexture *aging = engine.GetTempBuffer(8, 8, 0, 0, false, false, 1);
  const int32_t agingID = aging->GetInstanceID();
  engine.ReleaseTempBuffer(aging);
  // Each call counts as one collection, so sixteen are just enough to destroy the free texture.
  for (int i = 0; i < 16; ++i)
    GetGfxDeviceInterface().GarbageCollectRenderBuffers();
  EXPECT_FALSE(Alive(agingID));

  RenderTexture *taken = engine.GetTempBuffer(8, 8, 0, 0, false, false, 1);
  // Making the texture active creates its surfaces, which gives the release below something to
  // drop.
  ASSERT_TRUE(RenderTexture::SetActive(taken));
  EXPECT_TRUE(taken->IsCreated());
  levelLoad.ReleaseRenderTexturesAndInvalidateState();
  // The surfaces are gone but the object remains, so its ID can still be read afterwards. The
  // active texture is reset too, or it would refer to released surfaces.
  EXPECT_FALSE(taken->IsCreated());
  EXPECT_EQ(RenderTexture::GetActive(), nullptr);
  const int32_t takenID = taken->GetInstanceID();
  levelLoad.CleanupGraphicsWhileUnloading();
  EXPECT_FALSE(Alive(takenID));
  SetGfxDeviceInterface(nullptr);
}
} // namespace
