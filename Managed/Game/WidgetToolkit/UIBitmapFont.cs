// Turns text into textured quads: measures it, wraps it into lines and prints it into a
// widget's geometry lists, with inline colour codes, symbols, kerning and line alignment. The
// printed geometry is in units of the font size (one unit = lineHeight pixels), x to the right
// of the pen's start and y up, so the first line's top lies at 0. The font image is the font's
// own material or one sprite of an atlas; with a replacement set, every property and text
// service answers from the end of the replacement chain. A replacement that would close a
// chain back onto this font is refused, so the forwarding always ends.
using System;
using System.Collections.Generic;
using System.Text;
using VeltaEngine;

public class UIBitmapFont : MonoBehaviour
{
    public enum Alignment
    {
        Left = 0,
        Center = 1,
        Right = 2,
    }

    public enum SymbolStyle
    {
        None = 0,
        Uncolored = 1,
        Colored = 2,
    }

    // A glyph packed into one channel is drawn in this share of its colour, the channel's own
    // component raised by the rest, so that a shader can pick the channel out.
    const float kChannelShare = 0.49f;
    const float kChannelBoost = 0.51f;
    const int kChannelBlue = 1;
    const int kChannelGreen = 2;
    const int kChannelRed = 4;
    const int kChannelAlpha = 8;
    const int kAllChannels = 15;

    [SerializeField] Material mMaterial;
    [SerializeField] BitmapFontData mFont = new BitmapFontData();
    [SerializeField] UITextureAtlas mAtlas;
    [SerializeField] UIBitmapFont mReplacement;
    [SerializeField] Rect mUVRect = new Rect(0f, 0f, 1f, 1f);
    [SerializeField] int mSpacingX = 0;
    [SerializeField] int mSpacingY = 0;

    [NonSerialized] UIAtlasSpriteInfo mSprite;
    [NonSerialized] bool mSpriteLookedUp = false;
    // Whether uvRect was taken from the current sprite: a sprite looked up through the sprite
    // property alone must not leave the rectangle of no sprite in place.
    [NonSerialized] bool mUVFromSprite = false;
    [NonSerialized] List<Color> mColors = new List<Color>();

    public BitmapFontData fontData { get { return mReplacement != null ? mReplacement.fontData : mFont; } }

    public int textureWidth
    {
        get
        {
            if (mReplacement != null)
                return mReplacement.textureWidth;
            return mFont != null ? mFont.textureWidth : 1;
        }
    }

    public int textureHeight
    {
        get
        {
            if (mReplacement != null)
                return mReplacement.textureHeight;
            return mFont != null ? mFont.textureHeight : 1;
        }
    }

    public UITextureAtlas atlas
    {
        get { return mReplacement != null ? mReplacement.atlas : mAtlas; }
        set
        {
            if (mReplacement != null)
            {
                mReplacement.atlas = value;
                return;
            }
            if (mAtlas == value)
                return;
            // Without an atlas the font keeps drawing from the same texture region.
            if (value == null)
            {
                if (mAtlas != null)
                    mMaterial = mAtlas.spriteMaterial;
                if (sprite != null)
                    mUVRect = uvRect;
            }
            mAtlas = value;
            MarkAsDirty();
        }
    }

    public Material material
    {
        get
        {
            if (mReplacement != null)
                return mReplacement.material;
            return mAtlas != null ? mAtlas.spriteMaterial : mMaterial;
        }
        set
        {
            if (mReplacement != null)
            {
                mReplacement.material = value;
                return;
            }
            if (mAtlas == null && mMaterial != value)
            {
                mMaterial = value;
                MarkAsDirty();
            }
        }
    }

    public Texture2D texture
    {
        get
        {
            if (mReplacement != null)
                return mReplacement.texture;
            Material m = material;
            return m != null ? m.mainTexture as Texture2D : null;
        }
    }

