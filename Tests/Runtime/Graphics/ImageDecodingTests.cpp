// PNG and JPEG decoding into textures, image sizes refused, and the error image.
#include <gtest/gtest.h>
#include "Runtime/Graphics/ImageDecodingLocal.h"
#include "Tests/Runtime/Graphics/ImageTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
bool Load(ImageBackedTexture& texture, const std::vector<uint8_t>& bytes, bool markNonReadable = false)
{
    return LoadImageIntoTexture(texture, bytes.data(), bytes.size(), false, markNonReadable);
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back((uint8_t)v);
    return out;
}
}

TEST(PNGDecoding, RGBLoadsAsARGB32WithTheFileTopRowLast)
{
    ConsoleCapture console; // the JPEG decoder's "Not a JPEG file" and libpng's errors
    PNGFixture redBlue;
    redBlue.width = 2;
    redBlue.rows = Bytes({255, 0, 0, 0, 0, 255});
    ImageBackedTexture texture;
    EXPECT_TRUE(Load(texture, MakePNG(redBlue)));
    EXPECT_EQ(texture.format, kTexFormatARGB32);
    EXPECT_EQ(texture.Level0(), Bytes({255, 255, 0, 0, 255, 0, 0, 255}));
    EXPECT_EQ(texture.lastInitFlags, 0);

    PNGFixture whiteOverBlack;
    whiteOverBlack.height = 2;
    whiteOverBlack.rows = Bytes({255, 255, 255, 0, 0, 0});
    EXPECT_TRUE(Load(texture, MakePNG(whiteOverBlack)));
    EXPECT_EQ(texture.width, 1);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(texture.Level0(), Bytes({255, 0, 0, 0, 255, 255, 255, 255}));
}

TEST(PNGDecoding, EveryColourTypeBecomesARGB32)
{
    ConsoleCapture console; // the JPEG decoder's "Not a JPEG file" and libpng's errors
    struct Case
    {
        const char* name;
        PNGFixture file;
        std::vector<uint8_t> argb; // level 0, row 0 (the file's last row) first
    };
    std::vector<Case> cases;
    {
        PNGFixture f;
        f.width = 2;
        f.colourType = PNG_COLOR_TYPE_PALETTE;
        f.palette = {{10, 20, 30}, {40, 50, 60}};
        f.transparency = {128};
        f.rows = Bytes({1, 0});
        cases.push_back({"palette with transparency", f, Bytes({255, 40, 50, 60, 128, 10, 20, 30})});
    }
    {
        PNGFixture f;
        f.width = 3;
        f.colourType = PNG_COLOR_TYPE_PALETTE;
        f.bitDepth = 2;
        f.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
        f.rows = Bytes({0x24}); // indices 0, 2, 1
        cases.push_back({"2-bit palette", f, Bytes({255, 1, 2, 3, 255, 7, 8, 9, 255, 4, 5, 6})});
    }
    {
        PNGFixture f;
        f.width = 4;
        f.colourType = PNG_COLOR_TYPE_GRAY;
        f.bitDepth = 1;
        f.rows = Bytes({0xA0}); // 1, 0, 1, 0
        cases.push_back({"1-bit grey", f, Bytes({255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0})});
    }
    {
        PNGFixture f;
        f.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        f.rows = Bytes({90, 200});
        cases.push_back({"grey with alpha", f, Bytes({200, 90, 90, 90})});
    }
    {
        PNGFixture f;
        f.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        f.bitDepth = 16;
        f.rows = Bytes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0});
        cases.push_back({"16-bit RGBA", f, Bytes({0xDE, 0x12, 0x56, 0x9A})});
    }
    {
        PNGFixture f;
        f.width = 3;
        f.height = 3;
        f.interlace = PNG_INTERLACE_ADAM7;
        f.rows.clear();
        for (int i = 0; i < 9; i++)
            f.rows.insert(f.rows.end(), {(uint8_t)(i * 10), (uint8_t)(i * 10 + 1), (uint8_t)(i * 10 + 2)});
        std::vector<uint8_t> argb;
        for (int row = 2; row >= 0; row--)
            for (int column = 0; column < 3; column++)
            {
                const int i = row * 3 + column;
                argb.insert(argb.end(), {255, (uint8_t)(i * 10), (uint8_t)(i * 10 + 1), (uint8_t)(i * 10 + 2)});
            }
        cases.push_back({"interlaced RGB", f, argb});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImageBackedTexture texture;
        EXPECT_TRUE(Load(texture, MakePNG(c.file)));
        EXPECT_EQ(texture.format, kTexFormatARGB32);
        EXPECT_EQ(texture.width, c.file.width);
        EXPECT_EQ(texture.Level0(), c.argb);
    }
}

