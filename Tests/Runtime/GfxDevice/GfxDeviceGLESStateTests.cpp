// The device's render state on the recording GL: state objects, blending, depth, culling, fog and
// more, and its creation.
#include <limits>

#include "Runtime/Graphics/RendererPropertyOverrides.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

namespace {
// Comparing two of these matches names, arguments and order, so a call the device makes beyond the
// list fails a test just as a missing one does.
typedef std::vector<GLCall> Calls;

// Builds its own device instead of using the fixture, because the fixture clears the very calls
// that are checked here.
TEST(GfxDeviceGLESCreation, PrintsItsLineAndPutsGLIntoAKnownState) {
  FakeGLES gl;
  ConsoleCapture console;
  ResetGraphicsCaps();
  // With two units the list switches off texturing and the coordinate array on GL_TEXTURE0 and
  // GL_TEXTURE1 only. A higher limit would lengthen the list.
  GetGraphicsCaps().maxTexUnits = 2;
  GfxDeviceGLES device;
  EXPECT_EQ(console.str(), "Creating OpenGLES1.x graphics device\n");
  const Calls expected = {
      Call("glActiveTexture", {GL_TEXTURE0}),
      Call("glDisable", {GL_TEXTURE_2D}),
      Call("glActiveTexture", {GL_TEXTURE1}),
      Call("glDisable", {GL_TEXTURE_2D}),
      Call("glActiveTexture", {GL_TEXTURE0}),
      Call("glDisable", {GL_LIGHT0}),
      Call("glDisable", {GL_LIGHT1}),
      Call("glDisable", {GL_LIGHT2}),
      Call("glDisable", {GL_LIGHT3}),
      Call("glDisable", {GL_LIGHT4}),
      Call("glDisable", {GL_LIGHT5}),
      Call("glDisable", {GL_LIGHT6}),
      Call("glDisable", {GL_LIGHT7}),
      Call("glDisable", {GL_LIGHTING}),
      Call("glHint", {GL_FOG_HINT, GL_NICEST}),
      Call("glLightModelf", {GL_LIGHT_MODEL_TWO_SIDE, 0}),
      Call("glFrontFace", {GL_CW}),
      Call("glDisableClientState", {GL_VERTEX_ARRAY}),
      Call("glDisableClientState", {GL_COLOR_ARRAY}),
      Call("glDisableClientState", {GL_NORMAL_ARRAY}),
      Call("glClientActiveTexture", {GL_TEXTURE0}),
      Call("glDisableClientState", {GL_TEXTURE_COORD_ARRAY}),
      Call("glClientActiveTexture", {GL_TEXTURE1}),
      Call("glDisableClientState", {GL_TEXTURE_COORD_ARRAY}),
      Call("glFogf", {GL_FOG_DENSITY, 0}),
      Call("glDisable", {GL_FOG})};
  EXPECT_EQ(gl.calls, expected);
  EXPECT_EQ(device.GetRenderer(), 7);
  EXPECT_TRUE(device.UsesOpenGLTextureCoords());
  EXPECT_FALSE(device.UsesHalfTexelOffset());
  // No state object counts as current yet, so the first one set is sent in full.
  EXPECT_EQ(device.GetState().currentBlendState, nullptr);
  // The capabilities are global and outlive this test, so they are put back for the next one.
  ResetGraphicsCaps();
}

// The device keeps one object for equal descriptions, so states can be compared by pointer. A
// difference in one field, here the destination factor, the depth write flag or the slope bias,
// must give another object.
TEST_F(GfxDeviceOnFakeGL, EqualDescriptionsGiveOneStateObject) {
  EXPECT_EQ(Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha),
            Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha));
  EXPECT_NE(Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha),
            Blend(kBlendSrcAlpha, kBlendOne));
  // The translation to GL's constants is done when the object is made: kFuncGreater is GL_GREATER
  // here before any state is set.
  EXPECT_EQ(Blend(kBlendOne, kBlendZero, kFuncGreater)->alphaFunc,
            (uint32_t)GL_GREATER);
  GfxDepthState depth;
  depth.depthFunc = kFuncLess;
  const DeviceDepthState *less = device->CreateDepthState(depth);
  EXPECT_EQ(less, device->CreateDepthState(depth));
  EXPECT_EQ(less->depthFunc, (uint32_t)GL_LESS);
  depth.depthWrite = 0;
  EXPECT_NE(less, device->CreateDepthState(depth));
  EXPECT_EQ(Raster(kCullFront, 1, 2.0f), Raster(kCullFront, 1, 2.0f));
  EXPECT_NE(Raster(kCullFront, 1, 2.0f), Raster(kCullFront, 1, 2.5f));
  // Making state objects sends nothing; only setting them does.
  EXPECT_TRUE(gl.calls.empty());
}

