// Sampler settings checked and applied to a device texture, and the anisotropy limits.
#include "Runtime/Graphics/TextureSettings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace {
// Cleans up loaded sampler settings and passes them to the device, with anisotropy adjusted to
// limits shared by the whole process. Apply reads those limits through EffectiveAniso at the time
// of the call, so changing them does not reach a texture until its settings are applied again.
struct AnisoLimits {
  int minAniso = 1;
  int maxAniso = 16;
};
AnisoLimits g_AnisoLimits;
const int kLowestAniso = 1, kHighestAniso = 16;
} // namespace

void GLTextureSettings::CheckConsistency() {
  m_FilterMode = std::clamp(m_FilterMode, (int)kFilterPoint, (int)kFilterTrilinear);
  m_WrapMode = std::clamp(m_WrapMode, (int)kWrapRepeat, (int)kWrapClamp);
}

int GLTextureSettings::EffectiveAniso() const {
  // Tested before the limits, so a user minimum cannot switch anisotropy on for these textures.
  if (m_Aniso == 0 || m_FilterMode == kFilterPoint)
    return 1;
  // With limits 4 and 8, a setting of 2 becomes 4 and 16 becomes 8.
  if (m_Aniso < g_AnisoLimits.minAniso)
    return g_AnisoLimits.minAniso;
  return std::min(m_Aniso, g_AnisoLimits.maxAniso);
}

void GLTextureSettings::Apply(TextureID tid, int dimension, bool hasMipMap,
                              int colorSpace) const {
  if (!IsGfxDevice())
    return;
  GetGfxDevice().SetTextureParams(tid, dimension, m_FilterMode, m_WrapMode,
                                  EffectiveAniso(), hasMipMap, colorSpace);
}

void GLTextureSettings::SetAnisoLimits(int minAniso, int maxAniso) {
  g_AnisoLimits.minAniso = minAniso;
  g_AnisoLimits.maxAniso = maxAniso;
  if (minAniso < kLowestAniso)
    ErrorString("gUserMinAniso < 1");
  if (maxAniso > kHighestAniso)
    ErrorString("gUserMaxAniso > 16");
}

void GLTextureSettings::GetAnisoLimits(int &minAniso, int &maxAniso) {
  minAniso = g_AnisoLimits.minAniso;
  maxAniso = g_AnisoLimits.maxAniso;
}
