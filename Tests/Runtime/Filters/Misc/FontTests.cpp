// Fonts read from bytes written by hand: grid and rectangle fonts, sizes, glyphs and case.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cmath>
#include <memory>
#include "Runtime/Filters/Misc/Font.h"
#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"

using namespace FontTestSupport;

namespace
{
// Compares the four fields separately, so a mismatch reports the field that differs along with
// `what`. Heights are often negative here because glyph quads hang down from their top edge, so
// the sign is part of what is checked.
void ExpectRect(const Rectf& expected, const Rectf& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.width, actual.width) << what;
    EXPECT_FLOAT_EQ(expected.height, actual.height) << what;
}
}

TEST(FontTest, GridFontReadsItsFieldsAndCutsItsTextureIntoCells)
{
    FontFixture fixture;
    Texture2D* texture = fixture.NewTexture(128, 64);
    // The texture has to exist before the bytes are built, because its run-time instance ID is
    // written into them.
    const std::string hex = GridFontHex(texture->GetInstanceID());
    size_t end = 0;
    Font* font = fixture.LoadFont(hex, &end);
    // The end position must equal the byte count. A field read with the wrong size or alignment
    // would shift it even if the values checked below happened to match.
    EXPECT_EQ(Hex(hex.c_str()).size(), end);
    EXPECT_TRUE(font->IsGridFont());

    // Index 17 with 16 columns: column 1, row 1; size and style change nothing and log nothing.
    Rectf vert, uv;
    // Starts as true so that the false expected below proves the call wrote to it.
    bool flipped = true;
    font->GetCharacterRenderInfo(17, 40, 3, vert, uv, flipped);
    ExpectRect(Rectf(0, 0, 1, -1), vert, "vert");
    // Rows count down from the top while v grows upwards, so the lower edge of row 1 is 1 - (1 +
    // 1) / 16 = 0.875.
    ExpectRect(Rectf(1.0f / 16, 1 - 2.0f / 16, 1.0f / 16, 1.0f / 16), uv, "uv");
    EXPECT_FALSE(flipped);

    // Per-character kerning: the first 'A' entry wins; others advance by m_Kerning.
    EXPECT_FLOAT_EQ(0.5f, font->GetCharacterWidth('A'));
    EXPECT_FLOAT_EQ(1.0f, font->GetCharacterWidth('B'));
    EXPECT_FLOAT_EQ(1.0f, font->GetTabWidth());
    // 128 texels over 16 columns: 8 texels a cell.
    EXPECT_FLOAT_EQ(1.0f / 8, font->GetGridCellScale());
    // Written back byte for byte.
    EXPECT_EQ(Hex(hex.c_str()), WriteObjectBytes(*font));
}

TEST(FontTest, GridFontWithoutUsableGridOrTextureGivesScaleOne)
{
    FontFixture fixture;
    // Eight texels over 16 columns is less than one texel a cell, so this texture exists but
    // cannot hold the grid.
    Texture2D* narrow = fixture.NewTexture(8, 8);
    struct Case
    {
        const char* what;
        int countX;
        int countY;
        SInt32 texture;
        const char* report;
    };
    const Case cases[] = {
        {"no texture", 16, 16, 0, "Unable to find texture for font"},
        {"no columns", 0, 16, narrow->GetInstanceID(), "Font grid does not fit its texture"},
        {"negative rows", 16, -1, narrow->GetInstanceID(), "Font grid does not fit its texture"},
        {"narrower than the grid", 16, 16, narrow->GetInstanceID(), "Font grid does not fit its texture"},
    };
    for (const Case& c : cases)
    {
        // The pattern searched for below first occurs at the two counts, ahead of the texture ID,
        // so the ID's bytes cannot be matched by mistake.
        std::string hex = GridFontHex(c.texture);
        // m_FontCountX and m_FontCountY follow the name and m_AsciiStartOffset.
        hex.replace(hex.find("10 00 00 00 10 00 00 00"), 23, Word(c.countX) + Word(c.countY));
        Font* font = fixture.LoadFont(hex);
        // Set up after loading, so it spans the scale query and the glyph lookup but not the
        // reading of the font.
        ExpectReport expected(c.report);
        EXPECT_FLOAT_EQ(1.0f, font->GetGridCellScale()) << c.what;
        Rectf vert, uv;
        bool flipped;
        font->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
        // With zero columns, plain division by the column count would give an infinite or NaN
        // coordinate. The exact uv is left open; it only has to be finite.
        EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y)) << c.what;
    }
}