// Takes one device through unknown, known and again unknown state. A value is sent when it differs
// from the last one sent or when that one was forgotten.
TEST_F(GfxDeviceOnFakeGL,
       FirstBlendStateAfterInvalidationReachesGLThenNothing) {
  const DeviceBlendState *alpha =
      Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kFuncGreater);
  device->SetBlendState(alpha, 0.5f);
  const Calls expected = {
      Call("glColorMask", {1, 1, 1, 1}),
      Call("glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}),
      Call("glEnable", {GL_BLEND}), Call("glAlphaFunc", {GL_GREATER, 0.5}),
      Call("glEnable", {GL_ALPHA_TEST})};
  EXPECT_EQ(gl.calls, expected);
  gl.Clear();
  device->SetBlendState(alpha, 0.5f);
  EXPECT_TRUE(gl.calls.empty());

  // One, Zero / One, Zero switches blending off instead of setting factors.
  device->SetBlendState(Blend(kBlendOne, kBlendZero), 0.5f);
  // glColorMask is missing because both states write every channel. The alpha test goes off
  // because Blend defaults to kFuncDisabled.
  EXPECT_EQ(gl.calls, (Calls{Call("glDisable", {GL_BLEND}),
                             Call("glDisable", {GL_ALPHA_TEST})}));

  gl.Clear();
  // After this nothing is assumed about GL, so even the disables it already has are sent again,
  // together with the mask. The clear that follows drops whatever the invalidation itself sends.
  device->InvalidateState();
  gl.Clear();
  device->SetBlendState(Blend(kBlendOne, kBlendZero), 0.5f);
  EXPECT_EQ(gl.calls, (Calls{Call("glColorMask", {1, 1, 1, 1}),
                             Call("glDisable", {GL_BLEND}),
                             Call("glDisable", {GL_ALPHA_TEST})}));
}

// A refused factor costs only the blending. The rest of the state still applies: the mask of red
// and alpha becomes 1, 0, 0, 1, and the alpha test is enabled with its reference 0.25.
TEST_F(GfxDeviceOnFakeGL, UnsupportedBlendFactorsReportAndLeaveBlendingOff) {
    ExpectReport expected0("Blend mode not supported by OpenGLES! Check source factor");
    ExpectReport expected1("Blend mode not supported by OpenGLES! Check destination factor");
  struct Case {
    int src, dst;
    const char *message;
  };
  // OpenGL ES 1.x takes the source colour only as a destination factor and the destination colour
  // only as a source factor. In the fourth case both factors are refused, and since the text must
  // stand at position 0, the destination's report has to come first.
  const Case cases[] = {
      {kBlendSrcColor, kBlendOneMinusSrcAlpha,
       "Blend mode not supported by OpenGLES! Check source factor"},
      {kBlendOneMinusSrcColor, kBlendZero,
       "Blend mode not supported by OpenGLES! Check source factor"},
      {kBlendSrcAlpha, kBlendDstColor,
       "Blend mode not supported by OpenGLES! Check destination factor"},
      {kBlendSrcColor, kBlendSrcAlphaSaturate,
       "Blend mode not supported by OpenGLES! Check destination factor"},
      {kBlendOne, 77,
       "Blend mode not supported by OpenGLES! Check destination factor"},
  };
  for (const Case &c : cases) {
    // Makes each case send its full list; otherwise the mask and alpha test, equal in all cases,
    // would be skipped from the second case on.
    device->InvalidateState();
    gl.Clear();
    console.clear();
    device->SetBlendState(
        Blend(c.src, c.dst, kFuncGEqual, kColorWriteR | kColorWriteA), 0.25f);
    // The match stops before the line number, so moving code within the device's source does not
    // break the test.
    EXPECT_EQ(
        console.str().find(
            std::string(c.message) +
            "\n \n(Filename: Runtime/GfxDevice/opengles/GfxDeviceGLES Line: "),
        0u)
        << console.str();
    const Calls expected = {Call("glColorMask", {1, 0, 0, 1}),
                            Call("glDisable", {GL_BLEND}),
                            Call("glAlphaFunc", {GL_GEQUAL, 0.25}),
                            Call("glEnable", {GL_ALPHA_TEST})};
    EXPECT_EQ(gl.calls, expected) << c.src << " " << c.dst;
  }
}

// InitCaps reads the renderer string from the fake, so changing gl.strings and running it again
// switches the capability under a living device.
TEST_F(GfxDeviceOnFakeGL,
       PowerVRAlphaTestGreaterWithATinyReferenceIsSwitchedOff) {
  gl.strings[GL_RENDERER] = "PowerVR SGX 535";
  GfxDeviceGLES::InitCaps(GetGraphicsCaps());
  ASSERT_TRUE(GetGraphicsCaps().isPowerVR);
  const DeviceBlendState *cutout = Blend(kBlendOne, kBlendZero, kFuncGreater);
  // With kFuncGreater a reference of 0.01 counts as tiny and turns the test off without any
  // glAlphaFunc, while 0.02 further down is sent as usual.
  device->SetBlendState(cutout, 0.01f);
  EXPECT_EQ(gl.Named("glAlphaFunc").size(), 0u);
  // Looks at the last glDisable because this first set also disables blending.
  EXPECT_EQ(gl.Named("glDisable").back(), Call("glDisable", {GL_ALPHA_TEST}));
  gl.Clear();
  device->SetBlendState(cutout, 0.02f);
  // Mask and blending are unchanged since the last set, so only the alpha test is sent.
  EXPECT_EQ(gl.calls, (Calls{Call("glAlphaFunc", {GL_GREATER, 0.02f}),
                             Call("glEnable", {GL_ALPHA_TEST})}));

  gl.strings[GL_RENDERER] = "llvmpipe";
  GfxDeviceGLES::InitCaps(GetGraphicsCaps());
  // On another renderer the same 0.01 must reach GL. Forgetting the state keeps the outcome from
  // depending on what was sent before.
  device->InvalidateState();
  gl.Clear();
  device->SetBlendState(cutout, 0.01f);
  EXPECT_EQ(gl.Named("glAlphaFunc"),
            (Calls{Call("glAlphaFunc", {GL_GREATER, 0.01f})}));
}