    // The font image's rectangle in texture coordinates. With an atlas it is taken from the
    // atlas sprite whenever the sprite was looked up anew, grown by the sprite's paddings, and
    // then the glyphs are clipped to what the atlas keeps of the image.
    public Rect uvRect
    {
        get
        {
            if (mReplacement != null)
                return mReplacement.uvRect;
            if (mAtlas != null && (mSprite == null || !mUVFromSprite) && sprite != null)
            {
                Texture tex = mAtlas.texture;
                if (tex != null)
                {
                    mUVFromSprite = true;
                    mUVRect = mSprite.outer;
                    if (mAtlas.coordinates == UITextureAtlas.Coordinates.Pixels)
                        mUVRect = UIGeometryMath.ConvertToTexCoords(mUVRect, tex.width, tex.height);
                    if (mSprite.hasPadding)
                    {
                        Rect r = mUVRect;
                        float w = r.width, h = r.height;
                        r.xMin -= mSprite.paddingLeft * w;
                        r.xMax += mSprite.paddingRight * w;
                        r.yMin -= mSprite.paddingBottom * h;
                        r.yMax += mSprite.paddingTop * h;
                        mUVRect = r;
                        TrimGlyphs();
                    }
                }
            }
            return mUVRect;
        }
        set
        {
            if (mReplacement != null)
            {
                mReplacement.uvRect = value;
                return;
            }
            if (sprite == null && mUVRect != value)
            {
                mUVRect = value;
                MarkAsDirty();
            }
        }
    }

    public string spriteName
    {
        get { return mReplacement != null ? mReplacement.spriteName : mFont.spriteName; }
        set
        {
            if (mReplacement != null)
            {
                mReplacement.spriteName = value;
                return;
            }
            if (!string.Equals(mFont.spriteName, value, StringComparison.Ordinal))
            {
                mFont.spriteName = value;
                MarkAsDirty();
            }
        }
    }

    public int spacingX
    {
        get { return mReplacement != null ? mReplacement.spacingX : mSpacingX; }
        set
        {
            if (mReplacement != null)
            {
                mReplacement.spacingX = value;
                return;
            }
            if (mSpacingX != value)
            {
                mSpacingX = value;
                MarkAsDirty();
            }
        }
    }

    public int spacingY
    {
        get { return mReplacement != null ? mReplacement.spacingY : mSpacingY; }
        set
        {
            if (mReplacement != null)
            {
                mReplacement.spacingY = value;
                return;
            }
            if (mSpacingY != value)
            {
                mSpacingY = value;
                MarkAsDirty();
            }
        }
    }

    // The font size in pixels: its line height.
    public int size { get { return mReplacement != null ? mReplacement.size : mFont.lineHeight; } }

    // The atlas's sprite named by the font data, else the one named like this object; looked up
    // once, and a missing one is reported once (its name is then forgotten).
    public UIAtlasSpriteInfo sprite
    {
        get
        {
            if (mReplacement != null)
                return mReplacement.sprite;
            if (!mSpriteLookedUp)
                mSprite = null;
            if (mSprite == null && mAtlas != null && !string.IsNullOrEmpty(mFont.spriteName))
            {
                mUVFromSprite = false;
                mSprite = mAtlas.GetSprite(mFont.spriteName);
                if (mSprite == null)
                    mSprite = mAtlas.GetSprite(name);
                mSpriteLookedUp = true;
                if (mSprite == null)
                {
                    Debug.LogError(ToolkitLiterals.kFontSpriteMissingStart + mFont.spriteName + ToolkitLiterals.kFontSpriteMissingEnd +
                                   UIToolkitUtil.GetHierarchy(mAtlas.gameObject), this);
                    mFont.spriteName = null;
                }
            }
            return mSprite;
        }
    }

    public UIBitmapFont replacement
    {
        get { return mReplacement; }
        set
        {
            UIBitmapFont r = value;
            if (r == this)
                r = null;
            if (mReplacement == r)
                return;
            if (r != null && r.replacement == this)
                r.replacement = null;
            // A longer chain that leads back here would make every forwarded call recurse
            // without end: refused, the old replacement stays.
            if (r != null && r.References(this))
            {
                Debug.LogError(ToolkitLiterals.kFontReplacementCycle + UIToolkitUtil.GetHierarchy(gameObject), this);
                return;
            }
            if (mReplacement != null)
                MarkAsDirty();
            mReplacement = r;
            MarkAsDirty();
        }
    }

    // Whether other is this font or lies on its replacement chain.
    public bool References(UIBitmapFont other)
    {
        return UIToolkitUtil.ChainReaches(this, other, f => f.mReplacement);
    }

    public static bool CheckIfRelated(UIBitmapFont a, UIBitmapFont b)
    {
        if (a == null || b == null)
            return false;
        return a == b || a.References(b) || b.References(a);
    }

