// A bitmap font's description: the glyph table, line height and baseline, the size of the
// texture the glyph rectangles were measured on, the atlas sprite that holds the font image and
// the symbols. Glyphs are found through a map from character code built on the first look-up,
// so that loading a font costs nothing until it is used; data saved in the older form (an array
// indexed by character code) moves into the list on first use.
using System;
using System.Collections.Generic;
using VeltaEngine;

[Serializable]
public class BitmapFontData
{
    [SerializeField] int mLineHeight = 0;
    [SerializeField] int mBaseline = 0;
    [SerializeField] int mTextureWidth = 0;
    [SerializeField] int mTextureHeight = 0;
    [SerializeField] string mSpriteName;
    [SerializeField] List<BMGlyph> mGlyphs = new List<BMGlyph>();
    [SerializeField] List<BitmapFontSymbol> mSymbols = new List<BitmapFontSymbol>();
    [SerializeField] BMGlyph[] legacyGlyphs;

    [NonSerialized] Dictionary<int, BMGlyph> mGlyphIndex = new Dictionary<int, BMGlyph>();

    public bool isValid { get { return mGlyphs.Count > 0 || MigrateLegacyGlyphs(); } }

    public int glyphCount { get { return isValid ? mGlyphs.Count : 0; } }

    public int lineHeight { get { return mLineHeight; } set { mLineHeight = value; } }
    public int baseline { get { return mBaseline; } set { mBaseline = value; } }
    public int textureWidth { get { return mTextureWidth; } set { mTextureWidth = value; } }
    public int textureHeight { get { return mTextureHeight; } set { mTextureHeight = value; } }
    public string spriteName { get { return mSpriteName; } set { mSpriteName = value; } }
    public List<BitmapFontSymbol> symbols { get { return mSymbols; } }
    public List<BMGlyph> glyphs { get { return mGlyphs; } }

    // The non-empty entries of the older array become glyphs under their positions, in order,
    // and the array goes; false (and an empty array kept) when there is nothing to move.
    bool MigrateLegacyGlyphs()
    {
        if (legacyGlyphs == null || legacyGlyphs.Length == 0)
            return false;
        if (mGlyphIndex == null)
            mGlyphIndex = new Dictionary<int, BMGlyph>();
        for (int i = 0; i < legacyGlyphs.Length; ++i)
        {
            BMGlyph glyph = legacyGlyphs[i];
            if (glyph == null)
                continue;
            glyph.index = i;
            mGlyphs.Add(glyph);
            if (!mGlyphIndex.ContainsKey(i))
                mGlyphIndex.Add(i, glyph);
        }
        legacyGlyphs = null;
        return true;
    }

    public BMGlyph FindGlyph(int code) { return GetGlyph(code, false); }

    public BMGlyph GetGlyph(int code, bool createIfMissing)
    {
        if (mGlyphIndex == null)
            mGlyphIndex = new Dictionary<int, BMGlyph>();
        if (mGlyphIndex.Count == 0)
        {
            if (mGlyphs.Count > 0)
            {
                // Insert-only: the first glyph of a code wins.
                foreach (BMGlyph glyph in mGlyphs)
                    if (glyph != null && !mGlyphIndex.ContainsKey(glyph.index))
                        mGlyphIndex.Add(glyph.index, glyph);
            }
            else
                MigrateLegacyGlyphs();
        }
        BMGlyph found;
        if (mGlyphIndex.TryGetValue(code, out found))
            return found;
        if (!createIfMissing)
            return null;
        found = new BMGlyph();
        found.index = code;
        mGlyphs.Add(found);
        mGlyphIndex.Add(code, found);
        return found;
    }

    // The first symbol of that sequence (ordinal), else a new one when asked for.
    public BitmapFontSymbol GetSymbol(string sequence, bool createIfMissing)
    {
        foreach (BitmapFontSymbol symbol in mSymbols)
            if (string.Equals(symbol.sequence, sequence, StringComparison.Ordinal))
                return symbol;
        if (!createIfMissing)
            return null;
        BitmapFontSymbol made = new BitmapFontSymbol();
        made.sequence = sequence;
        mSymbols.Add(made);
        return made;
    }

    // The first symbol in list order whose sequence starts at offset: list order decides, not
    // the longest match.
    public BitmapFontSymbol MatchSymbol(string text, int offset, int textLength)
    {
        int count = mSymbols.Count;
        for (int s = 0; s < count; ++s)
        {
            BitmapFontSymbol symbol = mSymbols[s];
            int n = symbol.length;
            if (n == 0 || textLength - offset < n)
                continue;
            bool match = true;
            for (int j = 0; j < n && match; ++j)
                match = text[offset + j] == symbol.sequence[j];
            if (match)
                return symbol;
        }
        return null;
    }

    public void Clear()
    {
        legacyGlyphs = null;
        if (mGlyphIndex != null)
            mGlyphIndex.Clear();
        mGlyphs.Clear();
    }

    // Every glyph clipped to the region of the texture that is kept.
    public void Trim(int xMin, int yMin, int xMax, int yMax)
    {
        if (!isValid)
            return;
        foreach (BMGlyph glyph in mGlyphs)
            if (glyph != null)
                glyph.Trim(xMin, yMin, xMax, yMax);
    }

    // The capacity class of a table indexed by character code; 0 beyond the largest.
    public static int GlyphTableCapacity(int highestCode)
    {
        if (highestCode < 256)
            return 256;
        if (highestCode < 65536)
            return 65536;
        if (highestCode < 262144)
            return 262144;
        return 0;
    }
}
