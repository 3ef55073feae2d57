// The device's render targets on the recording GL: colour and depth surfaces, changes and grabs.
#include "Tests/TestSupport/ExpectedReports.h"
#include "Runtime/GfxDevice/opengles/GLESFrameDrawing.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

namespace {
class RenderTargetsOnFakeGL : public GfxDeviceOnFakeGL {
protected:
  void SetUp() override {
    GfxDeviceOnFakeGL::SetUp();
    GetGraphicsCaps().hasRenderToTexture = true;
    for (int format : {0, 1, 4, 5, 6})
      GetGraphicsCaps().supportsRenderTextureFormat[format] = true;
    gl.integers[GL_FRAMEBUFFER_BINDING_OES] = 3; // the host's main framebuffer
  }
};

TEST_F(RenderTargetsOnFakeGL, ColorSurfacesAreTexturesOfTheirFormat) {
  RenderSurfaceGLES *color = device->CreateRenderColorSurface(
      9, 32, 16, RenderSurfaceGLES::kFlagMipMap, 4);
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(gl.Named("glGenFramebuffersOES").size(), 1u);
  EXPECT_EQ(gl.Named("glTexImage2D")[0],
            Call("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGB, 32, 16, 0, GL_RGB,
                                  GL_UNSIGNED_SHORT_5_6_5}));
  EXPECT_EQ(gl.Named("glGenerateMipmapOES").size(), 1u);
  EXPECT_EQ(device->CreateRenderColorSurface(9, 32, 16, 0, 2), nullptr);
  GetGraphicsCaps().hasRenderToTexture = false;
  EXPECT_EQ(device->CreateRenderColorSurface(9, 32, 16, 0, 0), nullptr);
  EXPECT_EQ(device->CreateRenderDepthSurface(0, 32, 16, 1), nullptr);
  device->DestroyRenderSurface(color);
  EXPECT_EQ(color, nullptr);
}

TEST_F(RenderTargetsOnFakeGL, DepthSurfacesPickTheirBuffer) {
  GetGraphicsCaps().has24BitDepth = true;
  RenderSurfaceGLES *d24 = device->CreateRenderDepthSurface(0, 8, 8, 2);
  RenderSurfaceGLES *d16 = device->CreateRenderDepthSurface(0, 8, 8, 1);
  RenderSurfaceGLES *none = device->CreateRenderDepthSurface(0, 8, 8, 0);
  const std::vector<GLCall> storage = gl.Named("glRenderbufferStorageOES");
  ASSERT_EQ(storage.size(), 2u);
  EXPECT_EQ(storage[0].args[1], GL_DEPTH_COMPONENT24_OES);
  EXPECT_EQ(storage[1].args[1], GL_DEPTH_COMPONENT16_OES);
  EXPECT_EQ(none->renderbuffer, 0u);
  for (RenderSurfaceGLES *s : {d24, d16, none})
    device->DestroyRenderSurface(s);
  EXPECT_EQ(gl.Named("glDeleteRenderbuffersOES").size(), 2u);
}

TEST_F(RenderTargetsOnFakeGL, TheSameTargetsTwiceCountOneChange) {
    ExpectReport expected("RenderTexture warning: Destroying active render texture. Switching to main context.");
  RenderSurfaceGLES *color = device->CreateRenderColorSurface(9, 8, 8, 0, 0);
  RenderSurfaceGLES *depth = device->CreateRenderDepthSurface(0, 8, 8, 1);
  const int before = device->GetFrameStats().renderTargetChanges;
  gl.Clear();
  EXPECT_TRUE(device->SetRenderTargets(1, &color, depth, 0));
  EXPECT_FALSE(device->SetRenderTargets(1, &color, depth, 0));
  EXPECT_EQ(device->GetFrameStats().renderTargetChanges, before + 1);
  EXPECT_EQ(gl.Named("glBindFramebufferOES")[0],
            Call("glBindFramebufferOES", {GL_FRAMEBUFFER_OES, 1}));
  EXPECT_EQ(gl.Named("glFramebufferTexture2DOES")[0],
            Call("glFramebufferTexture2DOES", {GL_FRAMEBUFFER_OES,
                                               GL_COLOR_ATTACHMENT0_OES,
                                               GL_TEXTURE_2D, 9, 0}));
  EXPECT_EQ(device->GetActiveRenderColorSurface(), color);

  // Destroying the active surface goes back to the main framebuffer.
  device->DestroyRenderSurface(color);
  EXPECT_EQ(console.Count("RenderTexture warning: Destroying active render "
                          "texture. Switching to main context."),
            1);
  EXPECT_NE(console.str().find("Runtime/GfxDevice/opengles/RenderTextureGLES"),
            std::string::npos);
  EXPECT_EQ(gl.Named("glBindFramebufferOES").back(),
            Call("glBindFramebufferOES", {GL_FRAMEBUFFER_OES, 3}));
  EXPECT_EQ(device->GetActiveRenderColorSurface(), nullptr);
  device->DestroyRenderSurface(depth);
}

