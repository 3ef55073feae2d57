// Binding tests of GUIStyle and its states.
using System;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public static class GUIStyleNative
    {
        // A font made by the engine (scripts cannot make fonts).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font MakeFont();
    }

    // GUIStyle and its looks seen from scripts; the engine side reads the native records.
    public static class GUIStyleTests
    {
        static GUIStyleState[] Looks(GUIStyle style)
        {
            return new GUIStyleState[] { style.normal, style.hover, style.active, style.focused, style.onNormal, style.onHover, style.onActive, style.onFocused };
        }

        public static GUIStyle ANewStyleHasItsDefaults()
        {
            GUIStyle style = new GUIStyle();
            Check.True(style.stretchWidth, "stretchWidth");
            Check.True(!style.stretchHeight, "stretchHeight");
            Check.Equal(1, style.clipping, "clipping");
            Check.Equal("", style.name, "name");
            Check.True(!style.wordWrap && style.fixedWidth == 0 && style.fixedHeight == 0 && style.font == null, "free size, no font");
            foreach (GUIStyleState look in Looks(style))
            {
                Check.True(look.background == null, "no background");
                Check.True(look.textColor == new Color(0, 0, 0, 1), "black text");
            }
            Check.True(GUIStyle.none != null && GUIStyle.none == GUIStyle.none, "one none style");
            Check.True(GUIStyle.showKeyboardFocus, "keyboard focus shown");
            return style;
        }

        // Look i gets colour (i / 8, 0.5, 1 - i / 8, 1), exact in binary; nothing else applies the style.
        public static GUIStyle EveryLookAppliesItsTextColor()
        {
            GUIStyle style = new GUIStyle();
            GUIStyleState[] looks = Looks(style);
            for (int i = 0; i < looks.Length; i++)
                looks[i].textColor = new Color(i / 8f, 0.5f, 1 - i / 8f, 1);
            return style;
        }

        static Texture2D[] s_Backgrounds;
        // Kept alive while the test reads its record.
        static GUIStyle s_BackgroundStyle;

        // Look i gets its own background texture; nothing else applies the style.
        public static GUIStyle EveryLookAppliesItsBackground()
        {
            GUIStyle style = new GUIStyle();
            GUIStyleState[] looks = Looks(style);
            s_Backgrounds = new Texture2D[looks.Length];
            for (int i = 0; i < looks.Length; i++)
            {
                s_Backgrounds[i] = new Texture2D(2, 2);
                looks[i].background = s_Backgrounds[i];
            }
            s_BackgroundStyle = style;
            return style;
        }

        public static int BackgroundID(int i) { return s_Backgrounds[i].GetInstanceID(); }

        public static void DestroyBackgrounds()
        {
            foreach (Texture2D texture in s_Backgrounds)
                VeltaEngine.Object.DestroyImmediate(texture);
            s_Backgrounds = null;
            GC.KeepAlive(s_BackgroundStyle);
            s_BackgroundStyle = null;
        }

        // Every field the record copies, through the setters only.
        public static GUIStyle EveryFieldReachesTheRecord()
        {
            GUIStyle style = new GUIStyle();
            style.border.left = 1; style.border.right = 2; style.border.top = 3; style.border.bottom = 4;
            style.padding.left = 5; style.padding.right = 6; style.padding.top = 7; style.padding.bottom = 8;
            style.margin.left = 9; style.margin.right = 10; style.margin.top = 11; style.margin.bottom = 12;
            EdgeOffsets overflow = new EdgeOffsets();
            style.overflow = overflow;
            overflow.left = 13; overflow.right = 14; overflow.top = 15; overflow.bottom = 16;
            style.font = GUIStyleNative.MakeFont();
            style.imagePosition = 3;
            style.alignment = 4;
            style.wordWrap = true;
            style.clipping = 0;
            style.contentOffset = new Vector2(1.5f, -2.5f);
            style.clipOffset = new Vector2(3, 4);
            style.fixedWidth = 40;
            style.fixedHeight = 20;
            style.fontSize = 17;
            style.fontStyle = 2;
            Check.True(!style.isHeightDependantOnWidth, "a fixed height does not depend on the width");
            return style;
        }

        // Missing looks and offsets stand for empty ones.
        public static GUIStyle NullLooksAndOffsetsApplyAsEmpty()
        {
            GUIStyle style = new GUIStyle();
            style.normal.textColor = new Color(1, 0, 0, 1);
            style.border.left = 5;
            style.normal = null;
            style.border = null;
            style.padding = null;
            style.Apply();
            return style;
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void MakeAndDropStyles()
        {
            for (int i = 0; i < 8; i++)
                new GUIStyle().fontSize = i;
        }

        public static void DroppedStylesAreFinalized()
        {
            MakeAndDropStyles();
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}