TEST(FontTest, RectangleFontFindsGlyphsAndLineSpacing)
{
    FontFixture fixture;
    Font* font = fixture.LoadFont(RectFontHex(0, 0));
    EXPECT_FALSE(font->IsGridFont());
    EXPECT_EQ(12, font->GetFontSize());   // 12.9 truncated

    Rectf vert, uv;
    bool flipped;
    font->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    ExpectRect(Rectf(0, 1, 8, -10), vert, "A vert");
    ExpectRect(Rectf(0, 0.5f, 0.5f, 0.5f), uv, "A uv");
    EXPECT_FLOAT_EQ(9, font->GetCharacterWidth('A'));
    // The expected tab width equals the advance of the space glyph, 4, whereas the grid font gave
    // its m_Kerning.
    EXPECT_FLOAT_EQ(4, font->GetTabWidth());
    // A size equal to m_FontSize is no override.
    EXPECT_FLOAT_EQ(9, font->GetCharacterWidth('A', 12, 0));
    // Missing glyphs: zero rectangles, no advance.
    font->GetCharacterRenderInfo('Z', 0, 0, vert, uv, flipped);
    ExpectRect(Rectf(0, 0, 0, 0), vert, "Z vert");
    EXPECT_FLOAT_EQ(0, font->GetCharacterWidth(0x4E00));
    EXPECT_FLOAT_EQ(1, font->GetGridCellScale());

    struct Case
    {
        int size;
        float spacing;
    };
    // Spacing scales by requested size over the truncated font size: 10 * 24 / 12 = 20 and 10 * 6
    // / 12 = 5. Using the stored 12.9 would give about 18.6 for size 24. Size 0 asks for the
    // font's own spacing.
    for (const Case& c : {Case{0, 10}, Case{24, 20}, Case{6, 5}})
        EXPECT_FLOAT_EQ(c.spacing, font->GetLineSpacing(c.size)) << c.size;
    // A font size of 0 leaves nothing to divide by, so the stored spacing is returned whatever
    // size is asked for.
    font->SetFontSize(0);
    EXPECT_FLOAT_EQ(10, font->GetLineSpacing(32));
}

TEST(FontTest, SizeOverridesOnStaticFontsAreIgnoredWithAnError)
{
    FontFixture fixture;
    Font* font = fixture.LoadFont(RectFontHex(0, 0));
    // Two reports are expected, one for each call below: the first overrides only the size, the
    // second only the style.
    ExpectReport expected("Font size and style overrides are only supported for dynamic fonts.", 2);
    EXPECT_FLOAT_EQ(9, font->GetCharacterWidth('A', 30, 0));
    Rectf vert, uv;
    bool flipped;
    font->GetCharacterRenderInfo('A', 0, 1, vert, uv, flipped);
    // The quad keeps its stored width of 8.
    EXPECT_FLOAT_EQ(8, vert.width);
}

TEST(FontTest, CaseConversionMapsLowBytes)
{
    FontFixture fixture;
    Font* upper = fixture.LoadFont(RectFontHex(1, 0));
    Font* lower = fixture.LoadFont(RectFontHex(2, 0));
    Font* none = fixture.LoadFont(RectFontHex(0, 0));
    struct Case
    {
        Font* font;
        int character;
        UInt32 index;
        float width;
    };
    // Index and width are checked separately because a width of 0 only says that no glyph was
    // found, not which index was looked up. Without conversion 0x0141 stays whole and misses 'A',
    // while the upper-case font reduces it to 0x41 and finds it.
    const Case cases[] = {
        {upper, 'a', 'A', 9},
        {upper, 'A', 'A', 9},
        {upper, 0x0141, 'A', 9},           // low byte 0x41
        {upper, 0x00E9, 0xFFFFFFE9u, 0},   // sign-extended: no glyph
        {lower, 'A', 'a', 0},
        {none, 'a', 'a', 0},
        {none, 0x0141, 0x0141, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.index, c.font->GetCharacterIndex(c.character)) << c.character;
        EXPECT_FLOAT_EQ(c.width, c.font->GetCharacterWidth(c.character)) << c.character;
    }
}

