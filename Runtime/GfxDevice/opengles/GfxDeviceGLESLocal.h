#pragma once
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"

// Shared by the device's files: the GL values of the state vocabulary.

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
