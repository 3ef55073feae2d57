// Counting what the device drew in a frame.
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Platform/PlatformInfo.h"

// Accumulates per-frame draw, batch and upload counts by plain addition. BeginFrame resets the
// record by assigning a default one, so a new field restarts each frame unless it is saved and
// restored around that assignment.
void GfxDeviceStats::BeginFrame() {
  // The clear record and render-texture memory survive the frame.
  const int32_t renderTextureMemory = renderTextureBytes;
  const double clearTime = lastClearFrameStatsTime;
  const uint8_t cleared = statsCleared;
  *this = GfxDeviceStats();
  renderTextureBytes = renderTextureMemory;
  lastClearFrameStatsTime = clearTime;
  statsCleared = cleared;
}

void GfxDeviceStats::Clear() {
  statsCleared = 1;
  lastClearFrameStatsTime = GetMonotonicTime();
}

void GfxDeviceStats::AddDrawCall(int32_t t, int32_t v, uint64_t d, int32_t p) {
  calls++;
  triangles += t;
  vertices += v;
  drawTicks += d;
  // A negative p makes the triangles stand in: t = 12 with p = -1 adds 12, while p = 0 adds
  // nothing.
  primitives += p < 0 ? t : p;
}

void GfxDeviceStats::AddBatch(int32_t objects, int32_t t, int32_t v,
                              uint64_t d) {
  batches++;
  batchedCalls += objects;
  batchedTriangles += t;
  batchedVertices += v;
  batchTicks += d;
}

uint64_t GetGfxTicks() {
  const double seconds = GetMonotonicTime();
  // Negative time yields 0, as converting it to unsigned would be undefined; 0.5 seconds gives
  // 500000000.
  return seconds > 0.0 ? (uint64_t)(seconds * (double)kGfxTicksPerSecond) : 0;
}
