// The GUI control fixtures and tests: one control per pass and what it answered.
using System;
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    // A behaviour that draws one control as told and keeps, per pass: the event's raw type when
    // the pass began, what the control returned, GUI.changed, the capture control after it and
    // whether the event came out used.
    public class GUIControlFixtureBehaviour : MonoBehaviour
    {
        public const int kRepeatButton = 0, kToggle = 1, kToolbar = 2, kSelectionGrid = 3;

        public static List<int> passes = new List<int>();
        public static int control;
        public static bool value;
        public static int selected;
        public static int xCount = 3;
        public static bool disabled;
        static GUIStyle s_Style;

        // Toolbar and grid elements sit 10 px apart: a 300 px toolbar of three has its buttons at
        // 0..93, 103..197 and 207..300.
        static GUIStyle Style()
        {
            if (s_Style == null)
            {
                s_Style = new GUIStyle();
                s_Style.margin.left = 10;
                s_Style.margin.right = 10;
                s_Style.margin.top = 10;
                s_Style.margin.bottom = 10;
            }
            return s_Style;
        }

        void OnGUI()
        {
            Event evt = Event.current;
            int type = (int)evt.unfilteredType;
            GUI.enabled = !disabled;
            int result = 0;
            string[] three = { "one", "two", "three" };
            switch (control)
            {
                case kRepeatButton:
                    result = GUI.RepeatButton(new Rect(0, 0, 50, 50), "hold", Style()) ? 1 : 0;
                    break;
                case kToggle:
                    result = GUI.Toggle(new Rect(0, 0, 50, 50), value, "toggle", Style()) ? 1 : 0;
                    break;
                case kToolbar:
                    result = GUI.Toolbar(new Rect(0, 0, 300, 30), selected, three, Style());
                    break;
                case kSelectionGrid:
                    result = GUI.SelectionGrid(new Rect(0, 0, 300, 60), selected, new string[] { "a", "b", "c", "d", "e", "f" }, xCount, Style());
                    break;
            }
            passes.Add(type);
            passes.Add(result);
            passes.Add(GUI.changed ? 1 : 0);
            passes.Add(GUIUtility.captureControl);
            passes.Add(evt.unfilteredType == EventType.Used ? 1 : 0);
        }

        public static void Clear()
        {
            passes.Clear();
            control = kRepeatButton;
            value = false;
            selected = 0;
            xCount = 3;
            disabled = false;
            GUIUtility.captureControl = 0;
            GUI.enabled = true;
        }

        public static void Set(int which, bool toggleValue, int selection, int columns, bool disable)
        {
            control = which;
            value = toggleValue;
            selected = selection;
            xCount = columns;
            disabled = disable;
        }

        public static int[] Take()
        {
            int[] result = passes.ToArray();
            passes.Clear();
            return result;
        }
    }

    // The grid geometry and the texture fitting, called by reflection on the engine's helpers.
    public static class GUIControlTests
    {
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

        static object Call(string name, params object[] arguments)
        {
            MethodInfo method = typeof(GUI).GetMethod(name, kStatic);
            Check.True(method != null, "method " + name);
            return method.Invoke(null, arguments);
        }

        static GUIStyle Margins(int left, int right, int top, int bottom)
        {
            GUIStyle style = new GUIStyle();
            style.margin.left = left;
            style.margin.right = right;
            style.margin.top = top;
            style.margin.bottom = bottom;
            return style;
        }

        static void Near(float expected, float actual, string what) { Check.True(Math.Abs(expected - actual) < 1e-4f, what + ": " + expected + " expected, got " + actual); }

        static void NearRect(Rect expected, Rect actual, string what)
        {
            Near(expected.x, actual.x, what + " x");
            Near(expected.y, actual.y, what + " y");
            Near(expected.width, actual.width, what + " width");
            Near(expected.height, actual.height, what + " height");
        }

        // The spacing between elements: the larger of neighbouring margins, the middle elements'
        // own larger margin between each other.
        public static void GridSpacingTakesTheLargerOfNeighbouringMargins()
        {
            GUIStyle first = Margins(0, 4, 0, 0), mid = Margins(6, 3, 0, 0), last = Margins(5, 0, 0, 0), style = Margins(1, 1, 0, 0);
            object[][] cases = {
                new object[] { 0, 0 }, new object[] { 1, 0 },
                new object[] { 2, 5 },                  // first.right 4 against last.left 5
                new object[] { 3, 6 + 5 },              // max(4, 6) + max(3, 5)
                new object[] { 5, 6 + 5 + 6 * 2 },      // two more middle gaps of max(6, 3)
            };
            foreach (object[] c in cases)
                Check.Equal((int)c[1], (int)Call("GridTotalHorizSpacing", c[0], style, first, mid, last), "xCount " + c[0]);
        }

        // Element rectangles snap their edges to whole pixels (halves to even) and wrap after
        // xCount columns, rows apart by the larger vertical margin.
        public static void GridRectsSnapAndWrap()
        {
            GUIStyle style = Margins(10, 10, 4, 6);
            Rect[] rects = (Rect[])Call("GridMouseRects", new Rect(0.5f, 0, 300, 60), 5, 3, 93.25f, 25f, style, style, style, style, false);
            Check.Equal(5, rects.Length, "one per element");
            NearRect(new Rect(0, 0, 94, 25), rects[0], "0.5 .. 93.75 snaps to 0 .. 94");
            NearRect(new Rect(104, 0, 93, 25), rects[1], "103.75 .. 197 snaps to 104 .. 197");
            NearRect(new Rect(207, 0, 93, 25), rects[2], "207 .. 300.25 snaps to 207 .. 300");
            NearRect(new Rect(0, 31, 94, 25), rects[3], "second row, 6 px below");
            NearRect(new Rect(104, 31, 93, 25), rects[4], "second row, second column");
            Rect[] bordered = (Rect[])Call("GridMouseRects", new Rect(20, 0, 100, 20), 1, 1, 100f, 20f, style, style, style, style, true);
            NearRect(new Rect(10, -4, 120, 30), bordered[0], "grown by the margin");
        }

        // The element under the pointer, else the nearest one closer than the limit.
        public static void GridSelectionFindsTheNearestWithinTheLimit()
        {
            Rect[] rects = { new Rect(0, 0, 93, 30), new Rect(103, 0, 94, 30), new Rect(207, 0, 93, 30) };
            object[][] cases = {
                new object[] { new Vector2(50, 10), false, 0 },
                new object[] { new Vector2(200, 10), false, -1 },
                new object[] { new Vector2(199, 10), true, 1 },      // 2 px from 1, 8 from 2
                new object[] { new Vector2(205, 10), true, 2 },
                new object[] { new Vector2(150, -500), true, 1 },
                new object[] { new Vector2(4300, 10), true, -1 },    // 4000 px away: beyond the limit
                new object[] { new Vector2(300 + 3162, 10), true, 2 }, // 3162^2 is just under 10^7
            };
            foreach (object[] c in cases)
                Check.Equal((int)c[2], (int)Call("GridMouseSelection", rects, c[0], c[1]), "pointer " + c[0] + " nearest " + c[1]);
        }

        // Every control of this family belongs inside OnGUI.
        public static void ControlsOutsideOnGUIThrow()
        {
            GUIStyle style = new GUIStyle();
            Rect r = new Rect(0, 0, 10, 10);
            Texture2D image = new Texture2D(4, 4);
            Action[] controls = {
                () => GUI.RepeatButton(r, "x", style),
                () => GUI.Toggle(r, false, "x", style),
                () => GUI.Toolbar(r, 0, new string[] { "a", "b" }, style),
                () => GUI.SelectionGrid(r, 0, new string[] { "a", "b" }, 2, style),
                () => GUI.DrawTexture(r, image),
                () => GUI.DrawTextureWithTexCoords(r, image, new Rect(0, 0, 1, 1)),
            };
            for (int i = 0; i < controls.Length; i++)
                Check.Throws<ArgumentException>(controls[i], "control " + i);
            VeltaEngine.Object.DestroyImmediate(image);
        }

        static InternalDrawTextureArguments Fit(Rect position, Texture image, ScaleMode mode, float aspect, bool blend, bool expectDrawn)
        {
            object[] arguments = { position, image, mode, blend, aspect, null };
            bool drawn = (bool)Call("FitTexture", arguments);
            Check.Equal(expectDrawn, drawn, "drawn in mode " + mode);
            return (InternalDrawTextureArguments)arguments[5];
        }

        // A 200 x 100 image into 100 x 100: fitting letterboxes it, cropping takes the middle half.
        public static void TexturesFitCropOrStretch()
        {
            Texture2D image = new Texture2D(200, 100);
            Rect position = new Rect(10, 20, 100, 100);
            object[][] cases = {
                // mode, aspect, screen, source
                new object[] { ScaleMode.ScaleToFit, 0f, new Rect(10, 45, 100, 50), new Rect(0, 0, 1, 1) },
                new object[] { ScaleMode.ScaleAndCrop, 0f, position, new Rect(0.25f, 0, 0.5f, 1) },
                new object[] { ScaleMode.StretchToFill, 0f, position, new Rect(0, 0, 1, 1) },
                // An image narrower than the rectangle: bars left and right, cropped top and bottom.
                new object[] { ScaleMode.ScaleToFit, 0.5f, new Rect(35, 20, 50, 100), new Rect(0, 0, 1, 1) },
                new object[] { ScaleMode.ScaleAndCrop, 0.5f, position, new Rect(0, 0.25f, 1, 0.5f) },
            };
            GUI.color = new Color(1, 0.5f, 0, 2);
            try
            {
                foreach (object[] c in cases)
                {
                    string what = c[0] + " aspect " + c[1];
                    InternalDrawTextureArguments draw = Fit(position, image, (ScaleMode)c[0], (float)c[1], true, true);
                    NearRect((Rect)c[2], draw.screenRect, what + " screen");
                    NearRect((Rect)c[3], draw.sourceRect, what + " source");
                    Check.True(draw.texture == image, what + " texture");
                    Check.True(draw.leftBorder == 0 && draw.rightBorder == 0 && draw.topBorder == 0 && draw.bottomBorder == 0, what + " borders");
                    Check.True(draw.color.r == 255 && draw.color.g == 127 && draw.color.b == 0 && draw.color.a == 255, what + " colour " + draw.color);
                }
            }
            finally
            {
                GUI.color = new Color(1, 1, 1, 1);
            }
            Fit(position, image, (ScaleMode)7, 0, true, false);
            Material blend = Fit(position, image, ScaleMode.StretchToFill, 0, true, true).mat;
            Material blit = Fit(position, image, ScaleMode.StretchToFill, 0, false, true).mat;
            Check.True(blend != null && blit != null && blend != blit, "blending and copying use their own materials");
            VeltaEngine.Object.DestroyImmediate(image);
        }
    }
}
