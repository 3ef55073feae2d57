#pragma once
// What the device did during one frame. Times are 64-bit ticks of the host's
// monotonic clock (GetGfxTicks): virtual when headless, so headless frame
// statistics are deterministic.
#include <cstdint>

struct GfxDeviceStats {
  int32_t renderTargetChanges = 0;
  int32_t vboUploads = 0;
  int32_t vboUploadBytes = 0;
  int32_t calls = 0;
  int32_t triangles = 0;
  int32_t primitives = 0;
  int32_t vertices = 0;
  int32_t batches = 0;
  int32_t batchedCalls = 0;
  int32_t batchedTriangles = 0;
  int32_t batchedVertices = 0;
  uint64_t drawTicks = 0;
  uint64_t batchTicks = 0;
  uint64_t clearTicks = 0;
  int32_t renderTextureBytes = 0;
  double lastClearFrameStatsTime = 0.0;
  uint8_t statsCleared = 0;

  // Fields 1 to 14: everything counted per frame.
  void BeginFrame();
  // Marks the statistics cleared at the current monotonic time; the counters
  // stay.
  void Clear();

  // One draw of t triangles, v vertices and d ticks; p primitives from the
  // index count (p = t when the caller has none, pass -1).
  void AddDrawCall(int32_t t, int32_t v, uint64_t d, int32_t p = -1);
  void AddBatch(int32_t objects, int32_t t, int32_t v, uint64_t d);
  void AddUpload(int32_t bytes) {
    vboUploads++;
    vboUploadBytes += bytes;
  }
  void AddRenderTargetChange() { renderTargetChanges++; }
  void AddClearTicks(uint64_t d) { clearTicks += d; }
};

// Ticks of the monotonic clock: nanoseconds.
uint64_t GetGfxTicks();
const uint64_t kGfxTicksPerSecond = 1000000000ull;