TEST_F(RenderTargetsOnFakeGL, ADepthOnlyTargetWritesAndClearsNoColour) {
  RenderSurfaceGLES *color = device->CreateRenderColorSurface(9, 8, 8, 0, 1);
  RenderSurfaceGLES *depth = device->CreateRenderDepthSurface(10, 8, 8, 1);
  ASSERT_NE(color, nullptr);
  device->SetRenderTargets(1, &color, depth, 0);
  gl.Clear();
  device->SetBlendState(Blend(kBlendOne, kBlendZero), 0.0f);
  EXPECT_EQ(gl.Named("glColorMask")[0], Call("glColorMask", {0, 0, 0, 0}));
  const float black[4] = {0, 0, 0, 0};
  device->Clear(kClearAll, black, 1.0f, 0);
  EXPECT_EQ(gl.Named("glClear")[0],
            Call("glClear", {GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}));

  // Back on the screen the mask is re-evaluated.
  device->SetRenderTargets(0, nullptr, nullptr, -1);
  gl.Clear();
  device->SetBlendState(Blend(kBlendOne, kBlendZero), 0.0f);
  EXPECT_EQ(gl.Named("glColorMask")[0], Call("glColorMask", {1, 1, 1, 1}));
  device->DestroyRenderSurface(color);
  device->DestroyRenderSurface(depth);
}

TEST_F(RenderTargetsOnFakeGL, MainFramebufferFormatFromItsRenderbuffer) {
  gl.integers[GL_RENDERBUFFER_BINDING_OES] = 2;
  const struct { GLint internal; int format; } cases[] = {
      {GL_RGBA4_OES, 5}, {GL_RGB5_A1_OES, 6}, {GL_RGB565_OES, 4}, {GL_RGBA8_OES, 0}};
  for (const auto &c : cases) {
    gl.renderbufferParameters[GL_RENDERBUFFER_INTERNAL_FORMAT_OES] = c.internal;
    EXPECT_EQ(device->GetMainFramebufferFormat(), c.format) << c.internal;
  }
  gl.integers[GL_RENDERBUFFER_BINDING_OES] = 0;
  const struct { GLint r, g, b, a; int format; } bits[] = {
      {8, 8, 8, 8, 0}, {4, 4, 4, 4, 5}, {5, 5, 5, 1, 6}, {5, 6, 5, 0, 4}, {6, 6, 6, 0, 0}};
  for (const auto &c : bits) {
    gl.integers[GL_RED_BITS] = c.r;
    gl.integers[GL_GREEN_BITS] = c.g;
    gl.integers[GL_BLUE_BITS] = c.b;
    gl.integers[GL_ALPHA_BITS] = c.a;
    EXPECT_EQ(device->GetMainFramebufferFormat(), c.format) << c.r << c.g;
  }
  // 5 is allowed; a format the capabilities refuse resolves to ARGB32.
  gl.integers[GL_RED_BITS] = gl.integers[GL_GREEN_BITS] = 4;
  gl.integers[GL_BLUE_BITS] = gl.integers[GL_ALPHA_BITS] = 4;
  EXPECT_EQ(device->ResolveDefaultRenderTextureFormat(7), 5);
  GetGraphicsCaps().supportsRenderTextureFormat[5] = false;
  EXPECT_EQ(device->ResolveDefaultRenderTextureFormat(7), 0);
}

