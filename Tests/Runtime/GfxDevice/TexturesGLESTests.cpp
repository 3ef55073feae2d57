// Texture uploads on the recording GL: the format table, conversions, PVRTC decoding, and names.
#include "Tests/TestSupport/ExpectedReports.h"
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/PVRTCDecompressor.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/TexturesGLESLocal.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

namespace {
// Drives the device's texture entry points against a recording GL and compares the recorded calls
// and pixel bytes with expected ones. The helpers build predictable level data and send it to one
// texture name, while a test that needs a special capability changes the caps before it uploads.
// Expected calls hold their arguments in GL order, so a test can also pick out one argument by
// index. Caps and call records are shared with the base fixture, so the order of caps change, call
// and check matters.
class TexturesOnFakeGL : public GfxDeviceOnFakeGL {
protected:
  void SetUp() override {
    GfxDeviceOnFakeGL::SetUp();
    // Fixes the size limit after the base set-up, so that the largest texture here, 512, is below
    // it. The one test about oversized levels lowers the limit itself.
    GetGraphicsCaps().maxTextureSize = 2048;
  }

  // A full chain of the format, every byte its offset (mod 251).
  static std::vector<uint8_t> Chain(int width, int height, TextureFormat format,
                                    int levels) {
    // The buffer is sized by the same function the tests use for level offsets, so data and
    // offsets agree on the layout of the chain.
    std::vector<uint8_t> data(
        (size_t)CalculateMipLevelsSize(width, height, format, levels));
    // 251 is prime, so the pattern does not line up with power-of-two rows or levels. A level read
    // from the wrong offset therefore tends to show different bytes.
    for (size_t i = 0; i < data.size(); ++i)
      data[i] = (uint8_t)(i % 251);
    return data;
  }
  // Uploads to texture name 5, which the bind check of the RGB24 test relies on. `skip` is the
  // number of top levels to leave out.
  void Upload(const std::vector<uint8_t> &data, int width, int height,
              TextureFormat format, int levels, int skip = 0) {
    // An empty vector is passed explicitly as a null pointer with size 0, because `data()` of an
    // empty vector need not be null.
    device->UploadTexture2D(5, kTexDim2D, data.empty() ? nullptr : data.data(),
                            data.size(), width, height, format, levels, 0,
                            skip);
  }
};

// Only the step between two names is fixed, not the first value, since other tests in the same
// process may already have taken names. Zero is excluded because GL reserves it for the default
// texture.
TEST(TextureID, NamesComeFromOneCounterAndGrow) {
  const TextureID first = CreateTextureID();
  const TextureID second = CreateTextureID();
  EXPECT_GE(first, 1u);
  EXPECT_EQ(second, first + 1);
}

// Each row gives a format and the four fields its table entry must hold. A nonzero `convertTo`
// names the format the pixels are turned into first. Compressed formats carry only an internal
// format, because glCompressedTexImage2D takes no pixel format or type. The last two rows, 21 and
// -3, pin that such values give an all-zero entry.
TEST(TextureFormatTableGLES, GivesEachFormatItsGLTripleOrConversion) {
  const struct {
    TextureFormat format;
    GLint internal;
    GLenum glFormat, type;
    TextureFormat convertTo;
  } cases[] = {
      {kTexFormatAlpha8, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0},
      {kTexFormatARGB4444, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0},
      {kTexFormatRGB24, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 0},
      {kTexFormatRGBA32, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0},
      {kTexFormatARGB32, -1, (GLenum)-1, (GLenum)-1, kTexFormatRGBA32},
      {kTexFormatARGBFloat, 0, 0, 0, kTexFormatRGBA32},
      {kTexFormatRGB565, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0},
      {kTexFormatRGB24Alias, -1, (GLenum)-1, (GLenum)-1, kTexFormatRGB24},
      {kTexFormat16Bit, -1, (GLenum)-1, (GLenum)-1, kTexFormatAlpha8},
      {kTexFormatDXT1, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, 0},
      {kTexFormatDXT5, 0x83F3, 0, 0, 0},
      {kTexFormatPVRTC_RGBA4, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0},
      {kTexFormatETC_RGB4, GL_ETC1_RGB8_OES, 0, 0, 0},
      {kTexFormatATC_RGB4, -1, 0, 0, 0},
      {kTexFormatBGRA32, GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0},
      {21, 0, 0, 0, 0},
      {-3, 0, 0, 0, 0},
  };
  for (const auto &c : cases) {
    // The entry comes back by reference even for the negative format, so the lookup has to have a
    // fallback entry to refer to.
    const TextureFormatGLES &gl = GetTextureFormatGLES(c.format);
    // The format is streamed into each check because all rows share these lines, and a failure
    // would otherwise not tell which row broke.
    EXPECT_EQ(gl.internalFormat, c.internal) << c.format;
    EXPECT_EQ(gl.format, c.glFormat) << c.format;
    EXPECT_EQ(gl.type, c.type) << c.format;
    EXPECT_EQ(gl.convertTo, c.convertTo) << c.format;
  }
}

// A 256 x 256 chain has nine levels, since 256 >> 8 is 1. Each must arrive as its own call, in
// order from the largest.
TEST_F(TexturesOnFakeGL, UploadsEveryLevelOfAnRGB24ChainAsGLRGB) {
  const std::vector<uint8_t> data = Chain(256, 256, kTexFormatRGB24, 9);
  Upload(data, 256, 256, kTexFormatRGB24, 9);
  const std::vector<GLCall> uploads = gl.Named("glTexImage2D");
  ASSERT_EQ(uploads.size(), 9u);
  for (int level = 0; level < 9; ++level) {
    // Held as a double because the recorder stores call arguments as doubles, and a braced list
    // would reject a narrowing conversion from a variable.
    const double size = 256 >> level;
    EXPECT_EQ(uploads[level],
              Call("glTexImage2D", {GL_TEXTURE_2D, (double)level, GL_RGB, size,
                                    size, 0, GL_RGB, GL_UNSIGNED_BYTE}));
  }
  // Level 8 (1 x 1) is the chain's last three bytes.
  const std::vector<uint8_t> last(data.end() - 3, data.end());
  // Checking the smallest level covers all offsets before it: one wrong level size would shift
  // these three bytes.
  EXPECT_EQ(gl.texImagePixels[8], last);
  EXPECT_EQ(gl.Named("glBindTexture")[0],
            Call("glBindTexture", {GL_TEXTURE_2D, 5}));
  // GL's default unpack alignment of 4 would expect padded rows. A 2 x 2 RGB level has rows of 6
  // bytes, which GL would then read as 8, so the alignment must be 1 for tightly packed data.
  EXPECT_EQ(gl.Named("glPixelStorei")[0],
            Call("glPixelStorei", {GL_UNPACK_ALIGNMENT, 1}));
}

// Conversion has to run for each level, not just the first. It moves alpha from the front of the
// pixel to the end, so A0 1 2 3 becomes 1 2 3 A0.
TEST_F(TexturesOnFakeGL, ConvertsARGB32LevelsToRGBA32) {
  const std::vector<uint8_t> data = {
      // 2 x 1 level 0, then the 1 x 1 level, each pixel A, R, G, B
      0xA0, 1, 2, 3, 0xA1, 4, 5, 6, 0xA2, 7, 8, 9};
  // The height is already 1, so the second level halves only the width: 2 x 1 is followed by 1 x
  // 1.
  Upload(data, 2, 1, kTexFormatARGB32, 2);
  const std::vector<GLCall> uploads = gl.Named("glTexImage2D");
  ASSERT_EQ(uploads.size(), 2u);
  // The call carries the format and type of the conversion target, because the ARGB32 entry itself
  // has -1 in those fields.
  EXPECT_EQ(uploads[1], Call("glTexImage2D", {GL_TEXTURE_2D, 1, GL_RGBA, 1, 1,
                                              0, GL_RGBA, GL_UNSIGNED_BYTE}));
  EXPECT_EQ(gl.texImagePixels[0],
            (std::vector<uint8_t>{1, 2, 3, 0xA0, 4, 5, 6, 0xA1}));
  EXPECT_EQ(gl.texImagePixels[1], (std::vector<uint8_t>{7, 8, 9, 0xA2}));
}

// The cap is switched on explicitly, so the pixels go out under their own format. GL_BGRA_EXT is
// expected both as internal format and as pixel format.
TEST_F(TexturesOnFakeGL, BGRA32GoesAsGLBGRAWhereTheCapsAllowIt) {
  GetGraphicsCaps().supportsTextureFormat[kTexFormatBGRA32] = true;
  Upload(std::vector<uint8_t>(16, 9), 2, 2, kTexFormatBGRA32, 1);
  EXPECT_EQ(gl.Named("glTexImage2D")[0],
            Call("glTexImage2D", {GL_TEXTURE_2D, 0, GL_BGRA_EXT, 2, 2, 0,
                                  GL_BGRA_EXT, GL_UNSIGNED_BYTE}));
}

TEST_F(TexturesOnFakeGL, DecompressesPVRTCOncePerUploadDownToTheOnePixelLevel) {
  // Clearing the cap forces the decoding path; the compressed entry point must then stay unused,
  // as checked below.
  GetGraphicsCaps().supportsTextureFormat[kTexFormatPVRTC_RGBA4] = false;
  const std::vector<uint8_t> data = Chain(4, 4, kTexFormatPVRTC_RGBA4, 3);
  Upload(data, 4, 4, kTexFormatPVRTC_RGBA4, 3);
  // Three levels are decoded but the warning appears once, so it belongs to the upload and not to
  // the level.
  EXPECT_EQ(console.Count("WARNING: PVRTC texture format is not supported, "
                          "decompressing texture\n"),
            1);
  EXPECT_TRUE(gl.Named("glCompressedTexImage2D").empty());
  const std::vector<GLCall> uploads = gl.Named("glTexImage2D");
  ASSERT_EQ(uploads.size(), 3u);
  EXPECT_EQ(uploads[1], Call("glTexImage2D", {GL_TEXTURE_2D, 1, GL_RGBA, 2, 2,
                                              0, GL_RGBA, GL_UNSIGNED_BYTE}));
  EXPECT_EQ(uploads[2], Call("glTexImage2D", {GL_TEXTURE_2D, 2, GL_RGBA, 1, 1,
                                              0, GL_RGBA, GL_UNSIGNED_BYTE}));
  // Each small level is decoded from its own 4 x 4 block grid.
  std::vector<uint8_t> decoded(4 * 4 * 4);
  // The size of a one-level chain is also the offset of level 1, as the levels lie one after
  // another.
  const int offset = CalculateMipLevelsSize(4, 4, kTexFormatPVRTC_RGBA4, 1);
  ASSERT_TRUE(DecompressNativeTextureFormat(
      kTexFormatPVRTC_RGBA4, 2, 2, 1, data.data() + offset,
      data.size() - offset, 4, 4, decoded.data()));
  // GL gets 16 bytes for the 2 x 2 level, 4 pixels of 4 bytes. They must equal the first 16 of the
  // 64 bytes that the direct decoder call was given room for.
  EXPECT_EQ(gl.texImagePixels[1],
            std::vector<uint8_t>(decoded.begin(), decoded.begin() + 16));
}

// With DXT5 unsupported the upload still happens, but its pixels do not depend on the source
// bytes. All 16 pixels of the 4 x 4 level get the same value.
TEST_F(TexturesOnFakeGL, CompressedFamiliesWithoutADecoderSendANeutralFill) {
  GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT5] = false;
  Upload(Chain(4, 4, kTexFormatDXT5, 1), 4, 4, kTexFormatDXT5, 1);
  EXPECT_EQ(console.Count("WARNING: DXT texture format is not supported, "
                          "decompressing texture\n"),
            1);
  // This message is expected in addition to the warning, and the fill below has its bytes in the
  // order that results, with 0xFF in front.
  EXPECT_EQ(console.Count("swapping DXT channels\n"), 1);
  ASSERT_EQ(gl.texImagePixels.size(), 1u);
  std::vector<uint8_t> fill;
  for (int i = 0; i < 16; ++i)
    fill.insert(fill.end(), {0xFF, 0x80, 0x80, 0x80}); // grey, bytes reversed
  EXPECT_EQ(gl.texImagePixels[0], fill);
}

