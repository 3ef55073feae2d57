// PNG encoding of images and PNG files written.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <png.h>
#include <cstdlib>
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Utilities/File.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// The PNG's pixels, top row first, in the given simplified-API layout.
Bytes DecodeWithLibpng(const uint8_t* data, size_t size, png_uint_32 format, png_uint_32& width, png_uint_32& height)
{
    // The simplified API wants the struct zeroed and its version set before the first call. On
    // failure the caller gets an empty vector, and a file refused at its header leaves width and
    // height unchanged.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return {};
    // Set between the two calls: the first fills in the file's size, and PNG_IMAGE_SIZE as well as
    // the final read depend on the layout chosen here.
    image.format = format;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    width = image.width;
    height = image.height;
    // A row stride of 0 means tightly packed rows, which matches the size of the buffer.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}
}

TEST(PNGEncoding, RGB24IsWrittenAsColourType2LastRowFirst)
{
    // Row 0 (the bottom): red, green, blue; row 1: three greys.
    Bytes pixels = Hex("ff 00 00 00 ff 00 00 00 ff | 10 10 10 20 20 20 30 30 30");
    const ImageReference image(3, 2, 9, kTexFormatRGB24, pixels.data());
    dynamic_array<uint8_t> png(kMemImage);
    ASSERT_TRUE(EncodePNGImage(image, png));
    // Signature, then IHDR: 3 x 2, depth 8, colour type 2, no interlace.
    const Bytes header = Hex("89 50 4e 47 0d 0a 1a 0a | 00 00 00 0d 49 48 44 52 | 00 00 00 03 00 00 00 02 08 02 00 00 00 | 12 16 f1 4d");
    // Has to stop the test when the output is short, as the next line copies that many bytes from
    // it.
    ASSERT_GE(png.size(), header.size());
    EXPECT_EQ(Bytes(png.begin(), png.begin() + header.size()), header);
    png_uint_32 width = 0, height = 0;
    // PNG stores the top row first and row 0 is the bottom one, so the greys of row 1 lead.
    EXPECT_EQ(DecodeWithLibpng(png.data(), png.size(), PNG_FORMAT_RGB, width, height),
              Hex("10 10 10 20 20 20 30 30 30 | ff 00 00 00 ff 00 00 00 ff"));
}

TEST(PNGEncoding, OtherFormatsAreWrittenAsRGBA)
{
    struct Case
    {
        TextureFormat format;
        Bytes pixels; // 2 x 1
        int colourType;
        Bytes rgba;
    };
    // Formats with alpha give colour type 6. RGB565 has none and is written as type 2, whatever
    // the test's name says, so reading it as RGBA yields alpha ff. Its words are 0x001F (blue) and
    // 0x07E0 (green).
    const Case cases[] = {
        {kTexFormatARGB32, Hex("80 11 22 33 ff 44 55 66"), 6, Hex("11 22 33 80 44 55 66 ff")},
        {kTexFormatBGRA32, Hex("33 22 11 80 66 55 44 ff"), 6, Hex("11 22 33 80 44 55 66 ff")},
        {kTexFormatAlpha8, Hex("40 c0"), 6, Hex("ff ff ff 40 ff ff ff c0")},
        {kTexFormatRGB565, Hex("1f 00 e0 07"), 2, Hex("00 00 ff ff 00 ff 00 ff")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        Bytes pixels = c.pixels;
        const ImageReference image(2, 1, (int)pixels.size(), c.format, pixels.data());
        dynamic_array<uint8_t> png(kMemImage);
        ASSERT_TRUE(EncodePNGImage(image, png));
        // The colour type follows the signature (8 bytes), chunk length and type (8), size (8) and
        // bit depth (1), hence offset 25.
        EXPECT_EQ(png[25], c.colourType);
        png_uint_32 width = 0, height = 0;
        EXPECT_EQ(DecodeWithLibpng(png.data(), png.size(), PNG_FORMAT_RGBA, width, height), c.rgba);
        EXPECT_EQ(width, 2u);
    }
}

TEST(PNGEncoding, ImagesWithoutPixelsAreRefused)
{
    ExpectReport expected("Float blitting is not supported in the standalone player");
    dynamic_array<uint8_t> png(kMemImage);
    EXPECT_FALSE(EncodePNGImage(ImageReference(), png));
    uint8_t block[8] = {};
    // The view does get a buffer, but a compressed format makes it drop the pointer, so this is
    // refused like the empty view above.
    EXPECT_FALSE(EncodePNGImage(ImageReference(4, 4, 8, kTexFormatDXT1, block), png));
    ConsoleCapture console;
    float pixel[4] = {1, 1, 1, 1};
    // This view does have pixels; it fails because float pixels cannot be converted, which is why
    // it also reports.
    EXPECT_FALSE(EncodePNGImage(ImageReference(1, 1, 16, kTexFormatARGBFloat, pixel), png));
    EXPECT_EQ(console.Count("Float blitting is not supported in the standalone player"), 1);
}

TEST(PNGEncoding, WriteImageToPNGFileReplacesTheFile)
{
    ExpectReport expected("Failed to open file at path:");
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/velta-png-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string path = folder + "/shot.png";
    // Puts a file in the way first. If the PNG were appended to the old text, the signature would
    // not be at the start and decoding would fail.
    ASSERT_TRUE(WriteBytesToFile("old contents that are longer than nothing", 41, path));
    Bytes pixels = Hex("01 02 03");
    EXPECT_TRUE(WriteImageToPNGFile(ImageReference(1, 1, 3, kTexFormatRGB24, pixels.data()), path));
    std::string contents;
    ASSERT_TRUE(ReadStringFromFile(&contents, path));
    png_uint_32 width = 0, height = 0;
    EXPECT_EQ(DecodeWithLibpng(reinterpret_cast<const uint8_t*>(contents.data()), contents.size(), PNG_FORMAT_RGB, width, height),
              pixels);

    ConsoleCapture console;
    // The parent folder does not exist, so the file cannot be opened. The call after it has a
    // usable path but no pixels to encode.
    EXPECT_FALSE(WriteImageToPNGFile(ImageReference(1, 1, 3, kTexFormatRGB24, pixels.data()), folder + "/missing/shot.png"));
    EXPECT_FALSE(WriteImageToPNGFile(ImageReference(), path));
    DeleteFileOrDirectory(folder);
}
