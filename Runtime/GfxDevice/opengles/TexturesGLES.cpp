// Texture upload and read-back on the GL ES 1.1 device.
//
// Texture names come from the process-wide counter (TextureID.h) and are used
// as GL names directly: binding a name creates the GL object. Every level is
// sent in a format the GL takes: the format table below gives the GL triple of
// each texture format and the format it is converted to when the GL (or the
// capabilities) refuse it. Compressed data the GL cannot take is decoded in
// software; only PVRTC has a decoder, the other families upload a neutral fill
// so the GL never receives uninitialised memory. The level walk is checked
// against the bytes the caller gives, since the data comes from files.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESLocal.h"
#include "Runtime/GfxDevice/opengles/TexturesGLESLocal.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/PVRTCDecompressor.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
// Turns texture data of the engine's formats into GL uploads and reads pixels back from the
// current framebuffer. ChooseUploadFormatGLES consults the format table and the capabilities, and
// decides whether data goes as it is, is converted or is decoded. LevelSource then yields the
// pixels for each level, and the upload methods send them to the texture bound on unit 0. The
// table is constant once built, so an upload's working state lives in its own LevelSource.
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

namespace {
// Marks formats that GL has no equivalent for. Users test internalFormat for being above 0, so -1
// and the 0 of unlisted formats both mean that the data cannot be sent as it is.
const GLint kNone = -1;
const GLenum kNoneEnum = (GLenum)-1;

// Indexed by texture format; unlisted values have no GL format and convert to
// RGBA32 (a "converted to" of 0 means RGBA32 as well).
TextureFormatGLES MakeEntry(GLint internal, GLenum format, GLenum type,
                            TextureFormat convertTo) {
  return TextureFormatGLES{internal, format, type, convertTo};
}

// Every entry is first zeroed, so a format not named below has no GL format and converts to
// RGBA32. Formats are looked up by index, and the order of the assignments doesn't matter.
struct FormatTable {
  TextureFormatGLES entries[kTexFormatTotalCount];
  FormatTable() {
    for (TextureFormatGLES &e : entries)
      e = MakeEntry(0, 0, 0, 0);
    entries[kTexFormatAlpha8] =
        MakeEntry(GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0);
    entries[kTexFormatARGB4444] =
        MakeEntry(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0);
    entries[kTexFormatRGB24] = MakeEntry(GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 0);
    entries[kTexFormatRGBA32] =
        MakeEntry(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0);
    entries[kTexFormatARGB32] =
        MakeEntry(kNone, kNoneEnum, kNoneEnum, kTexFormatRGBA32);
    entries[kTexFormatARGBFloat] = MakeEntry(0, 0, 0, kTexFormatRGBA32);
    entries[kTexFormatRGB565] =
        MakeEntry(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0);
    entries[kTexFormatRGB24Alias] =
        MakeEntry(kNone, kNoneEnum, kNoneEnum, kTexFormatRGB24);
    entries[kTexFormat16Bit] =
        MakeEntry(kNone, kNoneEnum, kNoneEnum, kTexFormatAlpha8);
    // Compressed entries leave format and type at 0, since CompressedTexImage2D takes only the
    // internal format. Their conversion target is 0 too, so decoded data is always RGBA32.
    entries[kTexFormatDXT1] =
        MakeEntry(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, 0);
    entries[kTexFormatDXT3] =
        MakeEntry(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 0);
    entries[kTexFormatDXT5] =
        MakeEntry(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 0);
    entries[kTexFormatPVRTC_RGB2] =
        MakeEntry(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0);
    entries[kTexFormatPVRTC_RGBA2] =
        MakeEntry(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0);
    entries[kTexFormatPVRTC_RGB4] =
        MakeEntry(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0);
    entries[kTexFormatPVRTC_RGBA4] =
        MakeEntry(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0);
    entries[kTexFormatETC_RGB4] = MakeEntry(GL_ETC1_RGB8_OES, 0, 0, 0);
    // With no GL format at all, ATC data takes the decoding path whatever the capabilities say.
    entries[kTexFormatATC_RGB4] = MakeEntry(kNone, 0, 0, 0);
    entries[kTexFormatATC_RGBA8] = MakeEntry(kNone, 0, 0, 0);
    // Mesa takes BGRA bytes only as GL_BGRA_EXT in both places; GL_RGBA as the
    // format would swap red and blue.
    entries[kTexFormatBGRA32] =
        MakeEntry(GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0);
  }
};
const FormatTable g_FormatTable;

// The neutral fill of levels without a software decoder: opaque mid grey.
void FillNeutral(uint8_t *rgba, int pixels) {
  for (int i = 0; i < pixels; ++i) {
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 0x80;
    rgba[i * 4 + 3] = 0xFF;
  }
}

// The pixels a level sends: its own data, or a converted or decoded copy in
// the upload format held in one temporary sized for the first level sent.
struct LevelSource {
  // Held by reference: the choice must outlive this object, as it does in both upload methods,
  // where it is a local declared earlier.
  const TextureUploadFormatGLES &choice;
  TextureFormat source;
  std::unique_ptr<Image> temporary;

