#pragma once
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include <cstdint>
#include <map>

// The cache of the GL state the device sets. Every value starts at, and is
// invalidated to, an unknown value that no request equals, so the first request
// after an invalidation reaches GL. GL is never asked for state. Assigning a
// default-constructed record invalidates it; the three state-object maps are
// kept apart because the pointers into them live as long as the device.

const int kMaxSupportedTextureUnitsGLES = 8;
const int kMaxSupportedVertexLightsGLES = 8;

const int kUnknownInt = -1;
const float kUnknownFloat = -1.0f;
const float kUnknownPolygonOffset = -1000.0f;
const float kUnknownSpotAngle = -1000.0f;

// One texture unit as the combiner code will cache it; here only what
// invalidation resets.
struct TextureUnitStateGLES {
  int32_t texture = kUnknownInt;
  int32_t texDim = kUnknownInt;
};

struct VertexLightStateGLES {
  int32_t enabled = kUnknownInt;
  float attenQuad = kUnknownFloat;
  float spotAngle = kUnknownSpotAngle;
};

struct CachedColor {
  float c[4] = {kUnknownFloat, kUnknownFloat, kUnknownFloat, kUnknownFloat};
  bool Equals(const float *o) const {
    return c[0] == o[0] && c[1] == o[1] && c[2] == o[2] && c[3] == o[3];
  }
  void Set(const float *o) {
    c[0] = o[0];
    c[1] = o[1];
    c[2] = o[2];
    c[3] = o[3];
  }
  void Forget() { *this = CachedColor(); }
};

struct DeviceStateObjectsGLES {
  std::map<GfxBlendState, DeviceBlendState> blendStates;
  std::map<GfxDepthState, DeviceDepthState> depthStates;
  std::map<GfxRasterState, DeviceRasterState> rasterStates;
};

struct DeviceStateGLES {
  uint32_t framebuffer = 0;

  int32_t depthFunc = kUnknownInt;
  int32_t depthWrite = kUnknownInt;

  int32_t blending = kUnknownInt;
  int32_t srcBlend = kUnknownInt, destBlend = kUnknownInt,
          srcBlendAlpha = kUnknownInt, destBlendAlpha = kUnknownInt;

  int32_t alphaFunc = kUnknownInt;
  float alphaValue = kUnknownFloat;

  int32_t culling = kUnknownInt;
  uint8_t appBackfaceMode =
      0; // the object has an odd number of negative scale axes
  uint8_t userBackfaceMode = 0; // scripts asked for reversed front faces

  int32_t normalization = kUnknownInt;
  int32_t scissor = kUnknownInt;
  int32_t lighting = kUnknownInt;

  CachedColor matDiffuse, matAmbient, matSpecular, matEmissive;
  CachedColor ambient;
  float matShininess = kUnknownFloat;

  int32_t colorMaterial = kUnknownInt;

  float offsetFactor = kUnknownPolygonOffset;
  float offsetUnits = kUnknownPolygonOffset;

  int32_t colorWriteMask = kUnknownInt;

  CachedColor color;

  TextureUnitStateGLES textures[kMaxSupportedTextureUnitsGLES];
  int32_t activeTextureUnit = kUnknownInt;
  uint32_t positionTexGen = 0;
  uint32_t normalTexGen = 0;

  VertexLightStateGLES vertexLights[kMaxSupportedVertexLightsGLES];

  int32_t viewport[4] = {0, 0, 0, 0};
  int32_t scissorRect[4] = {0, 0, 0, 0};

  const void *textureCombiners = nullptr;
  const void *textureCombinersProps = nullptr;

  const DeviceBlendState *currentBlendState = nullptr;
  const DeviceDepthState *currentDepthState = nullptr;
  const DeviceRasterState *currentRasterState = nullptr;

  Matrix4x4f viewMatrix, worldMatrix, projectionMatrix;

  DeviceStateGLES();
};
