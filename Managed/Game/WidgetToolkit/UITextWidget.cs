// A widget that shows text through a bitmap font. The raw text and the options that decide how
// it is shown are kept apart from the processed text (escaped line breaks resolved, wrapped,
// masked), which is rebuilt only when one of the options, the text or the local scale changed;
// its printed size is the widget's relative size, so the pivot places the text box. The font's
// geometry is in units of the font size, so a pixel-perfect label is scaled by the font size.
using System;
using VeltaEngine;

public class UITextWidget : UIWidget
{
    public enum Effect
    {
        None = 0,
        Shadow = 1,
        Outline = 2,
    }

    [SerializeField] UIBitmapFont mFont;
    [SerializeField] string mText = "";
    [SerializeField] bool mEncoding = true;
    [SerializeField] UIBitmapFont.SymbolStyle mSymbols = UIBitmapFont.SymbolStyle.Uncolored;
    [SerializeField] int mLineWidth = 0;
    [SerializeField] int mMaxLineCount = 0;
    [SerializeField] bool mPassword = false;
    [SerializeField] bool mShowLastChar = false;
    [SerializeField] Effect mEffectStyle = Effect.None;
    [SerializeField] Color mEffectColor = Color.black;
    // Older forms of the line width and of the single-line flag, moved at start.
    [SerializeField] float mLineWidthLegacy = 0f;
    [SerializeField] bool mMultilineLegacy = true;

    [NonSerialized] bool mShouldBeProcessed = true;
    [NonSerialized] string mProcessedText = null;
    [NonSerialized] Vector3 mLastScale = Vector3.one;
    [NonSerialized] string mLastText = "";
    [NonSerialized] int mLastWidth = 0;
    [NonSerialized] bool mLastEncoding = true;
    [NonSerialized] int mLastCount = 0;
    [NonSerialized] bool mLastPass = false;
    [NonSerialized] bool mLastShow = false;
    [NonSerialized] Effect mLastEffect = Effect.None;
    [NonSerialized] Color mLastColor = Color.black;
    [NonSerialized] Vector3 mSize = Vector3.zero;

    public UIBitmapFont font
    {
        get { return mFont; }
        set
        {
            if (mFont == value)
                return;
            mFont = value;
            material = mFont != null ? mFont.material : null;
            mChanged = true;
            hasChanged = true;
            MarkAsChanged();
        }
    }

    // None is ignored.
    public string text
    {
        get { return mText; }
        set
        {
            if (value != null && !string.Equals(mText, value, StringComparison.Ordinal))
            {
                mText = value;
                hasChanged = true;
            }
        }
    }

    // Switching colour codes on ends password mode.
    public bool encoding
    {
        get { return mEncoding; }
        set
        {
            if (mEncoding == value)
                return;
            mEncoding = value;
            if (value)
                mPassword = false;
            hasChanged = true;
        }
    }

    public UIBitmapFont.SymbolStyle symbolStyle
    {
        get { return mSymbols; }
        set
        {
            if (mSymbols != value)
            {
                mSymbols = value;
                hasChanged = true;
            }
        }
    }

    // Pixels at the widget's scale; 0: no width limit.
    public int lineWidth
    {
        get { return mLineWidth; }
        set
        {
            if (mLineWidth != value)
            {
                mLineWidth = value;
                hasChanged = true;
            }
        }
    }

    public bool multiLine
    {
        get { return mMaxLineCount != 1; }
        set
        {
            if ((mMaxLineCount != 1) == value)
                return;
            mMaxLineCount = value ? 0 : 1;
            if (value)
                mPassword = false;
            hasChanged = true;
        }
    }

    // 0: no limit. Anything but a single line ends password mode.
    public int maxLineCount
    {
        get { return mMaxLineCount; }
        set
        {
            int count = Mathf.Max(value, 0);
            if (mMaxLineCount == count)
                return;
            mMaxLineCount = count;
            if (count != 1)
                mPassword = false;
            hasChanged = true;
        }
    }

    // A password is one line of masks without colour codes, and stays so when the mode ends.
    public bool password
    {
        get { return mPassword; }
        set
        {
            if (mPassword == value)
                return;
            mPassword = value;
            mMaxLineCount = 1;
            mEncoding = false;
            hasChanged = true;
        }
    }

    public bool showLastPasswordChar
    {
        get { return mShowLastChar; }
        set
        {
            if (mShowLastChar != value)
            {
                mShowLastChar = value;
                hasChanged = true;
            }
        }
    }

