// The one capability record and the values it holds before the probe.
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace {
// Formats up to 12 and the two default render texture formats are usable before
// the probe.
const int kDefaultTextureFormatCount = 13;
const int kRTFormatDefault = 7;
const int kRTFormatDefaultHDR = 9;

GraphicsCaps g_Caps;
} // namespace

GraphicsCaps::GraphicsCaps() {
  for (int i = 0; i < kTexFormatTotalCount; ++i)
    supportsTextureFormat[i] = i < kDefaultTextureFormatCount;
  for (int i = 0; i < kRTFormatCount; ++i)
    supportsRenderTextureFormat[i] =
        i == kRTFormatDefault || i == kRTFormatDefaultHDR;
}

GraphicsCaps &GetGraphicsCaps() { return g_Caps; }
void ResetGraphicsCaps() { g_Caps = GraphicsCaps(); }

int DepthBitsToFormat(int bits) {
  if (bits < 1)
    return 0;
  return bits <= 16 ? 1 : 2;
}
