// Texture2D on the recording GL: fields and pixels, refused layouts and sizes, uploads, and
// anisotropy.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Graphics/ImageTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/FakeGLES.h"

namespace {
// Textures on an installed device over the recording GL.
class Texture2DOnFakeGL : public ::testing::Test {
protected:
  FakeGLES gl;
  ConsoleCapture console;
  std::unique_ptr<GfxDeviceGLES> device;
  // Declared last, so it is destroyed before gl and console. That happens after TearDown, when the
  // device is already uninstalled.
  ProducedObjects objects;

  void SetUp() override {
    EnsureEngineClassesInitialized();
    ResetGraphicsCaps();
    GetGraphicsCaps().maxTextureSize = 4096;
    device = std::make_unique<GfxDeviceGLES>();
    SetGfxDevice(device.get());
    // Drops the calls made while the device was constructed, so tests can count uploads from zero.
    gl.Clear();
    console.Clear();
  }
  void TearDown() override {
    // The flag is static and some tests switch it on, so it is put back here for the next test.
    Texture2D::SetInsideRendering(false);
    SetGfxDevice(nullptr);
    device.reset();
    ResetGraphicsCaps();
  }

  // Produces an initialised texture with every image filled, but neither awakened nor uploaded.
  // The checks use EXPECT because an ASSERT in a function that returns a value does not compile.
  Texture2D *Make(int width, int height, TextureFormat format,
                  bool mips = false, int images = 1) {
    Texture2D *texture = objects.Produce<Texture2D>();
    EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? 1 : 0, images));
    uint8_t *data = texture->GetRawImageData();
    // GetCompleteImageSize covers one image with its mips, hence the factor. The pattern repeats
    // after 251 bytes, not 256, so rows a power of two apart differ: byte 0 holds 0 and byte 256
    // holds 5. A shifted row therefore shows.
    for (int i = 0; i < texture->GetCompleteImageSize() * images; ++i)
      data[i] = (uint8_t)(i % 251);
    return texture;
  }
  // The texture names the uploads bound, in order.
  std::vector<double> BoundNames() const {
    std::vector<double> names;
    // Argument 1 of glBindTexture is the texture name; argument 0 is the target.
    for (const GLCall &call : gl.Named("glBindTexture"))
      names.push_back(call.args[1]);
    return names;
  }
};

// A 2 x 2 RGB24 texture "T" without mips, as written.
const char *kTextureHex =
    "01 00 00 00 54 00 00 00"                   // m_Name "T"
    "02 00 00 00 02 00 00 00 0C 00 00 00"       // width, height, image size
    "03 00 00 00"                               // m_TextureFormat RGB24
    "00 01 01 00"                               // mip, readable, read allowed, pad
    "01 00 00 00 02 00 00 00"                   // image count, dimension 2D
    "01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00" // settings
    "00 00 00 00 00 00 00 00"                   // lightmap format, colour space
    "0C 00 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C"; // image data

TEST_F(Texture2DOnFakeGL, WritesAndReadsItsFieldsAndPixels) {
  Texture2D *texture = objects.Produce<Texture2D>();
  ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGB24, 0, 1));
  // 2 x 2 pixels of three bytes give 12 bytes, numbered 1 to 12 like the end of kTextureHex.
  for (int i = 0; i < 12; ++i)
    texture->GetRawImageData()[i] = (uint8_t)(i + 1);
  texture->SetName("T");
  const std::vector<UInt8> bytes = Hex(kTextureHex);
  EXPECT_EQ(WriteObjectBytes(*texture), bytes);

  Texture2D *read = objects.Produce<Texture2D>();
  EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
  EXPECT_EQ(read->GetDataWidth(), 2);
  EXPECT_EQ(read->GetTextureFormat(), kTexFormatRGB24);
  EXPECT_EQ(read->GetGLWidth(), 2);
  ASSERT_NE(read->GetRawImageData(), nullptr);
  // The pixels are the last 12 bytes written, right after their byte count.
  EXPECT_EQ(memcmp(read->GetRawImageData(), bytes.data() + bytes.size() - 12, 12), 0);
  EXPECT_EQ(console.Count("invalid image data"), 0);

  const TypeTree tree = ObjectTypeTree(*texture);
  EXPECT_EQ(tree.m_Type, "Texture2D");
  // The fields in the order they are written, with the meta flags the type tree must give them.
  // Since the order is also the binary layout, a field moved here no longer matches stored data.
  const struct { const char *name; UInt32 flags; } fields[] = {
      {"m_Name", 1},           {"m_Width", 16},         {"m_Height", 16},
      {"m_CompleteImageSize", 16}, {"m_TextureFormat", 1}, {"m_MipMap", 16},
      {"m_IsReadable", 0},     {"m_ReadAllowed", 16},   {"m_ImageCount", 16},
      {"m_TextureDimension", 1}, {"m_TextureSettings", 0}, {"m_LightmapFormat", 0},
      {"m_ColorSpace", 0},     {"image data", 1}};
  std::vector<const TypeTree *> children = ChildrenOf(tree);
  // Must hold before the loop, which uses the index of a child to look into the table.
  ASSERT_EQ(children.size(), std::size(fields));
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(children[i]->m_Name, fields[i].name);
    // The mask removes bit 0x4000, which is checked separately below for the last of the three
    // bools.
    EXPECT_EQ(children[i]->m_MetaFlag & 0x3FFF, fields[i].flags) << fields[i].name;
  }
  EXPECT_EQ(children[10]->m_Type, "GLTextureSettings");
  EXPECT_NE(children[7]->m_MetaFlag & 0x4000, 0u); // aligned after the three bools
}

