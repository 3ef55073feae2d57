// Fonts are read-only glyph tables once loaded. Plain glyphs (index 0..255, no size or style)
// sit in a 256-slot table so the text layout's per-character lookup is one index; everything
// else is a sorted vector searched by binary search. The kerning table keeps the file's order
// and is searched with the comparison the stored data was sorted by (signed low bytes), so an
// unsorted table only gives wrong pairs. Grid fonts divide by their cell counts, which come from
// the file: they are checked before every division.
#include "Runtime/Filters/Misc/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const int kFontVersion = 3;
const int kMaxDynamicTextureSize = 4096;
const char* const kOverrideMessage = "Font size and style overrides are only supported for dynamic fonts.";
// Metrics are pixels or factors of a few; anything beyond this came from a damaged file. The
// text layout adds up to 16382 advances and converts positions and line heights to integers,
// which must stay in range.
const float kMaxFontMetric = 32768.0f;

// Clamps value into [-kMaxFontMetric, kMaxFontMetric], NaN becoming 0; true when it was out.
bool ClampFontMetric(float& value)
{
    if (value >= -kMaxFontMetric && value <= kMaxFontMetric)
        return false;
    value = std::isnan(value) ? 0.0f : std::clamp(value, -kMaxFontMetric, kMaxFontMetric);
    return true;
}

bool KeyLess(const CharacterInfo& a, UInt32 index, int size, int style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return a.style < style;
}

bool KeyEqual(const CharacterInfo& a, UInt32 index, int size, int style) { return a.index == index && a.size == size && a.style == style; }

// Kerning keys order by the signed low byte of each character.
bool KerningLess(const Font::KerningPair& a, const Font::KerningPair& b)
{
    const SInt8 af = (SInt8)(a.first & 0xFF), bf = (SInt8)(b.first & 0xFF);
    if (af != bf)
        return af < bf;
    return (SInt8)(a.second & 0xFF) < (SInt8)(b.second & 0xFF);
}
}

Font::Font(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_AsciiCharacters(256) { CreateDynamicFontData(); }

Font::~Font() { DestroyDynamicFontData(); }

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_FontCountX = 16;
    m_FontCountY = 16;
    m_ConvertCase = 0;
}

template<class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kFontVersion);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_Texture, "m_Texture", 1);
        return;
    }
    else
    {
        transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(m_FontCountX, "m_FontCountX");
        transfer.Transfer(m_FontCountY, "m_FontCountY");
        transfer.Transfer(m_Kerning, "m_Kerning");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning", 0x40000);
        transfer.Transfer(m_ConvertCase, "m_ConvertCase");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        if (m_ConvertCase == kDynamicFont)
        {
            // Dynamic glyphs are made at run time: whatever is stored is read and dropped.
            std::vector<CharacterInfo> none;
            transfer.Transfer(none, "m_CharacterRects", 1);
        }
        else
            transfer.Transfer(m_CharacterRects, "m_CharacterRects", 1);
        transfer.Transfer(m_Texture, "m_Texture", 1);
        transfer.TransferWithTypeString(m_KerningValues, "m_KerningValues", "map", 1);
        transfer.Transfer(m_GridFont, "m_GridFont", 1);
        transfer.Align();
        transfer.Transfer(m_FontData, "m_FontData", 1);
        transfer.Align();
        float fontSize = (float)m_FontSize;
        transfer.Transfer(fontSize, "m_FontSize", 1);
        if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        {
            // Truncated towards zero; out-of-range or NaN sizes from a file count as not given.
            m_FontSize = (std::isfinite(fontSize) && std::fabs(fontSize) < 2147483520.0f) ? (int)fontSize : 0;
        }
        transfer.Transfer(m_Ascent, "m_Ascent", 1);
        transfer.TransferWithTypeString(m_DefaultStyle, "m_DefaultStyle", "unsigned int", 1);
        transfer.Transfer(m_FontNames, "m_FontNames", 1);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Font)

