// The GUI control overloads that take no style.
namespace VeltaEngine
{
    // The controls given no style draw with the styles of the running pass's skin.
    public static partial class GUI
    {
        // Without any skin (the built-in resources are missing) every one of them is the style
        // that stands for no style, as for labels, boxes and buttons.
        static GUIStyle SkinToggle { get { return s_Skin != null ? s_Skin.toggle : GUIStyle.none; } }
        static GUIStyle SkinTextField { get { return s_Skin != null ? s_Skin.textField : GUIStyle.none; } }
        static GUIStyle SkinTextArea { get { return s_Skin != null ? s_Skin.textArea : GUIStyle.none; } }
        static GUIStyle SkinWindow { get { return s_Skin != null ? s_Skin.window : GUIStyle.none; } }
        static GUIStyle SkinScrollView { get { return s_Skin != null ? s_Skin.scrollView : GUIStyle.none; } }
        static GUIStyle SkinHorizontalScrollbar { get { return s_Skin != null ? s_Skin.horizontalScrollbar : GUIStyle.none; } }
        static GUIStyle SkinVerticalScrollbar { get { return s_Skin != null ? s_Skin.verticalScrollbar : GUIStyle.none; } }

        public static bool RepeatButton(Rect position, string text) { return RepeatButtonImpl(position, ControlContent.SharedText(text), SkinButton, FocusKind.Native); }
        public static bool RepeatButton(Rect position, Texture image) { return RepeatButtonImpl(position, ControlContent.SharedImage(image), SkinButton, FocusKind.Native); }
        public static bool RepeatButton(Rect position, ControlContent content) { return RepeatButtonImpl(position, content, SkinButton, FocusKind.Native); }

        public static bool Toggle(Rect position, bool value, string text) { return Toggle(position, value, ControlContent.SharedText(text), SkinToggle); }
        public static bool Toggle(Rect position, bool value, Texture image) { return Toggle(position, value, ControlContent.SharedImage(image), SkinToggle); }
        public static bool Toggle(Rect position, bool value, ControlContent content) { return Toggle(position, value, content, SkinToggle); }

        public static int Toolbar(Rect position, int selected, string[] texts) { return Toolbar(position, selected, ControlContent.FromStrings(texts), SkinButton); }
        public static int Toolbar(Rect position, int selected, Texture[] images) { return Toolbar(position, selected, ControlContent.FromImages(images), SkinButton); }
        public static int Toolbar(Rect position, int selected, ControlContent[] contents) { return Toolbar(position, selected, contents, SkinButton); }

        // A grid given no style takes the skin's button style in its core.
        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount) { return SelectionGrid(position, selected, ControlContent.FromStrings(texts), xCount, null); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount) { return SelectionGrid(position, selected, ControlContent.FromImages(images), xCount, null); }
        public static int SelectionGrid(Rect position, int selected, ControlContent[] contents, int xCount) { return SelectionGrid(position, selected, contents, xCount, null); }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            GUIStyle slider = s_Skin != null ? s_Skin.horizontalSlider : GUIStyle.none;
            GUIStyle thumb = s_Skin != null ? s_Skin.horizontalSliderThumb : GUIStyle.none;
            return HorizontalSlider(position, value, leftValue, rightValue, slider, thumb);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            GUIStyle slider = s_Skin != null ? s_Skin.verticalSlider : GUIStyle.none;
            GUIStyle thumb = s_Skin != null ? s_Skin.verticalSliderThumb : GUIStyle.none;
            return VerticalSlider(position, value, topValue, bottomValue, slider, thumb);
        }

        // The skin's four scroll-bar styles by field: no lookup by name, so no warning.
        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            if (s_Skin == null)
                return Scroller(position, value, size, leftValue, rightValue, GUIStyle.none, GUIStyle.none, GUIStyle.none, GUIStyle.none, true);
            return Scroller(position, value, size, leftValue, rightValue, s_Skin.horizontalScrollbar, s_Skin.horizontalScrollbarThumb,
                            s_Skin.horizontalScrollbarLeftButton, s_Skin.horizontalScrollbarRightButton, true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            if (s_Skin == null)
                return Scroller(position, value, size, topValue, bottomValue, GUIStyle.none, GUIStyle.none, GUIStyle.none, GUIStyle.none, false);
            return Scroller(position, value, size, topValue, bottomValue, s_Skin.verticalScrollbar, s_Skin.verticalScrollbarThumb,
                            s_Skin.verticalScrollbarUpButton, s_Skin.verticalScrollbarDownButton, false);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, SkinHorizontalScrollbar, SkinVerticalScrollbar, SkinScrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, SkinHorizontalScrollbar, SkinVerticalScrollbar,
                                   SkinScrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar, verticalScrollbar, SkinScrollView);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text) { return DoWindow(id, clientRect, func, ControlContent.SharedText(text), SkinWindow, true); }
        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image) { return DoWindow(id, clientRect, func, ControlContent.SharedImage(image), SkinWindow, true); }
        public static Rect Window(int id, Rect clientRect, WindowFunction func, ControlContent content) { return DoWindow(id, clientRect, func, content, SkinWindow, true); }

        public static string TextField(Rect position, string text) { return TextField(position, text, -1, SkinTextField); }
        public static string TextField(Rect position, string text, int maxLength) { return TextField(position, text, maxLength, SkinTextField); }

        public static string TextArea(Rect position, string text) { return TextArea(position, text, -1, SkinTextArea); }
        public static string TextArea(Rect position, string text, int maxLength) { return TextArea(position, text, maxLength, SkinTextArea); }

        public static string PasswordField(Rect position, string password, ushort maskChar) { return PasswordField(position, password, maskChar, -1, SkinTextField); }
        public static string PasswordField(Rect position, string password, ushort maskChar, int maxLength) { return PasswordField(position, password, maskChar, maxLength, SkinTextField); }
    }
}
