#pragma once
// The device's render-state vocabulary: the values shaders describe state in
// and the immutable state descriptions the device turns into its state objects.
// Part of the library's interface to the engine, shared with the device.
#include "Runtime/Math/Vector4.h"
#include <cstdint>
#include <tuple>


enum CompareFunction {
  kFuncDisabled = 0,
  kFuncNever,
  kFuncLess,
  kFuncEqual,
  kFuncLEqual,
  kFuncGreater,
  kFuncNotEqual,
  kFuncGEqual,
  kFuncAlways,
  kFuncCount
};

enum BlendMode {
  kBlendZero = 0,
  kBlendOne,
  kBlendDstColor,
  kBlendSrcColor,
  kBlendOneMinusDstColor,
  kBlendSrcAlpha,
  kBlendOneMinusSrcColor,
  kBlendDstAlpha,
  kBlendOneMinusDstAlpha,
  kBlendSrcAlphaSaturate,
  kBlendOneMinusSrcAlpha,
  kBlendCount
};

// Texture coordinate generation of a unit, emulated through client arrays and
// the texture matrix.
enum TexGenMode {
  kTexGenNone = 0,
  kTexGenSphereMap,
  kTexGenObject,
  kTexGenEyeLinear,
  kTexGenCubeReflect,
  kTexGenCubeNormal
};

enum CullMode { kCullOff = 0, kCullFront, kCullBack };

enum FogMode { kFogDisabled = 0, kFogLinear, kFogExp, kFogExp2, kFogModeCount };
// A surface drawn in two passes that each draw a part of it: the near part, as far as the fog
// changes no colour on the target by a step, without fog; the far part with it ("Fog { Split
// Near }" and "Fog { Split Far }").
enum FogSplitPart { kFogSplitNone = 0, kFogSplitNear, kFogSplitFar };

enum ColorMaterialMode {
  kColorMatDisabled = 0,
  kColorMatEmission,
  kColorMatAmbientAndDiffuse
};

// Colour write mask bits.
enum ColorWriteMask {
  kColorWriteA = 1,
  kColorWriteB = 2,
  kColorWriteG = 4,
  kColorWriteR = 8,
  kColorWriteAll = 15
};

// Clear flags of GfxDeviceGLES::Clear.
enum ClearFlags {
  kClearColor = 1,
  kClearDepth = 2,
  kClearStencil = 4,
  kClearAll = 7
};

// Normalisation modes handed to SetNormalizationBackface: 0 none, 2 rescale,
// any other value normalise (they are the transform kind bits of the object).
enum NormalizationMode {
  kNormalizationDisabled = 0,
  kNormalizationScale = 2,
  kNormalizationFull = 4
};

struct GfxBlendState {
  int32_t srcBlend = kBlendOne;
  int32_t dstBlend = kBlendZero;
  int32_t srcBlendAlpha = kBlendOne;
  int32_t dstBlendAlpha = kBlendZero;
  int32_t blendOp = 0;      // not used by this device
  int32_t blendOpAlpha = 0; // not used by this device
  int32_t renderTargetWriteMask = kColorWriteAll;
  int32_t alphaTest = kFuncDisabled;
  uint8_t alphaToMask = 0; // not used by this device

  auto Key() const {
    return std::tie(srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp,
                    blendOpAlpha, renderTargetWriteMask, alphaTest,
                    alphaToMask);
  }
  bool operator<(const GfxBlendState &o) const { return Key() < o.Key(); }
};

struct GfxDepthState {
  uint8_t depthWrite = 1;
  int32_t depthFunc = kFuncLEqual;

  bool operator<(const GfxDepthState &o) const {
    return std::tie(depthWrite, depthFunc) <
           std::tie(o.depthWrite, o.depthFunc);
  }
};

struct GfxRasterState {
  int32_t cullMode = kCullBack;
  int32_t depthBias = 0;
  float slopeScaledDepthBias = 0.0f;

  bool operator<(const GfxRasterState &o) const {
    return std::tie(cullMode, depthBias, slopeScaledDepthBias) <
           std::tie(o.cullMode, o.depthBias, o.slopeScaledDepthBias);
  }
};

// The device objects: the description plus what the device derives from it
// once.
struct DeviceBlendState {
  GfxBlendState sourceState;
  uint32_t alphaFunc = 0; // GL function of the alpha test; 0 when disabled
};

struct DeviceDepthState {
  GfxDepthState sourceState;
  uint32_t depthFunc = 0; // GL depth function; 0 when disabled
};

struct DeviceRasterState {
  GfxRasterState sourceState;
};

struct GfxFogParams {
  int32_t mode = kFogDisabled;
  Vector4f color = Vector4f(0, 0, 0, 0);
  float start = 0.0f;
  float end = 0.0f;
  float density = 0.0f;
};

// One fixed-function light in view space. Position w = 0 is a directional light
// whose x, y, z give the direction it shines in.
struct GfxVertexLight {
  Vector4f position = Vector4f(0, 0, 0, 1);
  Vector4f spotDirection = Vector4f(0, 0, -1, 0);
  Vector4f color = Vector4f(0, 0, 0, 0);
  float quadAtten = 0.0f;
  float spotAngle = -1.0f; // degrees; -1 is not a spot light
};