  const uint8_t *Prepare(const uint8_t *data, size_t levelBytes, int w, int h);
};

// Returns the caller's own pointer when nothing has to change, otherwise a pointer into temporary.
// That memory is written over by the next call, so each level must be sent before the next is
// prepared. Null means the temporary has no memory, and the callers then send nothing for that
// level.
const uint8_t *LevelSource::Prepare(const uint8_t *data, size_t levelBytes,
                                    int w, int h) {
  if (!choice.decompress && source == choice.format)
    return data;
  if (choice.decompress) {
    // Levels only shrink, so the image made for the first one sent is large enough for all that
    // follow. The minimum of 4 matches the 4 by 4 pixel blocks of compressed formats.
    if (!temporary)
      temporary = std::make_unique<Image>(std::max(w, 4), std::max(h, 4),
                                          choice.format);
    uint8_t *out = temporary->GetImageData();
    if (out == nullptr)
      return nullptr;
    // A false result means there is no decoder for the format or it could not use the data; the
    // level then gets the neutral fill.
    if (!DecompressNativeTextureFormat(source, w, h, 0, data, levelBytes,
                                       std::max(w, 4), std::max(h, 4), out))
      FillNeutral(out, w * h);
    if (source == kTexFormatDXT3 || source == kTexFormatDXT5) {
      PrintConsole("swapping DXT channels\n");
      for (int i = 0; i < w * h; ++i)
        std::reverse(out + i * 4, out + i * 4 + 4);
    }
    return out;
  }
  if (!temporary)
    temporary = std::make_unique<Image>(w, h, choice.format);
  if (temporary->GetImageData() == nullptr)
    return nullptr;
  // A view of the temporary's memory with this level's own row length, not the first level's. If
  // the temporary was made 256 pixels wide, a 128 pixel RGBA32 level still has rows of 512 bytes,
  // packed as GL expects them.
  ImageReference target(w, h, GetRowBytesFromWidthAndFormat(w, choice.format),
                        choice.format, temporary->GetImageData());
  // The cast is there because ImageReference takes a writable pointer; the caller's data is only
  // the source of the blit.
  ImageReference from(w, h, GetRowBytesFromWidthAndFormat(w, source), source,
                      const_cast<uint8_t *>(data));
  // A layout the blitter has no conversion for still sends defined bytes.
  if (from.GetImageData() == nullptr)
    memset(target.GetImageData(), 0x80, (size_t)CalculateImageSize(w, h, choice.format));
  target.BlitImage(from, kImageBlitIgnoreScale);
  return target.GetImageData();
}

void ReportFormatNotSupported(TextureFormat format) {
  ErrorString(Format("Format not supported: %d!", format));
}
} // namespace

// Returns a reference that stays valid: into the table, or for a format out of range to a static
// entry of zeros, which the callers see as having no GL format.
const TextureFormatGLES &GetTextureFormatGLES(TextureFormat format) {
  static const TextureFormatGLES kNoFormat{0, 0, 0, 0};
  return format >= 0 && format < kTexFormatTotalCount
             ? g_FormatTable.entries[format]
             : kNoFormat;
}

