// The automatic-layout overloads that take no style.
namespace VeltaEngine
{
    // The automatic-layout label and button given no style use the running pass's skin.
    public static partial class GUILayout
    {
        public static void Label(string text, params GUILayoutOption[] options) { DoLabel(ControlContent.SharedText(text), SkinLabel, options); }

        public static bool Button(string text, params GUILayoutOption[] options) { return DoButton(ControlContent.SharedText(text), SkinButton, options); }

        // GUI.skin checks that a pass runs; without any skin, the style that stands for none.
        static GUIStyle SkinLabel { get { GUISkin skin = GUI.skin; return skin != null ? skin.label : GUIStyle.none; } }
        static GUIStyle SkinButton { get { GUISkin skin = GUI.skin; return skin != null ? skin.button : GUIStyle.none; } }
    }
}
