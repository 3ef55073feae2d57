// A GUI of a button, a scroll view and a window, drawn on the software renderer.
using System;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    // A button (red) at (4, 4, 36, 16), a scroll view at (0, 24, 40, 40) over 64 x 64 of cyan
    // content with both bars (blue and green tracks 8 pixels thick, yellow thumbs), and a magenta
    // window at (24, 8, 36, 12) over the button; a second window at (44, 30, 16, 16) without a
    // style shows only its contents, a white box (0, 0, 8, 8). Flat colours only, no text.
    public class GUIContainersOnMesaBehaviour : MonoBehaviour
    {
        static GUIStyle s_Button, s_Content, s_Horizontal, s_Vertical, s_Thumb, s_Window, s_White;
        static Vector2 s_Scroll;

        static GUIStyle Flat(Color color)
        {
            Texture2D texture = new Texture2D(2, 2);
            texture.SetPixels(new Color[] { color, color, color, color });
            texture.Apply();
            GUIStyle style = new GUIStyle();
            style.normal.background = texture;
            style.Apply();
            return style;
        }

        // The lookup in force before the frame replaced it; Clear puts it back for later tests.
        static Func<string, GUIStyle> s_SkinLookup;

        static FieldInfo SkinStyleLookup { get { return typeof(GUI).GetField("findSkinStyle", BindingFlags.Static | BindingFlags.NonPublic); } }

        void OnGUI()
        {
            if (s_Button == null)
            {
                s_Button = Flat(new Color(1, 0, 0, 1));
                s_Content = Flat(new Color(0, 1, 1, 1));
                s_Horizontal = Flat(new Color(0, 0, 1, 1));
                s_Horizontal.name = "bar";
                s_Horizontal.fixedHeight = 8;
                s_Vertical = Flat(new Color(0, 1, 0, 1));
                s_Vertical.name = "bar";
                s_Vertical.fixedWidth = 8;
                s_Thumb = Flat(new Color(1, 1, 0, 1));
                s_Window = Flat(new Color(1, 0, 1, 1));
                s_White = Flat(new Color(1, 1, 1, 1));
                GUIStyle thumb = s_Thumb;
                if (s_SkinLookup == null)
                    s_SkinLookup = (Func<string, GUIStyle>)SkinStyleLookup.GetValue(null);
                SkinStyleLookup.SetValue(null, new Func<string, GUIStyle>(name => name == "barthumb" ? thumb : GUIStyle.none));
            }
            GUI.Button(new Rect(4, 4, 36, 16), ControlContent.none, s_Button);
            s_Scroll = GUI.BeginScrollView(new Rect(0, 24, 40, 40), s_Scroll, new Rect(0, 0, 64, 64), false, false, s_Horizontal, s_Vertical);
            GUI.Box(new Rect(0, 0, 64, 64), ControlContent.none, s_Content);
            GUI.EndScrollView();
            GUI.Window(1, new Rect(24, 8, 36, 12), Contents, ControlContent.none, s_Window);
            GUI.Window(2, new Rect(44, 30, 16, 16), Contents, ControlContent.none, GUIStyle.none);
        }

        static void Contents(int id)
        {
            if (id == 2)
                GUI.Box(new Rect(0, 0, 8, 8), ControlContent.none, s_White);
        }

        public static void Clear()
        {
            s_Button = null;
            s_Scroll = Vector2.zero;
            if (s_SkinLookup != null)
                SkinStyleLookup.SetValue(null, s_SkinLookup);
            s_SkinLookup = null;
        }
    }
}
