// The automatic-layout fixtures, with a small font made by the engine.
using System;
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    public static class GUILayoutNative
    {
        // A small font made by the engine (registered by GUILayoutTests.cpp).
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern Font MakeFont();
    }

    // A behaviour whose OnGUI lays out one of a few scenes with automatic layout. Each pass leaves
    // (event type, x, y, width, height) for every rectangle it was handed, groups included, and
    // other results in `values`; each exception out of OnGUI is kept as "Type: message".
    public class GUILayoutFixtureBehaviour : MonoBehaviour
    {
        public static int scene;
        public static int requests = 1;
        public static List<float> rects = new List<float>();
        public static List<float> values = new List<float>();
        public static List<string> errors = new List<string>();
        public static Vector2 labelSize;

        const BindingFlags kAny = BindingFlags.Static | BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
        static Assembly Engine { get { return typeof(GUIStyle).Assembly; } }

        static GUILayoutOption Option(int kind, object value)
        {
            return (GUILayoutOption)Activator.CreateInstance(typeof(GUILayoutOption), kAny, null, new object[] { kind, value }, null);
        }

        // Opens a group of the engine's internal type by name and returns it.
        static object BeginGroup(string typeName, GUIStyle style, params GUILayoutOption[] options)
        {
            MethodInfo begin = typeof(GUILayoutUtility).GetMethod("BeginGroup", kAny);
            try
            {
                return begin.Invoke(null, new object[] { style, options, Engine.GetType("VeltaEngine." + typeName) });
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static void EndGroup() { typeof(GUILayoutUtility).GetMethod("EndGroup", kAny).Invoke(null, new object[] { "test" }); }

        static Rect RectOf(object item) { return (Rect)item.GetType().GetField("rect", kAny).GetValue(item); }
        static float FloatField(object item, string name) { return (float)item.GetType().GetField(name, kAny).GetValue(item); }

        static void Keep(Rect rect)
        {
            rects.Add((float)Event.current.type);
            rects.Add(rect.x);
            rects.Add(rect.y);
            rects.Add(rect.width);
            rects.Add(rect.height);
        }

        static void KeepGroup(object group)
        {
            if (Event.current.type == EventType.Repaint)
                Keep(RectOf(group));
        }

        // A style of a fixed size with the given margins.
        static GUIStyle Fixed(float width, float height, int left = 0, int right = 0)
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = width;
            style.fixedHeight = height;
            style.margin.left = left;
            style.margin.right = right;
            return style;
        }

        // A style that stretches sideways, as wide as its padding (no font) and of a fixed height.
        static GUIStyle Padded(int horizontal, float height)
        {
            GUIStyle style = new GUIStyle();
            style.padding.left = horizontal;
            style.fixedHeight = height;
            style.font = GUILayoutNative.MakeFont();
            return style;
        }

        static int CurrentInstanceID() { return (int)typeof(GUIUtility).GetProperty("currentInstanceID", kAny).GetValue(null, null); }

        static void Request(GUIStyle style, params GUILayoutOption[] options) { Keep(GUILayoutUtility.GetRect(ControlContent.none, style, options)); }

        void OnGUI()
        {
            try
            {
                Scene();
            }
            catch (Exception e)
            {
                errors.Add(e.GetType().Name + ": " + e.Message);
                throw;
            }
        }

        static void Scene()
        {
            switch (scene)
            {
                case 0:
                {
                    // A label with a tooltip: the rectangle it is handed shows as its tooltip's.
                    GUIStyle style = Padded(7, 5);
                    style.margin.left = 2;
                    ControlContent content = new ControlContent("AV");
                    content.tooltip = "tip";
                    labelSize = style.CalcSize(content);
                    GUILayout.Label(content, style);
                    Keep((Rect)typeof(GUI).GetProperty("tooltipRect", kAny).GetValue(null, null));
                    for (int i = 1; i < requests; i++)
                        Keep(GUILayoutUtility.GetRect(content, style));
                    break;
                }
                case 1:
                {
                    // A row whose children neither stretch nor fill it: each keeps its width, the
                    // gap is the spacing plus the larger of the facing margins.
                    GUILayout.BeginRow(Option(13, 3));
                    Request(Fixed(20, 10, 0, 4));
                    Request(Fixed(30, 10, 6, 0));
                    GUILayout.EndRow();
                    Request(Fixed(100, 10));
                    break;
                }
                case 2:
                {
                    // Two stretchable items of 10 and 15 in a row 65 wide.
                    GUILayout.BeginRow();
                    Request(Padded(10, 10));
                    Request(Padded(15, 10));
                    GUILayout.EndRow();
                    Request(Fixed(65, 10));
                    break;
                }
                case 3:
                {
                    // Fractional widths in a row: 2.5 wide at 0, then x 2.5 and 3.5.
                    GUIStyle style = Padded(1, 10);
                    GUILayout.BeginRow();
                    Request(style, GUILayout.FixedWidth(2.5f));
                    Request(style, GUILayout.FixedWidth(1));
                    Request(style, GUILayout.FixedWidth(3.5f));
                    GUILayout.EndRow();
                    break;
                }
                case 4:
                case 5:
                {
                    // A style-less row with a width option (4) or a height option (5) around a
                    // child with outer margins 6 and 4, beside a 100-wide item.
                    GUILayoutOption option = scene == 4 ? GUILayout.FixedWidth(50) : GUILayout.FixedHeight(10);
                    object row = BeginGroup("LayoutGroup", GUIStyle.none, option);
                    row.GetType().GetField("vertical", kAny).SetValue(row, false);
                    KeepGroup(row);
                    Request(Fixed(30, 10, 6, 4));
                    EndGroup();
                    Request(Fixed(100, 10));
                    break;
                }
                case 6:
                {
                    // A 100-wide item in a scrolling group inside a row fixed at 32.
                    object row = BeginGroup("LayoutGroup", GUIStyle.none, GUILayout.FixedWidth(32));
                    row.GetType().GetField("vertical", kAny).SetValue(row, false);
                    KeepGroup(row);
                    object scroll = BeginGroup("ScrollLayoutGroup", GUIStyle.none);
                    KeepGroup(scroll);
                    Request(Fixed(100, 10));
                    EndGroup();
                    EndGroup();
                    if (Event.current.type == EventType.Repaint)
                        values.Add(FloatField(scroll, "clientWidth"));
                    break;
                }
                case 7:
                {
                    // An option of the wrong boxed type, requested inside a pushed clip.
                    typeof(GUIStyle).Assembly.GetType("VeltaEngine.GUIClip").GetMethod("Push", kAny, null, new Type[] { typeof(Rect) }, null)
                        .Invoke(null, new object[] { new Rect(0, 0, 50, 50) });
                    Request(Fixed(10, 10), Option(0, requests == 1 ? (object)20 : (object)20f));
                    typeof(GUIStyle).Assembly.GetType("VeltaEngine.GUIClip").GetMethod("Pop", kAny, null, Type.EmptyTypes, null).Invoke(null, null);
                    break;
                }
                case 9:
                {
                    // Word-wrapped text: unbounded (as wide as it likes), then fixed at 20 wide.
                    GUIStyle style = new GUIStyle();
                    style.font = GUILayoutNative.MakeFont();
                    style.wordWrap = true;
                    ControlContent content = new ControlContent("AV AV AV");
                    Rect free = GUILayoutUtility.GetRect(content, style);
                    Rect narrow = GUILayoutUtility.GetRect(content, style, GUILayout.FixedWidth(20));
                    Keep(free);
                    Keep(narrow);
                    if (Event.current.type == EventType.Repaint)
                    {
                        float low, high;
                        style.CalcMinMaxWidth(content, out low, out high);
                        values.Add(low);
                        values.Add(high);
                        values.Add(style.CalcHeight(content, high));
                        values.Add(style.CalcHeight(content, 20));
                    }
                    break;
                }
                case 10:
                {
                    // A style-less column of children with left margins 4 and 8 beside a
                    // 100-wide item: the column's own margin becomes 4.
                    KeepGroup(BeginGroup("LayoutGroup", GUIStyle.none));
                    Request(Fixed(10, 10, 4));
                    Request(Fixed(10, 10, 8));
                    EndGroup();
                    Request(Fixed(100, 10));
                    break;
                }
                case 11:
                {
                    // An empty padded row, then heights 2.5, 1 and 3.5 down the column.
                    GUIStyle padded = new GUIStyle();
                    padded.padding.left = 3; padded.padding.right = 5; padded.padding.top = 2; padded.padding.bottom = 1;
                    padded.stretchWidth = false;
                    object row = BeginGroup("LayoutGroup", padded);
                    row.GetType().GetField("vertical", kAny).SetValue(row, false);
                    KeepGroup(row);
                    EndGroup();
                    GUIStyle style = Padded(10, 1);
                    Request(style, GUILayout.FixedHeight(2.5f));
                    Request(style, GUILayout.FixedHeight(1));
                    Request(style, GUILayout.FixedHeight(3.5f));
                    break;
                }
                case 12:
                {
                    // Misuse, each failure kept: a type that is no group, one group closed too
                    // many, and a group opened in a replay where an item was recorded.
                    if (Event.current.type == EventType.Layout)
                    {
                        try { BeginGroup("GUIStyle", GUIStyle.none); } catch (Exception e) { errors.Add(e.GetType().Name); }
                        try { EndGroup(); } catch (TargetInvocationException e) { errors.Add(e.InnerException.GetType().Name); }
                    }
                    else
                    {
                        // The failed open took the item's place in the replay.
                        try { BeginGroup("LayoutGroup", GUIStyle.none); } catch (Exception e) { errors.Add(e.GetType().Name + ": " + e.Message); }
                        break;
                    }
                    Request(Fixed(10, 10));
                    break;
                }
                case 13:
                {
                    // A window's own layout, fixed at 60 x 40 with padding 4, beside the
                    // behaviour's, which is selected again afterwards.
                    GUIStyle window = new GUIStyle();
                    window.padding.left = window.padding.right = window.padding.top = window.padding.bottom = 4;
                    Type utility = typeof(GUILayoutUtility);
                    utility.GetMethod("BeginWindowLayout", kAny).Invoke(null, new object[] { 77, window, new GUILayoutOption[] { GUILayout.FixedWidth(60), GUILayout.FixedHeight(40) } });
                    Request(Fixed(20, 10));
                    Request(Padded(5, 10));
                    if (Event.current.type == EventType.Layout)
                        utility.GetMethod("Layout", kAny).Invoke(null, null);
                    utility.GetMethod("SelectLayout", kAny).Invoke(null, new object[] { CurrentInstanceID(), false });
                    Request(Fixed(30, 10));
                    break;
                }
                case 14:
                {
                    // Three 40 x 10 items in a scrolling group held to 20 high.
                    object scroll = BeginGroup("ScrollLayoutGroup", GUIStyle.none, GUILayout.FixedHeight(20));
                    KeepGroup(scroll);
                    for (int i = 0; i < 3; i++)
                        Request(Fixed(40, 10));
                    EndGroup();
                    if (Event.current.type == EventType.Repaint)
                    {
                        values.Add(FloatField(scroll, "clientWidth"));
                        values.Add(FloatField(scroll, "clientHeight"));
                    }
                    break;
                }
                case 8:
                {
                    // A button laid out under a 20-high item.
                    Request(Fixed(40, 20));
                    GUIStyle style = Fixed(50, 30);
                    bool pressed = GUILayout.Button("ok", style);
                    values.Add(pressed ? 1 : 0);
                    break;
                }
            }
        }

        public static void Clear()
        {
            scene = 0;
            requests = 1;
            rects.Clear();
            values.Clear();
            errors.Clear();
            GUIUtility.captureControl = 0;
        }

        public static void Set(int which, int count)
        {
            scene = which;
            requests = count;
        }

        public static float[] Take()
        {
            float[] result = rects.ToArray();
            rects.Clear();
            return result;
        }

        public static float[] TakeValues()
        {
            float[] result = values.ToArray();
            values.Clear();
            return result;
        }

        public static string TakeErrors()
        {
            string result = string.Join("|", errors.ToArray());
            errors.Clear();
            return result;
        }

        public static float[] LabelSize() { return new float[] { labelSize.x, labelSize.y }; }
    }
}