TEST(PNGDecoding, GammaIsCorrectedOnlyWhenTheFileHasAGammaChunk)
{
    ConsoleCapture console; // the JPEG decoder's "Not a JPEG file" and libpng's errors
    PNGFixture grey;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    grey.rows = Bytes({64});
    ImageBackedTexture texture;
    EXPECT_TRUE(Load(texture, MakePNG(grey)));
    EXPECT_EQ(texture.Level0(), Bytes({255, 64, 64, 64}));

    // File gamma 1.0 on a screen of 2.0: 255 * (64 / 255)^(1 / 2).
    grey.gamma = 1.0;
    EXPECT_TRUE(Load(texture, MakePNG(grey)));
    const std::vector<uint8_t> corrected = texture.Level0();
    EXPECT_EQ(corrected[0], 255);
    EXPECT_NEAR(corrected[1], 128, 1);
}

TEST(JPEGDecoding, GreyAndColourFilesLoadAsRGB24RedFirst)
{
    ImageBackedTexture texture;
    EXPECT_TRUE(Load(texture, MakeJPEG(8, 8, 1, FlatPixels(8, 8, {128}))));
    EXPECT_EQ(texture.format, kTexFormatRGB24);
    EXPECT_EQ(texture.Level0(), FlatPixels(8, 8, {128, 128, 128}));

    EXPECT_TRUE(Load(texture, MakeJPEG(8, 8, 3, FlatPixels(8, 8, {200, 40, 90}))));
    const std::vector<uint8_t> pixels = texture.Level0();
    ASSERT_EQ(pixels.size(), 8u * 8 * 3);
    EXPECT_NEAR(pixels[0], 200, 3);
    EXPECT_NEAR(pixels[1], 40, 3);
    EXPECT_NEAR(pixels[2], 90, 3);
}

TEST(JPEGDecoding, TheFileTopRowBecomesTheLastRow)
{
    // 16 x 16: the top half white, the bottom half black.
    std::vector<uint8_t> rows(16 * 16, 0);
    std::fill(rows.begin(), rows.begin() + 16 * 8, 255);
    ImageBackedTexture texture;
    EXPECT_TRUE(Load(texture, MakeJPEG(16, 16, 1, rows)));
    const std::vector<uint8_t> pixels = texture.Level0();
    EXPECT_NEAR(pixels[0], 0, 4);                     // row 0: the file's bottom row
    EXPECT_NEAR(pixels[15 * 16 * 3], 255, 4);         // row 15: the file's top row
}

TEST(JPEGDecoding, ACutFileLoadsAsFarAsItsDataGoes)
{
    std::vector<uint8_t> rows;
    for (int i = 0; i < 64 * 64; i++)
        rows.insert(rows.end(), {(uint8_t)(i * 7), (uint8_t)(i * 13), (uint8_t)(i * 3)});
    std::vector<uint8_t> jpeg = MakeJPEG(64, 64, 3, rows, 90);
    jpeg.resize(jpeg.size() / 2);
    ConsoleCapture console;
    ImageBackedTexture texture;
    EXPECT_TRUE(Load(texture, jpeg));
    EXPECT_EQ(texture.width, 64);
    EXPECT_EQ(texture.height, 64);
    EXPECT_EQ(texture.format, kTexFormatRGB24);
    EXPECT_NE(console.str().find("Premature end of JPEG file"), std::string::npos);
}