void Font::ClampLoadedMetrics()
{
    auto report = [this](bool clamped, const char* what) {
        if (clamped)
            ErrorStringObject(Format("Font '%s': %s out of range (not finite or beyond +-%g) clamped", GetName(), what, kMaxFontMetric),
                              GetInstanceID());
    };
    report(ClampFontMetric(m_LineSpacing), "line spacing");
    report(ClampFontMetric(m_Kerning), "kerning factor");
    bool widths = false;
    for (CharacterInfo& info : m_CharacterRects)
        widths |= ClampFontMetric(info.width);
    report(widths, "glyph widths");
    bool kerning = false;
    for (std::pair<int, float>& entry : m_PerCharacterKerning)
        kerning |= ClampFontMetric(entry.second);
    for (KerningEntry& entry : m_KerningValues)
        kerning |= ClampFontMetric(entry.second);
    report(kerning, "kerning values");
}

void Font::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    ClampLoadedMetrics();
    m_CharacterKerning.clear();
    for (const std::pair<int, float>& entry : m_PerCharacterKerning)
    {
        const UInt32 index = (UInt32)entry.first - (UInt32)m_AsciiStartOffset;
        auto at = std::lower_bound(m_CharacterKerning.begin(), m_CharacterKerning.end(), index,
                                   [](const std::pair<UInt32, float>& e, UInt32 i) { return e.first < i; });
        if (at == m_CharacterKerning.end() || at->first != index)
            m_CharacterKerning.insert(at, std::make_pair(index, entry.second));
    }
    RebuildCharacterTables();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        LoadDynamicFontData();
        ResetCachedTexture();
    }
    // Not for a font just read from a file: only a font changed in place rebuilds the 3D texts.
    if ((mode & kAwakeDidLoadFromFileBit) == 0)
        RebuildAllTextMeshes();
}

void Font::LoadDynamicFontData() { ErrorString("Dynamic Font Rendering is not supported on this platform!"); }

void Font::RebuildCharacterTables()
{
    m_AsciiCharacters.assign(256, CharacterInfo());
    m_KeyedCharacters.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); i++)
    {
        if (m_CharacterRects[i].index == 0xFFFFFFFFu)
            m_CharacterRects[i].index = (UInt32)i;
        AddCharacterInfo(m_CharacterRects[i]);
    }
}

void Font::AddCharacterInfo(const CharacterInfo& info)
{
    if (info.index <= 255 && info.size == 0 && info.style == 0)
    {
        m_AsciiCharacters[info.index] = info;
        return;
    }
    auto at = std::lower_bound(m_KeyedCharacters.begin(), m_KeyedCharacters.end(), info,
                               [](const CharacterInfo& a, const CharacterInfo& b) { return KeyLess(a, b.index, b.size, b.style); });
    if (at != m_KeyedCharacters.end() && KeyEqual(*at, info.index, info.size, info.style))
        return;
    m_KeyedCharacters.insert(at, info);
}

UInt32 Font::GetCharacterIndex(int character) const
{
    int code = character;
    if (m_ConvertCase == kUpperCase || m_ConvertCase == kLowerCase)
    {
        code = (SInt8)(character & 0xFF);
        if (m_ConvertCase == kUpperCase && code >= 'a' && code <= 'z')
            code += 'A' - 'a';
        else if (m_ConvertCase == kLowerCase && code >= 'A' && code <= 'Z')
            code += 'a' - 'A';
    }
    return (UInt32)code - (UInt32)m_AsciiStartOffset;
}

bool Font::ValidGrid() const { return m_FontCountX > 0 && m_FontCountY > 0; }

const CharacterInfo* Font::FindCharacter(UInt32 index, int size, int style) const
{
    if (size == m_FontSize)
        size = 0;
    if ((size != 0 || style != 0) && !IsDynamic())
    {
        ErrorString(kOverrideMessage);
        size = style = 0;
    }
    if (index <= 255 && size == 0 && style == 0)
        return &m_AsciiCharacters[index];
    auto at = std::lower_bound(m_KeyedCharacters.begin(), m_KeyedCharacters.end(), index,
                               [size, style](const CharacterInfo& a, UInt32 i) { return KeyLess(a, i, size, style); });
    if (at != m_KeyedCharacters.end() && KeyEqual(*at, index, size, style))
        return &*at;
    return nullptr;
}