// Loading checks size, format, image size, image count and byte count against each other. On a
// mismatch it reports once and keeps no pixels, and awakening afterwards must not upload.
TEST_F(Texture2DOnFakeGL, RefusesLoadedLayoutsThatDisagreeWithTheirPixels) {
    ExpectReport expected0("Texture2D 'T' has invalid image data (2 x 2, format 21, 1 images of 12 bytes, 12 bytes given); its pixels are not loaded");
    ExpectReport expected1("Texture2D 'T' has invalid image data (-1 x 2, format 3, 1 images of 12 bytes, 12 bytes given); its pixels are not loaded");
    ExpectReport expected2("Texture2D 'T' has invalid image data (10001 x 2, format 3, 1 images of 12 bytes, 12 bytes given); its pixels are not loaded");
    ExpectReport expected3("Texture2D 'T' has invalid image data (2 x 2, format 3, 1 images of 11 bytes, 12 bytes given); its pixels are not loaded");
    ExpectReport expected4("Texture2D 'T' has invalid image data (2 x 2, format 3, 2 images of 12 bytes, 12 bytes given); its pixels are not loaded");
    ExpectReport expected5("Texture2D 'T' has invalid image data (2 x 2, format 3, 1 images of 12 bytes, 8 bytes given); its pixels are not loaded");
    ExpectReport expected6("The file 'MemoryStream' is corrupted! Remove it and launch velta again!");
    ExpectReport expected7("Texture2D 'T' has invalid image data (2 x 2, format 3, 1 images of 12 bytes, 0 bytes given); its pixels are not loaded");
  // A case overwrites the four bytes at offset in kTextureHex with a little-endian value.
  struct Case { const char *what; size_t offset; std::vector<UInt8> value; };
  // The offsets follow the layout: name 0, width 8, height 12, image size 16, format 20, flags 24,
  // image count 28, and the byte count at 60 just before the pixels. The bytes 11 27 00 00 are
  // 0x2711 = 10001, one of the widths that InitTexture refuses too.
  const Case cases[] = {
      {"format 21", 20, {21, 0, 0, 0}},
      {"negative width", 8, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"width over the limit", 8, {0x11, 0x27, 0, 0}},
      {"image size", 16, {0x0B, 0, 0, 0}},
      {"image count", 28, {2, 0, 0, 0}},
      {"byte count", 60, {0x08, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    // Decoded afresh for each case, so that only one field is wrong at a time.
    std::vector<UInt8> bytes = Hex(kTextureHex);
    std::copy(c.value.begin(), c.value.end(), bytes.begin() + (ptrdiff_t)c.offset);
    console.Clear();
    Texture2D *texture = objects.Produce<Texture2D>();
    ReadObjectBytes(*texture, bytes);
    EXPECT_EQ(texture->GetRawImageData(), nullptr) << c.what;
    EXPECT_EQ(console.Count("has invalid image data"), 1) << c.what;
    // Awakening normally leads to the upload, so this shows that a texture without pixels gets
    // through it and sends nothing.
    texture->AwakeAfterLoad(0);
    EXPECT_TRUE(gl.Named("glTexImage2D").empty()) << c.what;
  }
  // Fewer bytes than the count says.
  std::vector<UInt8> cut = Hex(kTextureHex);
  // The stored count still says 12, but only 8 bytes follow. The read runs past the end, which is
  // why a report about the file is expected besides the one about the texture, which then names 0
  // bytes.
  cut.resize(cut.size() - 4);
  Texture2D *texture = objects.Produce<Texture2D>();
  ReportCapture reports;
  ReadObjectBytes(*texture, cut);
  EXPECT_EQ(texture->GetRawImageData(), nullptr);
  EXPECT_NE(reports.GetText().find("has invalid image data"), std::string::npos);
}

TEST_F(Texture2DOnFakeGL, InitTextureRefusesSizesAndFormatsOutOfRange) {
    ExpectReport expected0("Texture has out of range widht");
    ExpectReport expected1("TextureFormat is invalid!");
  Texture2D *texture = objects.Produce<Texture2D>();
  // The width is too large in the first call and the height negative in the second; both give the
  // same message, hence the count of 2.
  EXPECT_FALSE(texture->InitTexture(10001, 16, kTexFormatRGB24, 0, 1));
  EXPECT_FALSE(texture->InitTexture(16, -1, kTexFormatRGB24, 0, 1));
  EXPECT_EQ(console.Count("Texture has out of range widht / height"), 2);
  EXPECT_FALSE(texture->InitTexture(16, 16, 21, 0, 1));
  EXPECT_EQ(console.Count("TextureFormat is invalid!"), 1);
  EXPECT_EQ(texture->GetRawImageData(), nullptr);
  // The refusals leave the object usable: the same texture accepts a valid size afterwards.
  EXPECT_TRUE(texture->InitTexture(16, 16, kTexFormatRGB24, 1, 1));
  EXPECT_EQ(texture->GetCompleteImageSize(),
            CalculateFullMipChainSize(16, 16, kTexFormatRGB24));
  EXPECT_EQ(texture->GetDimension(), kTexDim2D);
}

TEST_F(Texture2DOnFakeGL, PowerOfTwoTexturesUploadTheirOwnPixelsOnce) {
  Texture2D *texture = Make(4, 4, kTexFormatRGB24, true);
  texture->UploadTexture(false);
  // A 4 x 4 texture with mips has the levels 4 x 4, 2 x 2 and 1 x 1, so three uploads to a single
  // bound name.
  EXPECT_EQ(gl.Named("glTexImage2D").size(), 3u);
  EXPECT_EQ(BoundNames(), std::vector<double>{(double)texture->GetTextureID()});
  EXPECT_TRUE(texture->IsUploaded());
  EXPECT_FALSE(texture->IsUnscaledUploaded());
  // With no separate unscaled copy, its getter falls back to the ordinary name, so callers may use
  // either.
  EXPECT_EQ(texture->GetUnscaledTextureID(), texture->GetTextureID());
  EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 0.25f);
  // Level 0 is 4 x 4 x 3 = 48 bytes and goes out unchanged.
  EXPECT_EQ(gl.texImagePixels[0],
            std::vector<uint8_t>(texture->GetRawImageData(), texture->GetRawImageData() + 48));
}

// 100 x 60 is rounded up to 128 x 64 and sent under two names: first a copy stretched to that
// size, then one that keeps the pixels and pads the rest.
TEST_F(Texture2DOnFakeGL, NonPowerOfTwoSendsAScaledAndAPaddedCopy) {
  Texture2D *texture = Make(100, 60, kTexFormatRGB24, true);
  texture->UploadTexture(false);
  const std::vector<GLCall> uploads = gl.Named("glTexImage2D");
  const int levels = CalculateMipMapCount(128, 64);
  // 128 x 64 has 8 levels, from 128 down to 1, so 16 uploads. The scaled chain takes 0 to 7 and
  // the padded one starts at index 8, which is levels.
  ASSERT_EQ(uploads.size(), (size_t)levels * 2);
  EXPECT_EQ(uploads[0].args[3], 128);
  EXPECT_EQ(uploads[0].args[4], 64);
  EXPECT_EQ(uploads[levels].args[3], 128);
  const std::vector<double> names = BoundNames();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], texture->GetTextureID());
  EXPECT_EQ(names[1], texture->GetUnscaledTextureID());
  EXPECT_NE(texture->GetUnscaledTextureID(), texture->GetTextureID());

  // The padded level 0: the pixels at the bottom left, the last column and
  // row repeated.
  const std::vector<uint8_t> &padded = gl.texImagePixels[levels];
  const uint8_t *source = texture->GetRawImageData();
  // Copies the three RGB24 bytes at x, y. The row width is passed in because the padded copy has
  // rows of 128 pixels and the source rows of 100.
  auto pixel = [&](const uint8_t *base, int rowWidth, int x, int y) {
    return std::vector<uint8_t>(base + (y * rowWidth + x) * 3, base + (y * rowWidth + x) * 3 + 3);
  };
  // A pixel inside the source keeps its place. Column 127 lies beyond the last source column and
  // repeats column 99, and row 63 repeats row 59 in the same way.
  EXPECT_EQ(pixel(padded.data(), 128, 10, 20), pixel(source, 100, 10, 20));
  EXPECT_EQ(pixel(padded.data(), 128, 127, 5), pixel(source, 100, 99, 5));
  EXPECT_EQ(pixel(padded.data(), 128, 3, 63), pixel(source, 100, 3, 59));
}

