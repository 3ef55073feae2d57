// The slider and scroll bar fixtures.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    // A behaviour with one slider or scroll bar on a 200-pixel track at (0, 0); each pass leaves
    // (value after the call, GUI.changed, whether a control holds the capture).
    public class GUISliderFixtureBehaviour : MonoBehaviour
    {
        // 0 slider 0..100, 1 scroll bar 0..100 of size 20, 2 slider 50..50,
        // 3 scroll bar 100..0 of size 20 with 10-pixel arrows on each side of the track.
        public static int scene;
        public static float value;
        public static List<float> results = new List<float>();
        static GUIStyle s_Track, s_Thumb, s_Arrow;

        void OnGUI()
        {
            if (s_Track == null)
            {
                s_Track = new GUIStyle();
                s_Thumb = new GUIStyle();
                s_Thumb.fixedWidth = 10;
                s_Arrow = new GUIStyle();
                s_Arrow.fixedWidth = 10;
            }
            Rect track = new Rect(0, 0, 200, 20);
            switch (scene)
            {
                case 0:
                    value = GUI.HorizontalSlider(track, value, 0, 100, s_Track, s_Thumb);
                    break;
                case 1:
                    value = GUI.Scroller(track, value, 20, 0, 100, s_Track, s_Thumb, GUIStyle.none, GUIStyle.none, true);
                    break;
                case 2:
                    value = GUI.HorizontalSlider(track, value, 50, 50, s_Track, s_Thumb);
                    break;
                case 3:
                    value = GUI.Scroller(new Rect(0, 0, 220, 20), value, 20, 100, 0, s_Track, s_Thumb, s_Arrow, s_Arrow, true);
                    break;
            }
            results.Add(value);
            results.Add(GUI.changed ? 1 : 0);
            results.Add(GUIUtility.captureControl != 0 ? 1 : 0);
        }

        public static void Clear()
        {
            results.Clear();
            scene = 0;
            value = 0;
            GUIUtility.captureControl = 0;
        }

        public static void Set(int sceneNumber, float start)
        {
            scene = sceneNumber;
            value = start;
        }

        public static float[] Take()
        {
            float[] result = results.ToArray();
            results.Clear();
            return result;
        }
    }
}
