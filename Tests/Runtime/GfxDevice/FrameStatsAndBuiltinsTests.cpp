// The device's frame statistics and state-call counter, the built-in shader parameters, the null
// GL table and device start-up.
#include <cstddef>
#include <cstring>

#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/GfxDevice/opengles/GLESFrameDrawing.h"
#include "Runtime/GfxDevice/opengles/GLESStateCounter.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

namespace {
TEST(GfxDeviceStats, BeginFrameZeroesTheFrameCountersOnly) {
  GfxDeviceStats stats;
  // Counters are given values first, so that zeroing them can be seen afterwards.
  stats.AddRenderTargetChange();
  stats.AddUpload(1000);
  stats.AddDrawCall(12, 8, 50);
  stats.AddDrawCall(4, 6, 10, 2);
  stats.AddBatch(3, 30, 24, 70);
  stats.AddClearTicks(5);
  stats.renderTextureBytes = 4096;
  stats.lastClearFrameStatsTime = 2.5;
  stats.statsCleared = 1;
  // Two draws add up: 12 + 4 = 16 triangles and 50 + 10 = 60 ticks. The batch is kept in its own
  // counters and does not raise calls.
  EXPECT_EQ(stats.calls, 2);
  EXPECT_EQ(stats.triangles, 16);
  EXPECT_EQ(stats.primitives, 14);
  EXPECT_EQ(stats.vertices, 14);
  EXPECT_EQ(stats.drawTicks, 60u);
  EXPECT_EQ(stats.vboUploads, 1);
  EXPECT_EQ(stats.vboUploadBytes, 1000);
  EXPECT_EQ(stats.batches, 1);
  EXPECT_EQ(stats.batchedCalls, 3);

  stats.BeginFrame();
  // A fresh object given the three surviving values is what BeginFrame should leave behind. The
  // byte comparison stops at lastClearFrameStatsTime, and the survivors are then checked by value.
  GfxDeviceStats zero;
  zero.renderTextureBytes = 4096;
  zero.lastClearFrameStatsTime = 2.5;
  zero.statsCleared = 1;
  EXPECT_EQ(0, std::memcmp(&stats, &zero,
                           offsetof(GfxDeviceStats, lastClearFrameStatsTime)));
  EXPECT_EQ(stats.renderTextureBytes, 4096);
  EXPECT_EQ(stats.lastClearFrameStatsTime, 2.5);
  EXPECT_EQ(stats.statsCleared, 1);
}

TEST(GfxDeviceStats, ClearMarksTheTimeAndKeepsCounters) {
  VirtualClock clock(7.25);
  SetMonotonicClock(&clock);
  GfxDeviceStats stats;
  stats.AddDrawCall(1, 3, 0);
  // Unlike BeginFrame, Clear only sets the mark and the time; the draw counted before it is still
  // there.
  stats.Clear();
  EXPECT_EQ(stats.statsCleared, 1);
  EXPECT_EQ(stats.lastClearFrameStatsTime, 7.25);
  EXPECT_EQ(stats.calls, 1);
  // Ticks run off the same clock: virtual, so deterministic.
  EXPECT_EQ(GetGfxTicks(), 7250000000ull);
  // The clock is a local variable, so the global pointer must be reset before it goes out of
  // scope.
  SetMonotonicClock(nullptr);
}

TEST(BuiltinShaderParams, NamesResolveToTheirTableIndices) {
  // The lookups below run between this call and the cleanup at the end of the test.
  InitializeBuiltinShaderParamNames();
  struct Case {
    bool (*find)(const char *, int &);
    const char *name;
    int index;
  };
  // Several names may lead to one index, as with both spellings of light position 2. Indices count
  // separately within each table, so 2 in the matrix table has nothing to do with 2 among the
  // vectors.
  const Case found[] = {
      {FindBuiltinVectorParam, "glstate_light2_position", 6},
      {FindBuiltinVectorParam, "velta_LightPosition2", 6},
      {FindBuiltinVectorParam, "velta_Scale", 40},
      {FindBuiltinVectorParam, "_Time", 48},
      {FindBuiltinVectorParam, "velta_FogStart", 57},
      {FindBuiltinVectorParam, "glstate_light3_attenuation", 15},
      {FindBuiltinVectorParam, "velta_RandomRotation16_TexelSize", 78},
      {FindBuiltinMatrixParam, "velta_World2Shadow", 2},
      {FindBuiltinMatrixParam, "_World2Shadow", 2},
      {FindBuiltinMatrixParam, "velta_World2Shadow3", 5},
      {FindBuiltinMatrixParam, "_LightMatrix0", 11},
      {FindBuiltinTexEnvParam, "white", 0},
      {FindBuiltinTexEnvParam, "velta_RandomRotation16", 13},
      {FindBuiltinStateMatrixParam, "glstate_matrix_mvp", 0},
      {FindBuiltinStateMatrixParam, "glstate_matrix_texture7", 14}};
  for (const Case &c : found) {
    // Starts at a value no table uses, so a lookup that claims success without writing is caught.
    int index = -1;
    EXPECT_TRUE(c.find(c.name, index)) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }
  // A failed lookup must leave the caller's index alone; 99 has to survive them all. The names
  // miss by case, by being empty, or by going one past the last texture matrix, 7.
  int index = 99;
  for (const char *name :
       {"White", "", "velta_scale", "glstate_matrix_texture8"}) {
    EXPECT_FALSE(FindBuiltinTexEnvParam(name, index)) << name;
    EXPECT_FALSE(FindBuiltinVectorParam(name, index)) << name;
    EXPECT_FALSE(FindBuiltinStateMatrixParam(name, index)) << name;
  }
  // A null name counts as not found.
  EXPECT_FALSE(FindBuiltinMatrixParam(nullptr, index));
  EXPECT_EQ(index, 99);
  CleanupBuiltinShaderParamNames();
}

TEST(BuiltinShaderParams, TablesHoldTheirNamesInOrder) {
  // Each table is walked by index until the getter returns null, which gives its length; 79
  // vectors agree with 78 being the highest index found by name.
  int count = 0;
  while (GetBuiltinVectorParamName(count) != nullptr)
    ++count;
  EXPECT_EQ(count, 79);
  count = 0;
  while (GetBuiltinMatrixParamName(count) != nullptr)
    ++count;
  EXPECT_EQ(count, 12);
  count = 0;
  while (GetBuiltinTexEnvParamName(count) != nullptr)
    ++count;
  EXPECT_EQ(count, 14);
  EXPECT_EQ(GetBuiltinVectorParamName(-1), nullptr);
  // Of the two names that lead to index 6, the getter gives this one.
  EXPECT_STREQ(GetBuiltinVectorParamName(6), "velta_LightPosition2");
  EXPECT_STREQ(GetBuiltinMatrixParamName(2), "_World2Shadow");
  EXPECT_STREQ(GetBuiltinTexEnvParamName(4), "grey");

  // Names are listed in slot order, so the nth must land in mat[n]. Each gets a different
  // location, 100 to 114, so that a binding in the wrong slot would show.
  BuiltinShaderParamIndices indices;
  int state = 0;
  for (const char *name :
       {"glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World",
        "glstate_matrix_projection", "_World2Object",
        "glstate_matrix_transpose_modelview0",
        "glstate_matrix_invtrans_modelview0", "glstate_matrix_texture0",
        "glstate_matrix_texture1", "glstate_matrix_texture2",
        "glstate_matrix_texture3", "glstate_matrix_texture4",
        "glstate_matrix_texture5", "glstate_matrix_texture6",
        "glstate_matrix_texture7"}) {
    EXPECT_TRUE(SetBuiltinStateMatrixBinding(indices, name, 100 + state, 4, 4))
        << name;
    EXPECT_EQ(indices.mat[state].location, 100 + state);
    ++state;
  }
  EXPECT_EQ(state, 15);
  // A built-in vector is no state matrix and is turned down, even though its name is known
  // elsewhere.
  EXPECT_FALSE(SetBuiltinStateMatrixBinding(indices, "_Time", 1, 4, 1));
}

TEST(BuiltinShaderParams, ValuesStartAtZeroExceptTheLightPositions) {
  BuiltinShaderParamValues values;
  for (int i = 0; i < kShaderVecCount; ++i) {
    const Vector4f &v = values.GetVectorParam(i);
    // Indices 4 to 7 are the four light positions, which start as (1, 0, 0, 0); light 2 is at 4 +
    // 2 = 6, as in the name test.
    const float x = i >= 4 && i <= 7 ? 1.0f : 0.0f;
    EXPECT_TRUE(v.x == x && v.y == 0 && v.z == 0 && v.w == 0) << i;
  }
  for (int i = 0; i < kShaderMatCount; ++i)
    for (int e = 0; e < 16; ++e)
      EXPECT_EQ(values.GetMatrixParam(i)[e], 0.0f);
}

TEST_F(GfxDeviceOnFakeGL, InverseScaleGoesIntoVeltaScale) {
  // The value goes into w alone and the other three components stay zero.
  device->SetInverseScale(0.5f);
  const Vector4f &scale =
      device->GetBuiltinParamValues().GetVectorParam(kShaderVecScale);
  EXPECT_TRUE(scale.x == 0 && scale.y == 0 && scale.z == 0 && scale.w == 0.5f);
  device->GetFrameStats().AddDrawCall(2, 4, 1);
  device->BeginFrameStats();
  EXPECT_EQ(device->GetFrameStats().calls, 0);
}

// ---- Start-up through the device's seam ----

struct HostCalls {
  // The version the window claims to have; a test changes it before start-up to have device
  // creation refused.
  int apiVersion = 1;
  int presents = 0;
  GfxDeviceStats presented;
};
// Global because the callbacks are plain functions and receive no pointer to the fixture.
HostCalls g_HostCalls;

GfxDeviceGLES *WindowCallback() {
  return CreateGLESDeviceForAPIVersion(g_HostCalls.apiVersion);
}
void PresentCallback(const GfxDeviceStats &stats) {
  // The statistics are copied, so they can be checked after the device has reset its own.
  g_HostCalls.presents++;
  g_HostCalls.presented = stats;
}

class GfxDeviceStartup : public ::testing::Test {
protected:
  FakeGLES gl;
  ConsoleCapture console;
  void SetUp() override {
    g_HostCalls = HostCalls();
    ResetGraphicsCaps();
    // Puts back the state before start-up, so that the gamma space found later must have been
    // chosen by InitializeGfxDevice.
    SetActiveColorSpace(kUninitializedColorSpace);
    // Only registers the callbacks; the device is made when a test initialises the seam.
    UseGLESGfxDevice(&WindowCallback, &PresentCallback);
  }
  void TearDown() override {
    // The device goes here, while the fake GL, a member of the fixture, still exists to take its
    // calls.
    DestroyGLESDevice();
    ResetGraphicsCaps();
  }
};

TEST_F(GfxDeviceStartup,
       StartUpInstallsTheDeviceAndPresentHandsTheStatisticsToTheHost) {
  // Set before start-up, because the renderer name is read while the device is being made.
  gl.strings[GL_RENDERER] = "Fake";
  GfxDeviceInterface &seam = GetGfxDeviceInterface();
  ASSERT_TRUE(seam.InitializeGfxDevice());
  ASSERT_TRUE(IsGfxDevice());
  EXPECT_EQ(&GetGfxDevice(), GetGLESDevice());
  EXPECT_EQ(GetActiveColorSpace(), kGammaColorSpace);
  EXPECT_EQ(GetGraphicsCaps().rendererString, "Fake");
  EXPECT_NE(console.str().find("Renderer: Fake\n"), std::string::npos);
  EXPECT_NE(console.str().find("Creating OpenGLES1.x graphics device\n"),
            std::string::npos);

  // Counted before BeginFrame and still present at PresentFrame: of the frame calls on the seam,
  // it is BeginFrameStats that zeroes the counters.
  GetGfxDevice().GetFrameStats().AddDrawCall(2, 8, 3);
  GetGfxDevice().GetFrameStats().AddBatch(3, 6, 12, 4);
  seam.BeginFrame();
  EXPECT_TRUE(seam.IsValidState());
  seam.EndFrame();
  seam.PresentFrame();
  EXPECT_EQ(g_HostCalls.presents, 1);
  EXPECT_EQ(g_HostCalls.presented.calls, 1);
  EXPECT_EQ(g_HostCalls.presented.batchedCalls, 3);
  EXPECT_EQ(g_HostCalls.presented.drawTicks, 3u);
  seam.BeginFrameStats();
  EXPECT_EQ(GetGfxDevice().GetFrameStats().calls, 0);
  // Sets the mark on the statistics, which is separate from the zeroing above.
  seam.ClearFrameStats();
  EXPECT_EQ(GetGfxDevice().GetFrameStats().statsCleared, 1);
  // Drops the calls recorded so far, so that glFinish must be the only one left.
  gl.Clear();
  seam.FinishRendering();
  EXPECT_EQ(gl.calls, (std::vector<GLCall>{Call("glFinish")}));
}

TEST_F(GfxDeviceStartup, AContextOfAnotherAPIVersionGivesNoDevice) {
  // The callback then returns no device, and start-up has to fail without installing or printing
  // anything.
  g_HostCalls.apiVersion = 2;
  EXPECT_FALSE(GetGfxDeviceInterface().InitializeGfxDevice());
  EXPECT_FALSE(IsGfxDevice());
  EXPECT_EQ(console.str(), "");
  // Without a device the seam still lets frames pass.
  GetGfxDeviceInterface().PresentFrame();
  EXPECT_TRUE(GetGfxDeviceInterface().IsValidState());
  // With no device there are no statistics to hand over, so the host is not called.
  EXPECT_EQ(g_HostCalls.presents, 0);
}

TEST(GfxDeviceNullTable, AnswersLikeTheHeadlessContextAndDrawsNothing) {
  ConsoleCapture console;
  ResetGraphicsCaps();
  // Installed before the device is made, since the capabilities are filled from what the table
  // answers.
  UseNullGLESDispatch();
  {
    GfxDeviceGLES *device = CreateGLESDevice();
    const GraphicsCaps &caps = GetGraphicsCaps();
    EXPECT_EQ(caps.rendererString, kNullGLESRenderer);
    EXPECT_EQ(caps.versionString, "OpenGL ES-CM 1.1 Mesa 22.3.6");
    EXPECT_EQ(caps.maxTexUnits, 8);
    EXPECT_EQ(caps.maxTextureSize, 16384);
    EXPECT_EQ(caps.npotSupport, 2);
    EXPECT_FALSE(caps.hasVertexArrayObject);
    EXPECT_FALSE(caps.supportsTextureFormat[10]);
    EXPECT_TRUE(caps.supportsTextureFormat[34]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[4]);
    const float color[4] = {1, 1, 1, 1};
    device->Clear(kClearAll, color, 1.0f, 0);
    // The device is deleted while the table it calls into is still installed.
    VELTA_DELETE(device, kMemDefault);
  }
  SetGLESDispatch(nullptr);
  ResetGraphicsCaps();
}
// The counting table sees the state calls that reach the driver through the device's cache:
// a state set twice reaches it once; draws and reads are not state calls.
TEST(GLESStateCounter, CountsTheStateCallsThatPassTheDevicesCache) {
  ConsoleCapture console;
  ResetGraphicsCaps();
  UseNullGLESDispatch();
  // Comes after the null table because the counting table forwards to the one in place when it is
  // installed.
  UseCountingGLESDispatch();
  {
    GfxDeviceGLES *device = CreateGLESDevice();
    // Making the device may already have counted calls, so the checks work with differences.
    const uint64_t before = GetGLESStateCalls();
    const float ambient[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    device->SetAmbient(ambient);
    EXPECT_EQ(GetGLESStateCalls(), before + 1);
    // The device remembers the ambient colour and drops the repeat, so the counter does not move.
    device->SetAmbient(ambient);
    EXPECT_EQ(GetGLESStateCalls(), before + 1);
    // These two go straight to the table, past the device's cache, so both count: 1 + 2 = 3.
    GLES().Enable(GL_BLEND);
    GLES().BindTexture(GL_TEXTURE_2D, 3);
    EXPECT_EQ(GetGLESStateCalls(), before + 3);
    GLES().DrawArrays(GL_TRIANGLES, 0, 3);
    GLint value = 0;
    GLES().GetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    EXPECT_EQ(GetGLESStateCalls(), before + 3);
    EXPECT_EQ(value, 16384);   // the counting table forwards to the one it replaced
    VELTA_DELETE(device, kMemDefault);
  }
  SetGLESDispatch(nullptr);
  ResetGraphicsCaps();
}
// A frame nobody looks at: its clears and draws reach no driver, everything else does (state,
// uploads, read-backs), through the table that was in place; drawn again, that table is back.
TEST(GLESFrameDrawing, AnUndrawnFrameDropsItsClearsAndDrawsOnly) {
  FakeGLES gl;
  const std::vector<uint8_t> pixels(4, 0);
  uint8_t read[4] = {};
  const GLushort indices[3] = {0, 1, 2};
  // Six calls, of which the clear and the two draws are the ones to be dropped. GLES() is asked
  // anew each time, so the frame uses whichever table is in place when it runs.
  const auto frame = [&] {
    GLES().Clear(GL_COLOR_BUFFER_BIT);
    GLES().BindTexture(GL_TEXTURE_2D, 7);
    GLES().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, pixels.data());
    GLES().DrawArrays(GL_TRIANGLES, 0, 3);
    GLES().DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, indices);
    GLES().ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read);
  };
  EXPECT_TRUE(IsGLESFrameDrawn());
  SetGLESFrameDrawn(false);
  // If the second call took the filtering table for the one to restore, the address check further
  // down would fail.
  SetGLESFrameDrawn(false); // a second time changes nothing
  EXPECT_FALSE(IsGLESFrameDrawn());
  frame();
  std::vector<std::string> names;
  for (const GLCall &call : gl.calls)
    names.push_back(call.name);
  // The order is checked too: what passes through reaches the driver as it was issued.
  EXPECT_EQ(names, (std::vector<std::string>{"glBindTexture", "glTexImage2D",
                                             "glReadPixels"}));

  SetGLESFrameDrawn(true);
  EXPECT_TRUE(IsGLESFrameDrawn());
  // Compares addresses: the very table from before is back, not another one that forwards to it.
  EXPECT_EQ(&GLES(), &gl.Table());
  gl.Clear();
  frame();
  EXPECT_EQ(gl.Named("glClear").size(), 1u);
  EXPECT_EQ(gl.Named("glDrawArrays").size(), 1u);
  EXPECT_EQ(gl.Named("glDrawElements").size(), 1u);
  // The three dropped kinds now arrive along with the three that did before.
  EXPECT_EQ(gl.calls.size(), 6u);
}
} // namespace
