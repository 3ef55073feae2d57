// The device on real Mesa through the host's headless context (EGL surfaceless,
// an OpenGL ES 1.1 context) drawing into a host framebuffer: a renderbuffer
// whose storage comes from a GL view's layer, as the application's surface
// makes it.
#include <cstdlib>
#include <cstring>

#include "Kits/Host/HostKit.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"
#include "Tests/Runtime/GfxDevice/TextureStageFake.h"
#include "Tests/TestSupport/MesaContext.h"

namespace {
// Draws on a real OpenGL ES context and checks the frames that come back byte by byte. The base
// fixture starts the context and borrows its device. The fixed-function fixture on top of it
// clears to black and adds a small texture, a single combiner stage and a full-frame quad. A test
// sets state, draws, reads the frame and compares it with colours worked out by hand or with
// another frame from the same test. The frame is kSize pixels square, and the expected rows,
// quadrants and depths rest on that being 16.
const int kSize = 16;

class GfxDeviceOnMesa : public ::testing::Test {
protected:
  ConsoleCapture console;
  MesaContext mesa;
  // Borrowed from mesa, which keeps ownership. It is null until SetUp has run and must not be used
  // after Stop.
  GfxDeviceGLES *device = nullptr;

  void SetUp() override {
    // A fatal failure inside Start makes SetUp return here with device still null. GoogleTest then
    // skips the test body but still runs TearDown, so Stop is also reached after a failed start.
    ASSERT_NO_FATAL_FAILURE(mesa.Start(kSize, false));
    device = mesa.device.get();
  }

  void TearDown() override { mesa.Stop(); }

  // The frame, top row first; written out as a PNG when VELTA_TEST_FRAMES names
  // a folder.
  HostKit::KitVector<uint8_t> ReadFrame(const char *name) {
    return mesa.ReadFrame(name);
  }