// The caps are left as the fixture sets them, which has to include DXT1. The data then passes
// through without conversion or warning.
TEST_F(TexturesOnFakeGL, SupportedCompressedFormatsGoAsTheyAre) {
  Upload(Chain(8, 8, kTexFormatDXT1, 2), 8, 8, kTexFormatDXT1, 2);
  const std::vector<GLCall> uploads = gl.Named("glCompressedTexImage2D");
  ASSERT_EQ(uploads.size(), 2u);
  // The last argument is the byte count: 8 x 8 pixels are 2 x 2 blocks of 8 bytes, which makes 32.
  EXPECT_EQ(uploads[0],
            Call("glCompressedTexImage2D", {GL_TEXTURE_2D, 0,
                                            GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8,
                                            8, 0, 32}));
  EXPECT_EQ(console.Count("WARNING"), 0);
}

// Skipping 2 of 10 levels leaves 8, and the first one sent is 512 >> 2 = 128 wide. It is
// renumbered to 0, unlike a level dropped for its size in the next test.
TEST_F(TexturesOnFakeGL, SkippedLevelsMakeTheNextOneLevelZero) {
  Upload(Chain(512, 512, kTexFormatAlpha8, 10), 512, 512, kTexFormatAlpha8, 10,
         2);
  const std::vector<GLCall> uploads = gl.Named("glTexImage2D");
  ASSERT_EQ(uploads.size(), 8u);
  EXPECT_EQ(uploads[0], Call("glTexImage2D", {GL_TEXTURE_2D, 0, GL_ALPHA, 128,
                                              128, 0, GL_ALPHA,
                                              GL_UNSIGNED_BYTE}));
}