// The scaled copy is freed before the padded one is made: while either is
// sent, the texture memory holds the texture's own pixels and one GL-sized copy.
TEST_F(Texture2DOnFakeGL, NonPowerOfTwoUploadHoldsOneCopyAtATime) {
  Texture2D *texture = Make(600, 300, kTexFormatRGBA32);
  BaseAllocator *memory = GetMemoryManager().GetAllocator(kMemTexture);
  // Taken when the texture already holds its own pixels, so the differences below count only what
  // the upload adds.
  const size_t before = memory->GetAllocatedMemorySize();
  size_t most = 0;
  // Runs during each glTexImage2D, the moment when a temporary copy must exist, and keeps the
  // largest surplus seen.
  gl.onTexImage = [&] { most = std::max(most, memory->GetAllocatedMemorySize() - before); };
  texture->UploadTexture(false);
  // The hook refers to locals of this test, so it is removed before they go out of scope.
  gl.onTexImage = nullptr;
  // 600 x 300 grows to 1024 x 512 with four bytes a pixel: 2097152 bytes. The bound of one and a
  // half copies, 3145728, leaves room for allocator overhead but not for a second copy, which
  // would make 4194304.
  const size_t copy = 1024 * 512 * 4;
  ASSERT_EQ(gl.Named("glTexImage2D").size(), 2u);
  EXPECT_GE(most, copy);
  EXPECT_LT(most, copy + copy / 2);
  EXPECT_EQ(memory->GetAllocatedMemorySize(), before) << "both copies are freed";
}

