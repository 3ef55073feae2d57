// 300 small meshes (24 vertices, 36 indices each) sharing one pass, drawn on
// Mesa's headless ES 1.1 context as one dynamic batch, against one draw per
// mesh through its own vertex buffer. The "calls" counter is the GL draw calls
// of one frame; compare both rows' time and calls as ratios.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

#include "Kits/Host/HostKit.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchRatios.h"

namespace {
// Batched together these make 300 * 24 = 7200 vertices and 300 * 36 = 10800 indices, so every
// vertex of the batch can still be addressed by a 16-bit index.
const int kMeshes = 300;
const int kVertices = 24;
const int kIndices = 36;

struct MesaContext {
  HostKit::GLContext *context = nullptr;
  GfxDeviceGLES *device = nullptr;

  // The order matters: the thread's memory manager and the main thread are registered before
  // engine objects are made, and the GL context must be current before the entry points are loaded
  // and the capabilities queried. The device is created last and installed as the global one.
  MesaContext() {
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    // Mesa's software rasteriser reads this when it starts, so it has to be set before the context
    // exists. 128 bits is four floats per vector.
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
    // Setup messages are swallowed until the sink is replaced at the end of the constructor, which
    // keeps them out of the benchmark's output.
    SetConsoleSink([](const char *) {});
    HostKit::Start(HostKit::Options());
    context = HostKit::CreateGLContext(1);
    HostKit::SetCurrentGLContext(context);
    UseRealGLESDispatch(&HostKit::GetGLProcAddress);
    GfxDeviceGLES::InitCaps(GetGraphicsCaps());
    device = VELTA_NEW(GfxDeviceGLES, kMemDefault)();
    SetGfxDevice(device);
    SetConsoleSink(nullptr);
  }
};

// Built on the first call and shared by every benchmark that asks for it. Nothing tears it down,
// so the device and context last until the process ends.
MesaContext &Mesa() {
  static MesaContext mesa;
  return mesa;
}

struct Scene {
  std::vector<float> positions, normals;
  std::vector<uint16_t> indices;
  std::vector<Matrix4x4f> matrices;
  ChannelAssigns assigns;
  const uint32_t channels = kVertexChannelMaskVertex | kVertexChannelMaskNormal;

