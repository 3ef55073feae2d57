// Bitmap font data, the bitmap font's measuring, wrapping and printing, and the text widget,
// over a fixture font whose letters advance 10 pixels (8 x 12 pictures), whose space advances
// 5 and whose lines are 20 pixels high, on a 200 x 100 texture.
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    public static class FontTextTests
    {
        static List<Object> s_Made = new List<Object>();

        static T Keep<T>(T made) where T : Object
        {
            s_Made.Add(made);
            return made;
        }

        public static void Clear()
        {
            foreach (Object made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
        }

        static void SetField(object target, string name, object value)
        {
            System.Type type = target.GetType();
            FieldInfo field = null;
            for (; field == null && type != null; type = type.BaseType)
                field = type.GetField(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            field.SetValue(target, value);
        }

        static object GetField(object target, string name)
        {
            System.Type type = target.GetType();
            FieldInfo field = null;
            for (; field == null && type != null; type = type.BaseType)
                field = type.GetField(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            return field.GetValue(target);
        }

        static BMGlyph Glyph(int code, int advance, int width)
        {
            BMGlyph g = new BMGlyph();
            g.index = code;
            g.advance = advance;
            g.width = width;
            g.height = width > 0 ? 12 : 0;
            g.x = (code % 20) * 10;
            g.y = 10;
            return g;
        }

        public static UIBitmapFont MakeFont(string name)
        {
            GameObject go = Keep(new GameObject(name));
            UIBitmapFont font = go.AddComponent<UIBitmapFont>();
            BitmapFontData data = font.fontData;
            data.lineHeight = 20;
            data.baseline = 16;
            data.textureWidth = 200;
            data.textureHeight = 100;
            data.glyphs.Add(Glyph(' ', 5, 0));
            for (char c = 'a'; c <= 'z'; ++c)
                data.glyphs.Add(Glyph(c, 10, 8));
            for (char c = 'A'; c <= 'Z'; ++c)
                data.glyphs.Add(Glyph(c, 10, 8));
            foreach (char c in "0123456789[]-*")
                data.glyphs.Add(Glyph(c, 10, 8));
            return font;
        }

        // Data: the older glyph array, created glyphs, symbols, kerning, trimming.
        public static void LegacyGlyphsMoveIntoTheList()
        {
            BitmapFontData data = new BitmapFontData();
            BMGlyph[] legacy = new BMGlyph[66];
            legacy[32] = new BMGlyph { advance = 5 };
            legacy[65] = new BMGlyph { advance = 10 };
            SetField(data, "legacyGlyphs", legacy);
            Check.True(data.isValid, "valid after the move");
            Check.Equal(2, data.glyphs.Count, "glyphs");
            Check.Equal(32, data.glyphs[0].index, "first index");
            Check.Equal(65, data.glyphs[1].index, "second index");
            Check.True(GetField(data, "legacyGlyphs") == null, "legacy array dropped");
            Check.Equal(10, data.FindGlyph(65).advance, "found by code");
            Check.True(data.FindGlyph(40) == null, "empty position");

            BitmapFontData empty = new BitmapFontData();
            SetField(empty, "legacyGlyphs", new BMGlyph[0]);
            Check.True(!empty.isValid, "an empty array leaves the font invalid");
            Check.Equal(0, empty.glyphCount, "no glyphs");
            Check.True(GetField(empty, "legacyGlyphs") != null, "an empty array stays");
        }

        public static void GlyphsAreMadeOnceAndFoundAgain()
        {
            BitmapFontData data = MakeFont("Created").fontData;
            int before = data.glyphs.Count;
            BMGlyph made = data.GetGlyph(0x4E2D, true);
            Check.Equal(0x4E2D, made.index, "index");
            Check.Equal(0, made.advance + made.width + made.height + made.x + made.y, "zero metrics");
            Check.True(made.kerning == null, "no kerning list");
            Check.True(ReferenceEquals(made, data.GetGlyph(0x4E2D, true)), "the same glyph again");
            Check.Equal(before + 1, data.glyphs.Count, "one glyph appended");
            Check.True(data.GetGlyph(0x4E2E, false) == null, "no glyph made without asking");
            data.Clear();
            Check.True(!data.isValid, "cleared");
        }

        public static void SymbolsMatchInListOrder()
        {
            BitmapFontData data = new BitmapFontData();
            BitmapFontSymbol smile = data.GetSymbol(":)", true);
            data.GetSymbol(":))", true);
            Check.True(ReferenceEquals(smile, data.GetSymbol(":)", true)), "found, not made twice");
            Check.Equal(2, data.symbols.Count, "two symbols");
            Check.True(ReferenceEquals(smile, data.MatchSymbol(":))", 0, 3)), "the first listed wins");
            Check.True(data.MatchSymbol("a:", 1, 2) == null, "too short a rest never matches");
            Check.True(data.MatchSymbol("x:)", 1, 3) == smile, "at an offset");
            Check.True(data.GetSymbol(";)", false) == null, "not made without asking");
        }

        public static void KerningAndTrim()
        {
            BMGlyph g = new BMGlyph();
            Check.Equal(0, g.GetKerning(65), "no list");
            g.SetKerning(65, -2);
            g.SetKerning(65, -2);
            g.SetKerning(66, 3);
            g.SetKerning(65, -1);
            Check.Equal(2, g.kerningPairs.Count, "one pair per character");
            Check.Equal(-1, g.GetKerning(65), "replaced");
            Check.Equal(3, g.GetKerning(66), "second pair");
            Check.Equal(0, g.GetKerning(67), "unknown");

            BMGlyph t = new BMGlyph { x = 5, y = 8, width = 60, height = 20, offsetX = 1, offsetY = 2 };
            t.Trim(10, 10, 50, 50);
            Check.Equal(10, t.x, "x");
            Check.Equal(10, t.y, "y");
            Check.Equal(40, t.width, "width");
            Check.Equal(18, t.height, "height");
            Check.Equal(6, t.offsetX, "offsetX");
            Check.Equal(4, t.offsetY, "offsetY");
            Check.Equal(256, BitmapFontData.GlyphTableCapacity(255), "small table");
            Check.Equal(65536, BitmapFontData.GlyphTableCapacity(256), "middle table");
            Check.Equal(0, BitmapFontData.GlyphTableCapacity(262144), "beyond the largest");
        }

        struct WrapCase
        {
            public string text;
            public float width;   // font units: pixels / 20
            public int lines;
            public string expected;
        }

        public static void WrappingCases()
        {
            UIBitmapFont font = MakeFont("Wrapping");
            WrapCase[] cases =
            {
                new WrapCase { text = "aaa bbb", width = 3f, lines = 0, expected = "aaa\nbbb" },
                new WrapCase { text = "aaa bbb", width = 0.02f, lines = 0, expected = "aaa bbb" },
                new WrapCase { text = "aaaaaaaa", width = 3f, lines = 0, expected = "aaaaaa\naa" },
                new WrapCase { text = "aaaaaaaa", width = 3f, lines = 1, expected = "aaaaaa" },
                new WrapCase { text = "aaa bbb ccc ddd", width = 3f, lines = 2, expected = "aaa\nbbb cc" },
                new WrapCase { text = "aa\nbb\ncc", width = 3f, lines = 1, expected = "aa" },
                new WrapCase { text = "aa\nbb\ncc", width = 3f, lines = 0, expected = "aa\nbb\ncc" },
                new WrapCase { text = "aa bb", width = 3f, lines = 0, expected = "aa bb" },
            };
            foreach (WrapCase c in cases)
                Check.Equal(c.expected, font.WrapText(c.text, c.width, c.lines), "\"" + c.text + "\" at " + c.width);
            // Colour codes take no width.
            Check.Equal("[ff0000]aaaaaa[-]", font.WrapText("[ff0000]aaaaaa[-]", 3f, 1, true), "codes inside one line");
        }

        public static void MeasuringCases()
        {
            UIBitmapFont font = MakeFont("Measuring");
            Vector2 size = font.CalculatePrintedSize("ab\nc", false, UIBitmapFont.SymbolStyle.None);
            ToolkitChecks.Exactly(1f, size.x, "two letters wide");
            ToolkitChecks.Exactly(2f, size.y, "two lines");
            size = font.CalculatePrintedSize("[ff0000]a b[-]", true, UIBitmapFont.SymbolStyle.None);
            ToolkitChecks.Near(25f / 20f, size.x, 1e-6f, "codes stripped");
            size = font.CalculatePrintedSize("a\\nb", true, UIBitmapFont.SymbolStyle.None);
            ToolkitChecks.Exactly(2f, size.y, "an escaped break measured as a line break");
            font.fontData.FindGlyph('b').SetKerning('a', -4);
            size = font.CalculatePrintedSize("ab", false, UIBitmapFont.SymbolStyle.None);
            ToolkitChecks.Near(16f / 20f, size.x, 1e-6f, "kerning");
            font.spacingX = 2;
            size = font.CalculatePrintedSize("ab", false, UIBitmapFont.SymbolStyle.None);
            ToolkitChecks.Near(20f / 20f, size.x, 1e-6f, "spacing after each character");
            ToolkitChecks.Exactly(0f, font.CalculatePrintedSize("", false, UIBitmapFont.SymbolStyle.None).x, "empty text");
        }

        static int Quads(UIFastList<Vector3> verts) { return verts.size / 4; }

        public static void PrintingColourCodes()
        {
            UIBitmapFont font = MakeFont("Printing");
            UIFastList<Vector3> verts = new UIFastList<Vector3>();
            UIFastList<Vector2> uvs = new UIFastList<Vector2>();
            UIFastList<Color> cols = new UIFastList<Color>();
            font.Print("[ff0000]red[-]", Color.white, verts, uvs, cols, true, UIBitmapFont.SymbolStyle.None, UIBitmapFont.Alignment.Left, 0);
            Check.Equal(3, Quads(verts), "three letters");
            for (int i = 0; i < cols.size; ++i)
                Check.True(cols[i] == new Color(1f, 0f, 0f, 1f), "red " + i);
            Check.Equal(verts.size, uvs.size, "texture coordinates");
            verts.Clear();
            uvs.Clear();
            cols.Clear();
            font.Print("[ff0000]red[-]", Color.white, verts, uvs, cols, false, UIBitmapFont.SymbolStyle.None, UIBitmapFont.Alignment.Left, 0);
            Check.Equal(14, Quads(verts), "every character is text");
            Check.True(cols[0] == Color.white, "in the given colour");
            verts.Clear();
            uvs.Clear();
            cols.Clear();
            Color start = new Color(0f, 1f, 0f, 0.5f);
            font.Print("[-]a[0000ff]b", start, verts, uvs, cols, true, UIBitmapFont.SymbolStyle.None, UIBitmapFont.Alignment.Left, 0);
            Check.Equal(2, Quads(verts), "a leading closing code takes three characters");
            Check.True(cols[0] == start, "the starting colour stays");
            Check.True(cols[4] == new Color(0f, 0f, 1f, 0.5f), "an opening code keeps the alpha");
            // The first quad: top-right, bottom-right, bottom-left, top-left, in font units.
            ToolkitChecks.Near(new Vector3(8f / 20f, 0f, 0f), verts[0], 1e-6f, "top-right");
            ToolkitChecks.Near(new Vector3(0f, -12f / 20f, 0f), verts[2], 1e-6f, "bottom-left");
            BMGlyph a = font.fontData.FindGlyph('a');
            ToolkitChecks.Near(a.x / 200f, uvs[3].x, 1e-6f, "u of the left edge");
            ToolkitChecks.Near(1f - a.y / 100f, uvs[3].y, 1e-6f, "v of the top edge");
        }

        public static void PrintingAlignmentChannelsAndSymbols()
        {
            UIBitmapFont font = MakeFont("Aligned");
            UIFastList<Vector3> verts = new UIFastList<Vector3>();
            UIFastList<Vector2> uvs = new UIFastList<Vector2>();
            UIFastList<Color> cols = new UIFastList<Color>();
            // Four letters: the pen ends at 40.
            float[] shifts = { 0f, 30f, 60f };
            for (int alignment = 0; alignment < 3; ++alignment)
            {
                verts.Clear();
                font.Print("abcd", Color.white, verts, uvs, cols, false, UIBitmapFont.SymbolStyle.None, (UIBitmapFont.Alignment)alignment, 100);
                ToolkitChecks.Near(shifts[alignment] / 20f, verts[3].x, 1e-6f, "left edge, alignment " + alignment);
            }
            verts.Clear();
            font.Print("abcdefghijkl", Color.white, verts, uvs, cols, false, UIBitmapFont.SymbolStyle.None, UIBitmapFont.Alignment.Right, 100);
            ToolkitChecks.Exactly(0f, verts[3].x, "a wider line stays");
            verts.Clear();
            font.Print("ab\nc", Color.white, verts, uvs, cols, false, UIBitmapFont.SymbolStyle.None, UIBitmapFont.Alignment.Center, 40);
            ToolkitChecks.Near(10f / 20f, verts[3].x, 1e-6f, "first line centred");
            ToolkitChecks.Near(15f / 20f, verts[11].x, 1e-6f, "second line centred on its own");
            ToolkitChecks.Near(-20f / 20f, verts[11].y, 1e-6f, "second line one line lower");

            font.fontData.FindGlyph('c').channel = 4;
            cols.Clear();
            verts.Clear();
            font.Print("c", Color.white, verts, uvs, cols, false, UIBitmapFont.SymbolStyle.None, UIBitmapFont.Alignment.Left, 0);
            ToolkitChecks.Near(1f, cols[0].r, 1e-6f, "red channel");
            ToolkitChecks.Near(0.49f, cols[0].g, 1e-6f, "green share");
            ToolkitChecks.Near(0.49f, cols[0].a, 1e-6f, "alpha share");

            BitmapFontSymbol heart = font.fontData.GetSymbol("<3", true);
            heart.x = 100;
            heart.y = 50;
            heart.width = 16;
            heart.height = 16;
            Color tint = new Color(1f, 0f, 0f, 0.5f);
            foreach (UIBitmapFont.SymbolStyle style in new[] { UIBitmapFont.SymbolStyle.Uncolored, UIBitmapFont.SymbolStyle.Colored })
            {
                cols.Clear();
                verts.Clear();
                font.Print("<3a", tint, verts, uvs, cols, true, style, UIBitmapFont.Alignment.Left, 0);
                Check.Equal(2, Quads(verts), "the symbol and a letter, " + style);
                Color expected = style == UIBitmapFont.SymbolStyle.Uncolored ? new Color(1f, 1f, 1f, 0.5f) : tint;
                Check.True(cols[0] == expected, "symbol colour, " + style);
                ToolkitChecks.Near(16f / 20f, verts[7].x, 1e-6f, "the letter after the symbol's width");
            }
            Vector2 measured = font.CalculatePrintedSize("<3a", true, UIBitmapFont.SymbolStyle.Uncolored);
            ToolkitChecks.Near(26f / 20f, measured.x, 1e-6f, "symbol measured by its width");
        }

        public static void InvalidFontPrintsNothing()
        {
            GameObject go = Keep(new GameObject("Empty Font"));
            UIBitmapFont font = go.AddComponent<UIBitmapFont>();
            Vector2 size = font.CalculatePrintedSize("abc", false, UIBitmapFont.SymbolStyle.None);
            ToolkitChecks.Exactly(0f, size.x + size.y, "measures nothing");
            UIFastList<Vector3> verts = new UIFastList<Vector3>();
            font.Print("abc", Color.white, verts, new UIFastList<Vector2>(), new UIFastList<Color>(), false, UIBitmapFont.SymbolStyle.None,
                       UIBitmapFont.Alignment.Left, 0);
            Check.Equal(0, verts.size, "prints nothing");
        }

        public static void FontReplacementForwardsAndRefusesCycles()
        {
            UIBitmapFont a = MakeFont("Font A"), b = MakeFont("Font B"), c = MakeFont("Font C");
            b.fontData.lineHeight = 30;
            a.replacement = a;
            Check.True(a.replacement == null, "itself counts as none");
            a.replacement = b;
            Check.Equal(30, a.size, "forwarded");
            b.replacement = a;
            Check.True(a.replacement == null && b.replacement == a, "a direct cycle is broken");
            b.replacement = null;
            a.replacement = b;
            b.replacement = c;
            Check.True(UIBitmapFont.CheckIfRelated(a, c) && UIBitmapFont.CheckIfRelated(c, a), "related along the chain");
            Check.True(!UIBitmapFont.CheckIfRelated(a, null), "none is related to nothing");
        }

        // The closing replacement of A to B to C: refused with one error.
        public static void FontReplacementCycleOfThree()
        {
            UIBitmapFont a = MakeFont("Cycle A"), b = MakeFont("Cycle B"), c = MakeFont("Cycle C");
            a.replacement = b;
            b.replacement = c;
            c.replacement = a;
            Check.True(c.replacement == null, "refused");
            Check.Equal(20, a.size, "the chain still ends");
        }

        static UITextWidget MakeLabel(string name, UIBitmapFont font, string text)
        {
            GameObject go = Keep(new GameObject(name));
            go.transform.localScale = new Vector3(20f, 20f, 1f);
            UITextWidget label = go.AddComponent<UITextWidget>();
            label.font = font;
            label.text = text;
            return label;
        }

        static int FillCount(UITextWidget label)
        {
            UIFastList<Vector3> verts = new UIFastList<Vector3>();
            label.OnFill(verts, new UIFastList<Vector2>(), new UIFastList<Color>());
            return verts.size;
        }

        public static void PasswordAndLineCountOptions()
        {
            UIBitmapFont font = MakeFont("Options");
            UITextWidget label = MakeLabel("Password", font, "abcd");
            Check.True(label.encoding && label.maxLineCount == 0, "defaults");
            label.password = true;
            Check.True(label.password && label.maxLineCount == 1 && !label.encoding, "password: one line, no codes");
            label.password = false;
            Check.True(!label.password && label.maxLineCount == 1 && !label.encoding, "they stay");
            label.password = true;
            label.maxLineCount = 1;
            Check.True(label.password, "one line keeps the password");
            label.maxLineCount = 3;
            Check.True(!label.password, "more lines end it");
            label.maxLineCount = -5;
            Check.Equal(0, label.maxLineCount, "no negative count");
            label.password = true;
            label.encoding = true;
            Check.True(!label.password, "codes end it");
            label.password = true;
            label.multiLine = true;
            Check.True(!label.password && label.maxLineCount == 0, "multi-line ends it");
        }

        public static void PasswordMasks()
        {
            UIBitmapFont font = MakeFont("Masks");
            UITextWidget label = MakeLabel("Masked", font, "abcd");
            label.password = true;
            Check.Equal("****", label.processedText, "four masks");
            label.showLastPasswordChar = true;
            Check.Equal("***d", label.processedText, "the last readable");
            label.text = "ab\ncd";
            Check.Equal("*b", label.processedText, "the first line only");
            label.text = "";
            Check.Equal("", label.processedText, "empty");
            Check.Equal(0, FillCount(label), "prints nothing");
        }

        public static void LineBreaksEffectsAndSize()
        {
            UIBitmapFont font = MakeFont("Effects");
            UITextWidget label = MakeLabel("Broken", font, "ab\\ncd");
            Check.Equal("ab\\ncd", label.text, "the raw text keeps both characters");
            Check.Equal("ab\ncd", label.processedText, "a line feed printed");
            ToolkitChecks.Exactly(2f, label.relativeSize.y, "two lines");
            Check.Equal(16, FillCount(label), "four quads");
            label.effectStyle = UITextWidget.Effect.Shadow;
            Check.Equal(32, FillCount(label), "a shadow doubles");
            label.effectStyle = UITextWidget.Effect.Outline;
            Check.Equal(80, FillCount(label), "an outline five times");
            label.effectColor = new Color(0f, 0f, 1f, 1f);
            label.color = new Color(1f, 1f, 1f, 0.5f);
            UIFastList<Vector3> verts = new UIFastList<Vector3>();
            UIFastList<Color> cols = new UIFastList<Color>();
            label.OnFill(verts, new UIFastList<Vector2>(), cols);
            Check.True(cols[0] == new Color(0f, 0f, 1f, 0.5f), "effect colour with the widget's alpha");
            Check.True(cols[79] == new Color(1f, 1f, 1f, 0.5f), "the text last");
            // The first copy is moved down-right by one pixel (1 / 20 units).
            ToolkitChecks.Near(verts[64].x + 1f / 20f, verts[0].x, 1e-6f, "shadow right");
            ToolkitChecks.Near(verts[64].y - 1f / 20f, verts[0].y, 1e-6f, "shadow down");
            label.transform.localScale = new Vector3(20f, 0f, 1f);
            Check.Equal(16, FillCount(label), "no effect at zero scale");

            UITextWidget single = MakeLabel("Single", font, "i");
            Check.True(single.relativeSize.y >= 1f && single.printedSize.y >= 1f, "at least one unit high");
            UITextWidget none = MakeLabel("No Font", null, "abc");
            Check.True(none.relativeSize == Vector2.one, "no font: one by one");

            UITextWidget cut = MakeLabel("Cut", font, "a\nb\nc");
            cut.maxLineCount = 2;
            Check.Equal("a\nb", cut.processedText, "two of three lines");
            UITextWidget wrapped = MakeLabel("Wrapped", font, "aaa bbb");
            wrapped.lineWidth = 60;
            Check.Equal("aaa\nbbb", wrapped.processedText, "wrapped at 60 pixels");
            wrapped.transform.localScale = new Vector3(10f, 10f, 1f);
            Check.Equal("aaa bbb", wrapped.processedText, "a new scale wraps anew");
        }

        // Pixel-perfect labels take the font size as their scale; an odd width centred on the
        // origin sits on a half pixel. The older stored forms move at start.
        public static void PixelPerfectLabelsAndLegacyFields()
        {
            UIBitmapFont font = MakeFont("Snapping");
            UITextWidget label = MakeLabel("Snapped", font, "ab c");
            label.pivot = UIWidgetPivot.Center;
            label.transform.localScale = new Vector3(13f, 7f, 1f);
            label.transform.localPosition = new Vector3(10.7f, 5.2f, 0.4f);
            label.MakePixelPerfect();
            Check.True(label.transform.localScale == new Vector3(20f, 20f, 1f), "the font size as scale");
            // 25 pixels wide (odd), 20 high (even): x on a half pixel, y on a whole one.
            Check.True(label.transform.localPosition == new Vector3(10.5f, 6f, 0f), "snapped: " + label.transform.localPosition);
            label.transform.localPosition = new Vector3(3.2f, 3.2f, 0f);
            label.MakePositionPerfect();
            Check.True(label.transform.localPosition == new Vector3(3.5f, 4f, 0f), "the position alone");
            label.transform.localScale = new Vector3(21f, 21f, 1f);
            label.transform.localPosition = new Vector3(3.2f, 3.2f, 0f);
            label.MakePositionPerfect();
            Check.True(label.transform.localPosition == new Vector3(3.2f, 3.2f, 0f), "not at the font size: left alone");

            UITextWidget legacy = MakeLabel("Legacy", font, "abc");
            SetField(legacy, "mLineWidthLegacy", 60.4f);
            SetField(legacy, "mMultilineLegacy", false);
            legacy.OnStart();
            Check.Equal(60, legacy.lineWidth, "the older line width");
            Check.Equal(1, legacy.maxLineCount, "the older single-line flag");
            Check.True((float)GetField(legacy, "mLineWidthLegacy") == 0f && (bool)GetField(legacy, "mMultilineLegacy"), "moved once");
        }

        public static void PivotAlignsTheLines()
        {
            UIBitmapFont font = MakeFont("Pivots");
            UITextWidget label = MakeLabel("Right", font, "abcd\nab");
            label.pivot = UIWidgetPivot.Right;
            UIFastList<Vector3> verts = new UIFastList<Vector3>();
            label.OnFill(verts, new UIFastList<Vector2>(), new UIFastList<Color>());
            ToolkitChecks.Near(0f, verts[3].x, 1e-6f, "the wide line stays");
            ToolkitChecks.Near(20f / 20f, verts[19].x, 1e-6f, "the short line moves right");
            label.pivot = UIWidgetPivot.Left;
            verts.Clear();
            label.OnFill(verts, new UIFastList<Vector2>(), new UIFastList<Color>());
            ToolkitChecks.Near(0f, verts[19].x, 1e-6f, "left pivot: not moved");
        }
    }
}