TEST_F(Texture2DOnFakeGL, NonReadableTexturesDropTheirPixelsAtUpload) {
    ExpectReport expected("Texture 'Hidden' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the Texture Import Settings.");
  Texture2D *texture = Make(4, 4, kTexFormatRGB24);
  texture->SetName("Hidden");
  texture->SetIsReadable(false);
  texture->UploadTexture(false);
  EXPECT_EQ(texture->GetRawImageData(), nullptr);
  EXPECT_EQ(texture->GetCompleteImageSize(), 0);
  // The pixels are gone by now, so the setter must report that and return instead of writing.
  texture->SetPixel(0, 0, 0, ColorRGBAf(1, 1, 1, 1));
  EXPECT_EQ(console.Count("Texture 'Hidden' is not readable, the texture memory can not be accessed from "
                          "scripts. You can make the texture readable in the Texture Import Settings."),
            1);

  // Made non-readable for good by Apply: never reloaded.
  Texture2D *applied = Make(4, 4, kTexFormatRGB24);
  // Apply takes effect at once only inside rendering; during the update it can be left waiting
  // behind queued reads.
  Texture2D::SetInsideRendering(true);
  applied->Apply(false, true);
  EXPECT_TRUE(applied->IsDataReleasedForGood());
  gl.Clear();
  // Data released for good has no source to upload from, so reloading makes no GL call at all.
  applied->ReloadToGfxDevice();
  EXPECT_TRUE(gl.calls.empty());
}

// Reloading deletes the old GL texture and sends the kept pixels again. Without mips and with
// power-of-two sides that is one upload.
TEST_F(Texture2DOnFakeGL, ReloadingAReadableTextureUploadsItAfresh) {
  Texture2D *texture = Make(4, 4, kTexFormatRGB24);
  texture->UploadTexture(false);
  gl.Clear();
  texture->ReloadToGfxDevice();
  EXPECT_EQ(gl.Named("glDeleteTextures").size(), 1u);
  EXPECT_EQ(gl.Named("glTexImage2D").size(), 1u);
}

TEST_F(Texture2DOnFakeGL, PixelSettersTouchOnlyTheImage) {
    ExpectReport expected0("SetPixel called on an undefined image (valid values are");
    ExpectReport expected1("Invalid mip level");
    ExpectReport expected2("SetPixels called on an undefined image (valid values are");
  Texture2D *texture = Make(16, 4, kTexFormatRGBA32, true);
  // The texture has a single image, so index 1 is just past the end and the valid range reads 0 -
  // 0.
  texture->SetPixel(1, 0, 0, ColorRGBAf(1, 1, 1, 1));
  EXPECT_EQ(console.Count("SetPixel called on an undefined image (valid values are 0 - 0"), 1);

  // Level 3 of 16 x 4 is 2 x 1.
  const ColorRGBAf colours[2] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1)};
  texture->SetPixels(0, 0, 2, 1, 2, colours, 3, 0);
  // Level 3 lies behind the levels of 16 x 4, 8 x 2 and 4 x 1, which are 64 + 16 + 4 = 84 pixels,
  // or 336 bytes at four bytes each.
  const uint8_t *level3 = texture->GetRawImageData() + CalculateMipLevelsSize(16, 4, kTexFormatRGBA32, 3);
  EXPECT_EQ(std::vector<uint8_t>(level3, level3 + 8), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));

  console.Clear();
  // The chain 16, 8, 4, 2, 1 has levels 0 to 4, so 5 is the first one out of range.
  texture->SetPixels(0, 0, 2, 1, 2, colours, 5, 0);
  EXPECT_EQ(console.Count("Invalid mip level"), 1);
  texture->SetPixels(0, 0, 2, 1, 2, colours, 0, 1);
  EXPECT_EQ(console.Count("SetPixels called on an undefined image"), 1);
  texture->SetPixels(0, 0, 0, 1, 2, colours, 0, 0); // an empty block: nothing, no report
  // Each report carries this text once, so 2 stands for the bad level and the bad image, and the
  // empty block added none.
  EXPECT_EQ(console.Count("(Filename"), 2);
}

