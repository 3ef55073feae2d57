// Behaviours with OnGUI for the GUI manager tests.
using System;
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    // A behaviour whose OnGUI asks for two control IDs (after an optional label-like passive one),
    // uses mouse-down events, and throws as told.
    public class GUIFixtureBehaviour : MonoBehaviour
    {
        public static List<int> ids = new List<int>();
        public static bool withLabel;
        public static int throwKind;   // 0 none, 1 ExitGUI, 2 another exception

        void OnGUI()
        {
            if (withLabel)
                GUIUtility.NextControlID(99, FocusKind.Passive);
            ids.Add(GUIUtility.NextControlID(5, FocusKind.Native));
            ids.Add(GUIUtility.NextControlID(5, FocusKind.Native));
            if (Event.current.type == EventType.MouseDown)
                Event.current.Use();
            if (throwKind == 1)
                GUIUtility.ExitGUI();
            if (throwKind == 2)
                throw new InvalidOperationException("broken OnGUI");
        }

        public static void Clear()
        {
            ids.Clear();
            withLabel = false;
            throwKind = 0;
        }

        public static void Set(int kind, bool label)
        {
            throwKind = kind;
            withLabel = label;
        }

        public static int[] Take()
        {
            int[] result = ids.ToArray();
            ids.Clear();
            return result;
        }
    }

    // A behaviour with one button at (0, 0, 50, 50), after a label and a box when told; it keeps
    // what each pass's button returned (1 or 0), its control ID and the capture control after it.
    public class GUIButtonFixtureBehaviour : MonoBehaviour
    {
        public static List<int> results = new List<int>();
        public static bool withLabel;
        static GUIStyle s_Style;

        void OnGUI()
        {
            if (s_Style == null)
                s_Style = new GUIStyle();
            Rect rect = new Rect(0, 0, 50, 50);
            if (withLabel)
            {
                ControlContent tip = new ControlContent("label");
                tip.tooltip = "tip";
                GUI.Label(rect, tip, s_Style);
            }
            bool pressed = GUI.Button(rect, "ok", s_Style);
            results.Add(pressed ? 1 : 0);
            results.Add(GUIUtility.captureControl);
        }

        public static void Clear()
        {
            results.Clear();
            withLabel = false;
            GUIUtility.captureControl = 0;
        }

        public static void SetLabel(bool label) { withLabel = label; }

        public static string TooltipOfLastPass() { return GUI.tooltip; }

        public static int[] Take()
        {
            int[] result = results.ToArray();
            results.Clear();
            return result;
        }
    }
}