    public Effect effectStyle
    {
        get { return mEffectStyle; }
        set
        {
            if (mEffectStyle != value)
            {
                mEffectStyle = value;
                hasChanged = true;
            }
        }
    }

    public Color effectColor
    {
        get { return mEffectColor; }
        set
        {
            if (mEffectColor != value)
            {
                mEffectColor = value;
                if (mEffectStyle != Effect.None)
                    hasChanged = true;
            }
        }
    }

    public bool hasChanged
    {
        get
        {
            return mShouldBeProcessed || !string.Equals(mLastText, mText, StringComparison.Ordinal) || mLastWidth != mLineWidth ||
                   mLastEncoding != mEncoding || mLastCount != mMaxLineCount || mLastPass != mPassword || mLastShow != mShowLastChar ||
                   mLastEffect != mEffectStyle || mLastColor != mEffectColor;
        }
        set
        {
            if (value)
            {
                mChanged = true;
                mShouldBeProcessed = true;
            }
            else
            {
                mShouldBeProcessed = false;
                mLastText = mText;
                mLastWidth = mLineWidth;
                mLastEncoding = mEncoding;
                mLastCount = mMaxLineCount;
                mLastPass = mPassword;
                mLastShow = mShowLastChar;
                mLastEffect = mEffectStyle;
                mLastColor = mEffectColor;
            }
        }
    }

    // The text that is printed; rebuilt first when anything it depends on changed.
    public string processedText
    {
        get
        {
            Vector3 scale = cachedTransform.localScale;
            if (mLastScale != scale)
            {
                mLastScale = scale;
                mShouldBeProcessed = true;
            }
            if (hasChanged)
                ProcessText();
            return mProcessedText;
        }
    }

    // The size of the processed text in font units; exposed for the tests and the text fit.
    public Vector3 printedSize { get { return mSize; } }

    public override void OnStart()
    {
        if (mLineWidthLegacy > 0f)
        {
            mLineWidth = Mathf.RoundToInt(mLineWidthLegacy);
            mLineWidthLegacy = 0f;
        }
        if (!mMultilineLegacy)
        {
            mMaxLineCount = 1;
            mMultilineLegacy = true;
        }
    }

    public override void MarkAsChanged()
    {
        hasChanged = true;
        base.MarkAsChanged();
    }

    public override Material material
    {
        get
        {
            Material m = base.material;
            if (m == null)
            {
                m = mFont != null ? mFont.material : null;
                base.material = m;
            }
            return m;
        }
        set { base.material = value; }
    }

    public override Vector2 relativeSize
    {
        get
        {
            if (mFont == null)
                return Vector2.one;
            if (hasChanged)
                ProcessText();
            return new Vector2(mSize.x, mSize.y);
        }
    }

    void ProcessText()
    {
        mChanged = true;
        hasChanged = false;
        string processed = mText.Replace("\\n", "\n");
        if (mFont == null)
        {
            mProcessedText = processed;
            mSize = Vector3.one;
            return;
        }
        if (mPassword)
        {
            string line = mFont.WrapText(processed, 100000f, 1, false, UIBitmapFont.SymbolStyle.None);
            processed = "";
            if (mShowLastChar)
            {
                for (int i = 1; i < line.Length; ++i)
                    processed += ToolkitLiterals.kPasswordMask;
                if (line.Length > 0)
                    processed += line[line.Length - 1];
            }
            else
            {
                for (int i = 0; i < line.Length; ++i)
                    processed += ToolkitLiterals.kPasswordMask;
            }
        }
        else if (mLineWidth < 1)
        {
            if (mMaxLineCount > 0)
                processed = mFont.WrapText(processed, 100000f, mMaxLineCount, mEncoding, mSymbols);
        }
        else
            processed = mFont.WrapText(processed, mLineWidth / cachedTransform.localScale.x, mMaxLineCount, mEncoding, mSymbols);
        mProcessedText = processed;
        mSize = !string.IsNullOrEmpty(processed) ? (Vector3)mFont.CalculatePrintedSize(processed, mEncoding, mSymbols) : Vector3.one;
        float scale = cachedTransform.localScale.x;
        if (scale > 1f)
            mSize.x = Mathf.Max(mSize.x, mLineWidth / scale);
        else
            mSize.x = Mathf.Max(mSize.x, 1f);
        mSize.y = Mathf.Max(mSize.y, 1f);
    }

    float pixelSize
    {
        get
        {
            UITextureAtlas a = mFont != null ? mFont.atlas : null;
            return a != null ? a.pixelSize : 1f;
        }
    }