TEST_F(Texture2DOnFakeGL, ReadPixelsClipsTheRectangleAndTheDestination) {
    ExpectReport expected0("Trying to read pixels out of bounds");
    ExpectReport expected1("Unsupported image format - the texture needs to be ARGB");
  // Inside rendering the reads run at once. Outside they would be queued and the calls below would
  // not be recorded yet.
  Texture2D::SetInsideRendering(true);
  Texture2D *texture = Make(64, 64, kTexFormatRGB24);
  // Starting at -10, the first 10 columns lie off the screen, so 64 shrinks to 54. In the next
  // call the destination begins at column 32 of 64, which leaves room for 32.
  texture->ReadPixels(0, -10, 0, 64, 64, 0, 0, false, false);
  texture->ReadPixels(0, 0, 0, 64, 64, 32, 0, false, false);
  const std::vector<GLCall> reads = gl.Named("glReadPixels");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].args, (std::vector<double>{0, 0, 54, 64, GL_RGBA, GL_UNSIGNED_BYTE}));
  EXPECT_EQ(reads[1].args, (std::vector<double>{0, 0, 32, 64, GL_RGBA, GL_UNSIGNED_BYTE}));
  // The fake reads (x, y, 7): column 32 of row 5 came from x 0.
  const uint8_t *p = texture->GetRawImageData() + (5 * 64 + 32) * 3;
  EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{0, 5, 7}));

  // Column 70 is outside a texture 64 wide, so nothing is left to read and the number of
  // glReadPixels calls stays at 2.
  texture->ReadPixels(0, 0, 0, 8, 8, 70, 0, false, false);
  EXPECT_EQ(gl.Named("glReadPixels").size(), 2u);

  // RGBA32 is refused although it has the same size per pixel as ARGB32: the order of the channels
  // matters here.
  Texture2D *rgba = Make(8, 8, kTexFormatRGBA32);
  rgba->ReadPixels(0, 0, 0, 8, 8, 0, 0, false, false);
  EXPECT_EQ(console.Count("Unsupported image format - the texture needs to be ARGB32 or RGB24"), 1);
}

TEST_F(Texture2DOnFakeGL, ReadsDuringTheUpdateRunAfterRenderingLatestFirst) {
  Texture2D *texture = Make(8, 8, kTexFormatARGB32);
  // Outside rendering ReadPixels only queues the request. The different left edges, 1 and 2,
  // identify the two reads in the recorded calls later.
  texture->ReadPixels(0, 1, 0, 2, 2, 0, 0, false, false);
  texture->ReadPixels(0, 2, 0, 2, 2, 0, 0, false, false);
  // Apply waits too and joins the read queued just before it: the count below stays at 2 rather
  // than 3.
  texture->Apply(false, false);
  EXPECT_TRUE(gl.Named("glReadPixels").empty());
  EXPECT_TRUE(gl.Named("glTexImage2D").empty());
  EXPECT_EQ(Texture2D::GetDeferredReadPixelsCount(), 2);

  Texture2D::ExecuteDeferredReadPixels();
  EXPECT_EQ(Texture2D::GetDeferredReadPixelsCount(), 0);
  std::vector<std::string> order;
  // Keeps only reads and uploads, in the order they were sent. Argument 0 of glReadPixels is the
  // left edge.
  for (const GLCall &call : gl.calls)
    if (call.name == "glReadPixels")
      order.push_back("read " + std::to_string((int)call.args[0]));
    else if (call.name == "glTexImage2D")
      order.push_back("upload");
  // The queue runs from its end, so the second read comes first, followed by the upload that was
  // attached to it, and the first read comes last.
  EXPECT_EQ(order, (std::vector<std::string>{"read 2", "upload", "read 1"}));
}