namespace
{
// A grey baseline JPEG at the best the format does: one-bit Huffman codes for a zero DC difference
// and for the end of block, so each 8 x 8 block costs two bits; dataBytes of entropy-coded zeros.
std::vector<uint8_t> FlatBaselineJPEG(uint16_t width, uint16_t height, size_t dataBytes)
{
    std::vector<uint8_t> jpeg = Hex("ff d8  ff db 00 43 00");
    jpeg.insert(jpeg.end(), 64, 1);
    const std::vector<uint8_t> frame = Hex("ff c0 00 0b 08");
    jpeg.insert(jpeg.end(), frame.begin(), frame.end());
    jpeg.insert(jpeg.end(), {(uint8_t)(height >> 8), (uint8_t)height, (uint8_t)(width >> 8), (uint8_t)width});
    const std::vector<uint8_t> tables = Hex("01 01 11 00"
                                            "  ff c4 00 14 00  01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00"
                                            "  ff c4 00 14 10  01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00"
                                            "  ff da 00 08 01 01 00 00 3f 00");
    jpeg.insert(jpeg.end(), tables.begin(), tables.end());
    jpeg.insert(jpeg.end(), dataBytes, 0);
    jpeg.insert(jpeg.end(), {0xff, 0xd9});
    return jpeg;
}
}

TEST(JPEGDecoding, AFileTooShortForItsDeclaredImageIsRefusedBeforeTheTextureIsSized)
{
    // 2048 x 2048 is 65536 blocks: 16384 bytes of data at two bits a block.
    {
        ConsoleCapture console;
        ImageBackedTexture texture;
        EXPECT_TRUE(Load(texture, FlatBaselineJPEG(2048, 2048, 8)));
        EXPECT_TRUE(HoldsErrorImage(texture));
        EXPECT_EQ(texture.initCalls, 1); // the error image's own
        EXPECT_NE(console.str().find("The file is too short for the image it declares"), std::string::npos) << console.str();
    }
    struct Case
    {
        const char* name;
        size_t dataBytes;
    };
    const Case cases[] = {{"whole", 16384}, {"cut in half", 8192}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        ImageBackedTexture texture;
        EXPECT_TRUE(Load(texture, FlatBaselineJPEG(2048, 2048, c.dataBytes)));
        EXPECT_FALSE(HoldsErrorImage(texture));
        EXPECT_EQ(texture.width, 2048);
        EXPECT_EQ(texture.height, 2048);
        EXPECT_NEAR(texture.Level0()[0], 128, 2);
    }
}

TEST(ImageDecoding, UndecodableBytesGiveTheErrorImage)
{
    const std::vector<uint8_t> png = MakePNG(PNGFixture());
    std::vector<uint8_t> cmykRows = FlatPixels(8, 8, {1, 2, 3, 4});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"7 bytes", Hex("89 50 4e 47 0d 0a 1a")},
        {"8 bytes of neither kind", Hex("00 11 22 33 44 55 66 77")},
        {"a PNG signature alone", Hex("89 50 4e 47 0d 0a 1a 0a")},
        {"a PNG cut inside its header", std::vector<uint8_t>(png.begin(), png.begin() + 20)},
        {"a JPEG start marker alone", Hex("ff d8")},
        {"a CMYK JPEG", MakeJPEG(8, 8, 4, cmykRows)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        ImageBackedTexture texture;
        texture.mipMap = true;
        EXPECT_TRUE(Load(texture, c.bytes));
        EXPECT_TRUE(HoldsErrorImage(texture));
        EXPECT_EQ(texture.updateCalls, 1);
    }
    ImageBackedTexture texture;
    EXPECT_TRUE(LoadImageIntoTexture(texture, nullptr, 0, false, false));
    EXPECT_TRUE(HoldsErrorImage(texture));
}

