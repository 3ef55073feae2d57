// Render textures on the recording GL: their description, awakening, creation and refusals.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <memory>
#include <vector>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/FakeGLES.h"

namespace {
// Render textures on an installed device over the recording GL, with render
// to texture, every plain format and full non-power-of-two support.
class RenderTextureOnFakeGL : public ::testing::Test {
protected:
  FakeGLES gl;
  ConsoleCapture console;
  std::unique_ptr<GfxDeviceGLES> device;
  // Held by pointer so that TearDown can destroy the textures at a chosen moment, while the device
  // is still installed.
  std::unique_ptr<ProducedObjects> objects = std::make_unique<ProducedObjects>();

  void SetUp() override {
    EnsureEngineClassesInitialized();
    ResetGraphicsCaps();
    GraphicsCaps &caps = GetGraphicsCaps();
    caps.maxTextureSize = 4096;
    caps.maxRenderTextureSize = 4096;
    caps.hasRenderToTexture = true;
    caps.npotSupport = 2;
    for (int format : {0, 1, 4, 5, 6})
      caps.supportsRenderTextureFormat[format] = true;
    // Set before the device is constructed, so that a framebuffer query made in its constructor
    // already answers 3.
    gl.integers[GL_FRAMEBUFFER_BINDING_OES] = 3;
    device = std::make_unique<GfxDeviceGLES>();
    SetGfxDevice(device.get());
    SetRenderManagerWindowRect(0, 0, 640, 480);
    // Drops what was recorded while the device was being made, so a test sees just the calls it
    // causes itself.
    gl.Clear();
    console.Clear();
  }
  void TearDown() override {
    // The order matters: the screen becomes the target first, then the surfaces are released and
    // the objects destroyed while the device is still there to take the calls. The device is
    // uninstalled before it is deleted, so the global pointer does not dangle.
    RenderTexture::SetActive(nullptr);
    RenderTexture::ReleaseAll();
    objects.reset();
    SetGfxDevice(nullptr);
    device.reset();
    ResetGraphicsCaps();
  }
  // The texture belongs to objects, so callers must not delete it. Passing awake as false leaves
  // the sizes unmended and lets a test change more of the description before it calls
  // AwakeAfterLoad or Create itself.
  RenderTexture *Make(int width, int height, bool awake = true) {
    RenderTexture *texture = objects->Produce<RenderTexture>();
    texture->SetWidth(width);
    texture->SetHeight(height);
    if (awake)
      texture->AwakeAfterLoad(0);
    return texture;
  }
  // Gives the arguments of the latest glViewport, or an empty vector when none was recorded, so a
  // comparison then fails normally instead of calling back() on an empty list.
  std::vector<double> LastViewport() const {
    const std::vector<GLCall> calls = gl.Named("glViewport");
    return calls.empty() ? std::vector<double>{} : calls.back().args;
  }
};

// A render texture "R" as written: defaults but 64 x 32, 16-bit depth, sRGB.
const char *kRenderTextureHex =
    "01 00 00 00 52 00 00 00"                         // m_Name "R"
    "40 00 00 00 20 00 00 00"                         // m_Width, m_Height
    "01 00 00 00 04 00 00 00"                         // m_DepthFormat, m_ColorFormat
    "00 01 01 00"                                     // cube, mip, sRGB, pad
    "01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00"; // settings, wrap clamp

TEST_F(RenderTextureOnFakeGL, WritesAndReadsItsDescriptionDepthBeforeColour) {
  RenderTexture *texture = objects->Produce<RenderTexture>();
  // These are the values of a freshly produced object, checked before a setter runs. Later tests
  // rely on them, as colour format 0 and depth format 2.
  EXPECT_EQ(texture->GetWidth(), 256);
  EXPECT_EQ(texture->GetHeight(), 256);
  EXPECT_EQ(texture->GetColorFormat(), 0);
  EXPECT_EQ(texture->GetDepthFormat(), 2);
  EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
  texture->SetName("R");
  texture->SetWidth(64);
  texture->SetHeight(32);
  texture->SetDepthFormat(1);
  texture->SetColorFormat(4);
  texture->SetMipMap(true);
  // sRGB is only granted under a linear colour space, so this one writes 0.
  const std::vector<UInt8> bytes = Hex(kRenderTextureHex);
  std::vector<UInt8> withoutSRGB = bytes;
  // The name takes 8 bytes, the sizes 8 and the two formats 8, so the flags start at offset 24:
  // cube at 24, mip at 25 and sRGB at 26.
  withoutSRGB[26] = 0;
  EXPECT_EQ(WriteObjectBytes(*texture), withoutSRGB);

  // Reading keeps the stored sRGB flag as it is, so here the round trip gives back the full bytes
  // with the 1 at offset 26.
  RenderTexture *read = objects->Produce<RenderTexture>();
  EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
  EXPECT_EQ(read->GetWidth(), 64);
  EXPECT_EQ(read->GetHeight(), 32);
  EXPECT_EQ(read->GetDepthFormat(), 1);
  EXPECT_EQ(read->GetColorFormat(), 4);
  EXPECT_TRUE(read->GetMipMap());
  EXPECT_TRUE(read->GetSRGBReadWrite());
  EXPECT_EQ(read->GetName(), std::string("R"));
  EXPECT_EQ(WriteObjectBytes(*read), bytes);
}

// AwakeAfterLoad corrects a description instead of refusing it. The cases are a zero size, a cube
// that is not square and a wrap mode that does not suit the size.
TEST_F(RenderTextureOnFakeGL, AwakeningMendsSizesCubesAndWrap) {
  RenderTexture *flat = Make(0, 16);
  EXPECT_EQ(flat->GetWidth(), 1);
  EXPECT_EQ(flat->GetHeight(), 16);

  // Left asleep so that the cube flag is set before the sizes are checked. Awakening then copies
  // the width over the height: 64 x 32 becomes 64 x 64.
  RenderTexture *cube = Make(64, 32, false);
  cube->SetCubemap(true);
  cube->AwakeAfterLoad(0);
  EXPECT_EQ(cube->GetHeight(), 64);

  // A width of 100 is not a power of two, so wrap mode 0 turns into 1 (clamp), even though the
  // caps here grant full non-power-of-two support.
  RenderTexture *npot = Make(100, 64, false);
  npot->GetSettings().m_WrapMode = 0;
  npot->AwakeAfterLoad(0);
  EXPECT_EQ(npot->GetSettings().m_WrapMode, 1);
  EXPECT_FLOAT_EQ(npot->GetTexelSizeX(), 1.0f / 100.0f);

  // The counterpart: with both sides a power of two, wrap mode 0 survives awakening.
  RenderTexture *pot = Make(64, 64, false);
  pot->GetSettings().m_WrapMode = 0;
  pot->AwakeAfterLoad(0);
  EXPECT_EQ(pot->GetSettings().m_WrapMode, 0);
}

TEST_F(RenderTextureOnFakeGL, CreationRefusesWhatTheDeviceCannotMake) {
  struct Case {
    const char *message;
    int width, height;
    bool cube;
    int maxSize, npot, format;
  };
  // Each row breaks one condition and leaves the others satisfied. 1500 x 1000 is over the limit
  // of 1024 and is refused, being no power of two, while an oversized power of two is halved
  // instead. Formats 99 and -1 stand outside the supported ones just as 2 does, and must be
  // refused with the same message.
  const Case cases[] = {
      {"RenderTexture.Create failed: width & height must be larger than 0", 0, 16, false, 4096, 2, 0},
      {"RenderTexture.Create failed: cube maps must be power of two and width must match height",
       64, 32, true, 4096, 2, 0},
      {"RenderTexture.Create failed: requested size is too large.", 1500, 1000, false, 1024, 2, 0},
      {"RenderTexture.Create failed: maxRenderTextureSize is too small", 8, 8, false, 2, 2, 0},
      {"RenderTexture.Create failed: format unsupported.", 8, 8, false, 4096, 2, 2},
      {"RenderTexture.Create failed: format unsupported.", 8, 8, false, 4096, 2, 99},
      {"RenderTexture.Create failed: format unsupported.", 8, 8, false, 4096, 2, -1},
      {"RenderTexture.Create failed: non-power-of-two sizes not supported.", 100, 64, false, 4096, 0, 0},
      {"RenderTexture.Create failed: cubemap not supported.", 64, 64, true, 4096, 2, 0},
  };
  for (const Case &c : cases) {
    // Lives for one pass of the loop, so a message is expected only while its own case runs.
    ExpectReport expected(c.message);
    // Both caps are written in each pass, so a limit lowered for one case does not reach the next.
    GetGraphicsCaps().maxRenderTextureSize = c.maxSize;
    GetGraphicsCaps().npotSupport = c.npot;
    // Not awakened, because awakening would mend the zero width and the 64 x 32 cube before Create
    // could refuse them.
    RenderTexture *texture = Make(c.width, c.height, false);
    texture->SetCubemap(c.cube);
    texture->SetColorFormat(c.format);
    EXPECT_FALSE(texture->Create()) << c.message;
    EXPECT_FALSE(texture->IsCreated()) << c.message;
    // The screen stays the target when the texture cannot be made.
    RenderTexture::SetActive(texture);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr) << c.message;
  }
}