TEST_F(Texture2DOnFakeGL, ADestroyedTextureLeavesTheReadBackQueue) {
  Texture2D *texture = Make(8, 8, kTexFormatARGB32);
  texture->ReadPixels(0, 1, 0, 2, 2, 0, 0, false, false);
  // Destroying takes the texture's requests out of the queue; otherwise running it would use an
  // object that no longer exists.
  objects.Destroy(texture);
  EXPECT_EQ(Texture2D::GetDeferredReadPixelsCount(), 0);
  Texture2D::ExecuteDeferredReadPixels();
  EXPECT_TRUE(gl.Named("glReadPixels").empty());
}

// Whether another thread found the upload list's mutex held during the
// uploads.
std::atomic<bool> g_LockSeenDuringUpload{false};
// A plain function, because the dispatch table holds function pointers, and so the result goes
// into a global. The probe asks from a thread of its own, since the uploading thread may be the
// one holding the mutex, and join makes the answer ready before the upload goes on. The call is
// not passed on to the recording GL.
void TexImageCheckingTheLock(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void *) {
  std::thread probe([] { g_LockSeenDuringUpload = Texture2D::IsBackgroundUploadListLocked(); });
  probe.join();
}

TEST_F(Texture2DOnFakeGL, LargeBackgroundBatchesKeepTheListLockedWhileUploading) {
  // A copy, so that replacing one entry leaves the table of the recording GL as it was.
  GLESDispatch table = gl.Table();
  table.TexImage2D = &TexImageCheckingTheLock;
  SetGLESDispatch(&table);
  const struct { int width, height; bool held; } cases[] = {
      {400, 384, true},  // 600 KiB of RGBA32
      {512, 256, false}, // 512 KiB
  };
  for (const auto &c : cases) {
    Texture2D *texture = Make(c.width, c.height, kTexFormatRGBA32);
    // Only puts the texture on the list; the upload happens when UploadTexturesLoadedInBackground
    // is called.
    texture->AwakeAfterLoadThreaded(0);
    // Set to the opposite of what is expected, so the check also fails if the hook did not run.
    g_LockSeenDuringUpload = !c.held;
    Texture2D::UploadTexturesLoadedInBackground();
    EXPECT_EQ(g_LockSeenDuringUpload.load(), c.held) << c.width;
    EXPECT_TRUE(texture->IsUploaded());
  }
  // A destroyed texture leaves the list before the main thread gets to it.
  Texture2D *gone = Make(4, 4, kTexFormatRGBA32);
  gone->AwakeAfterLoadThreaded(0);
  objects.Destroy(gone);
  // The call has nothing to check afterwards; it only has to return without touching the destroyed
  // texture.
  Texture2D::UploadTexturesLoadedInBackground();
  // The replaced table is a local variable, and TearDown still deletes the device, so the
  // permanent table must be installed again before this function returns.
  SetGLESDispatch(&gl.Table());
}

TEST_F(Texture2DOnFakeGL, LoadingAnImageFinishesWithMipsUploadAndTheReadableFlag) {
  PNGFixture png;
  png.width = 4;
  png.height = 2;
  png.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  // One flat colour, so averaging pixels for the smaller levels gives the same colour and the last
  // level can be compared exactly.
  png.rows = FlatPixels(4, 2, {10, 20, 30, 255});
  const std::vector<uint8_t> bytes = MakePNG(png);
  Texture2D *texture = objects.Produce<Texture2D>();
  // The 2 x 2 size is only a start: loading the image changes it to the 4 x 2 of the PNG but keeps
  // mips.
  ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatARGB32, 1, 1));
  EXPECT_TRUE(LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), false, true));
  EXPECT_EQ(texture->GetDataWidth(), 4);
  EXPECT_TRUE(texture->IsUploaded());
  EXPECT_EQ(gl.Named("glTexImage2D").size(), 3u); // 4 x 2, 2 x 1, 1 x 1
  // The pixels were needed for the three uploads and are dropped after them, and the texture is
  // marked so that a reload does not look for them.
  EXPECT_EQ(texture->GetRawImageData(), nullptr);
  EXPECT_TRUE(texture->IsDataReleasedForGood());
  // The last level was rebuilt from level 0: (10, 20, 30, 255) as RGBA bytes.
  EXPECT_EQ(gl.texImagePixels[2], (std::vector<uint8_t>{10, 20, 30, 255}));
}