TEST_F(TexturesOnFakeGL, LevelsAboveTheMaximumSizeKeepTheirLevelNumber) {
  // Lowered below the 128 of the texture, so that the top level cannot be sent.
  GetGraphicsCaps().maxTextureSize = 64;
  GetGraphicsCaps().hasMipMaxLevel = true;
  Upload(Chain(128, 128, kTexFormatAlpha8, 8), 128, 128, kTexFormatAlpha8, 8);
  // The chain has eight levels, numbered 0 to 7, and the maximum level is given in that numbering
  // even though level 0 is left out.
  EXPECT_EQ(gl.Named("glTexParameteri")[0],
            Call("glTexParameteri",
                 {GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, 7}));
  const std::vector<GLCall> uploads = gl.Named("glTexImage2D");
  // Level 0 (128) is too large; the GL levels 1 to 6 follow (log2 64 = 6).
  ASSERT_EQ(uploads.size(), 6u);
  // Arguments 1 and 3 of glTexImage2D are level and width, so the 64-wide level goes to GL as
  // level 1 and not as level 0.
  EXPECT_EQ(uploads[0].args[1], 1);
  EXPECT_EQ(uploads[0].args[3], 64);
}

TEST_F(TexturesOnFakeGL, RefusesWhatItCannotUpload) {
    // The expected reports are declared ahead of the calls that cause them and stay in scope to
    // the end of the test.
    ExpectReport expected0("Incorrect texture dimension! (dimension =");
    ExpectReport expected1("Cube textures are not supported by OpenGLES!");
    ExpectReport expected2("3D textures are not supported by OpenGLES!");
  // The empty vector arrives as a null pointer, and nothing must be sent to GL for it.
  Upload({}, 16, 16, kTexFormatRGB24, 1);
  EXPECT_TRUE(gl.Named("glTexImage2D").empty());

  // A 3D dimension passed to the 2D entry point is refused, and the message must contain the value
  // it was given.
  device->UploadTexture2D(5, kTexDim3D, nullptr, 0, 16, 16, kTexFormatRGB24, 1,
                          0, 0);
  EXPECT_EQ(console.Count("Incorrect texture dimension! (dimension = 3)"), 1);

  device->UploadTextureCube(5, nullptr, 0, 0, 16, kTexFormatRGB24, 1);
  device->UploadTexture3D(5, nullptr, 0, 4, 4, 4, kTexFormatRGB24, 1);
  EXPECT_EQ(console.Count("Cube textures are not supported by OpenGLES!"), 1);
  EXPECT_EQ(console.Count("3D textures are not supported by OpenGLES!"), 1);
  // The log must also name the source path of the report, so moving or renaming the implementation
  // breaks this check.
  EXPECT_NE(console.str().find("Runtime/GfxDevice/opengles/TexturesGLES"),
            std::string::npos);
  EXPECT_TRUE(gl.Named("glTexImage2D").empty());
}

