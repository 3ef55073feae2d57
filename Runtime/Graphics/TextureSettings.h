#pragma once
// The sampler settings every texture carries, and the process-wide anisotropy
// limits the quality settings drive. Main thread only.
#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Serialize/SerializeTraits.h"

struct GLTextureSettings {
  enum { kFilterPoint = 0, kFilterBilinear = 1, kFilterTrilinear = 2 };
  enum { kWrapRepeat = 0, kWrapClamp = 1 };

  int m_FilterMode = kFilterBilinear;
  int m_Aniso = 1;      // 0: none
  float m_MipBias = 0;  // applied per texture unit by the texture environments
  int m_WrapMode = kWrapRepeat;

  DECLARE_SERIALIZE(GLTextureSettings)

  void Reset() { *this = GLTextureSettings(); }
  // Loaded values outside the ranges are clamped: filter 0-2, wrap 0-1.
  void CheckConsistency();
  // 1 for no anisotropy or point filtering; else m_Aniso raised to the user
  // minimum and capped by the user maximum.
  int EffectiveAniso() const;
  // Hands the sampler state to the device (none installed: nothing).
  void Apply(TextureID tid, int dimension, bool hasMipMap,
             int colorSpace) const;

  // Stored as given; below 1 and above 16 are reported from
  // "Runtime/Graphics/TextureSettings".
  static void SetAnisoLimits(int minAniso, int maxAniso);
  static void GetAnisoLimits(int &minAniso, int &maxAniso);
};

template <class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction &transfer) {
  transfer.Transfer(m_FilterMode, "m_FilterMode");
  transfer.Transfer(m_Aniso, "m_Aniso");
  transfer.Transfer(m_MipBias, "m_MipBias");
  transfer.Transfer(m_WrapMode, "m_WrapMode");
}