// Both sides are halved together, which keeps the proportions: with a limit of 1024, 2048 x 1024
// becomes 1024 x 512 after one step. The description itself changes, so the getters report the
// reduced size.
TEST_F(RenderTextureOnFakeGL, AnOversizedPowerOfTwoIsHalvedUntilItFits) {
  GetGraphicsCaps().maxRenderTextureSize = 1024;
  RenderTexture *texture = Make(2048, 1024);
  ASSERT_TRUE(texture->Create());
  EXPECT_EQ(texture->GetWidth(), 1024);
  EXPECT_EQ(texture->GetHeight(), 512);
  // Argument 3 of glTexImage2D is the width, so this checks that the reduced size reached GL too.
  EXPECT_EQ(gl.Named("glTexImage2D").back().args[3], 1024);
}

TEST_F(RenderTextureOnFakeGL, ACreatedTextureRefusesDescriptionChanges) {
  RenderTexture *texture = Make(64, 64);
  // Make does not create the surfaces; SetActive does so on first use. From here on the texture
  // counts as loaded.
  ASSERT_TRUE(RenderTexture::SetActive(texture));
  // Lambdas without captures convert to plain function pointers, so each row can carry its own
  // setter call next to the message it must cause.
  const struct {
    const char *message;
    void (*change)(RenderTexture *);
  } cases[] = {
      {"Resizing of render texture that is loaded not supported!", [](RenderTexture *t) { t->SetWidth(32); }},
      {"Resizing of render texture that is loaded not supported!", [](RenderTexture *t) { t->SetHeight(32); }},
      {"Changing format of render texture that is loaded not supported!", [](RenderTexture *t) { t->SetColorFormat(4); }},
      {"Setting depth of render texture that is loaded not supported!", [](RenderTexture *t) { t->SetDepthFormat(0); }},
      {"Setting cubemap mode of render texture that is loaded not supported!", [](RenderTexture *t) { t->SetCubemap(true); }},
      {"Changing srgb mode of render texture that is loaded not supported!", [](RenderTexture *t) { t->SetSRGBReadWrite(true); }},
  };
  for (const auto &c : cases) {
    ExpectReport expected(c.message);
    c.change(texture);
  }
  // The refused setters left the description as it was: the size from Make and the default formats
  // 0 and 2.
  EXPECT_EQ(texture->GetWidth(), 64);
  EXPECT_EQ(texture->GetHeight(), 64);
  EXPECT_EQ(texture->GetColorFormat(), 0);
  EXPECT_EQ(texture->GetDepthFormat(), 2);
  EXPECT_FALSE(texture->IsCubemap());
}

