#pragma once
// Shared by the device's files: the GL values of the state vocabulary.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"


// GL function of each CompareFunction; 0 for Disabled.
extern const GLenum kCompareFuncGLES[kFuncCount];
// GL factor of each BlendMode as source and as destination; 0 where GL ES has
// none.
const GLenum kBlendUnsupportedGLES = 0xFFFFFFFFu;
extern const GLenum kBlendSourceGLES[kBlendCount];
extern const GLenum kBlendDestGLES[kBlendCount];

inline GLenum CompareFuncToGLES(int func) {
  return func >= 0 && func < kFuncCount ? kCompareFuncGLES[func] : 0;
}
inline GLenum BlendSourceToGLES(int mode) {
  return mode >= 0 && mode < kBlendCount ? kBlendSourceGLES[mode]
                                         : kBlendUnsupportedGLES;
}
inline GLenum BlendDestToGLES(int mode) {
  return mode >= 0 && mode < kBlendCount ? kBlendDestGLES[mode]
                                         : kBlendUnsupportedGLES;
}

// Index list drawing quadCount quads (4 vertices each) as two triangles apiece.
inline void FillQuadIndicesGLES(uint16_t *indices, uint32_t quadCount) {
  for (uint32_t q = 0; q < quadCount; ++q) {
    const uint16_t v = (uint16_t)(q * 4);
    uint16_t *i = indices + q * 6;
    i[0] = v + 1;
    i[1] = v + 2;
    i[2] = v;
    i[3] = v + 2;
    i[4] = v + 3;
    i[5] = v;
  }
}