// At most one of uploadCompressed and decompress ends up true. A supported DXT1 is sent
// compressed; an unsupported one is decoded to RGBA32; ARGB32, with no GL format, is neither and
// is converted to RGBA32 by a blit.
TextureUploadFormatGLES ChooseUploadFormatGLES(TextureFormat format) {
  TextureUploadFormatGLES choice;
  choice.uploadCompressed = IsAnyCompressedTextureFormat(format);
  choice.decompress = false;
  const TextureFormatGLES &gl = GetTextureFormatGLES(format);
  // The range is checked before format is used as an index. Being in the table is not enough: the
  // capabilities must also allow the format.
  const bool supported = format >= 0 && format < kTexFormatTotalCount &&
                         GetGraphicsCaps().supportsTextureFormat[format];
  if (gl.internalFormat > 0 && supported) {
    choice.format = format;
    return choice;
  }
  if (choice.uploadCompressed) {
    choice.uploadCompressed = false;
    choice.decompress = true;
  }
  // The table's target wins over the default: kTexFormat16Bit becomes Alpha8, while an RGB565 the
  // GL refuses, having no target, becomes RGBA32.
  choice.format = gl.convertTo != 0 ? gl.convertTo : kTexFormatRGBA32;
  if (!choice.decompress)
    return choice;
  if (IsPVRTCTextureFormat(format))
    PrintConsole("WARNING: PVRTC texture format is not supported, "
                 "decompressing texture\n");
  else if (IsDXTTextureFormat(format))
    PrintConsole("WARNING: DXT texture format is not supported, decompressing "
                 "texture\n");
  else if (format == kTexFormatETC_RGB4)
    PrintConsole("WARNING: ETC texture format is not supported, decompressing "
                 "texture\n");
  else if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
    PrintConsole("WARNING: ATC texture format is not supported, decompressing "
                 "texture\n");
  return choice;
}

// Uploads go through unit 0 like any bind, so the unit's cache stays true and the
// sampler state set right after needs no second bind.
void GfxDeviceGLES::BindTextureForUpload(TextureID tid) {
  SetTexture(0, (int)tid, kTexDim2D);
}

void GfxDeviceGLES::UploadTexture2D(TextureID tid, int dimension,
                                    const uint8_t *data, size_t dataSize,
                                    int width, int height, TextureFormat format,
                                    int mipCount, uint32_t, int skipMipLevels) {
  if (dimension != kTexDim2D) {
    ErrorString(
        Format("Incorrect texture dimension! (dimension = %d)", dimension));
    return;
  }
  const TextureUploadFormatGLES choice = ChooseUploadFormatGLES(format);
  BindTextureForUpload(tid);
  GLES().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GraphicsCaps &caps = GetGraphicsCaps();
  if (caps.hasMipMaxLevel)
    GLES().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE,
                         mipCount - 1);

  // At least the last level is kept: of 5 levels with 9 to skip, 4 are skipped and the smallest is
  // sent. With no levels the result is 0 and the loop below doesn't run.
  const int skip = std::max(0, std::min(mipCount - 1, skipMipLevels));
  // The number of the last level a texture of the largest size can have, its base 2 logarithm: 10
  // for a limit of 1024.
  const int maxLevel =
      caps.maxTextureSize > 0
          ? (int)(std::log((double)caps.maxTextureSize) / std::log(2.0))
          : 0;
  LevelSource source{choice, format, nullptr};
  size_t offset = 0;
  int w = width, h = height;
  // Walks skipped levels as well, because their bytes come first in the data. For 64 by 64 RGBA32
  // with one level skipped, the first 16384 bytes are passed over and the 32 by 32 level goes to
  // GL as level 0.
  for (int j = 0; j < mipCount; ++j) {
    const int level = j - skip;
    const size_t levelBytes = (size_t)CalculateImageSize(w, h, format);
    // The size is compared first so that the subtraction cannot wrap below zero. With 100 bytes
    // and levels of 64 and 64, the second starts at 64, beyond 100 - 64 = 36, and the upload
    // stops; the level already sent stays.
    if (data != nullptr && (levelBytes > dataSize || offset > dataSize - levelBytes)) {
      ErrorString(Format("Texture data of %d bytes ends inside mip level %d",
                         (int)dataSize, j));
      return;
    }
    // A level that fails a test here is not sent, but its bytes are still counted below, so the
    // next one is read from the right place.
    const bool sent = j >= skip && w <= caps.maxTextureSize &&
                      h <= caps.maxTextureSize && level <= maxLevel &&
                      data != nullptr;
    if (sent) {
      const uint8_t *pixels = source.Prepare(data + offset, levelBytes, w, h);
      const TextureFormatGLES &gl = GetTextureFormatGLES(choice.format);
      // The format chosen for conversion may itself lack a GL format. Every further level would
      // fail in the same way, so the upload ends here.
      if (gl.internalFormat <= 0) {
        ReportFormatNotSupported(choice.format);
        return;
      }
      if (pixels != nullptr && choice.uploadCompressed)
        GLES().CompressedTexImage2D(
            GL_TEXTURE_2D, level, (GLenum)gl.internalFormat, w, h, 0,
            CalculateImageSize(w, h, choice.format), pixels);
      else if (pixels != nullptr)
        GLES().TexImage2D(GL_TEXTURE_2D, level, gl.internalFormat, w, h, 0,
                          gl.format, gl.type, pixels);
    }
    offset += levelBytes;
    // Each side halves on its own and stops at 1: 8 by 2 is followed by 4 by 1 and then 2 by 1.
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
  }
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID tid, const uint8_t *data,
                                           size_t dataSize, int mipLevel, int x,
                                           int y, int width, int height,
                                           TextureFormat format) {
  const TextureUploadFormatGLES choice = ChooseUploadFormatGLES(format);
  // Bad input is dropped without a message, and before the render texture is told to forget its
  // content, since nothing will have changed.
  if (data == nullptr || width <= 0 || height <= 0 ||
      (size_t)CalculateImageSize(width, height, format) > dataSize)
    return;
  ForgetRenderTextureContent(tid);
  BindTextureForUpload(tid);
  GLES().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (choice.format == format && !choice.decompress) {
    const TextureFormatGLES &gl = GetTextureFormatGLES(format);
    GLES().TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height,
                         gl.format, gl.type, data);
    return;
  }
  // The temporary is sized for the rectangle, not for the whole texture, and lives only for this
  // call.
  LevelSource source{choice, format, nullptr};
  const uint8_t *pixels =
      source.Prepare(data, (size_t)CalculateImageSize(width, height, format),
                     width, height);
  const TextureFormatGLES &gl = GetTextureFormatGLES(choice.format);
  if (pixels != nullptr)
    GLES().TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height,
                         gl.format, gl.type, pixels);
}