TEST(ImageDecoding, ATextureOfTheDecodedSizeAndFormatIsNotReinitialised)
{
    ConsoleCapture console; // the JPEG decoder's "Not a JPEG file" and libpng's errors
    PNGFixture f;
    f.width = 2;
    f.height = 2;
    f.rows = Bytes({0, 0, 0, 100, 100, 100, 200, 200, 200, 60, 60, 60});
    ImageBackedTexture texture;
    ASSERT_TRUE(texture.InitTexture(2, 2, kTexFormatARGB32, ImageDecodeTarget::kMipMapFlag, 1));
    texture.calls.clear();
    EXPECT_TRUE(Load(texture, MakePNG(f)));
    EXPECT_EQ(texture.initCalls, 1);
    EXPECT_EQ(texture.calls, (std::vector<std::string>{"GetWriteImageReference", "UpdateImageData"}));
    // The mip setting was kept, so level 1 was rebuilt: the average of the four pixels.
    EXPECT_EQ(std::vector<uint8_t>(texture.pixels.begin() + 16, texture.pixels.begin() + 20), Bytes({255, 90, 90, 90}));

    // Another size re-initialises, keeping the mip setting.
    f.width = 1;
    f.height = 1;
    f.rows = Bytes({1, 2, 3});
    EXPECT_TRUE(Load(texture, MakePNG(f)));
    EXPECT_EQ(texture.initCalls, 2);
    EXPECT_EQ(texture.lastInitFlags, ImageDecodeTarget::kMipMapFlag);
}

TEST(ImageDecoding, MarkingNonReadableComesBeforeTheUpload)
{
    ConsoleCapture console; // the JPEG decoder's "Not a JPEG file" and libpng's errors
    PNGFixture f;
    f.rows = Bytes({9, 8, 7});
    ImageBackedTexture texture;
    EXPECT_TRUE(Load(texture, MakePNG(f), true));
    ASSERT_GE(texture.calls.size(), 2u);
    EXPECT_EQ(texture.calls[texture.calls.size() - 2], "MarkNonReadable");
    EXPECT_EQ(texture.calls.back(), "UpdateImageData");
}

TEST(ImageDecoding, ASizeTheTextureRefusesGivesTheErrorImage)
{
    ConsoleCapture console; // the JPEG decoder's "Not a JPEG file" and libpng's errors
    // 10001 pixels wide: the texture refuses it, and its old 2 x 2 storage is never written.
    PNGFixture wide;
    wide.width = 10001;
    wide.rows.assign(10001 * 3, 7);
    std::vector<uint8_t> grey(10001, 50);
    for (const std::vector<uint8_t>& bytes : {MakePNG(wide), MakeJPEG(10001, 1, 1, grey)})
    {
        ImageBackedTexture texture;
        ASSERT_TRUE(texture.InitTexture(2, 2, kTexFormatARGB32, 0, 1));
        EXPECT_TRUE(Load(texture, bytes));
        EXPECT_TRUE(HoldsErrorImage(texture));
    }
}

