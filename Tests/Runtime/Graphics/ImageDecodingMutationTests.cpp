// Hostile files: every fixture is mutated many times from a fixed seed (bit flips, cuts, huge
// sizes in the headers) and each result is loaded. A load must return true and leave either the
// error image or a decoded image whose storage matches its size; the sanitizer build runs the
// same cases to catch any read or write outside the buffers.
#include <gtest/gtest.h>
#include <memory>
#include "Runtime/Math/Random.h"
#include "Tests/Runtime/Graphics/ImageTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"


namespace
{
struct Fixture
{
    const char* name;
    std::vector<uint8_t> bytes;
    bool png;
};

std::vector<Fixture> Fixtures()
{
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 16 * 16; i++)
        rgb.insert(rgb.end(), {(uint8_t)(i * 5), (uint8_t)(255 - i), (uint8_t)(i * 11)});
    std::vector<uint8_t> grey(16 * 16);
    for (size_t i = 0; i < grey.size(); i++)
        grey[i] = (uint8_t)(i * 3);

    PNGFixture rgbPNG;
    rgbPNG.width = rgbPNG.height = 16;
    rgbPNG.rows = rgb;
    PNGFixture interlaced = rgbPNG;
    interlaced.interlace = PNG_INTERLACE_ADAM7;
    interlaced.gamma = 0.45455;
    PNGFixture palette;
    palette.width = palette.height = 16;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 4;
    for (int i = 0; i < 16; i++)
        palette.palette.push_back({(png_byte)(i * 16), (png_byte)(i * 3), (png_byte)(255 - i)});
    palette.transparency = {0, 64, 128};
    palette.rows.assign(16 * 8, 0x1E);

    return {
        {"RGB PNG", MakePNG(rgbPNG), true},
        {"interlaced PNG with gamma", MakePNG(interlaced), true},
        {"palette PNG", MakePNG(palette), true},
        {"colour JPEG", MakeJPEG(16, 16, 3, rgb, 75), false},
        {"grey JPEG", MakeJPEG(16, 16, 1, grey, 90), false},
        {"progressive JPEG", MakeJPEG(16, 16, 3, rgb, 80, true), false},
    };
}

void FlipBits(std::vector<uint8_t>& bytes, Rand& random)
{
    const int flips = 1 + (int)(random.Get() % 8);
    for (int i = 0; i < flips; i++)
    {
        const uint32_t bit = random.Get() % (uint32_t)(bytes.size() * 8);
        bytes[bit / 8] ^= (uint8_t)(1u << (bit % 8));
    }
}

void CutOff(std::vector<uint8_t>& bytes, Rand& random)
{
    bytes.resize(random.Get() % bytes.size());
}

void HugeSizes(std::vector<uint8_t>& bytes, bool png, Rand& random)
{
    static const uint32_t sizes[] = {0, 1, 10001, 16384, 16385, 65500, 65535, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    const uint32_t width = sizes[random.Get() % 10];
    const uint32_t height = sizes[random.Get() % 10];
    if (png)
        PatchPNGSize(bytes, width, height);
    else
        PatchJPEGSize(bytes, (uint16_t)width, (uint16_t)height);
}

void ExpectSoundTexture(const ImageBackedTexture& texture)
{
    if (HoldsErrorImage(texture))
        return;
    EXPECT_GT(texture.width, 0);
    EXPECT_GT(texture.height, 0);
    EXPECT_TRUE(texture.format == kTexFormatARGB32 || texture.format == kTexFormatRGB24);
    EXPECT_EQ(texture.pixels.size(), (size_t)CalculateImageSize(texture.width, texture.height, texture.format));
}
}

TEST(ImageDecodingMutation, MutatedFilesNeverCrashAndAlwaysLeaveASoundTexture)
{
    constexpr int kMutationsPerKind = 150;
    Rand random(20261217);
    ConsoleCapture console; // the libraries' own messages
    for (const Fixture& fixture : Fixtures())
    {
        SCOPED_TRACE(fixture.name);
        ImageBackedTexture original;
        ASSERT_TRUE(LoadImageIntoTexture(original, fixture.bytes.data(), fixture.bytes.size(), false, false));
        ASSERT_FALSE(HoldsErrorImage(original));
        int errorImages = 0;
        for (int kind = 0; kind < 3; kind++)
        {
            for (int i = 0; i < kMutationsPerKind; i++)
            {
                std::vector<uint8_t> bytes = fixture.bytes;
                if (kind == 0)
                    FlipBits(bytes, random);
                else if (kind == 1)
                    CutOff(bytes, random);
                else
                    HugeSizes(bytes, fixture.png, random);
                // An exact-size copy, so that the sanitizer sees any read past the end.
                std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
                std::copy(bytes.begin(), bytes.end(), exact.get());
                ImageBackedTexture texture;
                ASSERT_TRUE(LoadImageIntoTexture(texture, exact.get(), bytes.size(), false, false)) << "mutation " << i;
                ExpectSoundTexture(texture);
                errorImages += HoldsErrorImage(texture) ? 1 : 0;
            }
        }
        // The mutations reach the decoders' failure paths, not only their successes.
        EXPECT_GT(errorImages, 0);
    }
}
