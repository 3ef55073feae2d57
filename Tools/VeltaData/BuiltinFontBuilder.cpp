// Glyphs are packed left to right in rows, one texel of padding around each, into a fixed
// 256 x 128 atlas. The atlas image is stored bottom row first (v grows upwards), so each glyph
// bitmap is written upside down and its uv rectangle starts at its lowest texel row. Quads hang
// from the pen: the generator's pen sits at the top of the line, so a glyph's vertical offset is
// its bearing minus the face's ascender.
#include "Tools/VeltaData/BuiltinFontBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <cstring>
#include <vector>
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Word.h"

const char* const kBuiltinFontSourcePath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace
{
const int kPixelSize = 16;
const int kAtlasWidth = 256;
const int kAtlasHeight = 128;
const int kPadding = 1;
const int kFirstCharacter = 32;
const int kLastCharacter = 126;

struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

struct Packer
{
    int x = kPadding, y = kPadding, rowHeight = 0;
    int width = kAtlasWidth, height = kAtlasHeight;
    // Top-left texel (rows counted from the top of the image) of a w x h box; false when full.
    bool Place(int w, int h, int& outX, int& outY)
    {
        if (x + w + kPadding > width)
        {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        if (w + 2 * kPadding > width || y + h + kPadding > height)
            return false;
        outX = x;
        outY = y;
        x += w + kPadding;
        rowHeight = std::max(rowHeight, h);
        return true;
    }
};
}

bool BuildBuiltinFont(Font& font, Texture2D& atlas, std::string& error)
{
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, kBuiltinFontSourcePath, 0, &ft.face) != 0 ||
        FT_Set_Pixel_Sizes(ft.face, 0, kPixelSize) != 0)
    {
        error = Format("Could not read the font %s", kBuiltinFontSourcePath);
        return false;
    }
    if (!atlas.InitTexture(kAtlasWidth, kAtlasHeight, kTexFormatAlpha8, 0, 1))
    {
        error = "Could not make the built-in font's atlas";
        return false;
    }
    uint8_t* pixels = atlas.GetRawImageData();
    memset(pixels, 0, (size_t)kAtlasWidth * kAtlasHeight);
    const float ascender = (float)(ft.face->size->metrics.ascender >> 6);
    std::vector<CharacterInfo>& glyphs = font.GetCharacterRectsForWriting();
    glyphs.clear();
    Packer packer;
    for (int c = kFirstCharacter; c <= kLastCharacter; c++)
    {
        if (FT_Load_Char(ft.face, (FT_ULong)c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = ft.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int w = (int)bitmap.width, h = (int)bitmap.rows;
        CharacterInfo info;
        info.index = (UInt32)c;
        info.width = (float)(slot->advance.x >> 6);
        if (w > 0 && h > 0)
        {
            int x0, top;
            if (!packer.Place(w, h, x0, top))
            {
                error = "The built-in font's glyphs do not fit its atlas";
                return false;
            }
            // Image rows from the bottom: the glyph's top row goes highest.
            const int bottom = kAtlasHeight - top - h;
            for (int r = 0; r < h; r++)
                memcpy(pixels + (size_t)(bottom + h - 1 - r) * kAtlasWidth + x0, bitmap.buffer + r * bitmap.pitch, (size_t)w);
            info.uv = Rectf((float)x0 / kAtlasWidth, (float)bottom / kAtlasHeight, (float)w / kAtlasWidth, (float)h / kAtlasHeight);
            info.vert = Rectf((float)slot->bitmap_left, (float)slot->bitmap_top - ascender, (float)w, (float)-h);
        }
        glyphs.push_back(info);
    }
    font.SetGridFont(false);
    font.SetAsciiStartOffset(0);
    font.SetFontSize(kPixelSize);
    font.SetLineSpacing((float)(ft.face->size->metrics.height >> 6));
    font.SetTexture(PPtr<Texture>(&atlas));
    return true;
}

bool RasteriseFontGlyphs(const std::string& path, int pixelSize, const std::vector<uint32_t>& codes, int width, int height,
                         RasterisedFont& font, std::string& error)
{
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, path.c_str(), 0, &ft.face) != 0 ||
        FT_Set_Pixel_Sizes(ft.face, 0, (FT_UInt)pixelSize) != 0)
    {
        error = Format("could not read the font %s at %d pixels", path.c_str(), pixelSize);
        return false;
    }
    font.width = width;
    font.height = height;
    font.coverage.assign((size_t)width * height, 0);
    font.glyphs.clear();
    const int ascender = (int)(ft.face->size->metrics.ascender >> 6);
    font.baseline = ascender;
    font.lineHeight = (int)(ft.face->size->metrics.height >> 6);
    Packer packer;
    packer.width = width;
    packer.height = height;
    for (uint32_t code : codes)
    {
        if (FT_Get_Char_Index(ft.face, code) == 0 || FT_Load_Char(ft.face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = ft.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // A face's own bitmaps load as they are stored (one bit a pixel, or colour): only rows of
        // one coverage byte a pixel are copied below.
        if (bitmap.rows > 0 && bitmap.width > 0 && (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < (int)bitmap.width))
        {
            error = Format("the glyph U+%04X of %s at %d pixels is not a coverage bitmap", (unsigned)code, path.c_str(), pixelSize);
            return false;
        }
        RasterisedGlyph glyph;
        glyph.code = code;
        glyph.advance = (int)(slot->advance.x >> 6);
        glyph.width = (int)bitmap.width;
        glyph.height = (int)bitmap.rows;
        glyph.offsetX = slot->bitmap_left;
        glyph.offsetY = ascender - slot->bitmap_top;
        if (glyph.width > 0 && glyph.height > 0)
        {
            if (!packer.Place(glyph.width, glyph.height, glyph.x, glyph.y))
            {
                error = Format("the glyphs of %s at %d pixels do not fit %d x %d pixels", path.c_str(), pixelSize, width, height);
                return false;
            }
            for (int r = 0; r < glyph.height; r++)
                memcpy(&font.coverage[(size_t)(glyph.y + r) * width + glyph.x], bitmap.buffer + r * bitmap.pitch, (size_t)glyph.width);
        }
        else
            glyph.width = glyph.height = 0;
        font.glyphs.push_back(glyph);
    }
    if (FT_HAS_KERNING(ft.face))
        for (RasterisedGlyph& glyph : font.glyphs)
            for (const RasterisedGlyph& previous : font.glyphs)
            {
                FT_Vector delta;
                if (FT_Get_Kerning(ft.face, FT_Get_Char_Index(ft.face, previous.code), FT_Get_Char_Index(ft.face, glyph.code),
                                   FT_KERNING_DEFAULT, &delta) == 0 &&
                    (delta.x >> 6) != 0)
                    glyph.kerning.emplace_back(previous.code, (int)(delta.x >> 6));
            }
    return true;
}
