// Tests that controls given no style draw with the pass's skin.
using System;
using System.Collections;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    // Controls given no style take their styles from the skin of the pass. Each case gives the
    // skin's style a size that changes what the control answers, so the answer shows which style
    // was used.
    public static class GUISkinOverloadTests
    {
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;
        const BindingFlags kInstance = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
        static readonly Vector2 kFar = new Vector2(5000, 5000);
        // The control IDs of one case's passes; each case starts a new list, since the test
        // natives free their lists between tests.
        static object s_List;

        public static void NewList() { s_List = GUIReflection.MakeIDList(); }

        static object CallStatic(Type type, string name, params object[] arguments)
        {
            return type.GetMethod(name, kStatic).Invoke(null, arguments);
        }

        static object Field(object target, string name)
        {
            Type type = target as Type ?? target.GetType();
            FieldInfo field = type.GetField(name, target is Type ? kStatic : kInstance);
            if (field != null)
                return field.GetValue(target is Type ? null : target);
            return type.GetProperty(name, target is Type ? kStatic : kInstance).GetValue(target is Type ? null : target, null);
        }

        static Type Engine(string name) { return typeof(GUI).Assembly.GetType("VeltaEngine." + name); }

        // One GUI pass of the given event at the pointer, in the skin (null: no skin assigned).
        static void Pass(EventType type, Vector2 mouse, GUISkin skin, Action body)
        {
            if (s_List == null)
                NewList();
            Event evt = new Event();
            evt.type = type;
            typeof(Event).GetField("m_MousePosition", kInstance).SetValue(evt, mouse);
            CallStatic(typeof(GUIUtility), "SetBeginGUIArguments", evt, 0, 0, true, s_List);
            CallStatic(typeof(GUIUtility), "BeginGUI");
            try
            {
                GUI.skin = skin;
                body();
            }
            finally
            {
                CallStatic(typeof(GUIUtility), "EndGUI", false, false, s_List);
            }
        }

        // A press and a release at the pointer; the value the release answers.
        static T Click<T>(Vector2 at, GUISkin skin, Func<T> control)
        {
            T result = default(T);
            Pass(EventType.MouseDown, at, skin, () => control());
            Pass(EventType.MouseUp, at, skin, () => { result = control(); });
            return result;
        }

        static void Near(float expected, float actual, string what)
        {
            Check.True(Math.Abs(expected - actual) < 1e-3f, what + ": expected " + expected + ", got " + actual);
        }

        // Buttons 10 wide in the skin: a release at x 25 is on the third of three, not the first.
        public static void ToolbarsAndGridsUseTheSkinsButton(GUISkin skin)
        {
            skin.button.fixedWidth = 10;
            string[] texts = { "a", "b", "c" };
            Rect area = new Rect(0, 0, 300, 20);
            Vector2 at = new Vector2(25, 10);
            Check.Equal(2, Click(at, skin, () => GUI.Toolbar(area, 0, texts)), "toolbar of texts");
            Check.Equal(2, Click(at, skin, () => GUI.Toolbar(area, 0, new ControlContent[] { new ControlContent("a"), new ControlContent("b"), new ControlContent("c") })), "toolbar of contents");
            Check.Equal(2, Click(at, skin, () => GUI.SelectionGrid(area, 0, texts, 3)), "grid of texts");
            Check.Equal(2, Click(at, skin, () => GUI.SelectionGrid(area, 0, new Texture[3], 3)), "grid of images");
        }

        // A 40-pixel thumb on a track padded by 20: a touch 100 along sets (100 - 20) / 1.4.
        public static void SlidersUseTheSkinsTrackAndThumb(GUISkin skin)
        {
            skin.horizontalSliderThumb.fixedWidth = 40;
            skin.horizontalSlider.padding.left = 20;
            skin.verticalSliderThumb.fixedHeight = 40;
            skin.verticalSlider.padding.top = 20;
            float value = 0;
            Pass(EventType.MouseDown, new Vector2(100, 10), skin, () => { value = GUI.HorizontalSlider(new Rect(0, 0, 200, 20), 0, 0, 100); });
            Near(80f / 1.4f, value, "horizontal slider");
            Pass(EventType.MouseUp, new Vector2(100, 10), skin, () => GUI.HorizontalSlider(new Rect(0, 0, 200, 20), 0, 0, 100));
            Pass(EventType.MouseDown, new Vector2(10, 100), skin, () => { value = GUI.VerticalSlider(new Rect(0, 0, 20, 200), 0, 0, 100); });
            Near(80f / 1.4f, value, "vertical slider");
            Pass(EventType.MouseUp, new Vector2(10, 100), skin, () => GUI.VerticalSlider(new Rect(0, 0, 20, 200), 0, 0, 100));
        }

        // Held on the skin's 20-pixel start arrow, a bar steps back by the step size at the
        // first repaint (without it the touch would page in the trough).
        static float HeldArrow(Vector2 at, GUISkin skin, Func<float> bar)
        {
            typeof(GUI).GetField("scrollControlID", kStatic).SetValue(null, 0);
            float value = 0;
            Pass(EventType.MouseDown, at, skin, () => bar());
            Pass(EventType.Repaint, at, skin, () => { value = bar(); });
            Pass(EventType.MouseUp, at, skin, () => bar());
            return value;
        }

        public static void ScrollbarsUseTheSkinsFourStyles(GUISkin skin)
        {
            skin.horizontalScrollbarLeftButton.fixedWidth = 20;
            skin.horizontalScrollbarRightButton.fixedWidth = 5;
            skin.verticalScrollbarUpButton.fixedHeight = 20;
            skin.verticalScrollbarDownButton.fixedHeight = 5;
            Rect wide = new Rect(0, 0, 200, 20), tall = new Rect(0, 0, 20, 200);
            // 17 pixels in: on the 20-pixel start arrow, past a 5-pixel one.
            Vector2 start = new Vector2(17, 17);
            Near(40, HeldArrow(start, skin, () => GUI.HorizontalScrollbar(wide, 50, 10, 0, 100)), "horizontal bar");
            Near(40, HeldArrow(start, skin, () => GUI.VerticalScrollbar(tall, 50, 10, 0, 100)), "vertical bar");
            // The bar given the skin's own style finds the same parts by name, without a warning.
            Near(40, HeldArrow(start, skin, () => GUI.HorizontalScrollbar(wide, 50, 10, 0, 100, GUI.skin.horizontalScrollbar)), "named horizontal bar");
            Near(40, HeldArrow(start, skin, () => GUI.VerticalScrollbar(tall, 50, 10, 0, 100, GUI.skin.verticalScrollbar)), "named vertical bar");
        }

        // The visible part of a view is its rectangle less the bars' thickness.
        public static void ScrollViewsUseTheSkinsBars(GUISkin skin)
        {
            skin.horizontalScrollbar.fixedHeight = 12;
            skin.verticalScrollbar.fixedWidth = 15;
            GUIStyle thinH = new GUIStyle(), thinV = new GUIStyle();
            // Named as the skin's bars, so that they find their parts in the skin.
            thinH.name = "horizontalscrollbar";
            thinH.fixedHeight = 4;
            thinV.name = "verticalscrollbar";
            thinV.fixedWidth = 6;
            Rect position = new Rect(0, 0, 100, 100), content = new Rect(0, 0, 300, 300);
            object[][] cases = {
                new object[] { 0, 85f, 88f }, new object[] { 1, 85f, 88f }, new object[] { 2, 94f, 96f } };
            foreach (EventType type in new EventType[] { EventType.Layout, EventType.MouseDown })
                foreach (object[] c in cases)
                {
                    Rect visible = new Rect();
                    Pass(type, kFar, skin, () =>
                    {
                        int form = (int)c[0];
                        if (form == 0)
                            GUI.BeginScrollView(position, Vector2.zero, content);
                        else if (form == 1)
                            GUI.BeginScrollView(position, Vector2.zero, content, true, true);
                        else
                            GUI.BeginScrollView(position, Vector2.zero, content, thinH, thinV);
                        visible = (Rect)Field(CallStatic(typeof(GUI), "GetTopScrollView"), "visibleRect");
                        GUI.EndScrollView();
                    });
                    string what = "form " + c[0] + " in " + type;
                    Near((float)c[1], visible.width, what + " width");
                    Near((float)c[2], visible.height, what + " height");
                }
        }

        static void NoContents(int id) {}

        // A window given no style has the skin's window style and keeps the skin, which its
        // function gets back when the window's GUI state is loaded.
        public static void WindowsUseAndKeepTheSkin(GUISkin skin)
        {
            Hashtable windows = (Hashtable)Field(Field(Engine("WindowList"), "current"), "windows");
            try
            {
                Pass(EventType.Layout, kFar, skin, () =>
                {
                    GUI.Window(71, new Rect(0, 0, 50, 50), NoContents, "text");
                    GUI.Window(72, new Rect(0, 0, 50, 50), NoContents, (Texture)null);
                    GUI.Window(73, new Rect(0, 0, 50, 50), NoContents, new ControlContent("content"));
                    foreach (int id in new int[] { 71, 72, 73 })
                    {
                        Check.True(Field(windows[id], "style") == (object)skin.window, "window " + id + " style");
                        Check.True(Field(windows[id], "skin") == (object)skin, "window " + id + " skin");
                    }
                    GUI.skin = null;
                    Check.True(GUI.skin != skin, "another skin");
                    windows[71].GetType().GetMethod("LoadGUIState").Invoke(windows[71], null);
                    Check.True(GUI.skin == skin, "the window's skin loaded");
                });
            }
            finally
            {
                windows.Remove(71);
                windows.Remove(72);
                windows.Remove(73);
            }
        }

        // The editing state of a text control holds the style it was drawn with.
        static GUIStyle EditorStyle(GUISkin skin, Func<string> field, string expected)
        {
            GUIStyle style = null;
            Pass(EventType.Layout, kFar, skin, () =>
            {
                int id = GUIUtility.NextControlID(FocusKind.Passive) + 1;
                Check.Equal(expected, field(), "text");
                style = ((TextFieldEditor)GUIUtility.GetControlState(typeof(TextFieldEditor), id)).style;
            });
            return style;
        }

        public static void TextControlsUseTheSkinsTextStyles(GUISkin skin)
        {
            Rect r = new Rect(0, 0, 100, 20);
            Check.True(EditorStyle(skin, () => GUI.TextField(r, "field"), "field") == skin.textField, "text field");
            Check.True(EditorStyle(skin, () => GUI.TextField(r, "abcdefgh", 5), "abcde") == skin.textField, "text field with a limit");
            Check.True(EditorStyle(skin, () => GUI.TextArea(r, "area"), "area") == skin.textArea, "text area");
            Check.True(EditorStyle(skin, () => GUI.TextArea(r, "abcdefgh", 3), "abc") == skin.textArea, "text area with a limit");
            Check.True(EditorStyle(skin, () => GUI.PasswordField(r, "secret", '*'), "secret") == skin.textField, "password field");
            Check.True(EditorStyle(skin, () => GUI.PasswordField(r, "secret", '*', 2), "secret") == skin.textField, "password field with a limit");
        }

        // The layout records the label and the button in the skin's label and button styles.
        public static void LayoutLabelsAndButtonsUseTheSkin(GUISkin skin)
        {
            Pass(EventType.Layout, kFar, skin, () =>
            {
                GUILayout.Label("label");
                GUILayout.Button("button");
                IList items = (IList)Field(Field(Field(typeof(GUILayoutUtility), "current"), "group"), "items");
                Check.Equal(2, items.Count, "items");
                Check.True(Field(items[0], "style") == (object)skin.label, "label style");
                Check.True(Field(items[1], "style") == (object)skin.button, "button style");
            });
        }

        // With no skin at all (no built-in resources here) every form draws and answers with no
        // style instead of failing.
        public static void WithoutAnySkinTheFormsUseNoStyle(GUISkin unused)
        {
            Rect r = new Rect(0, 0, 100, 100);
            foreach (EventType type in new EventType[] { EventType.Layout, EventType.MouseDown, EventType.Repaint })
                Pass(type, new Vector2(5, 5), null, () =>
                {
                    Check.True(GUI.skin == null, "no skin");
                    GUI.RepeatButton(r, "r");
                    GUI.Toggle(r, false, "t");
                    GUI.Toolbar(r, 0, new string[] { "a" });
                    GUI.SelectionGrid(r, 0, new string[] { "a" }, 1);
                    GUI.HorizontalSlider(r, 0, 0, 1);
                    GUI.VerticalSlider(r, 0, 0, 1);
                    GUI.HorizontalScrollbar(r, 0, 1, 0, 10);
                    GUI.VerticalScrollbar(r, 0, 1, 0, 10);
                    GUI.BeginScrollView(r, Vector2.zero, new Rect(0, 0, 500, 500));
                    GUI.EndScrollView();
                    GUI.TextField(r, "x");
                    GUI.TextArea(r, "x");
                    GUI.PasswordField(r, "x", '*');
                    GUILayout.Label("x");
                    GUILayout.Button("x");
                    GUIUtility.captureControl = 0;
                });
        }
    }
}