// The chain takes 48 + 12 + 3 = 63 bytes and is cut to 62. Levels 0 and 1 fit and are still
// uploaded, and only the level that would read past the end stops the loop.
TEST_F(TexturesOnFakeGL, StopsAtTheFirstLevelBeyondTheGivenBytes) {
    ExpectReport expected("Texture data of");
  std::vector<uint8_t> data = Chain(4, 4, kTexFormatRGB24, 3);
  data.resize(data.size() - 1); // the 1 x 1 level lacks a byte
  Upload(data, 4, 4, kTexFormatRGB24, 3);
  EXPECT_EQ(gl.Named("glTexImage2D").size(), 2u);
  EXPECT_EQ(console.Count("ends inside mip level 2"), 1);
}

TEST_F(TexturesOnFakeGL, SubDataGoesInPlaceOrThroughAConversion) {
  const std::vector<uint8_t> rgb(2 * 2 * 3, 4);
  // After the size come level 1, position (2, 3) and a 2 x 2 rectangle, matching the 12 bytes of
  // `rgb`. They reach glTexSubImage2D in the same order.
  device->UploadTextureSubData2D(5, rgb.data(), rgb.size(), 1, 2, 3, 2, 2,
                                 kTexFormatRGB24);
  const std::vector<uint8_t> argb = {0xAA, 1, 2, 3};
  device->UploadTextureSubData2D(5, argb.data(), argb.size(), 0, 0, 0, 1, 1,
                                 kTexFormatARGB32);
  // Too few bytes for the rectangle: nothing.
  device->UploadTextureSubData2D(5, argb.data(), argb.size(), 0, 0, 0, 2, 1,
                                 kTexFormatARGB32);
  const std::vector<GLCall> subs = gl.Named("glTexSubImage2D");
  // Two of the three requests get through: the last needs 2 * 4 = 8 bytes but is given 4.
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0], Call("glTexSubImage2D", {GL_TEXTURE_2D, 1, 2, 3, 2, 2,
                                              GL_RGB, GL_UNSIGNED_BYTE}));
  EXPECT_EQ(subs[1], Call("glTexSubImage2D", {GL_TEXTURE_2D, 0, 0, 0, 1, 1,
                                              GL_RGBA, GL_UNSIGNED_BYTE}));
  // The index counts recorded uploads, not mip levels: this is the second sub-image call, which
  // went to level 0.
  EXPECT_EQ(gl.texImagePixels[1], (std::vector<uint8_t>{1, 2, 3, 0xAA}));
}