// The setter asks the device for a concrete format and stores that, so the getter does not hand
// back the default marker.
TEST_F(RenderTextureOnFakeGL, TheDefaultFormatIsResolvedWhenStored) {
  RenderTexture *texture = Make(64, 64);
  texture->SetColorFormat(RenderTexture::kFormatDefault);
  EXPECT_NE(texture->GetColorFormat(), RenderTexture::kFormatDefault);
  EXPECT_EQ(texture->GetColorFormat(), device->ResolveDefaultRenderTextureFormat(7));
}

// SetActive returns true when it sets a target. Giving it the texture that is already active
// returns false and sends nothing, while giving it null sets the screen again even if the screen
// is already the target.
TEST_F(RenderTextureOnFakeGL, MakingATextureActiveSetsTargetsAndViewport) {
  RenderTexture *texture = Make(64, 32);
  EXPECT_TRUE(RenderTexture::SetActive(texture));
  EXPECT_EQ(RenderTexture::GetActive(), texture);
  EXPECT_EQ(device->GetActiveRenderColorSurface(), texture->GetColorSurface());
  EXPECT_EQ(LastViewport(), (std::vector<double>{0, 0, 64, 32}));

  // The same texture again changes nothing, the viewport included.
  device->SetViewport(1, 2, 3, 4);
  // Cleared after the manual viewport, so a glViewport found below could only come from SetActive.
  gl.Clear();
  EXPECT_FALSE(RenderTexture::SetActive(texture));
  EXPECT_TRUE(gl.Named("glViewport").empty());

  // The screen always sets the window's viewport.
  EXPECT_TRUE(RenderTexture::SetActive(nullptr));
  EXPECT_EQ(RenderTexture::GetActive(), nullptr);
  EXPECT_EQ(LastViewport(), (std::vector<double>{0, 0, 640, 480}));
  // The screen is already the target here, but the call still returns true and puts 640 x 480 back
  // over the manual rectangle.
  device->SetViewport(1, 2, 3, 4);
  EXPECT_TRUE(RenderTexture::SetActive(nullptr));
  EXPECT_EQ(LastViewport(), (std::vector<double>{0, 0, 640, 480}));

  // Flag bit 0 leaves the viewport alone.
  gl.Clear();
  // The target really changes from the screen to the texture, so the absent glViewport is due to
  // the flag and not to the shortcut for an unchanged target.
  EXPECT_TRUE(RenderTexture::SetActive(texture, -1, RenderTexture::kFlagDontSetViewport));
  EXPECT_TRUE(gl.Named("glViewport").empty());
}