  // Counts the differing pixels and reports once, so a wholly wrong frame gives one message
  // instead of 256. The expected vector must hold four bytes, because vectors of different length
  // compare unequal.
  static void ExpectEveryPixel(const HostKit::KitVector<uint8_t> &rgba,
                               std::vector<uint8_t> expected) {
    // The size, 16 x 16 x 4 = 1024 bytes, is settled before the loop and the message index into
    // the buffer. The assertion leaves this helper, not the calling test.
    ASSERT_EQ(rgba.size(), (size_t)kSize * kSize * 4);
    size_t wrong = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
      if (std::vector<uint8_t>(rgba.begin() + i, rgba.begin() + i + 4) !=
          expected)
        ++wrong;
    // The pixel printed is the top left one, which need not be among the wrong ones.
    EXPECT_EQ(wrong, 0u) << "first pixel " << (int)rgba[0] << " "
                         << (int)rgba[1] << " " << (int)rgba[2] << " "
                         << (int)rgba[3];
  }
};

TEST_F(GfxDeviceOnMesa, CapabilitiesOfTheHeadlessContext) {
  const GraphicsCaps &caps = GetGraphicsCaps();
  EXPECT_NE(caps.rendererString.find("llvmpipe"), std::string::npos);
  // The log line is built from the recorded string, so this checks that both come from the same
  // answer, whatever version text the renderer adds.
  EXPECT_NE(console.str().find("Renderer: " + caps.rendererString + "\n"),
            std::string::npos);
  // The same value the capability tests expect for GL_OES_texture_npot, above the 1 of the limited
  // extensions.
  EXPECT_EQ(caps.npotSupport, 2);
  EXPECT_EQ(caps.maxTexUnits, 8);
  EXPECT_TRUE(caps.hasAnisoFilter);
  EXPECT_TRUE(caps.has24BitDepth);
  EXPECT_GE(caps.maxClipPlanes, 1);
  // Advertised, refused by the trial calls.
  EXPECT_TRUE(QueryGLExtension("GL_OES_vertex_array_object"));
  EXPECT_FALSE(caps.hasVertexArrayObject);
  EXPECT_TRUE(QueryGLExtension("GL_EXT_texture_compression_dxt1"));
  // Format 10 is the one whose support hangs on the DXT1 trial upload, so the extension name alone
  // does not set it.
  EXPECT_FALSE(caps.supportsTextureFormat[10]);
  for (int format : {0, 4, 5, 6, 7, 9})
    EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << format;
  // The probe and the trials leave no error and the bindings as they were.
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
  GLint bound = 0;
  GLES().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
  // The host's own objects must be bound again, or later draws and readbacks would go to a
  // leftover of the probe.
  EXPECT_EQ((GLuint)bound, mesa.framebuffer);
  GLES().GetIntegerv(GL_RENDERBUFFER_BINDING_OES, &bound);
  EXPECT_EQ((GLuint)bound, mesa.colorbuffer);
}

TEST_F(GfxDeviceOnMesa, AClearedHostFramebufferReadsBackExactly) {
  // 0.2 x 255 is exactly 51, so the expected bytes do not depend on how the clear colour is
  // rounded.
  const float color[4] = {1.0f, 0.2f, 0.0f, 1.0f};
  device->Clear(kClearColor | kClearDepth, color, 1.0f, 0);
  ExpectEveryPixel(ReadFrame("clear"), {255, 51, 0, 255});
}

TEST_F(GfxDeviceOnMesa, AColourClearUnderAMaskRestoresTheMaskFirst) {
  const float white[4] = {1, 1, 1, 1};
  device->Clear(kClearColor, white, 1.0f, 0);
  GfxBlendState redOnly;
  // If this mask were still in force, the blue clear would write red alone and turn white into 0,
  // 255, 255, 255. The expected 0, 0, 255, 255 needs all channels written.
  redOnly.renderTargetWriteMask = kColorWriteR;
  device->SetBlendState(device->CreateBlendState(redOnly), 0.0f);
  const float blue[4] = {0, 0, 1, 1};
  device->Clear(kClearColor, blue, 1.0f, 0);
  ExpectEveryPixel(ReadFrame("masked-clear"), {0, 0, 255, 255});
  // A scissored clear touches only its rectangle.
  const float green[4] = {0, 1, 0, 1};
  // The left half at full height, columns 0 to 7. The check then holds for any row, whichever way
  // up the frame is.
  device->SetScissorRect(0, 0, kSize / 2, kSize);
  device->Clear(kClearColor, green, 1.0f, 0);
  device->DisableScissor();
  const HostKit::KitVector<uint8_t> rgba = ReadFrame("scissored-clear");
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4),
            (std::vector<uint8_t>{0, 255, 0, 255}));
  // Byte 60, the last pixel of the first row, lies outside the rectangle and must keep the blue of
  // the earlier clear.
  const size_t right = (size_t)(kSize - 1) * 4;
  EXPECT_EQ(
      std::vector<uint8_t>(rgba.begin() + right, rgba.begin() + right + 4),
      (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

// ---- The fixed-function pipeline ----

typedef std::vector<uint8_t> RGBA;
// Bytes in the order of the readback. Alpha is 255 in all of them because the comparisons cover it
// too.
const RGBA kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255},
           kBlue = {0, 0, 255, 255}, kWhite = {255, 255, 255, 255},
           kBlack = {0, 0, 0, 255};

// Gives each test a black frame with depth at 1, and helpers that draw with one texture and one
// combiner stage. The quadrant checks work because the 2 x 2 texture stretched over the 16 x 16
// frame puts one texel on each 8 x 8 block.
class FixedFunctionOnMesa : public GfxDeviceOnMesa {
protected:
  FakeTextureStageServices services;
  // Zero means no texture was made. GL does not hand out that name, so TearDown can use it as the
  // test for something to delete.
  GLuint texture = 0;

  void SetUp() override {
    GfxDeviceOnMesa::SetUp();
    const float black[4] = {0, 0, 0, 1};
    device->Clear(kClearColor | kClearDepth, black, 1.0f, 0);
  }
  void TearDown() override {
    // Deleted before the base TearDown, since the call goes through the device that mesa owns and
    // needs a running context.
    if (texture != 0)
      device->DeleteTexture((int)texture);
    GfxDeviceOnMesa::TearDown();
  }

  // A 2 x 2 texture, nearest filtering: red, green (bottom row), blue, white.
  void MakeTexture() {
    GLES().GenTextures(1, &texture);
    // TexImage2D fills whatever is bound to GL_TEXTURE_2D, and nothing here binds the new name
    // directly, so the upload relies on this call leaving it bound.
    device->SetTextureParams((int)texture, 2, kTexFilterNearest, kTexWrapClamp,
                             1, false, 0);
    // GL takes the first row as the one at t = 0, which the quad puts at the bottom. A row is 8
    // bytes, so the default unpack alignment of 4 adds no padding.
    const uint8_t texels[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                0,   0, 255, 255, 255, 255, 255, 255};
    GLES().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, texels);
  }
  // Replaces the stage list with a single stage on the fixture's texture, then builds and applies
  // a combiner set from it. A null constant leaves the stage without one.
  void UseStage(uint32_t color, uint32_t alpha, const float *constant) {
    stages.assign(1, FakeTextureStage());
    stages[0].color = color;
    stages[0].alpha = alpha;
    stages[0].texture = (int)texture;
    if (constant != nullptr) {
      stages[0].hasConstant = true;
      std::copy(constant, constant + 4, stages[0].constant);
    }
    TextureCombinersGLES *set = device->CreateTextureCombiners(
        1, FakeTextureStageServices::Stages(stages), nullptr, false, false);
    ASSERT_NE(set, nullptr);
    device->SetTextureCombiners(set, nullptr);
    // The set is given up before the quad is drawn, so the tests also depend on the stage staying
    // in effect after its deletion.
    device->DeleteTextureCombiners(set);
  }
  // The whole viewport, texture coordinates 0 to 1, in one colour.
  void ImmediateQuad(float r, float g, float b, float a) {
    device->ImmediateBegin(kImmediateQuads);
    device->ImmediateColor(r, g, b, a);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto &c : corners) {
      // Maps a corner from clip space to texture space: -1 gives 0 and 1 gives 1. It comes before
      // the vertex, which takes the coordinate current at that moment.
      device->ImmediateTexCoordAll(c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f);
      device->ImmediateVertex(c[0], c[1], 0);
    }
    device->ImmediateEnd();
  }
  // Pixel (x, y) counted from the bottom left.
  static RGBA Pixel(const HostKit::KitVector<uint8_t> &rgba, int x, int y) {
    // The frame is stored top row first, so the row is turned over: y = 0 is row 15 and starts at
    // byte 15 x 16 x 4 = 960.
    const size_t at = ((size_t)(kSize - 1 - y) * kSize + x) * 4;
    return RGBA(rgba.begin() + at, rgba.begin() + at + 4);
  }
  // Each 8 x 8 quadrant one colour: bottom left, bottom right, top left, top
  // right.
  static void ExpectQuadrants(const HostKit::KitVector<uint8_t> &rgba,
                              const RGBA (&colors)[4]) {
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Two comparisons form the index. Pixel (10, 3) gives 0 x 2 + 1 = 1, the bottom right
        // colour.
        const RGBA &want = colors[(y >= kSize / 2) * 2 + (x >= kSize / 2)];
        // The count goes up for mismatches alone, because the left side is tested first. Four of
        // them are printed and the rest just counted.
        if (Pixel(rgba, x, y) != want && wrong++ < 4)
          ADD_FAILURE() << "pixel " << x << "," << y << ": "
                        << (int)Pixel(rgba, x, y)[0] << " "
                        << (int)Pixel(rgba, x, y)[1] << " "
                        << (int)Pixel(rgba, x, y)[2] << " "
                        << (int)Pixel(rgba, x, y)[3];
      }
    EXPECT_EQ(wrong, 0);
  }

  // A member, so the stage UseStage filled in is still there when the quad is drawn after it
  // returns.
  std::vector<FakeTextureStage> stages;
};

