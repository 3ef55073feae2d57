#pragma once
// Texture stages as the device combines them: the combiner words of a pass,
// the services that set stages up, and the device's combiner record.
// Part of the library's interface to the engine; the runtime implements it
// (Runtime/GfxDevice/opengles/GfxDeviceGLESTextures.cpp).
#include <cstdint>

namespace Tinctor {
struct TextureStage;
class PropertySheet;
} // namespace Tinctor

class GfxDeviceGLES;

// Combiner words: what a pass's texture stage says about combining, one word
// for colour and one for alpha. Bits 0-7 hold the second argument, 16-23 the
// first (source in bits 0-1, operand in 2-7); bits 8-15 the operation; 24-31
// the scale.
enum TextureCombinerWord : uint32_t {
  kCombinerArg1Shift = 0,
  kCombinerOperationShift = 8,
  kCombinerArg0Shift = 16,
  kCombinerScaleShift = 24,
  kCombinerByteMask = 0xFF,
  kCombinerSourceMask = 0x03,
  kCombinerOperandShift = 2,
  kCombinerThreeArgumentBit = 0x80, // in the operation byte
  kCombinerOperationIndexMask = 0x07,
  kCombinerThirdOperandShift = 2, // bits 2-4 of a three-argument operation
  kCombinerThirdOperandMask = 0x07,
  kCombinerKindShift = 5, // bits 5-6 of a three-argument operation
  kCombinerKindMask = 0x03,
  kCombinerKindInterpolate = 0
};

// Combiner operation indices (bit 7 of the operation byte clear).
enum TextureCombinerOperation {
  kCombinerReplace = 0,
  kCombinerModulate,
  kCombinerAdd,
  kCombinerAddSigned,
  kCombinerSubtract,
  kCombinerInterpolate,
  kCombinerDot3,
  kCombinerDot3RGBA,
  kCombinerOperationCount
};

// What the device needs of a pass's texture stages while it creates and
// applies combiners. The stages and their property sheet belong to the shader
// code, which installs the real answers; until it does, stages have no words,
// no constant colour, bind nothing and can all run.
class TextureStageServicesInterface {
public:
  virtual ~TextureStageServicesInterface() {}
  // The colour and alpha combiner words of stage index.
  virtual void GetCombinerWords(const Tinctor::TextureStage *stages, int index,
                                uint32_t &color, uint32_t &alpha) {
    color = alpha = 0;
  }
  // Whether the stage's texture, by its dimension in the sheet, can run on
  // this device.
  virtual bool CanRunStage(const Tinctor::TextureStage *stages, int index,
                           const Tinctor::PropertySheet *props) {
    return true;
  }
  // Binds the stage's texture with its matrix, generation mode and mip bias to
  // unit (through SetTexture, SetTextureTransform and SetTextureBias).
  virtual void ApplyStageTexture(GfxDeviceGLES &device, int unit,
                                 const Tinctor::TextureStage *stages, int index,
                                 const Tinctor::PropertySheet *props) {}
  // The stage's constant colour evaluated with the sheet; false when the stage
  // has none.
  virtual bool GetConstantColor(const Tinctor::TextureStage *stages, int index,
                                const Tinctor::PropertySheet *props,
                                float color[4]) {
    return false;
  }
};

TextureStageServicesInterface &GetTextureStageServices();
// Null goes back to the default.
void SetTextureStageServices(TextureStageServicesInterface *implementation);

// A pass's texture stages as the device applies them; the stages stay owned by
// the pass.
struct TextureCombinersGLES {
  int count = 0;
  const Tinctor::TextureStage *stages = nullptr;
};
