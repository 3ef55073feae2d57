#pragma once
// The Font asset: its glyphs in a texture atlas, kerning and line spacing, and the material
// texts draw with.
#include <string>
#include <utility>
#include <vector>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeTraits.h"

class Texture;
namespace Velta
{
class Material;
}

// One glyph: where it lies in the atlas (uv, v up), where its quad lies relative to the pen
// (vert) and how far the pen advances. Only index, uv, vert and width are stored.
struct CharacterInfo
{
    UInt32 index = 0xFFFFFFFFu;   // -1 = unset
    Rectf uv{0, 0, 0, 0};
    Rectf vert{0, 0, 0, 0};
    float width = 0;
    int size = 0;
    int style = 0;
    int lastUsedInFrame = 0;
    bool flipped = false;
};

// 40 bytes stored: index, uv, vert, width.
VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(CharacterInfo, "CharacterInfo", 40)
transfer.SetVersion(2);
transfer.TransferWithTypeString(data.index, "index", "unsigned int");
transfer.Transfer(data.uv, "uv");
transfer.Transfer(data.vert, "vert");
transfer.Transfer(data.width, "width");
VELTA_COMPOSITE_SERIALIZE_TRAITS_END

// A glyph atlas asset: a texture plus glyph records, kerning and line spacing. Grid fonts cut
// the texture into equal cells; other fonts list their glyph rectangles. Dynamic fonts
// (m_ConvertCase -2) would render glyphs at run time, which this platform cannot: they load,
// report so, and draw nothing. Main thread only.
class Font : public NamedObject
{
    DECLARE_OBJECT_CLASS(Font, NamedObject, 128)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kDynamicFont = -2,
        kUpperCase = 1,
        kLowerCase = 2
    };
    typedef std::pair<UInt16, UInt16> KerningPair;
    typedef std::pair<KerningPair, float> KerningEntry;
    typedef std::vector<KerningEntry> KerningValues;

    Font(MemoryLabel label, ObjectCreationMode mode);

    virtual void Reset() override;
    virtual void AwakeAfterLoad(int mode) override;

    // Glyph index after case conversion, minus m_AsciiStartOffset (unsigned: negative indices
    // have no glyph).
    UInt32 GetCharacterIndex(int character) const;
    // Quad and texture rectangle of a character; missing glyphs give zero rectangles.
    void GetCharacterRenderInfo(int character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const;
    float GetCharacterWidth(int character, int size = 0, int style = 0) const;
    float GetLineSpacing(int size = 0) const;
    float GetTabWidth() const;
    // Grid fonts: 1 / texels per cell; logs and gives 1 when the font has no usable texture.
    float GetGridCellScale() const;
    // The pair's entry, or nullptr. Keys compare by their signed low bytes.
    const KerningEntry* LookupKerningPair(int previous, int current) const;
    // Static fonts hold every glyph already: true. Dynamic fonts render none here.
    bool CacheFontForText(const UInt16* characters, int count, int size, int style);
    void RebuildCharacterTables();
    // Dynamic fonts: clears the glyph texture and the glyphs; false when it cannot.
    bool ResetCachedTexture();

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    bool IsGridFont() const { return m_GridFont; }
    int GetConvertCase() const { return m_ConvertCase; }
    int GetFontSize() const { return m_FontSize; }
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    const std::vector<CharacterInfo>& GetCharacterRects() const { return m_CharacterRects; }
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    Texture* GetTexture() const;
    PPtr<Texture> GetTexturePPtr() const { return m_Texture; }
    PPtr<Velta::Material> GetMaterialPPtr() const { return m_DefaultMaterial; }
    int GetCachedTextureWidth() const { return m_TexWidth; }
    int GetCachedTextureHeight() const { return m_TexHeight; }

    // Setters for tools that build fonts (the built-in data builder).
    void SetGridFont(bool grid) { m_GridFont = grid; }
    void SetGrid(int countX, int countY)
    {
        m_FontCountX = countX;
        m_FontCountY = countY;
    }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetConvertCase(int mode) { m_ConvertCase = mode; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    void SetMaterial(PPtr<Velta::Material> material) { m_DefaultMaterial = material; }
    std::vector<CharacterInfo>& GetCharacterRectsForWriting() { return m_CharacterRects; }
    KerningValues& GetKerningValuesForWriting() { return m_KerningValues; }

protected:
    virtual ~Font() override;

private:
    const CharacterInfo* FindCharacter(UInt32 index, int size, int style) const;
    void AddCharacterInfo(const CharacterInfo& info);
    bool ValidGrid() const;
    // Metrics from a file that are not finite or out of any sensible range are clamped, with
    // an error naming the font: the text layout converts sums of them to integers.
    void ClampLoadedMetrics();

    // The dynamic-font back end of this platform.
    void CreateDynamicFontData() {}
    void DestroyDynamicFontData() {}
    void LoadDynamicFontData();
    bool CanRenderDynamicGlyphs() const { return false; }

    KerningValues m_KerningValues;
    std::vector<std::pair<int, float>> m_PerCharacterKerning;
    std::vector<std::pair<UInt32, float>> m_CharacterKerning;   // sorted by glyph index
    float m_Kerning = 1;
    float m_LineSpacing = 0.1f;
    int m_AsciiStartOffset = 0;
    int m_FontCountX = 16, m_FontCountY = 16;
    int m_FontSize = 0;
    int m_ConvertCase = 0;
    PPtr<Velta::Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    bool m_GridFont = true;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> m_KeyedCharacters;   // sorted by index, size, style
    std::vector<CharacterInfo> m_AsciiCharacters;   // 256 slots
    std::vector<char> m_FontData;
    std::vector<std::string> m_FontNames;
    int m_TexWidth = 256, m_TexHeight = 256;
    int m_Padding = 1;
    unsigned m_DefaultStyle = 0;
    float m_Ascent = 0;
};