// The effective level is worked out from the filter, the requested level and the global mode.
// Point filtering gives 1 whatever is requested, while the other filter tried here lets the
// request through.
TEST(TextureSettings, EffectiveAnisotropyFollowsFilterAndLimits) {
    ExpectReport expected0("gUserMinAniso <");
    ExpectReport expected1("gUserMaxAniso >");
  ConsoleCapture console;
  GLTextureSettings settings;
  settings.m_Aniso = 4;
  settings.m_FilterMode = GLTextureSettings::kFilterPoint;
  EXPECT_EQ(settings.EffectiveAniso(), 1);
  settings.m_FilterMode = GLTextureSettings::kFilterBilinear;
  EXPECT_EQ(settings.EffectiveAniso(), 4);
  // Mode 2 forces a floor of 9, so a request of 4 becomes 9. A request of 0 is left out of this
  // and gives 1.
  Texture::SetAnisotropicMode(2);
  EXPECT_EQ(settings.EffectiveAniso(), 9);
  settings.m_Aniso = 0;
  EXPECT_EQ(settings.EffectiveAniso(), 1);
  // Mode 0 turns anisotropy off, so even a request of 4 gives 1. Mode 1 follows the request and is
  // the state the other tests expect.
  Texture::SetAnisotropicMode(0);
  settings.m_Aniso = 4;
  EXPECT_EQ(settings.EffectiveAniso(), 1);
  Texture::SetAnisotropicMode(1);
  EXPECT_EQ(console.str(), "");

  // Limits outside 1 to 16 are reported but still stored, as the getter shows. They are static, so
  // they are put back below.
  GLTextureSettings::SetAnisoLimits(0, 32);
  int lowest = 0, highest = 0;
  GLTextureSettings::GetAnisoLimits(lowest, highest);
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 32);
  EXPECT_EQ(console.Count("gUserMinAniso < 1"), 1);
  EXPECT_EQ(console.Count("gUserMaxAniso > 16"), 1);
  EXPECT_EQ(console.Count("Runtime/Graphics/TextureSettings"), 2);
  GLTextureSettings::SetAnisoLimits(1, 16);

  settings.m_FilterMode = 7;
  settings.m_WrapMode = -1;
  // Values out of range move to the nearest end: filter 7 becomes 2 and wrap -1 becomes 0.
  settings.CheckConsistency();
  EXPECT_EQ(settings.m_FilterMode, 2);
  EXPECT_EQ(settings.m_WrapMode, 0);
}

// A setter or mode that does not change a value must cost no GL call, while a real change sends
// the parameters of textures that exist already.
TEST_F(Texture2DOnFakeGL, ModeChangesReapplyTheSettingsOfEveryTexture) {
  Texture2D *texture = Make(4, 4, kTexFormatRGB24);
  texture->SetFilterMode(1);
  EXPECT_TRUE(gl.calls.empty()); // unchanged value
  texture->SetAnisoLevel(4);
  EXPECT_FALSE(gl.Named("glTexParameteri").empty());
  gl.Clear();
  Texture::SetAnisotropicMode(1); // the current mode: nothing
  EXPECT_TRUE(gl.calls.empty());
  Texture::SetAnisotropicMode(2);
  EXPECT_FALSE(gl.Named("glTexParameteri").empty());
  // The mode is static, so it returns to 1 before the later steps and tests.
  Texture::SetAnisotropicMode(1);

  gl.Clear();
  Texture::SetGlobalMipLimit(0, true); // unchanged
  EXPECT_TRUE(gl.calls.empty());
  // With false the new limit is only stored. Going back to 0 with true then also uploads the
  // texture again, since a different limit means different levels.
  Texture::SetGlobalMipLimit(1, false);
  EXPECT_TRUE(gl.calls.empty());
  EXPECT_EQ(Texture::GetGlobalMipLimit(), 1);
  Texture::SetGlobalMipLimit(0, true);
  EXPECT_FALSE(gl.Named("glTexImage2D").empty());
}
} // namespace