// The quality level's forced anisotropy (at least 9) raises a render texture only where it has
// mip levels or asks for anisotropy itself: a single level sampled anisotropically through a
// projector stalls the software rasteriser.
TEST_F(RenderTextureOnFakeGL, ForcedAnisotropySkipsATextureWithoutMipLevels) {
  GetGraphicsCaps().hasAnisoFilter = true;
  GetGraphicsCaps().maxAnisoLevel = 16;
  // The limits are static and apply to later textures as well, so the end of the test sets them
  // back to 1 and 16.
  GLTextureSettings::SetAnisoLimits(9, 16);
  // With a floor of 9, a texture without mips at level 1 stays at 1, and mips lift the same level
  // to 9. Asking for 4 without mips is also lifted to 9, while 12 is above the floor and goes out
  // unchanged.
  const struct {
    bool mips;
    int aniso;
    double sent;
  } rows[] = {{false, 1, 1}, {true, 1, 9}, {false, 4, 9}, {false, 12, 12}};
  for (const auto &row : rows) {
    RenderTexture *texture = Make(64, 64, false);
    texture->SetMipMap(row.mips);
    texture->GetSettings().m_Aniso = row.aniso;
    texture->AwakeAfterLoad(0);
    // Leaves only the parameters that Create sends, so the last glTexParameterf belongs to this
    // row.
    gl.Clear();
    ASSERT_TRUE(texture->Create());
    const std::vector<GLCall> calls = gl.Named("glTexParameterf");
    ASSERT_FALSE(calls.empty()) << row.mips << " " << row.aniso;
    // The arguments of glTexParameterf are target, parameter name and value, hence indices 1 and
    // 2.
    EXPECT_EQ(calls.back().args[1], GL_TEXTURE_MAX_ANISOTROPY_EXT);
    EXPECT_EQ(calls.back().args[2], row.sent) << row.mips << " " << row.aniso;
    // The raised level is only sent to GL. The stored setting keeps the requested value, so it can
    // be judged again under other limits.
    EXPECT_EQ(texture->GetSettings().m_Aniso, row.aniso);
    texture->Release();
  }
  GLTextureSettings::SetAnisoLimits(1, 16);
}

TEST_F(RenderTextureOnFakeGL, WithoutRenderToTextureTheScreenIsTheTarget) {
  RenderTexture *texture = Make(64, 64);
  // Switched off after the texture is made, so SetActive has a valid texture and still falls back
  // to the screen without creating its surfaces.
  GetGraphicsCaps().hasRenderToTexture = false;
  EXPECT_FALSE(RenderTexture::IsEnabled());
  RenderTexture::SetActive(texture);
  EXPECT_EQ(RenderTexture::GetActive(), nullptr);
  EXPECT_FALSE(texture->IsCreated());
}