TEST_F(FixedFunctionOnMesa, AnImmediateTriangleOfOneColour) {
  device->ImmediateBegin(kImmediateTriangles);
  device->ImmediateColor(1.0f, 0.5f, 0.0f, 1.0f);
  device->ImmediateVertex(-1, -1, 0);
  device->ImmediateVertex(-1, 1, 0);
  device->ImmediateVertex(1, -1, 0);
  device->ImmediateEnd();
  const HostKit::KitVector<uint8_t> rgba = ReadFrame("immediate-triangle");
  // The lower-left half below the diagonal is the triangle.
  const RGBA orange = {255, 127, 0, 255};
  int wrong = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (x + y != kSize - 1 &&
          Pixel(rgba, x, y) != (x + y < kSize - 1 ? orange : kBlack))
        ++wrong;
  EXPECT_EQ(wrong, 0);
  // The clear in SetUp came before this draw and does not count as a call.
  EXPECT_EQ(device->GetFrameStats().calls, 1);
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

// A floor receding from the eye under exp2 fog, drawn in the fog split's two
// parts. The floor fills the lower half; its rows (bottom first) lie at eye
// depths 1.07, 1.23, 1.45, 1.78, 2.29, 3.2, 5.3 and 16, and the fog's unseen
// depth is 2.7 (a 255th over the grey floor's largest distance 0.5 from the
// grey fog, on this 8-bit target). The near part reaches the five nearest rows
// in the unfogged colour, the far part the three farthest in the fogged one,
// and both together come within a step of the floor drawn once with its fog.
TEST_F(FixedFunctionOnMesa, AFoggedFloorDrawnInTwoPartsMatchesItDrawnWhole) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float nearClip = 0.5f, farClip = 1000.0f;
  // 90 degrees each way.
  const float projection[16] = {
      1, 0, 0, 0, 0, 1, 0, 0, 0, 0, (farClip + nearClip) / (nearClip - farClip),
      -1, 0, 0, 2 * farClip * nearClip / (nearClip - farClip), 0};
  device->SetProjectionMatrix(projection);
  device->SetViewMatrix(identity);
  GfxFogParams fog;
  fog.mode = kFogExp2;
  fog.color = Vector4f(0.5f, 0.5f, 0.5f, 1);
  // Exp2 fog covers 1 - exp(-(density x depth)^2). At depth 2.7 the product is 0.0887359, which
  // gives 2/255, and over a colour distance of 0.5 that moves the pixel by 1/255.
  fog.density = 0.0887359f / 2.7f;
  const float black[4] = {0, 0, 0, 1};
  // Sets fog and split afresh for each draw, so a frame does not inherit them from the one before.
  const auto draw = [&](bool fogged, int part) {
    if (fogged)
      device->SetFog(fog);
    else
      device->DisableFog();
    device->SetFogSplit(part);
    device->ImmediateBegin(kImmediateQuads);
    device->ImmediateColor(0.3f, 0.3f, 0.3f, 1);
    // At eye depth 0.6 the near edge projects to y = -1.67, below the frame, and the far edge at
    // 300 to -0.003, just under the middle. The floor therefore covers the centres of all eight
    // lower rows. At depth 16 a half width of 16 would fill the row, and 100 is ample.
    device->ImmediateVertex(-100, -1, -0.6f);
    device->ImmediateVertex(-100, -1, -300);
    device->ImmediateVertex(100, -1, -300);
    device->ImmediateVertex(100, -1, -0.6f);
    device->ImmediateEnd();
  };
  const auto frame = [&](const char *name,
                         std::initializer_list<std::pair<bool, int>> draws) {
    device->Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    for (const auto &d : draws)
      draw(d.first, d.second);
    return ReadFrame(name);
  };
  const HostKit::KitVector<uint8_t> plain =
      frame("fog-split-plain", {{false, kFogSplitNone}});
  const HostKit::KitVector<uint8_t> whole =
      frame("fog-split-whole", {{true, kFogSplitNone}});
  const HostKit::KitVector<uint8_t> nearPart =
      frame("fog-split-near", {{true, kFogSplitNear}});
  const HostKit::KitVector<uint8_t> farPart =
      frame("fog-split-far", {{true, kFogSplitFar}});
  const HostKit::KitVector<uint8_t> both = frame(
      "fog-split-both", {{true, kFogSplitNear}, {true, kFogSplitFar}});
  device->SetFogSplit(kFogSplitNone);

  // The fog shows on the farthest row, not on the nearest.
  EXPECT_EQ(Pixel(whole, 8, 0), Pixel(plain, 8, 0));
  // At depth 16 the fog covers about 24 percent and moves 0.3 towards 0.5 by about 12 steps of
  // 255, clear of the 8 asked for.
  EXPECT_GT(Pixel(whole, 8, 7)[0], Pixel(plain, 8, 7)[0] + 8);
  int wrong = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // The split depth 2.7 falls between row 4 at 2.29 and row 5 at 3.2, so rows 0 to 4 belong to
      // the near part.
      const bool floor = y < kSize / 2, nearRow = y < 5;
      const RGBA wantNear = floor && nearRow ? Pixel(plain, x, y) : kBlack;
      const RGBA wantFar = floor && !nearRow ? Pixel(whole, x, y) : kBlack;
      bool within = true;
      // One step is allowed because the near part leaves out fog too faint to see, which the whole
      // drawing may still round into a pixel.
      for (int c = 0; c < 4; ++c)
        within = within &&
                 std::abs(Pixel(both, x, y)[c] - Pixel(whole, x, y)[c]) <= 1;
      if (Pixel(nearPart, x, y) != wantNear || Pixel(farPart, x, y) != wantFar ||
          !within)
        if (wrong++ < 4)
          ADD_FAILURE() << "pixel " << x << "," << y << ": near "
                        << (int)Pixel(nearPart, x, y)[0] << ", far "
                        << (int)Pixel(farPart, x, y)[0] << ", both "
                        << (int)Pixel(both, x, y)[0] << ", whole "
                        << (int)Pixel(whole, x, y)[0];
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(FixedFunctionOnMesa, ATexturedQuadUnderReplaceModulateAndLerp) {
  MakeTexture();
  // This texture is a combiner argument and hides the fixture's member of that name. UseStage
  // still takes the GL name from the member.
  const uint32_t texture = CombinerArg(1, 0), primary = CombinerArg(3, 0);

  UseStage(CombinerWord(kCombinerReplace, texture, 0),
           CombinerWord(kCombinerReplace, texture, 0), nullptr);
  // Black, so any share of the primary colour in the result would darken the texels.
  ImmediateQuad(0, 0, 0, 1);
  ExpectQuadrants(ReadFrame("quad-replace"), {kRed, kGreen, kBlue, kWhite});

  // Texture x primary colour (magenta): green goes.
  UseStage(CombinerWord(kCombinerModulate, texture, primary),
           CombinerWord(kCombinerReplace, texture, 0), nullptr);
  ImmediateQuad(1, 0, 1, 1);
  ExpectQuadrants(ReadFrame("quad-modulate"),
                  {kRed, kBlack, kBlue, {255, 0, 255, 255}});

  // lerp(previous, texture) by the constant's alpha, 128/255: the primary
  // colour is the previous stage's result on unit 0.
  const float constant[4] = {0, 0, 0, 128.0f / 255.0f};
  // On the red texel over the blue primary, red is 255 x 128/255 = 128 and blue is 255 x 127/255 =
  // 127. The blue texel meets its own colour and stays at 255.
  UseStage(0x01018200u | CombinerArg(3, 0),
           CombinerWord(kCombinerReplace, texture, 0), constant);
  ImmediateQuad(0, 0, 1, 1);
  ExpectQuadrants(ReadFrame("quad-lerp"), {{128, 0, 127, 255},
                                           {0, 128, 127, 255},
                                           {0, 0, 255, 255},
                                           {128, 128, 255, 255}});
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(FixedFunctionOnMesa, ASphereMapUnitLooksTheTextureUpByTheEyeNormal) {
  MakeTexture();
  UseStage(CombinerWord(kCombinerReplace, CombinerArg(1, 0), 0),
           CombinerWord(kCombinerReplace, CombinerArg(1, 0), 0), nullptr);
  device->SetTextureTransform(0, 2, kTexGenSphereMap, true, nullptr);
  // A world scale of 2 is taken out of the normals again.
  Matrix4x4f world;
  world.SetScale(Vector3f(2, 2, 2));
  device->SetWorldMatrix(world.GetPtr());

  // Four quads, one per quadrant, each with the normal of the opposite one.
  struct Vertex {
    float position[3];
    float normal[3];
  };
  DynamicVBO &vbo = device->GetDynamicVBO();
  void *vertices = nullptr, *indices = nullptr;
  const uint32_t channels = kVertexChannelMaskVertex | kVertexChannelMaskNormal;
  ASSERT_TRUE(vbo.GetChunk(channels, 16, 0, kDrawQuads, &vertices, &indices));
  Vertex *v = static_cast<Vertex *>(vertices);
  int n = 0;
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    // A quad is 0.5 wide in object space, and the world scale of 2 brings it to a full quadrant:
    // -0.5 to 0 becomes -1 to 0.
    const float x0 = quadrant % 2 ? 0.0f : -0.5f,
                y0 = quadrant / 2 ? 0.0f : -0.5f;
    // The bottom left quad gets normal (0.5, 0.5) and so looks up the top right texel, white. With
    // z = 0.7 the length is about 0.995, close to a unit normal.
    const float nx = quadrant % 2 ? -0.5f : 0.5f,
                ny = quadrant / 2 ? -0.5f : 0.5f;
    const float corners[4][2] = {{0, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}};
    for (const auto &c : corners)
      v[n++] = Vertex{{x0 + c[0], y0 + c[1], 0}, {nx, ny, 0.7f}};
  }
  vbo.ReleaseChunk(16, 0);
  ChannelAssigns assigns;
  assigns.Bind(kVertexChannelVertex, kShaderChannelVertex);
  assigns.Bind(kVertexChannelNormal, kShaderChannelNormal);
  // The count is in triangles: four quads make eight.
  vbo.DrawChunk(assigns, 8);
  ExpectQuadrants(ReadFrame("spheremap"), {kWhite, kBlue, kGreen, kRed});
  EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

// Three small coloured triangles, drawn one by one through the streaming
// buffer with their own world matrices, then as one dynamic batch.
TEST_F(GfxDeviceOnMesa, ADynamicBatchDrawsTheSamePixelsAsItsMeshesOneByOne) {
  // DynamicBatching takes no device argument, so the device under test is made the current one.
  SetGfxDevice(device);
  const uint32_t channels = kVertexChannelMaskVertex | kVertexChannelMaskColor;
  ChannelAssigns assigns;
  assigns.Bind(kVertexChannelVertex, kShaderChannelVertex);
  assigns.Bind(kVertexChannelColor, kShaderChannelColor);
  // A triangle is 0.6 wide and the offsets are 0.6 apart, so the three do not overlap and the
  // order of drawing cannot change a pixel.
  const float positions[9] = {-0.3f, -0.3f, 0, 0.3f, -0.3f, 0, 0, 0.3f, 0};
  const uint32_t colors[3][3] = {{0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu},
                                 {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u},
                                 {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u}};
  const float offsets[3] = {-0.6f, 0.0f, 0.6f};
  const uint16_t indices[3] = {0, 1, 2};
  Matrix4x4f identity;
  identity.SetIdentity();
  device->SetViewMatrix(identity.GetPtr());
  device->SetProjectionMatrix(identity.GetPtr());
  const float black[4] = {0, 0, 0, 1};
  auto matrixOf = [&](int i) {
    Matrix4x4f m = identity;
    // Elements 12 and 13 hold the x and y translation of a matrix stored by columns.
    m.m_Data[12] = offsets[i];
    m.m_Data[13] = offsets[i] * 0.5f;
    return m;
  };
  auto layoutOf = [&](int i) {
    VertexBufferData data;
    data.vertexCount = 3;
    data.channelData[kVertexChannelVertex] = const_cast<float *>(positions);
    data.channelData[kVertexChannelColor] = const_cast<uint32_t *>(colors[i]);
    return data;
  };

  device->Clear(kClearColor | kClearDepth, black, 1.0f, 0);
  DynamicVBO &vbo = device->GetDynamicVBO();
  for (int i = 0; i < 3; ++i) {
    void *v = nullptr, *ix = nullptr;
    ASSERT_TRUE(vbo.GetChunk(channels, 3, 3, kDrawIndexedTriangles, &v, &ix));
    // The stride of 16 is three position floats, 12 bytes, and the 4-byte colour.
    layoutOf(i).CopyInterleaved(v, 16);
    std::memcpy(ix, indices, sizeof(indices));
    vbo.ReleaseChunk(3, 3);
    device->SetWorldMatrixAndType(matrixOf(i).GetPtr(), 0);
    vbo.DrawChunk(assigns, 1);
  }
  const HostKit::KitVector<uint8_t> oneByOne = ReadFrame("batch_one_by_one");

  device->Clear(kClearColor | kClearDepth, black, 1.0f, 0);
  // Starts the counters again, so the three single draws above are not part of the numbers checked
  // below.
  device->BeginFrameStats();
  DynamicBatching::BeginBatch(assigns, channels, 9, 9, false);
  // Each mesh brings the same indices 0, 1, 2, so they have to be moved on to its own vertices, 6
  // to 8 for the third. One draw has one world matrix, so the separate matrices must already be in
  // the appended positions.
  for (int i = 0; i < 3; ++i)
    DynamicBatching::AppendMesh(matrixOf(i), layoutOf(i), 0, 3, indices, 0, 3);
  DynamicBatching::EndBatch(0, 3);
  const HostKit::KitVector<uint8_t> batched = ReadFrame("batch_dynamic");
  EXPECT_EQ(device->GetFrameStats().calls, 1);
  EXPECT_EQ(device->GetFrameStats().batchedCalls, 3);

  ASSERT_EQ(batched.size(), oneByOne.size());
  size_t lit = 0, differing = 0;
  for (size_t i = 0; i < batched.size(); i += 4) {
    // Counts pixels that are not black. Without this, two empty frames would pass as equal.
    lit += batched[i] + batched[i + 1] + batched[i + 2] != 0;
    differing += std::memcmp(&batched[i], &oneByOne[i], 4) != 0;
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(lit, 10u);
  SetGfxDevice(nullptr);
}
} // namespace
