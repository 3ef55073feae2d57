// Sampler state and deletion of textures: the part of the texture units that
// textures themselves call. The state is set directly on the GL object (not
// cached); only the unit-0 binding goes through the device's cache.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"

#include <algorithm>

namespace {
// Turns the engine's filter, wrap and anisotropy settings into GL parameters of one texture, and
// deletes textures. SetTextureParams binds the texture to unit 0 first, because GL sets parameters
// on whatever is bound; DeleteTexture keeps the units' cache in step with GL.
const int kFilterPoint = 0, kFilterBilinear = 1, kFilterTrilinear = 2;
const int kWrapClamp = 1;

// Without mips a mipmap filter would leave the texture incomplete, so only the plain filters are
// given then. With mips, any value other than point or bilinear counts as trilinear.
GLint MinFilter(int filter, bool mips) {
  if (!mips)
    return filter == kFilterPoint ? GL_NEAREST : GL_LINEAR;
  if (filter == kFilterPoint)
    return GL_NEAREST_MIPMAP_NEAREST;
  return filter == kFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST
                                   : GL_LINEAR_MIPMAP_LINEAR;
}
} // namespace

void GfxDeviceGLES::SetTextureParams(TextureID tid, int, int filterMode,
                                     int wrapMode, int anisoLevel,
                                     bool hasMipMaps, int) {
  BindTextureForUpload(tid);
  const GraphicsCaps &caps = GetGraphicsCaps();
  if (caps.hasAnisoFilter)
    GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                         std::min(anisoLevel, caps.maxAnisoLevel));
  const GLint wrap = wrapMode == kWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (filterMode == kFilterTrilinear && !hasMipMaps) {
    GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return;
  }
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                       filterMode == kFilterPoint ? GL_NEAREST : GL_LINEAR);
  GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                       MinFilter(filterMode, hasMipMaps));
}

void GfxDeviceGLES::DeleteTexture(TextureID tid) {
  const GLuint name = tid;
  GLES().DeleteTextures(1, &name);
  // GL unbinds a deleted texture by itself, so a unit that still remembers the name would be
  // wrong. Marked unknown, it cannot match a later texture that gets the same name, and that bind
  // is not skipped.
  for (TextureUnitStateGLES &unit : m_State->textures)
    if (unit.texture == (int32_t)tid)
      unit.texture = kUnknownInt;
}
