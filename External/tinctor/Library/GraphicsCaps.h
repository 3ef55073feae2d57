#pragma once
// What the device may be asked to do: filled once at graphics start-up by
// GfxDeviceGLES::InitCaps before the device exists, read-only afterwards. The
// constructor gives the values in force before start-up.
// Part of the library's interface to the engine; the runtime implements it
// (Runtime/GfxDevice/GraphicsCaps.cpp).
#include <string>


enum { kTexFormatTotalCount = 41, kRTFormatCount = 11 };

struct GraphicsCaps {
  std::string rendererString;
  std::string vendorString;
  std::string versionString;
  std::string fixedVersionString;
  int vendorID = 0;
  int rendererID = 0;
  int shaderCaps = 5;
  float videoMemoryMB = 16.0f;
  int maxLights = 8;
  int maxClipPlanes = 0; // user clip planes
  int maxAnisoLevel = 1;
  int maxTexImageUnits = 1;
  int maxTexUnits = 1;
  int maxTextureSize = 256;
  int maxRenderTextureSize = 128;
  bool hasAnisoFilter = false;
  bool hasMipLevelBias = false;
  bool hasMipMaxLevel = false;
  bool hasFixedFunction = true;
  bool hasBlendFactorsAnyPosition = false;
  bool hasSeparateAlphaBlend = false;
  bool hasBlendOps = false;
  bool hasAutoMipMapGeneration = false;
  bool supportsTextureFormat[kTexFormatTotalCount];
  bool supportsRenderTextureFormat[kRTFormatCount];
  bool hasCubemapTextures = false;
  bool has3DTextures = false;
  int npotSupport = 0; // 0 none, 1 restricted, 2 full
  bool hasRenderToTexture = false;
  bool hasRenderToCubemap = false;
  bool hasNativeDepthTexture = false;
  bool hasNativeShadowMap = false;
  bool hasVertexArrayObject = false;
  bool has24BitDepth = false;
  bool isPowerVR = false;

  GraphicsCaps();
};

GraphicsCaps &GetGraphicsCaps();
// The defaults again (tests that start the device more than once).
void ResetGraphicsCaps();

// Depth-bits count to depth format: below 1 none (0), up to 16 16-bit (1), more
// 24-bit (2).
int DepthBitsToFormat(int bits);