// The fake reads every pixel as (x, y, 7, 255) of its framebuffer position.
TEST_F(TexturesOnFakeGL, ReadsBackIntoTheImageAtTheDestination) {
  Image rgba(4, 2, kTexFormatRGBA32);
  EXPECT_TRUE(device->ReadbackImage(rgba, 10, 20, 4, 2, 0, 0));
  // Row 1 of the image comes from framebuffer row 20 + 1, and the first two pixels from columns 10
  // and 11.
  EXPECT_EQ(std::vector<uint8_t>(rgba.GetRowPtr(1), rgba.GetRowPtr(1) + 8),
            (std::vector<uint8_t>{10, 21, 7, 255, 11, 21, 7, 255}));

  // Narrower than the image: through the temporary, into columns 2 and 3.
  Image rgb(4, 1, kTexFormatRGB24);
  // Cleared first, so that the columns the read must leave alone can be checked as zeros.
  memset(rgb.GetImageData(), 0, 12);
  EXPECT_TRUE(device->ReadbackImage(rgb, 5, 6, 2, 1, 2, 0));
  // Columns 0 and 1 stay zero. The pixels at (5, 6) and (6, 6) land after them without their alpha
  // byte.
  EXPECT_EQ(std::vector<uint8_t>(rgb.GetImageData(), rgb.GetImageData() + 12),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 5, 6, 7, 6, 6, 7}));
  // Covers both reads made so far. Even the RGB24 image is read as RGBA and reduced afterwards.
  for (const GLCall &read : gl.Named("glReadPixels"))
    EXPECT_EQ(read.args[4], GL_RGBA);

  Image argb(1, 1, kTexFormatARGB32);
  EXPECT_TRUE(device->ReadbackImage(argb, 3, 4, 1, 1, 0, 0));
  // The fake's pixel (3, 4, 7, 255) is reordered for ARGB32, with alpha moved to the front.
  EXPECT_EQ(std::vector<uint8_t>(argb.GetImageData(), argb.GetImageData() + 4),
            (std::vector<uint8_t>{255, 3, 4, 7}));
}