void GfxDeviceGLES::UploadTextureCube(TextureID, const uint8_t *, size_t, int,
                                      int, TextureFormat, int) {
  ErrorString("Cube textures are not supported by OpenGLES!");
}

void GfxDeviceGLES::UploadTexture3D(TextureID, const uint8_t *, size_t, int,
                                    int, int, TextureFormat, int) {
  ErrorString("3D textures are not supported by OpenGLES!");
}

// Tries the cheapest way first: straight into the image as RGBA, then straight in the image's own
// format if GL offers it, and last through an RGBA copy. False means that nothing was written.
bool GfxDeviceGLES::ReadbackImage(ImageReference &image, int x, int y,
                                  int width, int height, int destX,
                                  int destY) {
  const TextureFormat format = image.GetFormat();
  if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 &&
      format != kTexFormatRGBA32 && format != kTexFormatARGB32)
    return false;
  // Subtracting instead of adding keeps large values from overflowing. In an image 100 wide, a
  // block of 40 may start at 60 at the latest; 61 is refused.
  if (image.GetImageData() == nullptr || width <= 0 || height <= 0 ||
      destX < 0 || destY < 0 || destX > image.GetWidth() - width ||
      destY > image.GetHeight() - height)
    return false;
  // GL pads rows to 4 bytes by default: a row of 5 RGB24 pixels would take 16 bytes instead of 15
  // and shift every row after it.
  GLES().PixelStorei(GL_PACK_ALIGNMENT, 1);
  const int bpp = GetBytesFromTextureFormat(format);
  uint8_t *destination = image.GetRowPtr(destY) + (ptrdiff_t)destX * bpp;
  // A view of the block inside the caller's image, keeping the image's row length, so that the
  // blit at the end leaves the pixels around it alone.
  ImageReference block(width, height, image.GetRowBytes(), format,
                       destination);
  // A block as wide as the image's rows can be read straight in.
  const bool wholeRows = image.GetRowBytes() == width * bpp;
  if (format == kTexFormatRGBA32 && wholeRows) {
    GLES().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                      destination);
    return true;
  }
  if (format != kTexFormatRGBA32 && wholeRows) {
    const TextureFormatGLES &gl = GetTextureFormatGLES(format);
    GLint readFormat = 0, readType = 0;
    GLES().GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES, &readFormat);
    GLES().GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE_OES, &readType);
    // Besides RGBA bytes, GL ES promises only one further pair of format and type for reading,
    // which it names itself. ARGB32 has no GL format, so it fails this test and goes through the
    // copy.
    if (gl.internalFormat > 0 && (GLenum)readFormat == gl.format &&
        (GLenum)readType == gl.type) {
      GLES().ReadPixels(x, y, width, height, gl.format, gl.type, destination);
      return true;
    }
  }
  Image temporary(width, height, kTexFormatRGBA32);
  if (temporary.GetImageData() == nullptr)
    return false;
  GLES().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    temporary.GetImageData());
  // Serves both a narrower block, whose rows don't follow one another in the image, and a format
  // GL can't deliver; the blit converts from RGBA32 where the formats differ.
  block.BlitImage(temporary, kImageBlitIgnoreScale);
  return true;
}
