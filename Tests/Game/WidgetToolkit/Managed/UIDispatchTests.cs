// Records the interface messages of its object: "MESSAGE ARGUMENT " each.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public class DispatchRecorder : MonoBehaviour
    {
        public static string journal = "";
        void OnHover(bool isOver) { journal += "OnHover " + isOver + " "; }
        void OnPress(bool isPressed) { journal += "OnPress " + isPressed + " "; }
        void OnSelect(bool selected) { journal += "OnSelect " + selected + " "; }
        void OnClick() { journal += "OnClick "; }
        void OnInput(string text) { journal += "OnInput " + string.Join(",", System.Array.ConvertAll(text.ToCharArray(), c => ((int)c).ToString())) + " "; }
        void OnKey(KeyCode key) { journal += "OnKey " + (int)key + " "; }
    }

    // The interface camera's keys and axes on a selected object, without ray casts: the native
    // test sets key states and axes between player-loop frames, the fixture selects the target
    // and reads the journal.
    public static class UIDispatchTests
    {
        const int kLayer = 9;
        static List<GameObject> s_Made = new List<GameObject>();
        static UICamera s_Camera;
        static GameObject s_Target;

        public static void Clear()
        {
            UICamera.selectedObject = null;
            foreach (GameObject go in s_Made)
                if (go != null)
                    VeltaEngine.Object.DestroyImmediate(go);
            s_Made.Clear();
            s_Camera = null;
            s_Target = null;
            DispatchRecorder.journal = "";
        }

        // A camera with its interface camera (which reads the platform code in Awake) and a
        // selected target on its layer; the journal starts empty after the selection.
        public static void MakeSelected()
        {
            GameObject holder = new GameObject("Dispatch Camera");
            s_Made.Add(holder);
            Camera camera = holder.AddComponent<Camera>();
            camera.cullingMask = 1 << kLayer;
            s_Camera = holder.AddComponent<UICamera>();
            s_Target = new GameObject("Dispatch Target");
            s_Made.Add(s_Target);
            s_Target.layer = kLayer;
            s_Target.AddComponent<DispatchRecorder>();
            UICamera.selectedObject = s_Target;
            DispatchRecorder.journal = "";
        }

        public static string Flags()
        {
            return "mouse " + s_Camera.useMouse + " touch " + s_Camera.useTouch + " keyboard " + s_Camera.useKeyboard + " controller " +
                   s_Camera.useController;
        }

        public static string Journal()
        {
            string journal = DispatchRecorder.journal;
            DispatchRecorder.journal = "";
            return journal;
        }

        public static bool Selected() { return UICamera.selectedObject == s_Target; }
    }
}
