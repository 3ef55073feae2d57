// The in-game window fixtures: three windows, dragging and focus.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    // A behaviour with three windows: 1 at (0, 0, 100, 100), 2 at (50, 50, 100, 100) overlapping
    // it, 3 at (300, 0, 50, 50). Window 1 is draggable as a whole when asked. The window
    // functions log (window ID, whether the window shows keyboard focus, event type); the passes
    // log the rectangle corner DoWindow returned for window 1.
    public class GUIWindowFixtureBehaviour : MonoBehaviour
    {
        public static List<float> log = new List<float>();
        public static List<float> rects = new List<float>();
        public static bool drag, dragOutside, focusThird;
        // A window ID to bring to the back (positive) or the front (negative) in the next pass.
        public static int bring;
        // Window 3 holds a drag area and, 100 control IDs later, a slider 0..100 at (0, 0, 50, 20).
        public static bool sliderInThird;
        public static float sliderValue;
        public static int dragID, sliderID;
        static GUIStyle s_Style, s_Thumb;

        void OnGUI()
        {
            if (s_Style == null)
            {
                s_Style = new GUIStyle();
                s_Thumb = new GUIStyle();
                s_Thumb.fixedWidth = 10;
            }
            Rect first = GUI.Window(1, new Rect(0, 0, 100, 100), Contents, "", s_Style);
            GUI.Window(2, new Rect(50, 50, 100, 100), Contents, "", s_Style);
            GUI.Window(3, new Rect(300, 0, 50, 50), Contents, "", s_Style);
            rects.Add(first.x);
            rects.Add(first.y);
            if (focusThird)
                GUI.FocusWindow(3);
            if (bring > 0)
                GUI.BringWindowToBack(bring);
            else if (bring < 0)
                GUI.BringWindowToFront(-bring);
            bring = 0;
            if (dragOutside)
                GUI.DragWindow();
        }

        static void Contents(int id)
        {
            log.Add(id);
            log.Add(GUIStyle.showKeyboardFocus ? 1 : 0);
            log.Add((float)Event.current.type);
            if (drag && id == 1)
                GUI.DragWindow();
            if (sliderInThird && id == 3)
            {
                dragID = GUIUtility.NextControlID(FocusKind.Passive) + 1;
                GUI.DragWindow(new Rect(0, 40, 50, 10));
                // With the probe below, 99 IDs lie between the drag area and the slider.
                for (int i = 0; i < 98; i++)
                    GUIUtility.NextControlID(FocusKind.Passive);
                Rect track = new Rect(0, 0, 50, 20);
                sliderID = GUIUtility.NextControlID(FocusKind.Passive) + 1;
                sliderValue = GUI.HorizontalSlider(track, sliderValue, 0, 100, s_Style, s_Thumb);
            }
        }

        public static void Bring(int id) { bring = id; }

        public static void PutSliderInThird() { sliderInThird = true; }

        // The slider's value and how many control IDs lie between the drag area and the slider.
        public static float[] Slider() { return new float[] { sliderValue, sliderID - dragID }; }

        public static void Clear()
        {
            log.Clear();
            rects.Clear();
            drag = dragOutside = focusThird = sliderInThird = false;
            bring = 0;
            sliderValue = 0;
            GUIUtility.captureControl = 0;
            FieldInfo windows = typeof(GUI).GetField("inGameWindows", BindingFlags.Static | BindingFlags.NonPublic);
            windows.SetValue(null, null);
            typeof(GUI).GetField("focusedWindow", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, -1);
        }

        public static void Set(bool dragFirst, bool dragInOnGUI, bool focus)
        {
            drag = dragFirst;
            dragOutside = dragInOnGUI;
            focusThird = focus;
        }

        public static float[] Take()
        {
            float[] result = log.ToArray();
            log.Clear();
            return result;
        }

        public static float[] TakeRects()
        {
            float[] result = rects.ToArray();
            rects.Clear();
            return result;
        }

        // The depths of windows 1, 2 and 3, then the focused window.
        public static float[] Depths()
        {
            object list = typeof(GUI).GetField("inGameWindows", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null);
            Hashtable windows = (Hashtable)list.GetType().GetField("windows").GetValue(list);
            float[] result = new float[4];
            for (int id = 1; id <= 3; id++)
            {
                object window = windows[id];
                result[id - 1] = window == null ? -100 : (int)window.GetType().GetField("depth").GetValue(window);
            }
            result[3] = (int)typeof(GUI).GetField("focusedWindow", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null);
            return result;
        }
    }
}
