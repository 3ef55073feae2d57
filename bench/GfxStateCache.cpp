// An unchanged pass state (blend, depth, raster, fog, lighting, material,
// colour) set 100 000 times through the device's cache, against issuing the
// same GL calls directly, both on Mesa's headless ES 1.1 context. The cache
// turns the repeated state into comparisons; only the material's ambient and
// diffuse reach GL again (colour material may have changed them).
#include <benchmark/benchmark.h>
#include "bench/BenchRatios.h"
#include <cstdlib>

#include "Kits/Host/HostKit.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {
// Measures what a repeated pass state costs by setting it through GfxDeviceGLES and by issuing a
// fixed list of GL calls. Both rows take the device from Mesa(), which creates the context and
// makes it current on first use, and both build a PassState before timing starts. One timed
// iteration is kSets complete sets, so the loop overhead of the library is spread thin. main pairs
// the two rows, so the cache row is reported relative to the direct one.
const int kSets = 100000;

struct MesaContext {
  HostKit::GLContext *context = nullptr;
  GfxDeviceGLES *device = nullptr;

  // GL calls act on the current context, so the context is created and made current before the
  // dispatch, the caps and the device are set up.
  MesaContext() {
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    // Mesa's llvmpipe reads this variable when it starts, so it has to be set before the context
    // is created; 128 keeps its generated code to 128-bit vectors.
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
    SetConsoleSink([](const char *) {});
    HostKit::Start(HostKit::Options());
    context = HostKit::CreateGLContext(1);
    HostKit::SetCurrentGLContext(context);
    UseRealGLESDispatch(&HostKit::GetGLProcAddress);
    GfxDeviceGLES::InitCaps(GetGraphicsCaps());
    device = VELTA_NEW(GfxDeviceGLES, kMemDefault)();
    SetConsoleSink(nullptr);
  }
};

// The function-local static is built once, on the first call. The library may call a benchmark
// function several times with growing iteration counts, and they all share this one context.
MesaContext &Mesa() {
  static MesaContext mesa;
  return mesa;
}

// The direct row reads only the material arrays and the colour from here; blend, depth, raster and
// fog are repeated there as literals. A change in the constructor, such as fog.end = 100, has to
// be made in glFogf(GL_FOG_END, 100) too, or the rows stop doing the same work.
struct PassState {
  const DeviceBlendState *blend;
  const DeviceDepthState *depth;
  const DeviceRasterState *raster;
  GfxFogParams fog;
  float ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
  float specular[4] = {1, 1, 1, 1}, emission[4] = {0, 0, 0, 1};
  float color[4] = {1, 0.5f, 0.25f, 1};

  explicit PassState(GfxDeviceGLES &device) {
    GfxBlendState b;
    b.srcBlend = b.srcBlendAlpha = kBlendSrcAlpha;
    b.dstBlend = b.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    // Only the comparison belongs to the blend state. The reference value 0.5 is passed with each
    // SetBlendState and appears as the second argument of glAlphaFunc in the direct row.
    b.alphaTest = kFuncGreater;
    blend = device.CreateBlendState(b);
    depth = device.CreateDepthState(GfxDepthState());
    raster = device.CreateRasterState(GfxRasterState());
    fog.mode = kFogLinear;
    fog.color = Vector4f(0.5f, 0.5f, 0.5f, 1);
    fog.start = 1;
    fog.end = 100;
    fog.density = 0.1f;
  }
};

void BM_PassStateThroughCache(benchmark::State &state) {
  GfxDeviceGLES &device = *Mesa().device;
  // Raw GL calls such as those of BM_PassStateDirectGL go past the device, so its remembered
  // values may not match the context. Forgetting them makes the first set reach GL.
  device.InvalidateState();
  PassState pass(device);
  for (auto _ : state)
    for (int i = 0; i < kSets; ++i) {
      device.SetBlendState(pass.blend, 0.5f);
      device.SetDepthState(pass.depth);
      device.SetRasterState(pass.raster);
      device.SetFog(pass.fog);
      device.SetLightingAndColorMaterial(true, false, kColorMatDisabled);
      device.SetMaterial(pass.ambient, pass.diffuse, pass.specular,
                         pass.emission, 0.5f);
      device.SetColor(pass.color);
    }
  // Waits for outstanding GL work after the timed loop, so it can't spill into the next
  // benchmark's time.
  glFinish();
  state.SetItemsProcessed(state.iterations() * kSets);
}

// The calls the first set of the pass makes, every time.
void BM_PassStateDirectGL(benchmark::State &state) {
  GfxDeviceGLES &device = *Mesa().device;
  PassState pass(device);
  const float fogColor[4] = {0.5f, 0.5f, 0.5f, 1};
  for (auto _ : state)
    for (int i = 0; i < kSets; ++i) {
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glEnable(GL_BLEND);
      glAlphaFunc(GL_GREATER, 0.5f);
      glEnable(GL_ALPHA_TEST);
      glDepthFunc(GL_LEQUAL);
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_TRUE);
      glCullFace(GL_BACK);
      glEnable(GL_CULL_FACE);
      glPolygonOffset(0, 0);
      glDisable(GL_POLYGON_OFFSET_FILL);
      glFogx(GL_FOG_MODE, GL_LINEAR);
      glEnable(GL_FOG);
      glFogf(GL_FOG_START, 1);
      glFogf(GL_FOG_END, 100);
      glFogf(GL_FOG_DENSITY, 0.1f);
      glFogfv(GL_FOG_COLOR, fogColor);
      glEnable(GL_LIGHTING);
      glDisable(GL_COLOR_MATERIAL);
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, pass.ambient);
      glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, pass.diffuse);
      glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, pass.specular);
      glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, pass.emission);
      // The cached row passes 0.5 to SetMaterial; 64 is half of GL's shininess range of 0 to 128.
      glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 64.0f);
      glColor4f(pass.color[0], pass.color[1], pass.color[2], pass.color[3]);
    }
  glFinish();
  state.SetItemsProcessed(state.iterations() * kSets);
}

BENCHMARK(BM_PassStateThroughCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassStateDirectGL)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.AddRatio("BM_PassStateThroughCache", "BM_PassStateDirectGL");
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