    // Forgets the sprite and makes every active text widget that draws with a related font take
    // its font again, so that it re-reads the material and rebuilds.
    public void MarkAsDirty()
    {
        mSprite = null;
        mUVFromSprite = false;
        foreach (UITextWidget label in UIToolkitUtil.FindActive<UITextWidget>())
        {
            if (!label.enabled || !label.gameObject.active)
                continue;
            UIBitmapFont f = label.font;
            if (CheckIfRelated(this, f))
            {
                label.font = null;
                label.font = f;
            }
        }
    }

    // The size of the text in units of the font size: the widest line by the number of lines.
    public Vector2 CalculatePrintedSize(string text, bool encoding, SymbolStyle symbolStyle)
    {
        if (mReplacement != null)
            return mReplacement.CalculatePrintedSize(text, encoding, symbolStyle);
        Vector2 result = Vector2.zero;
        if (mFont == null || !mFont.isValid || string.IsNullOrEmpty(text))
            return result;
        if (encoding)
            text = UIToolkitUtil.StripSymbols(text);
        bool useSymbols = encoding && symbolStyle != SymbolStyle.None;
        int length = text.Length;
        int x = 0, maxX = 0, y = 0, prev = 0;
        int lineStep = mFont.lineHeight + mSpacingY;
        for (int i = 0; i < length; ++i)
        {
            char c = text[i];
            if (c == '\n')
            {
                if (x > maxX)
                    maxX = x;
                x = 0;
                y += lineStep;
                prev = 0;
                continue;
            }
            if (c < ' ')
            {
                prev = 0;
                continue;
            }
            BitmapFontSymbol symbol = useSymbols ? mFont.MatchSymbol(text, i, length) : null;
            if (symbol != null)
            {
                x += mSpacingX + symbol.width;
                i += symbol.length - 1;
                prev = 0;
                continue;
            }
            BMGlyph glyph = mFont.FindGlyph(c);
            if (glyph == null)
                continue;
            x += mSpacingX + (prev != 0 ? glyph.advance + glyph.GetKerning(prev) : glyph.advance);
            prev = c;
        }
        float scale = mFont.lineHeight > 0 ? 1f / mFont.lineHeight : 1f;
        result.x = scale * Math.Max(maxX, x);
        result.y = scale * (y + lineStep);
        return result;
    }

    public string WrapText(string text, float maxWidth, int maxLineCount) { return WrapText(text, maxWidth, maxLineCount, false, SymbolStyle.None); }

    public string WrapText(string text, float maxWidth, int maxLineCount, bool encoding) { return WrapText(text, maxWidth, maxLineCount, encoding, SymbolStyle.None); }

    // Breaks the text into lines of at most maxWidth units (maxWidth times the font size in
    // pixels) and at most maxLineCount lines (0: no limit). Words move to the next line whole;
    // a word longer than a line is cut where it overflows. Past the last allowed line the rest
    // of the text is dropped. Colour codes stay in the text and take no width.
    public string WrapText(string text, float maxWidth, int maxLineCount, bool encoding, SymbolStyle symbolStyle)
    {
        if (mReplacement != null)
            return mReplacement.WrapText(text, maxWidth, maxLineCount, encoding, symbolStyle);
        int lineWidth = Mathf.RoundToInt(maxWidth * size);
        if (lineWidth < 1 || text == null)
            return text;
        StringBuilder sb = new StringBuilder();
        int textLength = text.Length;
        int remaining = lineWidth;
        int prev = 0, start = 0, offset = 0, lineCount = 1;
        bool lineIsEmpty = true;
        bool multiline = maxLineCount != 1;
        bool useSymbols = encoding && symbolStyle != SymbolStyle.None;
        for (; offset < textLength; ++offset)
        {
            char ch = text[offset];
            if (ch == '\n')
            {
                if (!multiline || lineCount == maxLineCount)
                    break;
                remaining = lineWidth;
                if (start < offset)
                    sb.Append(text, start, offset - start + 1);
                else
                    sb.Append(ch);
                lineIsEmpty = true;
                ++lineCount;
                start = offset + 1;
                prev = 0;
                continue;
            }
            if (ch == ' ' && prev != ' ' && start < offset)
            {
                sb.Append(text, start, offset - start + 1);
                lineIsEmpty = false;
                start = offset + 1;
                prev = ch;
            }
            if (encoding && ch == '[' && offset + 2 < textLength)
            {
                if (text[offset + 1] == '-' && text[offset + 2] == ']')
                {
                    offset += 2;
                    continue;
                }
                if (offset + 7 < textLength && text[offset + 7] == ']')
                {
                    offset += 7;
                    continue;
                }
            }
            BitmapFontSymbol symbol = useSymbols ? mFont.MatchSymbol(text, offset, textLength) : null;
            int width;
            if (symbol != null)
                width = mSpacingX + symbol.width;
            else
            {
                BMGlyph glyph = mFont.FindGlyph(ch);
                if (glyph == null)
                    continue;
                width = mSpacingX + (prev != 0 ? glyph.advance + glyph.GetKerning(prev) : glyph.advance);
            }
            remaining -= width;
            if (remaining < 0)
            {
                if (lineIsEmpty || !multiline || lineCount == maxLineCount)
                {
                    // The word can not move to a new line: cut it here.
                    if (offset > start)
                        sb.Append(text, start, offset - start);
                    if (!multiline || lineCount == maxLineCount)
                    {
                        start = offset;
                        break;
                    }
                    EndLine(sb);
                    lineIsEmpty = true;
                    ++lineCount;
                    if (ch == ' ')
                    {
                        start = offset + 1;
                        remaining = lineWidth;
                    }
                    else
                    {
                        start = offset;
                        remaining = lineWidth - width;
                    }
                    prev = 0;
                }
                else
                {
                    // The word moves to a new line and is measured again there.
                    while (start < textLength && text[start] == ' ')
                        ++start;
                    lineIsEmpty = true;
                    remaining = lineWidth;
                    prev = 0;
                    offset = start - 1;
                    ++lineCount;
                    EndLine(sb);
                    continue;
                }
            }
            else
                prev = ch;
            if (symbol != null)
            {
                offset += symbol.length - 1;
                prev = 0;
            }
        }
        if (start < offset)
            sb.Append(text, start, offset - start);
        return sb.ToString();
    }

