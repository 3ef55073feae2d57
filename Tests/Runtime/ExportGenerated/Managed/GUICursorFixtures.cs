// Tests of the text cursor and selection of styles, with a hand-written font.
using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public static class GUICursorNative
    {
        // The hand-written rectangle font: 'A' advances 9, lines are 10 high.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font RectFont();
    }

    // The text cursor: its blink, its drawing only on repaint, and the cursor position queries.
    public static class GUICursorTests
    {
        const BindingFlags kInstance = BindingFlags.Instance | BindingFlags.NonPublic;

        static GUISettings Settings(float speed)
        {
            GUISettings settings = new GUISettings();
            typeof(GUISettings).GetField("m_CursorFlashSpeed", kInstance).SetValue(settings, speed);
            return settings;
        }

        static bool Visible(GUISettings settings, float now, float offset)
        {
            Color color = (Color)GUIReflection.CallStatic(typeof(GUIStyle), "CursorColorAt", settings, now, offset);
            if (color == settings.cursorColor)
                return true;
            Check.True(color == new Color(0, 0, 0, 0), "hidden is transparent black");
            return false;
        }

        // The cursor shows for the first half of each blink period after the last restart;
        // -1 is the platform's two seconds, and 0 does not blink.
        public static void TheCursorBlinksByTheFlashSpeed()
        {
            object[][] cases = {
                // speed, now, restart, visible
                new object[] { 1f, 0.3f, 0f, true },
                new object[] { 1f, 0.7f, 0f, false },
                new object[] { 1f, 10.3f, 10f, true },
                new object[] { 1f, 10.7f, 10f, false },
                new object[] { 1f, 11.2f, 10f, true },      // the next period
                new object[] { -1f, 0.9f, 0f, true },       // two seconds: shown for one
                new object[] { -1f, 1.1f, 0f, false },
                new object[] { -1f, 2.5f, 0f, true },
                new object[] { 0f, 0.7f, 0f, true },
                new object[] { 0f, 123.75f, 0f, true },
            };
            foreach (object[] c in cases)
                Check.Equal((bool)c[3], Visible(Settings((float)c[0]), (float)c[1], (float)c[2]), "speed " + c[0] + " at " + c[1] + " after " + c[2]);
        }

        // The blink restarts at the GUI manager's last press, release or key press.
        public static float FlashOffset() { return (float)GUIReflection.CallStatic(typeof(GUIStyle), "Internal_GetCursorFlashOffset"); }

        // A style whose fixed width changed behind its record's back, then DrawCursor and
        // DrawWithTextSelection in a pass of the type: only a repaint applies (and draws).
        public static GUIStyle DrawCursorInAPass(int eventType)
        {
            GUIStyle style = new GUIStyle();
            typeof(GUIStyle).GetField("m_FixedWidth", kInstance).SetValue(style, 33f);
            object list = GUIReflection.MakeIDList();
            Event evt = new Event();
            evt.type = (EventType)eventType;
            GUIReflection.CallStatic(typeof(GUIUtility), "SetBeginGUIArguments", evt, 0, 0, false, list);
            GUIReflection.CallStatic(typeof(GUIUtility), "BeginGUI");
            try
            {
                ControlContent content = new ControlContent("AAA");
                style.DrawWithTextSelection(new Rect(0, 0, 100, 20), content, 1, 0, 2);
                style.DrawCursor(new Rect(0, 0, 100, 20), content, 1, 2);
            }
            finally
            {
                GUIReflection.CallStatic(typeof(GUIUtility), "EndGUI", false, false, list);
            }
            return style;
        }

        // A repaint of a selection from 0 to 2 in "AAA", by a control that has the keyboard focus
        // or not, with the GUI enabled or not.
        public static void SelectionInARepaint(bool focused, bool enabled)
        {
            GUIStyle style = new GUIStyle();
            style.font = GUICursorNative.RectFont();
            object list = GUIReflection.MakeIDList();
            Event evt = new Event();
            evt.type = EventType.Repaint;
            GUIReflection.CallStatic(typeof(GUIUtility), "SetBeginGUIArguments", evt, 0, 0, false, list);
            GUIReflection.CallStatic(typeof(GUIUtility), "BeginGUI");
            try
            {
                GUI.enabled = enabled;
                GUIUtility.keyboardControl = focused ? 77 : 0;
                style.DrawWithTextSelection(new Rect(0, 0, 100, 20), new ControlContent("AAA"), 77, 0, 2);
            }
            finally
            {
                GUIUtility.keyboardControl = 0;
                GUI.enabled = true;
                GUIReflection.CallStatic(typeof(GUIUtility), "EndGUI", false, false, list);
            }
        }

        static void Near(float expected, float actual, string what) { Check.True(Math.Abs(expected - actual) < 1e-3f, what + ": " + expected + " expected, got " + actual); }

        // Positions before each character of "AAA" in the rectangle font, clamped at both ends;
        // the queries apply the style first, so padding set behind its back counts.
        public static void CursorQueriesMeasureInTheStyleFont()
        {
            GUIStyle style = new GUIStyle();
            style.font = GUICursorNative.RectFont();
            Rect rect = new Rect(0, 0, 100, 20);
            ControlContent content = new ControlContent("AAA");
            int[][] positions = { new int[] { 0, 0 }, new int[] { 1, 9 }, new int[] { 2, 18 }, new int[] { 3, 27 }, new int[] { 99, 27 }, new int[] { -4, 0 } };
            foreach (int[] p in positions)
                Near(p[1], style.GetCursorPixelPosition(rect, content, p[0]).x, "before character " + p[0]);
            int[][] indices = { new int[] { 1, 0 }, new int[] { 10, 1 }, new int[] { 19, 2 }, new int[] { 26, 3 }, new int[] { 500, 3 } };
            foreach (int[] i in indices)
                Check.Equal(i[1], style.GetCursorStringIndex(rect, content, new Vector2(i[0], 5)), "nearest to x " + i[0]);

            object padding = typeof(GUIStyle).GetField("m_Padding", kInstance).GetValue(style);
            typeof(EdgeOffsets).GetField("m_Left", kInstance).SetValue(padding, 5);
            Near(23, style.GetCursorPixelPosition(rect, content, 2).x, "padding applied by the query");
            Check.Equal(2, style.GetCursorStringIndex(rect, content, new Vector2(24, 5)), "the index query sees it too");
        }
    }
}
