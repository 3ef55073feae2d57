// The GUI's current skin and the controls drawn with its styles.
using System;

namespace VeltaEngine
{
    // The skin of the running pass, and the controls that draw with its styles.
    public static partial class GUI
    {
        static GUISkin s_Skin;

        // Null or a destroyed skin selects the built-in one; the skin given becomes current.
        public static GUISkin skin
        {
            get
            {
                GUIUtility.RequireInsideGUI();
                return s_Skin;
            }
            set
            {
                GUIUtility.RequireInsideGUI();
                if (value == null)
                    value = GUIUtility.DefaultSkin();
                s_Skin = value;
                if (value != null)
                    value.MakeCurrent();
            }
        }

        // Without any skin (the built-in resources are missing) controls draw with no style
        // rather than fail.
        static GUIStyle SkinLabel { get { return s_Skin != null ? s_Skin.label : GUIStyle.none; } }
        static GUIStyle SkinBox { get { return s_Skin != null ? s_Skin.box : GUIStyle.none; } }
        static GUIStyle SkinButton { get { return s_Skin != null ? s_Skin.button : GUIStyle.none; } }
        // The skin's style of that name (letter case ignored), or null.
        static GUIStyle SkinStyleNamed(string name) { return s_Skin != null ? s_Skin.FindStyle(name) : null; }
        // The skin's text-editing settings, or null without a skin.
        internal static GUISettings SkinSettings { get { return s_Skin != null ? s_Skin.settings : null; } }

        public static void Label(Rect position, string text) { Label(position, ControlContent.SharedText(text), SkinLabel); }
        public static void Label(Rect position, Texture image) { Label(position, ControlContent.SharedImage(image), SkinLabel); }
        public static void Label(Rect position, ControlContent content) { Label(position, content, SkinLabel); }

        public static void Box(Rect position, string text) { Box(position, ControlContent.SharedText(text), SkinBox); }
        public static void Box(Rect position, Texture image) { Box(position, ControlContent.SharedImage(image), SkinBox); }
        public static void Box(Rect position, ControlContent content) { Box(position, content, SkinBox); }

        public static bool Button(Rect position, string text) { return ButtonImpl(position, ControlContent.SharedText(text), SkinButton); }
        public static bool Button(Rect position, Texture image) { return ButtonImpl(position, ControlContent.SharedImage(image), SkinButton); }
        public static bool Button(Rect position, ControlContent content) { return ButtonImpl(position, content, SkinButton); }
    }
}