    // Whole pixels of the atlas's pixel size, half pixels where an odd size is centred.
    Vector3 RoundPosition(Vector3 pos, Vector2 actual, float pixels, bool halfShifts)
    {
        int w = Mathf.RoundToInt(actual.x / pixels);
        int h = Mathf.RoundToInt(actual.y / pixels);
        pos.x = Mathf.FloorToInt(pos.x / pixels);
        pos.y = Mathf.CeilToInt(pos.y / pixels);
        pos.z = Mathf.RoundToInt(pos.z);
        UIWidgetPivot p = pivot;
        if (halfShifts && w % 2 == 1 && (p == UIWidgetPivot.Top || p == UIWidgetPivot.Center || p == UIWidgetPivot.Bottom))
            pos.x += 0.5f;
        if (halfShifts && h % 2 == 1 && (p == UIWidgetPivot.Left || p == UIWidgetPivot.Center || p == UIWidgetPivot.Right))
            pos.y -= 0.5f;
        pos.x *= pixels;
        pos.y *= pixels;
        return pos;
    }

    // Only for a label already at its pixel-perfect scale and unrotated.
    public void MakePositionPerfect()
    {
        float pixels = pixelSize;
        Transform t = cachedTransform;
        Vector3 scale = t.localScale;
        int fontSize = mFont.size;
        if (Mathf.RoundToInt(scale.x / pixels) != fontSize || Mathf.RoundToInt(scale.y / pixels) != fontSize || t.localRotation != Quaternion.identity)
            return;
        Vector2 actual = relativeSize * scale.x;
        Vector3 pos = t.localPosition;
        Vector3 snapped = RoundPosition(pos, actual, pixels, true);
        if (pos != snapped)
            t.localPosition = snapped;
    }

    public override void MakePixelPerfect()
    {
        if (mFont == null)
        {
            base.MakePixelPerfect();
            return;
        }
        float pixels = pixelSize;
        Transform t = cachedTransform;
        Vector3 scale = new Vector3(mFont.size * pixels, mFont.size * pixels, 1f);
        Vector2 actual = relativeSize * scale.x;
        t.localPosition = RoundPosition(t.localPosition, actual, pixels, t.localRotation == Quaternion.identity);
        t.localScale = scale;
    }

    public override void OnFill(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols)
    {
        if (mFont == null)
            return;
        MakePositionPerfect();
        int start = verts.size;
        string shown = processedText;
        switch (pivot)
        {
        case UIWidgetPivot.TopLeft:
        case UIWidgetPivot.Left:
        case UIWidgetPivot.BottomLeft:
            mFont.Print(shown, color, verts, uvs, cols, mEncoding, mSymbols, UIBitmapFont.Alignment.Left, 0);
            break;
        case UIWidgetPivot.TopRight:
        case UIWidgetPivot.Right:
        case UIWidgetPivot.BottomRight:
            mFont.Print(shown, color, verts, uvs, cols, mEncoding, mSymbols, UIBitmapFont.Alignment.Right,
                        Mathf.RoundToInt(relativeSize.x * mFont.size));
            break;
        default:
            mFont.Print(shown, color, verts, uvs, cols, mEncoding, mSymbols, UIBitmapFont.Alignment.Center,
                        Mathf.RoundToInt(relativeSize.x * mFont.size));
            break;
        }
        Vector3 scale = cachedTransform.localScale;
        if (mEffectStyle == Effect.None || scale.x == 0f || scale.y == 0f)
            return;
        int end = verts.size;
        float p = 1f / mFont.size;
        ApplyShadow(verts, uvs, cols, start, end, p, -p);
        if (mEffectStyle == Effect.Outline)
        {
            start = end;
            end = verts.size;
            ApplyShadow(verts, uvs, cols, start, end, -p, p);
            start = end;
            end = verts.size;
            ApplyShadow(verts, uvs, cols, start, end, p, p);
            start = end;
            end = verts.size;
            ApplyShadow(verts, uvs, cols, start, end, -p, -p);
        }
    }

    // The range is copied to the end of the lists, then shifted and recoloured in place: the
    // effect copies come first in the buffer and are drawn beneath the text.
    void ApplyShadow(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols, int start, int end, float x, float y)
    {
        Color c = mEffectColor;
        c.a *= color.a;
        for (int i = start; i < end; ++i)
        {
            verts.Add(verts.buffer[i]);
            uvs.Add(uvs.buffer[i]);
            cols.Add(cols.buffer[i]);
            Vector3 v = verts.buffer[i];
            v.x += x;
            v.y += y;
            verts.buffer[i] = v;
            cols.buffer[i] = c;
        }
    }
}
