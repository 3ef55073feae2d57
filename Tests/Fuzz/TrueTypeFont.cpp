// A font file as the data tool rasterises it for an interface bitmap font or the built-in font
// (FreeType reads the file; the tool packs each glyph's coverage into the sheet with its pen
// metrics and kerning): the first byte is the pixel size (1-64), the next two the sheet's width
// and height in units of 8 pixels (8-2048); the rest is the file. The characters are the tool's
// usual few and some the face may lack.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tools/VeltaData/BuiltinFontBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::StartOnce();
    if (size < 3)
        return 0;
    static const std::string path = FuzzSupport::HomeFolder() + "/face.ttf";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data + 3, 1, size - 3, file);
    std::fclose(file);
    static const std::vector<uint32_t> codes = {'A', 'V', 'g', ' ', '0', 0xE9, 0x263A, 0x10FFFF};
    RasterisedFont font;
    std::string error;
    const bool read = RasteriseFontGlyphs(path, 1 + data[0] % 64, codes, 8 * (1 + data[1]), 8 * (1 + data[2]), font, error);
    if (std::getenv("VELTA_FUZZ_VERBOSE"))
        std::fprintf(stderr, "%s: %zu glyphs\n", read ? "read" : error.c_str(), font.glyphs.size());
    return 0;
}