TEST(FontTest, GlyphTablesTakeUnsetIndicesAndKeyLargeOnes)
{
    FontFixture fixture;
    // Positions 3..7: index 300, four unset; the last unset one (position 7) becomes index 7.
    std::string extra = IndexOnlyRect("2C 01 00 00");
    for (int i = 0; i < 4; i++)
        extra += IndexOnlyRect("FF FF FF FF");
    Font* font = fixture.LoadFont(RectFontHex(0, 0, extra, 5));
    EXPECT_EQ(7u, font->GetCharacterRects()[7].index);
    // These records have an advance of 1 and a missing glyph gives 0, so a width of 1 shows the
    // record was found. Cut to its low byte, 300 would be 44, which has no glyph.
    EXPECT_FLOAT_EQ(1, font->GetCharacterWidth(300));
    EXPECT_FLOAT_EQ(1, font->GetCharacterWidth(7));
    EXPECT_FLOAT_EQ(0, font->GetCharacterWidth(301));
}

TEST(FontTest, KerningPairsMatchBySignedLowBytes)
{
    FontFixture fixture;
    Font* font = fixture.LoadFont(RectFontHex(0, 0));
    struct Case
    {
        int previous;
        int current;
        bool found;
        float value;
    };
    // Kerning ignores the high bits even in a font that converts no case, unlike the glyph lookup.
    // 0xC1 shares its low seven bits with 'A', so it also shows that bit 7 counts: as a signed
    // byte it is -63, not 65.
    const Case cases[] = {
        {'A', 'V', true, -1.5f},    {'V', 'A', true, -1.0f},
        {0x0141, 'V', true, -1.5f},   // differs only above bit 7
        {'A', 'W', false, 0},       {'V', 'V', false, 0},
        {0xC1, 'V', false, 0},   // 0xC1 is negative as a byte: orders before every stored pair
    };
    for (const Case& c : cases)
    {
        const Font::KerningEntry* entry = font->LookupKerningPair(c.previous, c.current);
        EXPECT_EQ(c.found, entry != nullptr) << c.previous << "," << c.current;
        if (entry != nullptr && c.found)
            EXPECT_FLOAT_EQ(c.value, entry->second);
    }
}

TEST(FontTest, CountsBeyondTheObjectAreRefused)
{
    FontFixture fixture;
    std::string hex = RectFontHex(0, 0);
    // A glyph count far beyond the bytes that follow.
    const std::string count = Word(3) + "41 00 00 00 |";
    // The count is searched for together with the first glyph's index, so another word holding 3
    // cannot be taken for it.
    ASSERT_NE(std::string::npos, hex.find(count));
    // Twelve characters are one whole word with its trailing space, so the glyph bytes after it
    // stay intact. The new count is 65535, which at 40 bytes a glyph would need over 2.6 million
    // bytes.
    hex.replace(hex.find(count), 12, "ff ff 00 00 ");
    // The fields after the refused list then read glyph bytes and run out of data.
    ExpectReport corrupted("is corrupted!", ExpectReport::kAnyTimes);
    Font* font = fixture.LoadFont(hex);
    EXPECT_TRUE(font->GetCharacterRects().empty());
    EXPECT_FLOAT_EQ(0, font->GetCharacterWidth('A'));
}