TEST_F(RenderTargetsOnFakeGL, GrabCopiesIntoTheColourTexture) {
  RenderSurfaceGLES *color = device->CreateRenderColorSurface(9, 8, 8, 0, 0);
  gl.Clear();
  device->GrabIntoRenderTexture(nullptr, nullptr, 0, 0, 8, 8);
  EXPECT_TRUE(gl.calls.empty());
  device->GrabIntoRenderTexture(color, nullptr, 1, 2, 3, 4);
  EXPECT_EQ(gl.Named("glCopyTexSubImage2D")[0],
            Call("glCopyTexSubImage2D", {GL_TEXTURE_2D, 0, 0, 0, 1, 2, 3, 4}));
  device->DestroyRenderSurface(color);
}
} // namespace

// What a render texture holds: a whole clear of colour and depth makes its pixels known; each
// draw with bounds adds the screen rectangle around them (two pixels wider, kept on the
// surface); a draw testing depth with "greater" can pass only there and is cut to it, its
// scissor put back after; any other draw, or a partial clear, forgets what was known.
TEST_F(RenderTargetsOnFakeGL, ARenderTextureKnowsWhichPixelsStillHoldItsClear) {
  RenderSurfaceGLES *color = device->CreateRenderColorSurface(9, 64, 32, 0, 0);
  RenderSurfaceGLES *depth = device->CreateRenderDepthSurface(10, 64, 32, 1);
  ASSERT_NE(color, nullptr);
  device->SetRenderTargets(1, &color, depth, 0);
  device->SetViewport(0, 0, 64, 32);
  device->DisableScissor();
  device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
  Matrix4x4f pixels;
  pixels.SetOrtho(0, 64, 0, 32, -1, 1);
  device->SetProjectionMatrix(pixels.GetPtr());
  const auto depthTest = [&](int func) {
    GfxDepthState state;
    state.depthFunc = func;
    device->SetDepthState(device->CreateDepthState(state));
  };
  const auto triangle = [&] {
    device->ImmediateBegin(kImmediateTriangles);
    for (int i = 0; i < 3; ++i)
      device->ImmediateVertex(12.0f + (float)i, 6.0f, 0.0f);
    device->ImmediateEnd();
  };
  const auto rect = [&] {
    return std::vector<int>(color->contentRect, color->contentRect + 4);
  };
  const float white[4] = {1, 1, 1, 1};
  EXPECT_FALSE(color->contentKnown);
  device->Clear(kClearColor | kClearDepth, white, 1.0f, 0);
  EXPECT_TRUE(color->contentKnown);
  EXPECT_EQ(rect(), (std::vector<int>{0, 0, 0, 0}));

  depthTest(kFuncLEqual);
  device->SetDrawBounds(Vector3f(10, 5, 0), Vector3f(20, 9, 0));
  triangle();
  device->SetDrawBounds(Vector3f(60, 30, 0), Vector3f(70, 40, 0));
  triangle();
  device->ClearDrawBounds();
  EXPECT_TRUE(color->contentKnown);
  EXPECT_EQ(rect(), (std::vector<int>{8, 3, 56, 29}));

  // The tint over the whole picture reaches only what was drawn.
  gl.Clear();
  depthTest(kFuncGreater);
  triangle();
  const std::vector<GLCall> scissors = gl.Named("glScissor");
  ASSERT_EQ(scissors.size(), 1u);
  EXPECT_EQ(scissors[0], Call("glScissor", {8, 3, 56, 29}));
  EXPECT_EQ(gl.Named("glDisable").back(), Call("glDisable", {GL_SCISSOR_TEST}));
  EXPECT_TRUE(color->contentKnown);

  // A draw that says nothing of its reach.
  depthTest(kFuncLEqual);
  triangle();
  EXPECT_FALSE(color->contentKnown);

  // Only a clear of the whole surface makes it known again.
  device->SetScissorRect(0, 0, 32, 32);
  device->Clear(kClearColor | kClearDepth, white, 1.0f, 0);
  EXPECT_FALSE(color->contentKnown);
  device->SetScissorRect(0, 0, 64, 32);
  device->Clear(kClearColor | kClearDepth, white, 1.0f, 0);
  EXPECT_TRUE(color->contentKnown);
  device->SetRenderTargets(0, nullptr, nullptr, -1);
  device->DestroyRenderSurface(color);
  device->DestroyRenderSurface(depth);
}

