#pragma once
// The device's texture format table, shared by its texture files and tests.
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/Graphics/TextureFormat.h"


// The GL triple of a texture format and what it is converted to when the GL
// cannot take it (0: RGBA32). An internal format of -1 means "none", 0 no GL
// format at all.
struct TextureFormatGLES {
  GLint internalFormat;
  GLenum format;
  GLenum type;
  TextureFormat convertTo;
};
const TextureFormatGLES &GetTextureFormatGLES(TextureFormat format);

// The format a texture is sent in: its own when the GL has it and the
// capabilities allow it, else its conversion. Compressed formats without GL
// support are decompressed (announced on the console per family).
struct TextureUploadFormatGLES {
  TextureFormat format = 0;
  bool uploadCompressed = false;
  bool decompress = false;
};
TextureUploadFormatGLES ChooseUploadFormatGLES(TextureFormat format);