// A target without colour overrides the state's own mask: kColorWriteAll is sent as four zeroes.
// The clear loses its colour bit and its glClearColor, but glClear is still called, with 0.
TEST_F(GfxDeviceOnFakeGL, DepthOnlyTargetMasksColourAndSkipsColourClears) {
  device->SetActiveTargetHasColor(false);
  device->SetBlendState(Blend(kBlendOne, kBlendZero), 0.0f);
  EXPECT_EQ(gl.calls.front(), Call("glColorMask", {0, 0, 0, 0}));
  gl.Clear();
  const float color[4] = {1, 0, 0, 1};
  device->Clear(kClearColor, color, 1.0f, 0);
  EXPECT_EQ(gl.calls, (Calls{Call("glClear", {0})}));
}

// glClear obeys the colour and depth masks, so the device opens those a clear needs. It must then
// forget the matching state, or the next draw would go on with the clear's masks.
TEST_F(GfxDeviceOnFakeGL,
       ClearIssuesExactlyTheFlaggedPartsAndForgetsTheStateItChanges) {
  const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  device->Clear(0, color, 1.0f, 0);
  EXPECT_EQ(gl.calls, (Calls{Call("glClear", {0})}));

  const DeviceBlendState *redOnly =
      Blend(kBlendOne, kBlendZero, kFuncDisabled, kColorWriteR);
  // Leaves only red writable, so the colour clear below has to open the mask first.
  device->SetBlendState(redOnly, 0.0f);
  gl.Clear();
  device->Clear(kClearColor, color, 1.0f, 0);
  EXPECT_EQ(gl.calls, (Calls{Call("glColorMask", {1, 1, 1, 1}),
                             Call("glClearColor", {0.25, 0.5, 0.75, 1}),
                             Call("glClear", {GL_COLOR_BUFFER_BIT})}));
  gl.Clear();
  // The blend state was forgotten: setting it again restores its mask.
  device->SetBlendState(redOnly, 0.0f);
  // Only the mask comes back. The clear did not touch blending or the alpha test, so their cached
  // values still hold.
  EXPECT_EQ(gl.calls, (Calls{Call("glColorMask", {1, 0, 0, 0})}));

  gl.Clear();
  device->Clear(kClearAll, color, 0.5f, 3);
  // All clear values and masks go out before the single glClear, which works with whatever is set
  // at that moment.
  const Calls all = {
      Call("glColorMask", {1, 1, 1, 1}),
      Call("glClearColor", {0.25, 0.5, 0.75, 1}),
      Call("glDepthMask", {1}),
      Call("glClearDepthf", {0.5}),
      Call("glClearStencil", {3}),
      Call("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                       GL_STENCIL_BUFFER_BIT})};
  EXPECT_EQ(gl.calls, all);
  // The depth state object is forgotten, while the write flag that was really sent stays known as
  // 1.
  EXPECT_EQ(device->GetState().currentDepthState, nullptr);
  EXPECT_EQ(device->GetState().depthWrite, 1);
}

// A camera's clear of depth alone (the interface over the scene) reaches GL only
// when a draw tests depth, in the clear's own area, and leaves the draw's state
// as it was set; a later clear over it replaces it.
TEST_F(GfxDeviceOnFakeGL, DepthOnlyClearWaitsForADrawThatTestsDepth) {
  const float color[4] = {0, 0, 0, 1};
  // Always without writes amounts to no depth test, so a draw with it does not depend on the
  // waiting clear. The second description tests depth but does not write, so the depth mask is
  // closed when the clear is carried out.
  GfxDepthState noTest;
  noTest.depthFunc = kFuncAlways;
  noTest.depthWrite = 0;
  GfxDepthState less;
  less.depthFunc = kFuncLess;
  less.depthWrite = 0;
  // The area is taken at the call of Clear: the scissor is off again by the time of the draw, yet
  // 1, 2, 30, 40 comes back below.
  device->SetScissorRect(1, 2, 30, 40);
  device->Clear(kClearDepth | kClearStencil, color, 0.5f, 2);
  device->DisableScissor();
  device->SetDepthState(device->CreateDepthState(noTest));
  // BeforeDrawCall decides whether a waiting clear must be carried out; with noTest set it goes on
  // waiting.
  device->BeforeDrawCall();
  EXPECT_TRUE(gl.Named("glClear").empty());

  device->SetDepthState(device->CreateDepthState(less));
  gl.Clear();
  device->BeforeDrawCall();
  // The scissor and the depth mask are set for the clear and then returned to what the draw had,
  // writes 0 and scissor test off. Leaving out either step would change the draw itself.
  EXPECT_EQ(gl.calls, (Calls{Call("glEnable", {GL_SCISSOR_TEST}),
                             Call("glScissor", {1, 2, 30, 40}),
                             Call("glDepthMask", {1}),
                             Call("glClearDepthf", {0.5}),
                             Call("glClearStencil", {2}),
                             Call("glClear", {GL_DEPTH_BUFFER_BIT |
                                              GL_STENCIL_BUFFER_BIT}),
                             Call("glDepthMask", {0}),
                             Call("glDisable", {GL_SCISSOR_TEST})}));
  gl.Clear();
  // The clear was carried out once and no longer waits.
  device->BeforeDrawCall();
  EXPECT_TRUE(gl.calls.empty());

  // Waiting, then covered by a clear of the whole target: one glClear.
  device->SetScissorRect(1, 2, 30, 40);
  // The unscissored clear below covers this area and clears depth too, so the waiting one is
  // dropped.
  device->Clear(kClearDepth, color, 1.0f, 0);
  device->DisableScissor();
  device->Clear(kClearAll, color, 1.0f, 0);
  device->BeforeDrawCall();
  EXPECT_EQ(gl.Named("glClear"),
            (Calls{Call("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                                    GL_STENCIL_BUFFER_BIT})}));

  // Waiting, then a clear of a smaller area: the waiting one goes first.
  device->SetDepthState(device->CreateDepthState(noTest));
  device->SetScissorRect(0, 0, 30, 40);
  device->Clear(kClearDepth, color, 1.0f, 0);
  // The next clear covers only 10 by 10 of the waiting 30 by 40. Dropping the waiting one would
  // leave old depth outside the small area, so Clear sends it first without waiting for a draw.
  device->SetScissorRect(0, 0, 10, 10);
  gl.Clear();
  device->Clear(kClearAll, color, 1.0f, 0);
  EXPECT_EQ(gl.Named("glClear"),
            (Calls{Call("glClear", {GL_DEPTH_BUFFER_BIT}),
                   Call("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                                    GL_STENCIL_BUFFER_BIT})}));
  device->DisableScissor();
}

// Function, enable and write mask are cached separately. Going from less to disabled keeps
// depthWrite at 0, so the second change costs one glDisable and no glDepthMask.
TEST_F(GfxDeviceOnFakeGL, DepthStateSwitchesTestAndWritesOnlyOnChange) {
  GfxDepthState desc;
  desc.depthFunc = kFuncLess;
  desc.depthWrite = 0;
  const DeviceDepthState *less = device->CreateDepthState(desc);
  device->SetDepthState(less);
  EXPECT_EQ(gl.calls, (Calls{Call("glDepthFunc", {GL_LESS}),
                             Call("glEnable", {GL_DEPTH_TEST}),
                             Call("glDepthMask", {0})}));
  gl.Clear();
  device->SetDepthState(less);
  desc.depthFunc = kFuncDisabled;
  device->SetDepthState(device->CreateDepthState(desc));
  EXPECT_EQ(gl.calls, (Calls{Call("glDisable", {GL_DEPTH_TEST})}));
}

// A test that always passes and writes nothing is the same as none: the rasteriser is not made
// to read the depth buffer for it. With writes on it stays a test (it must write).
TEST_F(GfxDeviceOnFakeGL, DepthTestAlwaysWithoutWritesIsDisabled) {
  GfxDepthState desc;
  desc.depthFunc = kFuncAlways;
  desc.depthWrite = 0;
  device->SetDepthState(device->CreateDepthState(desc));
  EXPECT_EQ(gl.calls, (Calls{Call("glDisable", {GL_DEPTH_TEST}),
                             Call("glDepthMask", {0})}));
  gl.Clear();
  // Another description that comes to the same GL state, so nothing is sent.
  desc.depthFunc = kFuncDisabled;
  device->SetDepthState(device->CreateDepthState(desc));
  EXPECT_EQ(gl.calls, Calls{});
  desc.depthFunc = kFuncAlways;
  // GL writes depth only while the depth test is enabled, so disabling it here would lose the
  // writes.
  desc.depthWrite = 1;
  device->SetDepthState(device->CreateDepthState(desc));
  EXPECT_EQ(gl.calls, (Calls{Call("glDepthFunc", {GL_ALWAYS}),
                             Call("glEnable", {GL_DEPTH_TEST}),
                             Call("glDepthMask", {1})}));
}

// The negative scale and the user's reversal cancel out: neither or both gives GL_CW, just one
// gives GL_CCW. Creation left GL_CW, so the first call has to change it.
TEST_F(GfxDeviceOnFakeGL, FrontFaceFollowsNegativeScaleAndUserReversal) {
  device->SetNormalizationBackface(kNormalizationDisabled, true);
  EXPECT_EQ(gl.calls, (Calls{Call("glDisable", {GL_NORMALIZE}),
                             Call("glDisable", {GL_RESCALE_NORMAL}),
                             Call("glFrontFace", {GL_CCW})}));
  gl.Clear();
  // The first raster state sends its offset of 0, 0 although the offset is then disabled, because
  // nothing is known of the earlier value.
  device->SetRasterState(Raster(kCullFront));
  EXPECT_EQ(gl.calls, (Calls{Call("glCullFace", {GL_FRONT}),
                             Call("glEnable", {GL_CULL_FACE}),
                             Call("glPolygonOffset", {0, 0}),
                             Call("glDisable", {GL_POLYGON_OFFSET_FILL})}));
  gl.Clear();
  // The scale flag is still true here, so the reversal gives GL_CW and its repeat sends nothing.
  // The next call keeps the flag and sends no glFrontFace; the last one drops it, and the reversal
  // alone gives GL_CCW.
  device->SetUserBackfaceMode(true);
  device->SetUserBackfaceMode(true);
  // GL_RESCALE_NORMAL and GL_NORMALIZE are not on together, so each of these two changes of mode
  // sends a pair of calls.
  device->SetNormalizationBackface(kNormalizationScale, true);
  device->SetNormalizationBackface(6, false);
  EXPECT_EQ(gl.calls, (Calls{Call("glFrontFace", {GL_CW}),
                             Call("glDisable", {GL_NORMALIZE}),
                             Call("glEnable", {GL_RESCALE_NORMAL}),
                             Call("glEnable", {GL_NORMALIZE}),
                             Call("glDisable", {GL_RESCALE_NORMAL}),
                             Call("glFrontFace", {GL_CCW})}));
  gl.Clear();
  // glPolygonOffset takes the slope factor before the constant, so a bias of 2 and a slope of 1.5
  // arrive as 1.5, 2.
  device->SetRasterState(Raster(kCullOff, 2, 1.5f));
  // Null forgets the current object and sends nothing; GL keeps the state it has.
  device->SetRasterState(nullptr);
  EXPECT_EQ(gl.calls, (Calls{Call("glDisable", {GL_CULL_FACE}),
                             Call("glPolygonOffset", {1.5, 2}),
                             Call("glEnable", {GL_POLYGON_OFFSET_FILL})}));
  EXPECT_EQ(device->GetState().currentRasterState, nullptr);
}

TEST_F(GfxDeviceOnFakeGL, FogIsCachedPerValueAndDisabledOnce) {
  GfxFogParams fog;
  fog.mode = kFogExp2;
  fog.color = Vector4f(0.5f, 0.5f, 0.5f, 1.0f);
  fog.start = 1.0f;
  fog.end = 10.0f;
  fog.density = 0.25f;
  device->SetFog(fog);
  // The first time every value is sent, start and end included, though GL_EXP2 works with the
  // density alone.
  const Calls first = {Call("glFogx", {GL_FOG_MODE, GL_EXP2}),
                       Call("glEnable", {GL_FOG}),
                       Call("glFogf", {GL_FOG_START, 1}),
                       Call("glFogf", {GL_FOG_END, 10}),
                       Call("glFogf", {GL_FOG_DENSITY, 0.25}),
                       Call("glFogfv", {GL_FOG_COLOR, 0.5, 0.5, 0.5, 1})};
  EXPECT_EQ(gl.calls, first);
  gl.Clear();
  // An equal fog sends nothing, and a change of one field sends that field alone.
  device->SetFog(fog);
  fog.end = 20.0f;
  device->SetFog(fog);
  EXPECT_EQ(gl.calls, (Calls{Call("glFogf", {GL_FOG_END, 20})}));
  gl.Clear();
  // Switching fog off also sends a density of 0; the second call finds both done.
  device->DisableFog();
  device->DisableFog();
  EXPECT_EQ(gl.calls, (Calls{Call("glFogf", {GL_FOG_DENSITY, 0}),
                             Call("glDisable", {GL_FOG})}));
}

// The depth up to which fog keeps every colour within a step of itself, by
// hand: the weight is a step over the largest colour distance from the fog's
// colour (the finest channel decides), then each mode's factor solved for it.
TEST(FogUnseenDepth, FollowsTheModeTheDensityTheFogColourAndTheChannelDepth) {
  // The answer when fog is never seen: zero density, channel bits of 0, or a step too large. One
  // bit and a fog of 0.5 give a weight of 1 / 0.5 = 2, and 1 - 2 has no logarithm.
  const float kInfinite = std::numeric_limits<float>::infinity();
  // For the 0.008 fog on 5-6-5 the channels give (1/31) / 0.62 = 0.0520, (1/63) / 0.64 = 0.0248
  // and (1/31) / 0.78 = 0.0414. Green is the smallest, and sqrt(-ln(1 - 0.0248)) / 0.008 is about
  // 19.809.
  struct Case {
    int mode;
    float density, start, end;
    Vector4f color;
    int bits[3];
    float depth;
  } cases[] = {
      // (1/255) / 0.5 = 0.0078431; sqrt(-ln(1 - w)) / 0.1
      {kFogExp2, 0.1f, 0, 0, Vector4f(0.5f, 0.5f, 0.5f, 1), {8, 8, 8},
       0.8873588f},
      // white fog: any colour may lie 1 away; green's 1/63 is the finest
      {kFogExp, 0.5f, 0, 0, Vector4f(1, 1, 1, 1), {5, 6, 5}, 0.0320007f},
      // the red and blue channels may lie 0.75 away: (1/255) / 0.75 of the range
      {kFogLinear, 0, 10, 110, Vector4f(0.25f, 0.5f, 0.75f, 1), {8, 8, 8},
       10.522876f},
      // the third world's course on the 5-6-5 screen
      {kFogExp2, 0.008f, 0, 0, Vector4f(0.62f, 0.64f, 0.78f, 1), {5, 6, 5},
       19.809376f},
      {kFogLinear, 0, 10, 10, Vector4f(0.5f, 0.5f, 0.5f, 1), {8, 8, 8}, 0},
      {kFogExp2, 0, 0, 0, Vector4f(0.5f, 0.5f, 0.5f, 1), {8, 8, 8}, kInfinite},
      {kFogExp2, 0.1f, 0, 0, Vector4f(0.5f, 0.5f, 0.5f, 1), {0, 0, 0},
       kInfinite},
      // a step of a one-bit channel outweighs any fog
      {kFogExp2, 0.1f, 0, 0, Vector4f(0.5f, 0.5f, 0.5f, 1), {1, 1, 1},
       kInfinite},
  };
  for (const Case &c : cases) {
    GfxFogParams fog;
    fog.mode = c.mode;
    fog.density = c.density;
    fog.start = c.start;
    fog.end = c.end;
    fog.color = c.color;
    const float depth = FogUnseenDepth(fog, c.bits);
    // The difference of two infinities is not a number and would fail EXPECT_NEAR, so infinity is
    // compared directly. Elsewhere the tolerance grows with the depth; its constant part serves
    // the linear fog with equal start and end, whose depth is 0.
    if (c.depth == kInfinite)
      EXPECT_EQ(depth, kInfinite) << c.mode << " " << c.density;
    else
      EXPECT_NEAR(depth, c.depth, c.depth * 1e-4f + 1e-6f)
          << c.mode << " " << c.density;
  }
}

// A surface in two parts on the 5-6-5 screen: the near part without fog, cut
// by an eye-space plane at the unseen depth (set under an identity model-view,
// the current one put back); the far part with the fog from a 256th nearer.
// Without fog the near part is whole and the far part cut away entirely; no
// part lifts the cut. Without user clip planes nothing is cut.
TEST_F(GfxDeviceOnFakeGL, AFogSplitCutsEachPartAtTheFogsUnseenDepth) {
  // The split looks at this limit when it is called, so it can be set on a finished device, and
  // set to 0 near the end.
  GetGraphicsCaps().maxClipPlanes = 6;
  // The answers the fake gives to glGetIntegerv when the device first asks for the screen's
  // channel depths.
  gl.integers[GL_RED_BITS] = 5;
  gl.integers[GL_GREEN_BITS] = 6;
  gl.integers[GL_BLUE_BITS] = 5;
  // Gives the model-view a mark to recognise when it is loaded again: element 14, the z
  // translation in GL's column order, is -5.
  float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
  device->SetViewMatrix(view);
  GfxFogParams fog;
  fog.mode = kFogExp2;
  fog.color = Vector4f(0.62f, 0.64f, 0.78f, 1);
  fog.density = 0.008f;
  device->SetFog(fog);
  gl.Clear();

  // The same fog and channel depths as a case of FogUnseenDepth, hence the same depth.
  const double depth = 19.809376;
  device->SetFogSplit(kFogSplitNear);
  ASSERT_EQ(gl.calls.size(), 9u) << ::testing::PrintToString(gl.calls);
  EXPECT_EQ(gl.Named("glGetIntegerv").size(), 3u);
  // Skips the three glGetIntegerv calls and leaves the six that set up the near part.
  const Calls nearPart(gl.calls.begin() + 3, gl.calls.end());
  EXPECT_EQ(nearPart[0], Call("glFogf", {GL_FOG_DENSITY, 0}));
  EXPECT_EQ(nearPart[1], Call("glDisable", {GL_FOG}));
  // glClipPlanef transforms the plane by the inverse of the model-view current at the call, so
  // under the identity its numbers are taken as eye-space ones.
  EXPECT_EQ(nearPart[2], Call("glLoadIdentity", {}));
  ASSERT_EQ(nearPart[3].name, "glClipPlanef");
  EXPECT_EQ(nearPart[3].args[0], GL_CLIP_PLANE0);
  EXPECT_EQ(std::vector<double>(nearPart[3].args.begin() + 1,
                                nearPart[3].args.begin() + 4),
            (std::vector<double>{0, 0, 1}));
  // GL keeps points where the plane equation is not negative, and eye space looks down negative z:
  // z + 19.809 >= 0 keeps depths up to 19.809.
  EXPECT_NEAR(nearPart[3].args[4], depth, 1e-3);
  EXPECT_EQ(nearPart[4].name, "glLoadMatrixf");
  EXPECT_EQ(nearPart[4].args[14], -5);
  EXPECT_EQ(nearPart[5], Call("glEnable", {GL_CLIP_PLANE0}));

  // The near part switched the fog off, so it is set again before the far part.
  device->SetFog(fog);
  gl.Clear();
  device->SetFogSplit(kFogSplitFar);
  ASSERT_EQ(gl.Named("glClipPlanef").size(), 1u);
  const GLCall farPlane = gl.Named("glClipPlanef")[0];
  EXPECT_EQ(std::vector<double>(farPlane.args.begin() + 1,
                                farPlane.args.begin() + 4),
            (std::vector<double>{0, 0, -1}));
  // Here -z - 19.732 >= 0 keeps depths from 19.732 on. The two parts overlap by 19.809 / 256,
  // about 0.077, which leaves room for rounding without a gap.
  EXPECT_NEAR(farPlane.args[4], -depth * 255 / 256, 1e-3);
  EXPECT_TRUE(gl.Named("glGetIntegerv").empty()); // the screen's bits kept
  EXPECT_TRUE(gl.Named("glEnable").empty());      // still on
  EXPECT_TRUE(gl.Named("glFogf").empty());        // the fog stays

  device->DisableFog();
  gl.Clear();
  device->SetFogSplit(kFogSplitNear);
  EXPECT_EQ(gl.calls, (Calls{Call("glDisable", {GL_CLIP_PLANE0})}));
  gl.Clear();
  device->SetFogSplit(kFogSplitFar);
  ASSERT_EQ(gl.Named("glClipPlanef").size(), 1u);
  // For an eye-space point with w = 1 this plane gives -1 wherever the point lies, so nothing
  // passes it.
  EXPECT_EQ(gl.Named("glClipPlanef")[0],
            Call("glClipPlanef", {GL_CLIP_PLANE0, 0, 0, 0, -1}));
  EXPECT_EQ(gl.Named("glEnable"),
            (Calls{Call("glEnable", {GL_CLIP_PLANE0})}));
  gl.Clear();
  // The far split is already set, so only the first kFogSplitNone has anything to send.
  device->SetFogSplit(kFogSplitFar);
  device->SetFogSplit(kFogSplitNone);
  device->SetFogSplit(kFogSplitNone);
  EXPECT_EQ(gl.calls, (Calls{Call("glDisable", {GL_CLIP_PLANE0})}));

  GetGraphicsCaps().maxClipPlanes = 0;
  // Fog is on again, so the silence comes from the limit of 0. Even the near part keeps its fog
  // then, as no call switches it off.
  device->SetFog(fog);
  gl.Clear();
  device->SetFogSplit(kFogSplitNear);
  device->SetFogSplit(kFogSplitFar);
  EXPECT_TRUE(gl.calls.empty());
}

TEST_F(GfxDeviceOnFakeGL,
       ColourMaterialModesOtherThanAmbientAndDiffuseReportAndStillEnable) {
    ExpectReport expected("Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!");
  // The mode is reported, yet colour material is enabled all the same. OpenGL ES has no call to
  // choose the mode: its current colour drives ambient and diffuse together.
  device->SetLightingAndColorMaterial(true, false, kColorMatEmission);
  EXPECT_EQ(gl.calls, (Calls{Call("glEnable", {GL_LIGHTING}),
                             Call("glEnable", {GL_COLOR_MATERIAL})}));
  // The report must start right after the creation line, which the fixture leaves in the console.
  EXPECT_EQ(console.str().find(
                "Unsupported color material mode (only AmbientAndDiffuse is "
                "supported by OpenGLES)!\n \n(Filename: "
                "Runtime/GfxDevice/opengles/GfxDeviceGLES Line: "),
            std::string("Creating OpenGLES1.x graphics device\n").size())
      << console.str();
  gl.Clear();
  console.clear();
  // The same mode again is neither sent nor reported a second time, so the calls below come from
  // the switch to disabled alone.
  device->SetLightingAndColorMaterial(true, false, kColorMatEmission);
  device->SetLightingAndColorMaterial(false, false, kColorMatDisabled);
  EXPECT_EQ(gl.calls, (Calls{Call("glDisable", {GL_LIGHTING}),
                             Call("glDisable", {GL_COLOR_MATERIAL})}));
  EXPECT_EQ(console.str(), "");
}

// Alpha becomes 1 in ambient, specular and emission, whose inputs carry 0.5, 0 and 0. Diffuse
// keeps its 0.5, because GL takes the alpha of a lit colour from there.
TEST_F(GfxDeviceOnFakeGL, MaterialForcesOpaqueColoursAndScalesShininess) {
  const float ambient[4] = {0.1f, 0.2f, 0.3f, 0.5f},
              diffuse[4] = {0.4f, 0.5f, 0.6f, 0.5f};
  const float specular[4] = {1, 1, 1, 0}, emission[4] = {0, 0, 0, 0};
  // GL accepts a shininess from 0 to 128, and the value sent is held to that range: 2.0 arrives as
  // 128 and -1.0 below as 0.
  device->SetMaterial(ambient, diffuse, specular, emission, 2.0f);
  const Calls expected = {
      Call("glMaterialfv",
           {GL_FRONT_AND_BACK, GL_AMBIENT, 0.1f, 0.2f, 0.3f, 1}),
      Call("glMaterialfv",
           {GL_FRONT_AND_BACK, GL_DIFFUSE, 0.4f, 0.5f, 0.6f, 0.5f}),
      Call("glMaterialfv", {GL_FRONT_AND_BACK, GL_SPECULAR, 1, 1, 1, 1}),
      Call("glMaterialfv", {GL_FRONT_AND_BACK, GL_EMISSION, 0, 0, 0, 1}),
      Call("glMaterialf", {GL_FRONT_AND_BACK, GL_SHININESS, 128})};
  EXPECT_EQ(gl.calls, expected);
  gl.Clear();
  device->SetMaterial(ambient, diffuse, specular, emission, -1.0f);
  // The colours equal the cached ones, so only the shininess goes out.
  EXPECT_EQ(gl.calls,
            (Calls{Call("glMaterialf", {GL_FRONT_AND_BACK, GL_SHININESS, 0})}));

  // With colour material off, ambient and diffuse are sent every time.
  device->SetLightingAndColorMaterial(false, false, kColorMatDisabled);
  device->SetMaterial(ambient, diffuse, specular, emission, -1.0f);
  gl.Clear();
  // The call before this one is cleared away, so what is left is the cost of a pure repeat:
  // specular, emission and shininess stay cached.
  device->SetMaterial(ambient, diffuse, specular, emission, -1.0f);
  EXPECT_EQ(gl.calls, (Calls{expected[0], expected[1]}));
}

// Each repeat must send nothing, so four calls leave two.
TEST_F(GfxDeviceOnFakeGL, ColourAndAmbientAreCached) {
  const float c[4] = {1, 0.5f, 0.25f, 1};
  device->SetColor(c);
  device->SetColor(c);
  device->SetAmbient(c);
  device->SetAmbient(c);
  EXPECT_EQ(gl.calls, (Calls{Call("glColor4f", {1, 0.5, 0.25, 1}),
                             Call("glLightModelfv",
                                  {GL_LIGHT_MODEL_AMBIENT, 1, 0.5, 0.25, 1})}));
}

TEST_F(GfxDeviceOnFakeGL,
       LightsSendDirectionsAsPositionsAndSpotConesAsCutoffAndExponent) {
  GfxVertexLight sun;
  // A w of 0 marks a direction. The light holds the way it shines and GL wants the vector towards
  // it, so 0, -1, 0 is sent as 0, 1, 0. A position with w 1 goes out unchanged.
  sun.position = Vector4f(0, -1, 0, 0);
  sun.color = Vector4f(1, 1, 0.5f, 1);
  device->SetLight(0, sun);
  // A light without a cone still sends a cutoff of 180, GL's value for shining all around, so a
  // narrower cone set earlier on the same index cannot linger. Specular repeats the light's
  // colour.
  const Calls sunCalls = {
      Call("glEnable", {GL_LIGHT0}),
      Call("glLightfv", {GL_LIGHT0, GL_POSITION, 0, 1, 0, 0}),
      Call("glLightfv", {GL_LIGHT0, GL_DIFFUSE, 1, 1, 0.5, 1}),
      Call("glLightfv", {GL_LIGHT0, GL_SPECULAR, 1, 1, 0.5, 1}),
      Call("glLightfv", {GL_LIGHT0, GL_AMBIENT, 0, 0, 0, 0}),
      Call("glLightf", {GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1}),
      Call("glLightf", {GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0}),
      Call("glLightf", {GL_LIGHT0, GL_SPOT_CUTOFF, 180})};
  EXPECT_EQ(gl.calls, sunCalls);

  gl.Clear();
  GfxVertexLight spot;
  spot.position = Vector4f(1, 2, 3, 1);
  spot.spotDirection = Vector4f(0, 0, -1, 0);
  // This is the whole cone while GL's cutoff is the half angle, so 60 is sent as 30.
  spot.spotAngle = 60.0f;
  device->SetLight(2, spot);
  EXPECT_EQ(gl.Named("glLightfv")[0],
            Call("glLightfv", {GL_LIGHT2, GL_POSITION, 1, 2, 3, 1}));
  EXPECT_EQ(gl.Named("glLightfv")[1],
            Call("glLightfv", {GL_LIGHT2, GL_SPOT_DIRECTION, 0, 0, -1, 0}));
  // The directional light made three glLightf calls; a spot adds its exponent as the fourth.
  const Calls lightf = gl.Named("glLightf");
  ASSERT_EQ(lightf.size(), 4u);
  EXPECT_EQ(lightf[2], Call("glLightf", {GL_LIGHT2, GL_SPOT_CUTOFF, 30}));
  EXPECT_EQ(lightf[3], Call("glLightf", {GL_LIGHT2, GL_SPOT_EXPONENT, 12}));

  gl.Clear();
  // Attenuation and cone are cached, and the light is already on. glLightfv is not checked here,
  // so the test says nothing about repeats of the position.
  device->SetLight(2, spot);
  EXPECT_EQ(gl.Named("glLightf").size(), 0u);
  EXPECT_EQ(gl.Named("glEnable").size(), 0u);

  // Lights 0 and 2 are on, 1 and 3 unknown (counted as on), 4 to 7 unknown too.
  gl.Clear();
  // Bounds the loop, so lights 4 to 7 get no glDisable.
  GetGraphicsCaps().maxLights = 4;
  // The argument is the first light to go off; light 0 stays on.
  device->DisableLights(1);
  EXPECT_EQ(gl.Named("glDisable"), (Calls{Call("glDisable", {GL_LIGHT1}),
                                          Call("glDisable", {GL_LIGHT2}),
                                          Call("glDisable", {GL_LIGHT3})}));
  // A light that is switched off also has its diffuse colour set to black.
  EXPECT_EQ(gl.Named("glLightfv")[0],
            Call("glLightfv", {GL_LIGHT1, GL_DIFFUSE, 0, 0, 0, 0}));
  gl.Clear();
  // Lights 1 to 3 are known to be off by now, which leaves only light 0.
  device->DisableLights(0);
  EXPECT_EQ(gl.Named("glDisable"), (Calls{Call("glDisable", {GL_LIGHT0})}));
}

TEST_F(GfxDeviceOnFakeGL,
       ViewportAndScissorAreAlwaysIssuedScissorTestOnlyOnChange) {
  device->SetViewport(1, 2, 30, 40);
  int viewport[4];
  // Answered from what the device remembers: the list of calls below holds no query to GL.
  device->GetViewport(viewport);
  EXPECT_EQ(std::vector<int>(viewport, viewport + 4),
            (std::vector<int>{1, 2, 30, 40}));
  device->SetScissorRect(0, 0, 10, 10);
  // The test is already on, so a new rectangle sends glScissor alone.
  device->SetScissorRect(5, 5, 10, 10);
  device->DisableScissor();
  device->DisableScissor();
  EXPECT_EQ(gl.calls, (Calls{Call("glViewport", {1, 2, 30, 40}),
                             Call("glEnable", {GL_SCISSOR_TEST}),
                             Call("glScissor", {0, 0, 10, 10}),
                             Call("glScissor", {5, 5, 10, 10}),
                             Call("glDisable", {GL_SCISSOR_TEST})}));
}

TEST_F(GfxDeviceOnFakeGL, FinishRenderingWaitsForGL) {
  device->FinishRendering();
  EXPECT_EQ(gl.calls, (Calls{Call("glFinish")}));
}

// A filled set of overrides and null must both be accepted without a GL call.
TEST_F(GfxDeviceOnFakeGL, RendererPropertiesChangeNothingOnThisDevice) {
  RendererPropertyOverrides overrides;
  const float wind[4] = {1, 0, 0, 1};
  overrides.AddVector(FastPropertyName("_Wind"), wind);
  device->SetRendererProperties(&overrides);
  device->SetRendererProperties(nullptr);
  EXPECT_TRUE(gl.calls.empty());
}
} // namespace