    // A trailing space becomes the line break; otherwise one is appended.
    public static void EndLine(StringBuilder s)
    {
        int i = s.Length - 1;
        if (i > 0 && s[i] == ' ')
            s[i] = '\n';
        else
            s.Append('\n');
    }

    // Appends four vertices, texture coordinates and colours per visible character; lineWidth
    // (pixels) is the box that Center and Right align each line in.
    public void Print(string text, Color color, UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols, bool encoding,
                      SymbolStyle symbolStyle, Alignment alignment, int lineWidth)
    {
        if (mReplacement != null)
        {
            mReplacement.Print(text, color, verts, uvs, cols, encoding, symbolStyle, alignment, lineWidth);
            return;
        }
        if (mFont == null || text == null)
            return;
        if (!mFont.isValid)
        {
            Debug.LogError(ToolkitLiterals.kFontInvalid, this);
            return;
        }
        bool useSymbols = encoding && symbolStyle != SymbolStyle.None;
        mColors.Clear();
        mColors.Add(color);
        Color current = color;
        int lineHeight = mFont.lineHeight;
        float scaleX = lineHeight > 0 ? 1f / lineHeight : 1f;
        float scaleY = scaleX;
        int lineStart = verts.size;
        int x = 0, y = 0, prev = 0;
        int lineStep = lineHeight + mSpacingY;
        Rect uv = uvRect;
        float invX = uv.width / mFont.textureWidth;
        float invY = uv.height / mFont.textureHeight;
        int length = text.Length;
        for (int i = 0; i < length; ++i)
        {
            char c = text[i];
            if (c == '\n')
            {
                if (alignment != Alignment.Left)
                {
                    Align(verts, lineStart, alignment, x, lineWidth);
                    lineStart = verts.size;
                }
                x = 0;
                y += lineStep;
                prev = 0;
                continue;
            }
            if (c < ' ')
            {
                prev = 0;
                continue;
            }
            if (encoding && c == '[')
            {
                int n = UIToolkitUtil.ParseSymbol(text, i, mColors);
                if (n > 0)
                {
                    current = mColors[mColors.Count - 1];
                    i += n - 1;
                    continue;
                }
            }
            float left, top, right, bottom;
            float u0x, u0y, u1x, u1y;
            Color col;
            BitmapFontSymbol symbol = useSymbols ? mFont.MatchSymbol(text, i, length) : null;
            if (symbol != null)
            {
                left = scaleX * x;
                top = -scaleY * y;
                right = left + scaleX * symbol.width;
                bottom = top - scaleY * symbol.height;
                u0x = uv.x + invX * symbol.x;
                u0y = uv.y + uv.height - invY * symbol.y;
                u1x = u0x + invX * symbol.width;
                u1y = u0y - invY * symbol.height;
                x += mSpacingX + symbol.width;
                i += symbol.length - 1;
                prev = 0;
                if (symbolStyle == SymbolStyle.Colored)
                    col = current;
                else
                {
                    col = Color.white;
                    col.a = current.a;
                }
            }
            else
            {
                BMGlyph glyph = mFont.FindGlyph(c);
                if (glyph == null)
                    continue;
                if (prev != 0)
                    x += glyph.GetKerning(prev);
                if (c == ' ')
                {
                    x += mSpacingX + glyph.advance;
                    prev = c;
                    continue;
                }
                left = scaleX * (x + glyph.offsetX);
                top = -scaleY * (y + glyph.offsetY);
                right = left + scaleX * glyph.width;
                bottom = top - scaleY * glyph.height;
                u0x = uv.x + invX * glyph.x;
                u0y = uv.y + uv.height - invY * glyph.y;
                u1x = u0x + invX * glyph.width;
                u1y = u0y - invY * glyph.height;
                x += mSpacingX + glyph.advance;
                prev = c;
                col = ChannelColor(current, glyph.channel);
            }
            verts.Add(new Vector3(right, top, 0f));
            verts.Add(new Vector3(right, bottom, 0f));
            verts.Add(new Vector3(left, bottom, 0f));
            verts.Add(new Vector3(left, top, 0f));
            uvs.Add(new Vector2(u1x, u0y));
            uvs.Add(new Vector2(u1x, u1y));
            uvs.Add(new Vector2(u0x, u1y));
            uvs.Add(new Vector2(u0x, u0y));
            cols.Add(col);
            cols.Add(col);
            cols.Add(col);
            cols.Add(col);
        }
        if (alignment != Alignment.Left && lineStart < verts.size)
            Align(verts, lineStart, alignment, x, lineWidth);
    }