  // The vertices form a grid of 4 columns and 6 rows, 0.01 apart. The vectors start zeroed, so
  // writing only z gives each normal the value (0, 0, 1).
  Scene() : positions(kVertices * 3), normals(kVertices * 3), indices(kIndices) {
    for (int i = 0; i < kVertices; ++i) {
      positions[i * 3 + 0] = (float)(i % 4) * 0.01f;
      positions[i * 3 + 1] = (float)(i / 4) * 0.01f;
      normals[i * 3 + 2] = 1.0f;
    }
    for (int i = 0; i < kIndices; ++i)
      indices[i] = (uint16_t)((i / 3 + i % 3) % kVertices);
    for (int m = 0; m < kMeshes; ++m) {
      Matrix4x4f matrix;
      matrix.SetIdentity();
      // Elements 12 and 13 hold the x and y translation. Meshes sit 20 to a row: mesh 299 lands at
      // x = 19 * 0.1 - 1.0 = 0.9 and y = 14 * 0.1 - 0.8 = 0.6.
      matrix.m_Data[12] = (float)(m % 20) * 0.1f - 1.0f;
      matrix.m_Data[13] = (float)(m / 20) * 0.1f - 0.8f;
      matrices.push_back(matrix);
    }
    assigns.Bind(kVertexChannelVertex, kShaderChannelVertex);
    assigns.Bind(kVertexChannelNormal, kShaderChannelNormal);
  }
  // The result points into this scene's vectors and owns nothing, so the scene must outlive it and
  // its vectors must not be resized meanwhile.
  VertexBufferData Layout() {
    VertexBufferData data;
    data.vertexCount = kVertices;
    data.channelData[kVertexChannelVertex] = positions.data();
    data.channelData[kVertexChannelNormal] = normals.data();
    return data;
  }
};

void BM_OneDrawPerMesh(benchmark::State &state) {
  GfxDeviceGLES &device = *Mesa().device;
  Scene scene;
  std::vector<VBO *> buffers;
  // The buffers are filled before the timed loop, so uploads don't count towards the per-mesh
  // draws.
  for (int m = 0; m < kMeshes; ++m) {
    VBO *vbo = device.CreateVBO();
    vbo->UpdateVertexData(scene.Layout());
    vbo->UpdateIndexData(scene.indices.data(), kIndices, 0);
    buffers.push_back(vbo);
  }
  int calls = 0;
  for (auto _ : state) {
    device.BeginFrameStats();
    for (int m = 0; m < kMeshes; ++m) {
      device.SetWorldMatrixAndType(scene.matrices[m].GetPtr(), 0);
      buffers[m]->DrawVBO(scene.assigns, 0, kIndices, false, kIndices / 3, 0,
                          kVertices, 0);
    }
    // Waits until the rasteriser has finished, so the time covers the drawing and not just the
    // queuing of commands.
    glFinish();
    calls = device.GetFrameStats().calls;
  }
  state.counters["calls"] = calls;
  for (VBO *vbo : buffers)
    device.DeleteVBO(vbo);
}

void BM_OneDynamicBatch(benchmark::State &state) {
  GfxDeviceGLES &device = *Mesa().device;
  Scene scene;
  const VertexBufferData layout = scene.Layout();
  int calls = 0;
  for (auto _ : state) {
    device.BeginFrameStats();
    // The totals for all meshes are given up front and must cover everything the AppendMesh calls
    // below add.
    DynamicBatching::BeginBatch(scene.assigns, scene.channels,
                                kMeshes * kVertices, kMeshes * kIndices, false);
    for (int m = 0; m < kMeshes; ++m)
      DynamicBatching::AppendMesh(scene.matrices[m], layout, 0, kVertices,
                                  scene.indices.data(), 0, kIndices);
    device.SetInverseScale(1.0f);
    DynamicBatching::EndBatch(4, kMeshes * kIndices / 3);
    glFinish();
    calls = device.GetFrameStats().calls;
  }
  state.counters["calls"] = calls;
}
// Filling one batch without drawing it, against the same positions and
// normals turned by the same matrices in a bare loop: what the batch's own
// bookkeeping costs per mesh.
void BM_AppendMeshes(benchmark::State &state) {
  GfxDeviceGLES &device = *Mesa().device;
  Scene scene;
  const VertexBufferData layout = scene.Layout();
  for (auto _ : state) {
    DynamicBatching::BeginBatch(scene.assigns, scene.channels,
                                kMeshes * kVertices, kMeshes * kIndices, false);
    for (int m = 0; m < kMeshes; ++m)
      DynamicBatching::AppendMesh(scene.matrices[m], layout, 0, kVertices,
                                  scene.indices.data(), 0, kIndices);
    // Stands in for EndBatch, so no draw call enters the time, and the next iteration starts a
    // batch of its own.
    device.GetDynamicVBO().ReleaseChunk(0, 0);
  }
}

void BM_TurnVerticesBareLoop(benchmark::State &state) {
  Scene scene;
  std::vector<float> out(kMeshes * kVertices * 6);
  std::vector<uint16_t> indices(kMeshes * kIndices);
  for (auto _ : state) {
    float *v = out.data();
    uint16_t *i = indices.data();
    for (int m = 0; m < kMeshes; ++m) {
      const Matrix4x4f &matrix = scene.matrices[m];
      // Indices are rebased onto the shared vertex array: index 5 of mesh 2 becomes 5 + 2 * 24 =
      // 53. The largest is 13 + 299 * 24 = 7189.
      for (int k = 0; k < kIndices; ++k)
        *i++ = (uint16_t)(scene.indices[k] + m * kVertices);
      for (int n = 0; n < kVertices; ++n) {
        const float *p = &scene.positions[n * 3], *q = &scene.normals[n * 3];
        const Vector3f a = matrix.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
        const Vector3f b = matrix.MultiplyVector3(Vector3f(q[0], q[1], q[2]));
        v[0] = a.x, v[1] = a.y, v[2] = a.z, v[3] = b.x, v[4] = b.y, v[5] = b.z;
        v += 6;
      }
    }
    // Without these barriers the compiler could drop the stores, since nothing reads the arrays
    // afterwards.
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(indices.data());
    benchmark::ClobberMemory();
  }
}
} // namespace

BENCHMARK(BM_OneDrawPerMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDynamicBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnVerticesBareLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendMeshes)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // The strings must match the registered function names, which the library uses as row names.
  reporter.AddRatio("BM_OneDynamicBatch", "BM_OneDrawPerMesh");
  reporter.AddRatio("BM_AppendMeshes", "BM_TurnVerticesBareLoop");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
