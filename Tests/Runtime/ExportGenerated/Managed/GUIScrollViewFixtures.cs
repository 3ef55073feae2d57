// The scroll view and group fixtures.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    // A behaviour with a scroll view at (0, 0, 100, 100) whose bars are 10 pixels thick, or a
    // group with a button inside; each pass leaves the floats its scene records.
    public class GUIScrollViewFixtureBehaviour : MonoBehaviour
    {
        // 0: a control ID before and after the view, and the scroll position it returned;
        // 1: an inner view (0, 0, 80, 50) of content 80 x 300 inside the view; both positions;
        // 2: the view, with ScrollTo (50, 10, 200, 20) once when asked; its position;
        // 3: a group at (50, 50, 100, 100) with a button at (0, 0, 50, 50) inside; the button;
        // 4: 1 when no scroll view is open as the pass begins, else 0; then a view left by
        //    ExitGUI inside it.
        public static int scene;
        public static float viewWidth = 80, viewHeight = 80;
        public static Vector2 scroll, innerScroll;
        public static bool scrollTo;
        public static List<float> results = new List<float>();
        static GUIStyle s_Horizontal, s_Vertical, s_Plain;

        void OnGUI()
        {
            if (s_Horizontal == null)
            {
                s_Horizontal = new GUIStyle();
                s_Horizontal.fixedHeight = 10;
                s_Vertical = new GUIStyle();
                s_Vertical.fixedWidth = 10;
                s_Plain = new GUIStyle();
            }
            Rect outer = new Rect(0, 0, 100, 100);
            switch (scene)
            {
                case 0:
                {
                    results.Add(GUIUtility.NextControlID(5, FocusKind.Native));
                    Vector2 shown = GUI.BeginScrollView(outer, scroll, new Rect(0, 0, viewWidth, viewHeight), false, false, s_Horizontal, s_Vertical);
                    GUI.EndScrollView();
                    results.Add(GUIUtility.NextControlID(5, FocusKind.Native));
                    results.Add(shown.x);
                    results.Add(shown.y);
                    break;
                }
                case 1:
                    scroll = GUI.BeginScrollView(outer, scroll, new Rect(0, 0, 100, 400), false, false, s_Horizontal, s_Vertical);
                    innerScroll = GUI.BeginScrollView(new Rect(0, 0, 80, 50), innerScroll, new Rect(0, 0, 80, 300), false, false, s_Horizontal, s_Vertical);
                    GUI.EndScrollView();
                    GUI.EndScrollView();
                    results.Add(scroll.y);
                    results.Add(innerScroll.y);
                    break;
                case 2:
                    scroll = GUI.BeginScrollView(outer, scroll, new Rect(0, 0, 400, 400), false, false, s_Horizontal, s_Vertical);
                    if (scrollTo)
                    {
                        GUI.ScrollTo(new Rect(50, 10, 200, 20));
                        scrollTo = false;
                    }
                    GUI.EndScrollView();
                    results.Add(scroll.x);
                    results.Add(scroll.y);
                    break;
                case 4:
                    results.Add(GUIReflection.CallStatic(typeof(GUI), "GetTopScrollView") == null ? 1 : 0);
                    GUI.BeginScrollView(outer, scroll, new Rect(0, 0, 400, 400), false, false, s_Horizontal, s_Vertical);
                    GUIUtility.ExitGUI();
                    break;
                case 3:
                    GUI.BeginGroup(new Rect(50, 50, 100, 100));
                    results.Add(GUI.Button(new Rect(0, 0, 50, 50), "in", s_Plain) ? 1 : 0);
                    GUI.EndGroup();
                    break;
            }
        }

        public static void Clear()
        {
            results.Clear();
            scene = 0;
            viewWidth = viewHeight = 80;
            scroll = innerScroll = Vector2.zero;
            scrollTo = false;
            GUIUtility.captureControl = 0;
        }

        public static void Set(int sceneNumber, float width, float height, float x, float y)
        {
            scene = sceneNumber;
            viewWidth = width;
            viewHeight = height;
            scroll = new Vector2(x, y);
        }

        public static void AskScrollTo() { scrollTo = true; }

        public static float[] Take()
        {
            float[] result = results.ToArray();
            results.Clear();
            return result;
        }
    }
}