    static Color ChannelColor(Color current, int channel)
    {
        if (channel == 0 || channel == kAllChannels)
            return current;
        Color col = current * kChannelShare;
        switch (channel)
        {
        case kChannelBlue: col.b += kChannelBoost; break;
        case kChannelGreen: col.g += kChannelBoost; break;
        case kChannelRed: col.r += kChannelBoost; break;
        case kChannelAlpha: col.a += kChannelBoost; break;
        }
        return col;
    }

    // Moves the line written from indexOffset on inside a box lineWidth pixels wide; x is the pen
    // after the line's last character. A line wider than the box stays where it is.
    public void Align(UIFastList<Vector3> verts, int indexOffset, Alignment alignment, int x, int lineWidth)
    {
        if (alignment == Alignment.Left)
            return;
        int lineHeight = mFont != null ? mFont.lineHeight : 0;
        if (lineHeight <= 0)
            return;
        float offset = alignment == Alignment.Right ? lineWidth - x : (lineWidth - x) * 0.5f;
        int pixels = Mathf.RoundToInt(offset);
        if (pixels < 0)
            pixels = 0;
        float dx = pixels / (float)lineHeight;
        for (int i = indexOffset; i < verts.size; ++i)
            verts.buffer[i].x += dx;
    }

    // Clips the glyphs to the region of the font image that the atlas sprite keeps: the padded
    // rectangle is the whole image, the sprite's own rectangle what is left of it.
    void TrimGlyphs()
    {
        Texture tex = mAtlas != null ? mAtlas.texture : null;
        if (tex == null || mSprite == null)
            return;
        Texture2D fontTexture = texture;
        int width = fontTexture != null ? fontTexture.width : tex.width;
        int height = fontTexture != null ? fontTexture.height : tex.height;
        Rect full = UIGeometryMath.ConvertToPixels(mUVRect, width, height, true);
        Rect trimmed = mSprite.outer;
        if (mAtlas.coordinates == UITextureAtlas.Coordinates.TexCoords)
            trimmed = UIGeometryMath.ConvertToPixels(trimmed, width, height, true);
        mFont.Trim(Mathf.RoundToInt(trimmed.xMin - full.xMin), Mathf.RoundToInt(trimmed.yMin - full.yMin),
                   Mathf.RoundToInt(trimmed.xMax - full.xMin), Mathf.RoundToInt(trimmed.yMax - full.yMin));
    }
}
