// The text field and password field fixtures.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    // A behaviour with a text field of at most 5 characters at (0, 0, 100, 20) and a password
    // field masked with '*' at (0, 30, 100, 20). Each pass keeps what both returned and leaves
    // (field text, password, GUI.changed as "1" or "0").
    public class GUITextFieldFixtureBehaviour : MonoBehaviour
    {
        public static string text = "abcdefgh";
        public static string password = "pw";
        public static List<string> results = new List<string>();
        static GUIStyle s_Style;

        void OnGUI()
        {
            if (s_Style == null)
                s_Style = new GUIStyle();
            text = GUI.TextField(new Rect(0, 0, 100, 20), text, 5, s_Style);
            password = GUI.PasswordField(new Rect(0, 30, 100, 20), password, '*', s_Style);
            results.Add(text);
            results.Add(password);
            results.Add(GUI.changed ? "1" : "0");
        }

        public static void Clear()
        {
            results.Clear();
            text = "abcdefgh";
            password = "pw";
            GUIUtility.captureControl = 0;
            GUIUtility.keyboardControl = 0;
        }

        public static string[] Take()
        {
            string[] result = results.ToArray();
            results.Clear();
            return result;
        }
    }
}