void Font::GetCharacterRenderInfo(int character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    const UInt32 index = GetCharacterIndex(character);
    if (m_GridFont)
    {
        vert = Rectf(0, 0, 1, -1);
        flipped = false;
        if (!ValidGrid())
        {
            uv = Rectf(0, 0, 0, 0);
            return;
        }
        const float column = (float)(SInt16)(index % (UInt32)m_FontCountX);
        const float row = (float)(SInt16)(index / (UInt32)m_FontCountX);
        const float cw = 1.0f / (float)m_FontCountX, ch = 1.0f / (float)m_FontCountY;
        const float top = 1.0f - row * ch;
        uv = Rectf(column * cw, top - ch, (cw + column * cw) - column * cw, top - (top - ch));
        return;
    }
    const CharacterInfo* info = FindCharacter(index, size, style);
    if (info == nullptr)
    {
        vert = uv = Rectf(0, 0, 0, 0);
        flipped = false;
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

float Font::GetCharacterWidth(int character, int size, int style) const
{
    const UInt32 index = GetCharacterIndex(character);
    if (m_GridFont)
    {
        auto at = std::lower_bound(m_CharacterKerning.begin(), m_CharacterKerning.end(), index,
                                   [](const std::pair<UInt32, float>& e, UInt32 i) { return e.first < i; });
        if (at != m_CharacterKerning.end() && at->first == index)
            return at->second * m_Kerning;
        return m_Kerning;
    }
    const CharacterInfo* info = FindCharacter(index, size, style);
    return info == nullptr ? 0 : info->width * m_Kerning;
}

float Font::GetLineSpacing(int size) const
{
    if (size == 0 || m_FontSize == 0)
        return m_LineSpacing;
    return (float)size * m_LineSpacing / (float)m_FontSize;
}

float Font::GetTabWidth() const { return GetCharacterWidth(m_GridFont ? '\t' : ' ', 0, 0); }

Texture* Font::GetTexture() const { return m_Texture; }

float Font::GetGridCellScale() const
{
    if (!m_GridFont)
        return 1;
    // Materials do not expose their textures yet: only m_Texture can give the cell size.
    Texture* texture = m_Texture;
    if (texture == nullptr)
    {
        ErrorStringObject("Unable to find texture for font", GetInstanceID());
        return 1;
    }
    // A bad grid or a texture narrower than the grid has no cell size: the font is at fault.
    if (!ValidGrid() || texture->GetDataWidth() < m_FontCountX)
    {
        ErrorStringObject("Font grid does not fit its texture", GetInstanceID());
        return 1;
    }
    return 1.0f / (float)(texture->GetDataWidth() / m_FontCountX);
}

const Font::KerningEntry* Font::LookupKerningPair(int previous, int current) const
{
    const KerningPair probe((UInt16)previous, (UInt16)current);
    auto at = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), probe,
                               [](const KerningEntry& e, const KerningPair& p) { return KerningLess(e.first, p); });
    if (at == m_KerningValues.end() || KerningLess(probe, at->first))
        return nullptr;
    return &*at;
}

bool Font::CacheFontForText(const UInt16* characters, int count, int size, int style)
{
    if (!IsDynamic())
        return true;
    if (GetTexture() == nullptr && !ResetCachedTexture())
        return false;
    // The back end would take each character in turn; it declines them all, so nothing is added.
    if (!CanRenderDynamicGlyphs())
        return true;
    (void)characters;
    (void)count;
    (void)size;
    (void)style;
    return true;
}

bool Font::ResetCachedTexture()
{
    m_CharacterRects.clear();
    RebuildCharacterTables();
    if (m_TexWidth > kMaxDynamicTextureSize || m_TexHeight > kMaxDynamicTextureSize)
    {
        ErrorString("Failed to generate dynamic font texture, because all the needed characters do not fit onto a "
                    "single texture. Try using less text or a smaller font size.");
        m_TexWidth = m_TexHeight = kMaxDynamicTextureSize;
        return false;
    }
    Texture2D* texture = ObjectCast<Texture2D>(static_cast<Object*>(GetTexture()));
    if (texture == nullptr)
        return false;
    if (texture->GetDataWidth() != m_TexWidth || texture->GetDataHeight() != m_TexHeight)
    {
        if (!texture->InitTexture(m_TexWidth, m_TexHeight, kTexFormatAlpha8, 0, 1))
            return false;
    }
    // A cleared image, uploaded, takes the old glyphs off the device too.
    if (uint8_t* pixels = texture->GetRawImageData())
        memset(pixels, 0, std::min((size_t)m_TexWidth * (size_t)m_TexHeight, (size_t)texture->GetCompleteImageSize()));
    texture->Apply(false, false);
    TextMeshGenerator2::Flush();
    return true;
}