// A whole clear of a render texture that still holds the same white (or black) clear outside
// what was drawn since clears only that rectangle, and nothing when nothing was drawn; a clear of
// another colour, of a colour between the ends of a channel, after a frame that dropped its clear,
// after the depth surface was drawn into beside another colour surface, or after pixels were sent
// into the texture clears the whole surface again.
TEST_F(RenderTargetsOnFakeGL, AWholeClearOfAKnownTextureClearsOnlyWhatWasDrawn) {
  using Calls = std::vector<GLCall>;
  RenderSurfaceGLES *color = device->CreateRenderColorSurface(9, 64, 32, 0, 4);
  RenderSurfaceGLES *other = device->CreateRenderColorSurface(11, 64, 32, 0, 4);
  RenderSurfaceGLES *depth = device->CreateRenderDepthSurface(0, 64, 32, 1);
  ASSERT_NE(color, nullptr);
  const auto bind = [&](RenderSurfaceGLES *target) {
    device->SetRenderTargets(1, &target, depth, 0);
    device->SetViewport(0, 0, 64, 32);
    device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
    Matrix4x4f pixels;
    pixels.SetOrtho(0, 64, 0, 32, -1, 1);
    device->SetProjectionMatrix(pixels.GetPtr());
  };
  const auto draw = [&] {
    device->SetDrawBounds(Vector3f(10, 5, 0), Vector3f(20, 9, 0));
    device->ImmediateBegin(kImmediateTriangles);
    for (int i = 0; i < 3; ++i)
      device->ImmediateVertex(12.0f + (float)i, 6.0f, 0.0f);
    device->ImmediateEnd();
    device->ClearDrawBounds();
  };
  const float white[4] = {1, 1, 1, 1}, grey[4] = {0.5f, 0.5f, 0.5f, 1};
  // The camera's clear: the scissor over the whole target.
  const auto clear = [&](const float *rgba) {
    gl.Clear();
    device->SetScissorRect(0, 0, 64, 32);
    device->Clear(kClearAll, rgba, 1.0f, 0);
    device->DisableScissor();
    return gl.Named("glClear").size();
  };
  const Calls cutOnly = {Call("glScissor", {8, 3, 14, 8}),
                         Call("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                                          GL_STENCIL_BUFFER_BIT}),
                         Call("glScissor", {0, 0, 64, 32})};
  const auto cutClear = [&] {
    gl.Clear();
    device->SetScissorRect(0, 0, 64, 32);
    gl.Clear();
    device->Clear(kClearAll, white, 1.0f, 0);
    const Calls calls = gl.calls;
    device->DisableScissor();
    Calls clears;
    for (const GLCall &c : calls)
      if (c.name == "glScissor" || c.name == "glClear")
        clears.push_back(c);
    return clears;
  };

  bind(color);
  EXPECT_EQ(clear(white), 1u);
  draw();
  EXPECT_EQ(cutClear(), cutOnly);
  EXPECT_EQ(clear(white), 0u); // nothing drawn since
  draw();
  EXPECT_EQ(clear(grey), 1u); // another colour, and one a drawn quad may round apart
  EXPECT_EQ(gl.Named("glScissor").size(), 1u); // the camera's own
  draw();
  EXPECT_EQ(clear(grey), 1u);

  // A frame that is not drawn drops its clear: the next drawn one clears everything.
  EXPECT_EQ(clear(white), 1u);
  draw();
  SetGLESFrameDrawn(false);
  clear(white);
  SetGLESFrameDrawn(true);
  draw();
  EXPECT_EQ(clear(white), 1u);
  EXPECT_EQ(gl.Named("glScissor").size(), 1u);
  draw();
  EXPECT_EQ(cutClear(), cutOnly);

  // The depth surface drawn into beside another colour surface.
  draw();
  bind(other);
  clear(white);
  bind(color);
  EXPECT_EQ(clear(white), 1u);
  EXPECT_EQ(gl.Named("glScissor").size(), 1u);

  // Pixels sent into the texture.
  draw();
  const uint8_t pixels[4 * 4 * 2] = {};
  device->UploadTextureSubData2D(9, pixels, sizeof(pixels), 0, 0, 0, 4, 4, kTexFormatRGB565);
  EXPECT_EQ(clear(white), 1u);
  EXPECT_EQ(gl.Named("glScissor").size(), 1u);

  device->SetRenderTargets(0, nullptr, nullptr, -1);
  for (RenderSurfaceGLES *s : {color, other, depth})
    device->DestroyRenderSurface(s);
}

// Draws apart from each other keep apart parts of what was drawn, each cleared by itself at the
// next whole clear (the room between them stays as the last clear left it); a draw that mostly
// overlaps a part joins it, and once every part is taken a draw joins the part it wastes least
// with. The bounding rectangle stays that of all of them.
TEST_F(RenderTargetsOnFakeGL, DrawsApartKeepPartsOfTheirOwnEachClearedByItself) {
  RenderSurfaceGLES *color = device->CreateRenderColorSurface(9, 256, 64, 0, 4);
  RenderSurfaceGLES *depth = device->CreateRenderDepthSurface(0, 256, 64, 1);
  ASSERT_NE(color, nullptr);
  device->SetRenderTargets(1, &color, depth, 0);
  device->SetViewport(0, 0, 256, 64);
  device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
  Matrix4x4f pixels;
  pixels.SetOrtho(0, 256, 0, 64, -1, 1);
  device->SetProjectionMatrix(pixels.GetPtr());
  const float white[4] = {1, 1, 1, 1};
  // Bounds whose rectangle (two pixels of room) is x, y, w, h.
  const auto draw = [&](int x, int y, int w, int h) {
    device->SetDrawBounds(Vector3f((float)x + 2, (float)y + 2, 0), Vector3f((float)(x + w - 2), (float)(y + h - 2), 0));
    device->ImmediateBegin(kImmediateTriangles);
    for (int i = 0; i < 3; ++i)
      device->ImmediateVertex((float)x + 3 + (float)i, (float)y + 3, 0.0f);
    device->ImmediateEnd();
    device->ClearDrawBounds();
  };
  const auto parts = [&] {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < color->contentPartCount; ++i)
      out.push_back(std::vector<int>(color->contentParts[i], color->contentParts[i] + 4));
    return out;
  };
  const auto clear = [&] {
    gl.Clear();
    device->SetScissorRect(0, 0, 256, 64);
    gl.Clear();
    device->Clear(kClearAll, white, 1.0f, 0);
    std::vector<GLCall> calls;
    for (const GLCall &c : gl.calls)
      if (c.name == "glScissor" || c.name == "glClear")
        calls.push_back(c);
    device->DisableScissor();
    return calls;
  };
  using Parts = std::vector<std::vector<int>>;
  clear();
  draw(10, 10, 20, 20);
  draw(100, 10, 20, 20);   // apart: a part of its own
  draw(14, 12, 20, 20);    // mostly over the first: joins it
  EXPECT_EQ(parts(), (Parts{{10, 10, 24, 22}, {100, 10, 20, 20}}));
  EXPECT_EQ(std::vector<int>(color->contentRect, color->contentRect + 4), (std::vector<int>{10, 10, 110, 22}));
  const GLbitfield all = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  EXPECT_EQ(clear(), (std::vector<GLCall>{Call("glScissor", {10, 10, 24, 22}), Call("glClear", {all}),
                                          Call("glScissor", {100, 10, 20, 20}), Call("glClear", {all}),
                                          Call("glScissor", {0, 0, 256, 64})}));
  EXPECT_EQ(parts(), Parts{});

  // Four parts taken: the fifth joins the one it wastes least with.
  for (int x : {0, 60, 120, 180})
    draw(x, 0, 16, 16);
  draw(200, 40, 16, 16);
  EXPECT_EQ(parts(), (Parts{{0, 0, 16, 16}, {60, 0, 16, 16}, {120, 0, 16, 16}, {180, 0, 36, 56}}));
  device->SetRenderTargets(0, nullptr, nullptr, -1);
  device->DestroyRenderSurface(color);
  device->DestroyRenderSurface(depth);
}