TEST(ImageDecoding, HugeHeaderSizesAreRefusedBeforeAnythingIsSized)
{
    struct Case
    {
        const char* name;
        uint32_t width;
        uint32_t height;
    };
    // Past libpng's user limit; exactly 2^27 pixels; a 32-bit overflow (inside the PNG format's
    // 2^31 - 1 limit, refused earlier by the user limit).
    const Case cases[] = {{"20000 x 20000", 20000, 20000}, {"16384 x 8192", 16384, 8192}, {"0x7FFFFFFF x 3", 0x7FFFFFFF, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> png = MakePNG(PNGFixture());
        PatchPNGSize(png, c.width, c.height);
        ConsoleCapture console;
        ImageBackedTexture texture;
        EXPECT_TRUE(Load(texture, png));
        EXPECT_TRUE(HoldsErrorImage(texture));
    }
    // A JPEG frame header of 65000 x 65000 (4.2e9 pixels).
    std::vector<uint8_t> jpeg = MakeJPEG(8, 8, 1, FlatPixels(8, 8, {1}));
    PatchJPEGSize(jpeg, 65000, 65000);
    ConsoleCapture console;
    ImageBackedTexture texture;
    EXPECT_TRUE(Load(texture, jpeg));
    EXPECT_TRUE(HoldsErrorImage(texture));
}

// Deflate gives at most 1032 bytes for one: a header that declares more rows than its file could
// hold is refused before the texture is sized, and rows compressed that well still load.
TEST(ImageDecoding, APNGTooShortForItsDeclaredRowsIsRefusedBeforeTheTextureIsSized)
{
    {
        // 10000 x 10000 RGB: 300 million bytes of rows in a file of about a hundred bytes.
        std::vector<uint8_t> png = MakePNG(PNGFixture());
        PatchPNGSize(png, 10000, 10000);
        ConsoleCapture console;
        ImageBackedTexture texture;
        EXPECT_TRUE(Load(texture, png));
        EXPECT_TRUE(HoldsErrorImage(texture));
        EXPECT_EQ(texture.initCalls, 1); // the error image's own
    }
    PNGFixture black;
    black.width = black.height = 2000;
    black.rows.assign((size_t)2000 * 2000 * 3, 0);
    const std::vector<uint8_t> png = MakePNG(black);
    ASSERT_LT(png.size() * 900, (size_t)2000 * (1 + 2000 * 3)); // close to the bound
    ImageBackedTexture texture;
    EXPECT_TRUE(Load(texture, png));
    EXPECT_FALSE(HoldsErrorImage(texture));
    EXPECT_EQ(texture.width, 2000);
}

TEST(ImageDecoding, CompressingDecodersSetUpDXTAndFillATemporaryRGBA32Buffer)
{
    ConsoleCapture console; // the JPEG decoder's "Not a JPEG file" and libpng's errors
    // The GLES device never permits compressing on load, so LoadImageIntoTexture ignores the
    // request; the decoders still honour it for a device that would.
    PNGFixture f;
    f.width = 2;
    f.rows = Bytes({255, 0, 0, 0, 0, 255});
    const std::vector<uint8_t> png = MakePNG(f);
    ImageBackedTexture texture;
    texture.mipMap = true;
    uint8_t* temporary = nullptr;
    EXPECT_TRUE(DecodePNGIntoTexture(texture, png.data(), png.size(), true, &temporary));
    EXPECT_EQ(texture.format, kTexFormatDXT5);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(temporary, temporary + 8), Bytes({255, 0, 0, 255, 0, 0, 255, 255}));
    FreeDecodeBuffer(temporary);

    const std::vector<uint8_t> jpeg = MakeJPEG(8, 8, 1, FlatPixels(8, 8, {128}));
    EXPECT_TRUE(DecodeJPEGIntoTexture(texture, jpeg.data(), jpeg.size(), true, &temporary));
    EXPECT_EQ(texture.format, kTexFormatDXT1);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(temporary, temporary + 4), Bytes({128, 128, 128, 255}));
    FreeDecodeBuffer(temporary);

    EXPECT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), true, false));
    EXPECT_EQ(texture.format, kTexFormatARGB32);
}

TEST(ImageDimensions, RefusesReservedSizesOverflowsAndHugeImages)
{
    struct Case
    {
        uint32_t width;
        uint32_t height;
        bool accepted;
    };
    const Case cases[] = {
        {1, 1, true},          {0, 0, true},           {8192, 16383, true},     {0xFFFFFFFD, 0, false},
        {0, 0xFFFFFFFD, false}, {0xFFFFFFFC, 0, true},  {65536, 65536, false},   {16384, 8192, false},
        {0x10000, 0x800, false}, {(1u << 27) - 1, 1, true}, {1u << 27, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckImageDimensions(c.width, c.height), c.accepted) << c.width << " x " << c.height;
}