TEST_F(TexturesOnFakeGL, RefusesReadsItCannotPlace) {
  Image rgb(4, 4, kTexFormatRGB24);
  Image rgb565(4, 4, kTexFormatRGB565);
  // Drops earlier records, so the final check sees only what the four refused reads did.
  gl.Clear();
  // RGB565 is refused for its format alone, since the rectangle fits the image exactly.
  EXPECT_FALSE(device->ReadbackImage(rgb565, 0, 0, 4, 4, 0, 0));
  // Width 4 at column 1 would end at column 5 of a 4-wide image. The next two calls try a negative
  // column and a height of 5 in 4 rows.
  EXPECT_FALSE(device->ReadbackImage(rgb, 0, 0, 4, 4, 1, 0));
  EXPECT_FALSE(device->ReadbackImage(rgb, 0, 0, 2, 2, -1, 0));
  EXPECT_FALSE(device->ReadbackImage(rgb, 0, 0, 2, 5, 0, 0));
  EXPECT_TRUE(gl.Named("glReadPixels").empty());
}

TEST_F(TexturesOnFakeGL, SamplerStateFollowsFilterWrapAndMips) {
  GetGraphicsCaps().hasAnisoFilter = true;
  GetGraphicsCaps().maxAnisoLevel = 4;
  // Filter 2 with mips gives trilinear filtering, wrap 1 gives clamping, and the requested
  // anisotropy of 9 is cut to the cap of 4.
  device->SetTextureParams(7, kTexDim2D, 2, 1, 9, true, 0);
  // The same filter without mips must fall back to plain GL_LINEAR, because a mipmap filter on a
  // texture lacking its levels leaves it incomplete in GL.
  device->SetTextureParams(7, kTexDim2D, 2, 0, 1, false, 0);
  device->SetTextureParams(7, kTexDim2D, 0, 0, 1, true, 0);
  // Three calls on texture 7 bind it once: the device remembers what is bound and skips the
  // repeats.
  EXPECT_EQ(gl.Named("glBindTexture").size(), 1u);
  const std::vector<GLCall> aniso = gl.Named("glTexParameterf");
  ASSERT_EQ(aniso.size(), 3u);
  EXPECT_EQ(aniso[0].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4}));
  EXPECT_EQ(aniso[1].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1}));
  const std::vector<GLCall> params = gl.Named("glTexParameteri");
  // Four parameters for each of the three calls, in the order they are sent. Reordering them in
  // the device breaks this list even if the resulting state is the same.
  const std::vector<std::vector<double>> expected = {
      {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
      {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
      {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR},
      {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR},
      {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT},
      {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT},
      {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR},
      {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR},
      {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT},
      {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT},
      {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST},
      {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST},
  };
  // Asserted, not merely expected, because the loop indexes `params` by the length of `expected`.
  ASSERT_EQ(params.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(params[i].args, expected[i]) << i;

  device->DeleteTexture(7);
  EXPECT_EQ(gl.Named("glDeleteTextures")[0],
            Call("glDeleteTextures", {1, 7}));
  // The unit forgot the name: binding it again reaches GL.
  device->SetTextureParams(7, kTexDim2D, 0, 0, 1, true, 0);
  // Deletion must clear the remembered binding. GL may hand out a deleted name again, and a stale
  // record would then suppress a bind that is needed.
  EXPECT_EQ(gl.Named("glBindTexture").size(), 2u);
}
} // namespace