TEST(FontTest, DynamicFontLoadsWithoutGlyphs)
{
    FontFixture fixture;
    // A convert case of -2 marks the font as dynamic. The name list in these bytes is empty, so
    // loading reports that and puts in "Arial".
    std::string hex = RectFontHex(-2, 0);
    ExpectReport names("Font does not contain font names!");
    ExpectReport platform("Dynamic Font Rendering is not supported on this platform!");
    Font* font = fixture.LoadFont(hex);
    ASSERT_EQ(1u, font->GetFontNames().size());
    EXPECT_EQ("Arial", font->GetFontNames()[0]);
    // The stored glyphs are read past and dropped.
    EXPECT_TRUE(font->GetCharacterRects().empty());
    EXPECT_FLOAT_EQ(0, font->GetCharacterWidth('A', 20, 1));
    // Without a texture the glyph texture cannot be reset.
    const UInt16 text[] = {'A', 'V'};
    EXPECT_FALSE(font->CacheFontForText(text, 2, 0, 0));
    // Writing stores no glyphs.
    const std::vector<UInt8> written = WriteObjectBytes(*font);
    // Read back without the wake-up step that LoadFont adds, so the empty glyph list comes from
    // the written bytes themselves. Adding it to `owned` lets the fixture destroy it.
    Font* reread = ObjectCast<Font>(ProduceObject(128, 0, kMemBaseObject, kCreateObjectDefault));
    fixture.owned.push_back(reread);
    ReadObjectBytes(*reread, written);
    EXPECT_TRUE(reread->GetCharacterRects().empty());
    // No glyphs (3 x 40 bytes fewer) and one name, "Arial" (12 bytes more).
    EXPECT_EQ(Hex(hex.c_str()).size() - 3 * 40 + 12, written.size());
}

// Metrics are held to -32768..32768, both for infinities and for finite values beyond the range,
// while NaN becomes 0. The limit itself passes without a report.
TEST(FontTest, MetricsThatAreNotFiniteOrOutOfRangeAreClampedWithAnError)
{
    // Line spacing, then the advance of 'A', as stored.
    struct Case
    {
        const char* spacing;
        const char* advance;
        float expectedSpacing;
        float expectedAdvance;
        const char* report;
    };
    const Case cases[] = {
        {"00 00 80 7F", "00 00 10 41", 32768, 9, "line spacing"},     // +infinity
        {"00 00 C0 7F", "00 00 10 41", 0, 9, "line spacing"},         // NaN
        {"00 00 20 41", "99 76 96 FE", 10, -32768, "glyph widths"},   // -1e38
        {"00 00 20 41", "00 00 C0 FF", 10, 0, "glyph widths"},        // NaN
        {"00 00 00 47", "00 00 00 47", 32768, 32768, nullptr},        // 32768 itself is kept
    };
    for (const Case& c : cases)
    {
        FontFixture fixture;
        std::string hex = RectFontHex(0, 0);
        // Each pattern carries some context, the m_Kerning value before the spacing and the bar
        // before the advance, to pick out the intended field. The replacements hold as many bytes
        // as they replace, so later fields stay in place.
        const std::string spacing = "00 00 80 3F 00 00 20 41", advance = "| 00 00 10 41";
        ASSERT_NE(std::string::npos, hex.find(spacing));
        hex.replace(hex.find(spacing), spacing.size(), std::string("00 00 80 3F ") + c.spacing);
        ASSERT_NE(std::string::npos, hex.find(advance));
        hex.replace(hex.find(advance), advance.size(), std::string("| ") + c.advance);
        // Held by pointer because the last case expects no report. It is created before the load,
        // since the values are clamped while the font loads.
        std::unique_ptr<ExpectReport> expected;
        if (c.report != nullptr)
            expected = std::make_unique<ExpectReport>(std::string("Font 'R': ") + c.report + " out of range", 1);
        Font* font = fixture.LoadFont(hex);
        EXPECT_FLOAT_EQ(c.expectedSpacing, font->GetLineSpacing(0)) << c.spacing;
        EXPECT_FLOAT_EQ(c.expectedAdvance, font->GetCharacterWidth('A')) << c.advance;
        // The space glyph keeps its advance in every case: one bad metric must not disturb the
        // others.
        EXPECT_FLOAT_EQ(4, font->GetTabWidth());
    }
}