TEST_F(RenderTextureOnFakeGL, GrabPixelsClipsToTheTexture) {
  RenderTexture *texture = Make(256, 256);
  const int before = device->GetFrameStats().renderTargetChanges;
  // GrabPixels creates the texture itself, since nothing did so before. The rectangle from -8 to
  // 292 covers the whole texture and is cut to 0 to 256 on both axes.
  texture->GrabPixels(-8, -8, 300, 300);
  ASSERT_TRUE(texture->IsCreated());
  const std::vector<GLCall> copies = gl.Named("glCopyTexSubImage2D");
  ASSERT_EQ(copies.size(), 1u);
  // The arguments are target, level, the offset in the texture, the corner read from, then width
  // and height.
  EXPECT_EQ(copies[0].args, (std::vector<double>{GL_TEXTURE_2D, 0, 0, 0, 0, 0, 256, 256}));
  EXPECT_EQ(device->GetFrameStats().renderTargetChanges, before + 1);
}

TEST_F(RenderTextureOnFakeGL, MemoryIsCountedWhileCreated) {
  RenderTexture *texture = Make(256, 256);
  // Four bytes a pixel for colour, the same for depth, and the object itself: 262144 + 262144 +
  // sizeof(RenderTexture).
  const int expected = 256 * 256 * 4 + 256 * 256 * 4 + (int)sizeof(RenderTexture);
  EXPECT_EQ(texture->GetRuntimeMemoryBytes(), expected);
  const int before = device->GetFrameStats().renderTextureBytes;
  ASSERT_TRUE(texture->Create());
  EXPECT_EQ(device->GetFrameStats().renderTextureBytes, before + expected);
  // Creating again replaces the surfaces, not adds to the total.
  ASSERT_TRUE(texture->Create());
  EXPECT_EQ(device->GetFrameStats().renderTextureBytes, before + expected);
  texture->Release();
  EXPECT_FALSE(texture->IsCreated());
  EXPECT_EQ(device->GetFrameStats().renderTextureBytes, before);

  // The size is worked out from the description alone, without creating anything. At four bytes a
  // pixel the colour surface would need 65536 x 65536 x 4 = 17179869184 bytes, more than an int
  // holds, so the result stops at INT32_MAX.
  RenderTexture *huge = Make(65536, 65536, false);
  huge->SetDepthFormat(0);
  EXPECT_EQ(huge->GetRuntimeMemoryBytes(), INT32_MAX);
}

TEST_F(RenderTextureOnFakeGL, ReleasingTheActiveTextureClearsIt) {
  // Both messages are expected before Release runs, the one call in this test that takes the
  // surfaces from the active texture.
  ExpectReport expected("Releasing render texture that is set to be RenderTexture.active!");
  ExpectReport destroyed("RenderTexture warning: Destroying active render texture. Switching to main context.");
  RenderTexture *texture = Make(64, 64);
  ASSERT_TRUE(RenderTexture::SetActive(texture));
  texture->Release();
  EXPECT_EQ(RenderTexture::GetActive(), nullptr);
  EXPECT_FALSE(texture->IsCreated());
  // It can be made again.
  EXPECT_TRUE(RenderTexture::SetActive(texture));
  EXPECT_TRUE(texture->IsCreated());
}

// One texture is merely created and the other is active, so this shows that releasing is not
// limited to the current target and that the window's viewport returns.
TEST_F(RenderTextureOnFakeGL, ReleaseAllGoesToTheScreenAndReleasesEveryTexture) {
  RenderTexture *a = Make(64, 64);
  RenderTexture *b = Make(32, 32);
  ASSERT_TRUE(a->Create());
  ASSERT_TRUE(RenderTexture::SetActive(b));
  RenderTexture::ReleaseAll();
  EXPECT_EQ(RenderTexture::GetActive(), nullptr);
  EXPECT_FALSE(a->IsCreated());
  EXPECT_FALSE(b->IsCreated());
  EXPECT_EQ(LastViewport(), (std::vector<double>{0, 0, 640, 480}));
}
} // namespace