namespace {
TEST_F(Texture2DOnFakeGL, CubemapFacesAreSquarePowersOfTwoAndStayInMemoryHere) {
    ExpectReport expected0("Cubemap faces must be square");
    ExpectReport expected1("Texture has non-power of two size");
  Cubemap *cube = objects.Produce<Cubemap>();
  // The two failing sizes break one rule each: 64 x 32 is not square, and 48 x 48 is square but no
  // power of two.
  EXPECT_FALSE(cube->InitTexture(64, 32, kTexFormatARGB32, 1));
  EXPECT_EQ(console.Count("Cubemap faces must be square"), 1);
  EXPECT_FALSE(cube->InitTexture(48, 48, kTexFormatARGB32, 1));
  EXPECT_EQ(console.Count("Texture has non-power of two size"), 1);
  ASSERT_TRUE(cube->InitTexture(64, 64, kTexFormatARGB32, 1));
  EXPECT_EQ(cube->GetImageCount(), 6);
  EXPECT_EQ(cube->GetMipMapCount(), 7);
  // The complete image size is that of a single face with its mips; the six faces are counted by
  // the image count.
  EXPECT_EQ(cube->GetCompleteImageSize(), CalculateFullMipChainSize(64, 64, kTexFormatARGB32));
  EXPECT_EQ(cube->GetDimension(), kTexDimCUBE);

  // Written as a Texture2D: a 1 x 1 Alpha8 cube is six one-byte faces.
  Cubemap *small = objects.Produce<Cubemap>();
  ASSERT_TRUE(small->InitTexture(1, 1, kTexFormatAlpha8, 0));
  for (int face = 0; face < 6; ++face)
    small->GetRawImageData()[face] = (uint8_t)(0x10 + face);
  // The layout matches kTextureHex, with image count 6 and dimension still 2. The six face bytes
  // 10 to 15 are followed by two zeros that pad the data to a multiple of four.
  const std::vector<UInt8> bytes = Hex(
      "00 00 00 00 | 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 | 00 01 01 00"
      "06 00 00 00 02 00 00 00 | 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00"
      "00 00 00 00 00 00 00 00 | 06 00 00 00 10 11 12 13 14 15 00 00");
  EXPECT_EQ(WriteObjectBytes(*small), bytes);
  Cubemap *read = objects.Produce<Cubemap>();
  EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
  EXPECT_EQ(read->GetImageCount(), 6);
  EXPECT_EQ(read->GetRawImageData()[5], 0x15);
  EXPECT_EQ(ObjectTypeTree(*read).m_Type, "Cubemap");

  // For a Texture2D this flag drops the pixels at upload. Awakening a cubemap sends nothing to GL
  // here, so its pixels have to stay.
  cube->SetIsReadable(false);
  gl.Clear();
  cube->AwakeAfterLoad(0);
  EXPECT_TRUE(gl.calls.empty());
  EXPECT_NE(cube->GetRawImageData(), nullptr);
  EXPECT_FALSE(cube->IsUploaded());
}

TEST_F(Texture2DOnFakeGL, VolumeTexturesNeedPowerOfTwoDepthsAndAreRefusedByTheDevice) {
    ExpectReport expected0("Texture has non-power of two size");
    ExpectReport expected1("3D textures are not supported by OpenGLES!");
  Texture3D *volume = Texture3D::Create();
  // Create is used instead of Produce, so the texture is handed over here for objects to look
  // after.
  objects.Adopt(volume);
  // Width and height are valid, so the depth of 12 alone causes the refusal; 4 is accepted below.
  EXPECT_FALSE(volume->InitTexture(16, 16, kTexFormatAlpha8, 0, 12));
  EXPECT_EQ(console.Count("Texture has non-power of two size"), 1);
  ASSERT_TRUE(volume->InitTexture(16, 16, kTexFormatAlpha8, 0, 4));
  EXPECT_EQ(volume->GetDepth(), 4);
  // The volume is valid in memory, but the device reports that it cannot take it, and the upload
  // must not fall back to a 2D one.
  volume->UploadTexture(false);
  EXPECT_EQ(console.Count("3D textures are not supported by OpenGLES!"), 1);
  EXPECT_TRUE(gl.Named("glTexImage2D").empty());
}
} // namespace

#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"

namespace {
TEST_F(Texture2DOnFakeGL, ANonReadableTextureIsReadAgainFromItsFileToReload) {
  std::vector<UInt8> object = Hex(kTextureHex);
  object[25] = 0; // m_IsReadable
  TestFileSpec spec;
  spec.objects.push_back({1, 0, (UInt32)object.size(), 28});
  spec.data = object;
  TemporaryFolder folder;
  PathNamePersistentManager manager;
  // Must be installed before the texture is loaded, because the reload later goes through it to
  // find the file again.
  InstallPersistentManager(&manager);
  manager.SetPathRemap("textures.assets", folder.Write("textures.assets", spec.Build()));

  // Get loads the object from the file, which also awakens and uploads it. Being non-readable, it
  // then drops its pixels, so the checks below find it uploaded but empty.
  Texture2D *texture = PPtr<Texture2D>::FromInstanceID(
      manager.GetInstanceIDForPathAndLocalID("textures.assets", 1)).Get();
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->IsUploaded());
  EXPECT_EQ(texture->GetRawImageData(), nullptr);
  ASSERT_EQ(gl.texImagePixels.size(), 1u);

  // Nothing is left in memory to send, so the pixels are read from the file once more. The second
  // upload must equal the last 12 bytes of the object, and the pixels are dropped again
  // afterwards.
  texture->ReloadToGfxDevice();
  ASSERT_EQ(gl.texImagePixels.size(), 2u);
  EXPECT_EQ(gl.texImagePixels[1], std::vector<uint8_t>(object.end() - 12, object.end()));
  EXPECT_EQ(texture->GetRawImageData(), nullptr);
  EXPECT_EQ(console.Count("(Filename"), 0) << console.str();

  // The manager loaded this texture, not objects, so the test destroys it itself, while the
  // manager is still installed. The manager is a local and must be uninstalled before it goes out
  // of scope.
  DestroySingleObject(texture);
  InstallPersistentManager(nullptr);
}
} // namespace
