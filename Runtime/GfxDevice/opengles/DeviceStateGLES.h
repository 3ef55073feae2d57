#pragma once
// The cache of the GL state the device sets. Every value starts at, and is
// invalidated to, an unknown value that no request equals, so the first request
// after an invalidation reaches GL. GL is never asked for state. Assigning a
// default-constructed record invalidates it; the three state-object maps are
// kept apart because the pointers into them live as long as the device.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <map>


const int kMaxSupportedTextureUnitsGLES = 8;
const int kMaxSupportedVertexLightsGLES = 8;

const int kUnknownInt = -1;
const float kUnknownFloat = -1.0f;
const float kUnknownPolygonOffset = -1000.0f;
const float kUnknownSpotAngle = -1000.0f;

const float kUnknownTextureBias = 1000000.0f;

// One texture unit: binding, combiner words, coordinate generation and matrix.
struct TextureUnitStateGLES {
  int32_t texID = kUnknownInt;
  int32_t color = kUnknownInt; // colour combiner word last applied
  int32_t alpha = kUnknownInt; // alpha combiner word last applied
  int32_t texGen = kUnknownInt;
  Matrix4x4f matrix = Matrix4x4f::identity;
  float bias = kUnknownTextureBias;
  uint8_t identityMatrix = 1;
  uint8_t identityLoaded = 0; // the GL texture matrix is the identity
  uint8_t textureEnabled = 0;
  uint8_t usesPositions = 0; // generation mode Object or EyeLinear
  uint8_t usesNormals = 0;   // generation mode SphereMap
};

// The immediate-mode vertex as the client arrays read it (92 bytes).
struct ImmediateVertexGLES {
  float vertex[3];
  float normal[3];
  uint8_t color[4];
  float texCoords[kMaxSupportedTextureUnitsGLES][2];
};
static_assert(sizeof(ImmediateVertexGLES) == 92, "immediate vertex layout");

// Primitive kinds of immediate mode.
enum ImmediatePrimitiveGLES {
  kImmediateTriangles = 0,
  kImmediateTriangleStrip = 1,
  kImmediateQuads = 2,
  kImmediateLines = 3
};

const int kImmediateQuadCount = 256;
const int kImmediateQuadIndexCount = kImmediateQuadCount * 6; // 1536
// The list is drawn once it passes this many vertices on a whole primitive.
const int kImmediateFlushVertices = 251;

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
  uint32_t positionTexGen = 0; // bit i: unit i takes positions
  uint32_t normalTexGen = 0;   // bit i: unit i takes normals
  // Client arrays enabled, by ChannelAssigns target bit (1 vertex, 2 colour,
  // 3 normal, 5 + unit texture coordinates).
  uint32_t clientArrays = 0;

  VertexLightStateGLES vertexLights[kMaxSupportedVertexLightsGLES];

  int32_t viewport[4] = {0, 0, 0, 0};
  int32_t scissorRect[4] = {0, 0, 0, 0};

  const void *textureCombiners = nullptr;
  const void *textureCombinersProps = nullptr;

  const DeviceBlendState *currentBlendState = nullptr;
  const DeviceDepthState *currentDepthState = nullptr;
  const DeviceRasterState *currentRasterState = nullptr;

  Matrix4x4f viewMatrix, worldMatrix, projectionMatrix;

  dynamic_array<ImmediateVertexGLES> immediateVertices{kMemImmediateGeometry};
  ImmediateVertexGLES immediateCurrent = {};
  int32_t immediateMode = kImmediateTriangles;
  uint16_t immediateQuadIndices[kImmediateQuadIndexCount];

  DeviceStateGLES();
};