// The screen's clear of depth alone, still waiting when a render texture
// becomes the target, is not made into the texture nor at the switch: back on
// the screen a whole clear replaces it, or a draw that tests depth makes it
// there. A render texture's waiting clear is made when it is left.
TEST_F(RenderTargetsOnFakeGL, TheScreensWaitingDepthClearOutlastsARenderTextureInBetween) {
  RenderSurfaceGLES *color = device->CreateRenderColorSurface(9, 8, 8, 0, 0);
  RenderSurfaceGLES *depth = device->CreateRenderDepthSurface(0, 8, 8, 1);
  const float white[4] = {1, 1, 1, 1};
  GfxDepthState less;
  less.depthFunc = kFuncLess;
  less.depthWrite = 1;
  const DeviceDepthState *lessState = device->CreateDepthState(less);
  const auto screenWithWaitingClear = [&] {
    device->SetRenderTargets(0, nullptr, nullptr, -1);
    device->SetScissorRect(0, 0, 4, 4);
    device->Clear(kClearDepth, white, 1.0f, 0);
    device->DisableScissor();
    gl.Clear();
    device->SetRenderTargets(1, &color, depth, 0);
    EXPECT_TRUE(gl.Named("glClear").empty());
    device->Clear(kClearAll, white, 1.0f, 0);
    device->SetDepthState(lessState);
    device->BeforeDrawCall();
    device->AfterDrawCall();
    // Only the texture's own clear.
    EXPECT_EQ(gl.Named("glClear"),
              (Calls{Call("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                                      GL_STENCIL_BUFFER_BIT})}));
    gl.Clear();
    device->SetRenderTargets(0, nullptr, nullptr, -1);
  };

  screenWithWaitingClear();
  device->Clear(kClearAll, white, 1.0f, 0);
  device->BeforeDrawCall();
  EXPECT_EQ(gl.Named("glClear"),
            (Calls{Call("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                                    GL_STENCIL_BUFFER_BIT})}));

  screenWithWaitingClear();
  EXPECT_TRUE(gl.Named("glClear").empty());
  device->BeforeDrawCall();
  EXPECT_EQ(gl.Named("glScissor"), (Calls{Call("glScissor", {0, 0, 4, 4})}));
  EXPECT_EQ(gl.Named("glClear"), (Calls{Call("glClear", {GL_DEPTH_BUFFER_BIT})}));

  // A texture's waiting clear of depth alone is made as it is left.
  device->SetRenderTargets(1, &color, depth, 0);
  device->Clear(kClearDepth, white, 1.0f, 0);
  gl.Clear();
  device->SetRenderTargets(0, nullptr, nullptr, -1);
  const Calls made = gl.Named("glClear");
  ASSERT_FALSE(gl.Named("glBindFramebufferOES").empty());
  EXPECT_EQ(made, (Calls{Call("glClear", {GL_DEPTH_BUFFER_BIT})}));
  EXPECT_LT(std::find(gl.calls.begin(), gl.calls.end(), made[0]) - gl.calls.begin(),
            std::find(gl.calls.begin(), gl.calls.end(), gl.Named("glBindFramebufferOES")[0]) - gl.calls.begin());
  device->DestroyRenderSurface(color);
  device->DestroyRenderSurface(depth);
}
