#pragma once
// Fonts read from bytes written out by hand, over textures made in the test.
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace FontTestSupport
{
// Little-endian hex of a 32-bit value (for instance IDs only known at run time).
inline std::string Word(SInt32 value)
{
    char text[16];
    const UInt32 v = (UInt32)value;
    snprintf(text, sizeof(text), "%02x %02x %02x %02x ", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    return text;
}

// A 16 x 16 grid font "G" over the texture: line spacing 16, per-character kerning 'A' 0.5 (a
// second 'A' entry, 2, must lose), no kerning pairs, m_FontSize 0.
inline std::string GridFontHex(SInt32 textureID)
{
    return std::string("01 00 00 00 47 00 00 00")                            // m_Name "G"
           + "00 00 00 00 10 00 00 00 10 00 00 00"                           // m_AsciiStartOffset 0, m_FontCountX 16, m_FontCountY 16
           + "00 00 80 3F 00 00 80 41"                                       // m_Kerning 1, m_LineSpacing 16
           + "02 00 00 00 41 00 00 00 00 00 00 3F 41 00 00 00 00 00 00 40"   // m_PerCharacterKerning
           + "00 00 00 00"                                                   // m_ConvertCase 0
           + "00 00 00 00 00 00 00 00"                                       // m_DefaultMaterial none
           + "00 00 00 00"                                                   // m_CharacterRects empty
           + Word(textureID) + "00 00 00 00"                                 // m_Texture
           + "00 00 00 00"                                                   // m_KerningValues empty
           + "01 00 00 00"                                                   // m_GridFont, align
           + "00 00 00 00"                                                   // m_FontData empty
           + "00 00 00 00 00 00 00 00 00 00 00 00"                           // m_FontSize 0, m_Ascent 0, m_DefaultStyle 0
           + "00 00 00 00";                                                  // m_FontNames empty
}

// A rectangle font "R" (m_ConvertCase as given, line spacing 10, m_FontSize 12.9 stored) with
// glyphs 'A' (advance 9, quad 8 x 10 hanging from 1 above the pen), 'V' (advance 7) and
// space (advance 4), and the kerning pairs (A, V) -1.5 and (V, A) -1, sorted by signed low bytes.
inline std::string RectFontHex(int convertCase, SInt32 textureID, const std::string& extraRects = "", int extraCount = 0)
{
    return std::string("01 00 00 00 52 00 00 00") + "00 00 00 00 10 00 00 00 10 00 00 00" +
           "00 00 80 3F 00 00 20 41"   // m_Kerning 1, m_LineSpacing 10
           + "00 00 00 00"             // m_PerCharacterKerning empty
           + Word(convertCase) + "00 00 00 00 00 00 00 00" +
           Word(3 + extraCount)
           // 'A': uv (0, 0.5, 0.5, 0.5), vert (0, 1, 8, -10), advance 9
           + "41 00 00 00 | 00 00 00 00 00 00 00 3F 00 00 00 3F 00 00 00 3F" +
           "| 00 00 00 00 00 00 80 3F 00 00 00 41 00 00 20 C1 | 00 00 10 41"
           // 'V': uv (0.5, 0.5, 0.5, 0.5), vert (0, 0, 6, -10), advance 7
           + "56 00 00 00 | 00 00 00 3F 00 00 00 3F 00 00 00 3F 00 00 00 3F" +
           "| 00 00 00 00 00 00 00 00 00 00 C0 40 00 00 20 C1 | 00 00 E0 40"
           // space: no quad, advance 4
           + "20 00 00 00 | 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00" +
           "| 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 | 00 00 80 40" + extraRects + Word(textureID) + "00 00 00 00" +
           "02 00 00 00 | 41 00 56 00 00 00 C0 BF | 56 00 41 00 00 00 80 BF" + "00 00 00 00"   // m_GridFont false, align
           + "00 00 00 00" + "66 66 4E 41 00 00 00 00 00 00 00 00"   // m_FontSize 12.9, m_Ascent 0, m_DefaultStyle 0
           + "00 00 00 00";
}

// A glyph record with only an index and an advance of 1.
inline std::string IndexOnlyRect(const char* indexHex)
{
    return std::string(indexHex) + " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                   " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3F";
}

struct FontFixture
{
    FontFixture() { EnsureEngineCoreInitialized(); }
    ~FontFixture()
    {
        for (size_t i = owned.size(); i-- > 0;)
            DestroySingleObject(owned[i]);
    }
    Texture2D* NewTexture(int width, int height)
    {
        Texture2D* texture = ObjectCast<Texture2D>(ProduceObject(28, 0, kMemBaseObject, kCreateObjectDefault));
        texture->InitTexture(width, height, kTexFormatAlpha8, 0, 1);
        owned.push_back(texture);
        return texture;
    }
    // Reads the bytes into a new font and wakes it as loading does (no text-mesh rebuild).
    Font* LoadFont(const std::string& hex, size_t* end = nullptr)
    {
        Font* font = ObjectCast<Font>(ProduceObject(128, 0, kMemBaseObject, kCreateObjectDefault));
        owned.push_back(font);
        const size_t read = ReadObjectBytes(*font, hex);
        if (end != nullptr)
            *end = read;
        font->AwakeAfterLoad(1);
        return font;
    }
    std::vector<Object*> owned;
};
}
