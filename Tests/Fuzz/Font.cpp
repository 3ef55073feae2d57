// A font's stored form (grid or character-table font), as a scene or asset file holds it: read,
// woken, and asked what text layout asks of it: characters, their render rectangles and widths,
// kerning and line spacing.
#include <cstdint>
#include "Runtime/Filters/Misc/Font.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    EnsureEngineCoreInitialized();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Font& font = *static_cast<Font*>(FuzzSupport::ReadStoredObject(Font::GetClassIDStatic(), data, size));
    static const int characters[] = {0, 'A', 'V', 'g', ' ', 0xE9, 0x263A, -1, 0x10FFFF};
    int previous = 'A';
    for (int character : characters)
    {
        font.GetCharacterIndex(character);
        Rectf vert, uv;
        bool flipped = false;
        font.GetCharacterRenderInfo(character, 0, 0, vert, uv, flipped);
        font.GetCharacterRenderInfo(character, 24, 1, vert, uv, flipped);
        font.GetCharacterWidth(character, 0, 0);
        font.LookupKerningPair(previous, character);
        previous = character;
    }
    font.GetLineSpacing(0);
    font.GetLineSpacing(32);
    const UInt16 text[] = {'H', 'i', 0xE9, 0x263A};
    font.CacheFontForText(text, 4, 16, 0);
    DestroySingleObject(&font);
    return 0;
}
