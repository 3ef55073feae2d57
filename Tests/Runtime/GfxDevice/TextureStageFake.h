/*
 * Lets tests describe texture stages as plain structs and pass them through the device under the
 * engine's own stage type. A vector of fakes is cast to that type, travels through the device as
 * an opaque pointer, and is cast back when the device asks the services for words, textures or
 * constants. The services object registers itself for as long as it lives, so it must exist before
 * any combiner set is created or applied. Two helpers pack the combiner words that the stages
 * carry.
 */
#pragma once
// Texture stages as the shader code will hand them over, and services that
// answer for them while a test lives.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/TextureStages.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

struct FakeTextureStage {
  uint32_t color = 0;
  uint32_t alpha = 0;
  int texture = 0;
  int dimension = 2;
  bool hasConstant = false;
  float constant[4] = {0, 0, 0, 0};
};

class FakeTextureStageServices : public TextureStageServicesInterface {
public:
  // The registration is a single slot that the destructor clears, so with two of these alive, the
  // end of either would leave none registered.
  FakeTextureStageServices() { SetTextureStageServices(this); }
  ~FakeTextureStageServices() override { SetTextureStageServices(nullptr); }

  static const Tinctor::TextureStage *
  Stages(const std::vector<FakeTextureStage> &stages) {
    // Only the pointer's type changes. Whatever receives it must read it through At, which steps
    // by the size of the fake.
    return reinterpret_cast<const Tinctor::TextureStage *>(stages.data());
  }
  static const FakeTextureStage &At(const Tinctor::TextureStage *stages,
                                    int index) {
    return reinterpret_cast<const FakeTextureStage *>(stages)[index];
  }

  void GetCombinerWords(const Tinctor::TextureStage *stages, int index,
                        uint32_t &color, uint32_t &alpha) override {
    color = At(stages, index).color;
    alpha = At(stages, index).alpha;
  }
  bool CanRunStage(const Tinctor::TextureStage *stages, int index,
                   const Tinctor::PropertySheet *) override {
    const int d = At(stages, index).dimension;
    return d != 3 && d != 4;
  }
  void ApplyStageTexture(GfxDeviceGLES &device, int unit,
                         const Tinctor::TextureStage *stages, int index,
                         const Tinctor::PropertySheet *) override {
    // Applying a stage also resets its unit to no coordinate generation, identity and zero bias,
    // so a test that wants another transform must set it after the combiners.
    device.SetTexture(unit, At(stages, index).texture, 2);
    device.SetTextureTransform(unit, 2, kTexGenNone, true, nullptr);
    device.SetTextureBias(unit, 0.0f);
  }
  bool GetConstantColor(const Tinctor::TextureStage *stages, int index,
                        const Tinctor::PropertySheet *,
                        float color[4]) override {
    // The colour is filled in even when the answer is false.
    const FakeTextureStage &s = At(stages, index);
    for (int i = 0; i < 4; ++i)
      color[i] = s.constant[i];
    return s.hasConstant;
  }
};

// Combiner words: source in bits 0-1 and operand in 2-7 of each argument.
inline uint32_t CombinerArg(uint32_t source, uint32_t operand) {
  return source | (operand << 2);
}
inline uint32_t CombinerWord(uint32_t operation, uint32_t arg0, uint32_t arg1,
                             uint32_t scale = 1) {
  // The fields aren't masked, so each argument must fit in eight bits. Operation 1 with arguments
  // 1 and 11 at scale 2 gives 0x0201010B.
  return (scale << 24) | (arg0 << 16) | (operation << 8) | arg1;
}
