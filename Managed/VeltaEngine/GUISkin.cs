// The GUISkin asset: the built-in controls' styles, custom styles and settings.
using System;
using System.Collections;

namespace VeltaEngine
{
    // The looks of the built-in controls, custom styles found by name, a font and the text-editing
    // settings, kept as an asset. The built-in skin is one of these, read from the built-in
    // resources.
    public sealed class GUISkin : ScriptableObject
    {
        [SerializeField] private Font m_Font;
        [SerializeField] private GUIStyle m_Box;
        [SerializeField] private GUIStyle m_Button;
        [SerializeField] private GUIStyle m_Toggle;
        [SerializeField] private GUIStyle m_Label;
        [SerializeField] private GUIStyle m_TextField;
        [SerializeField] private GUIStyle m_TextArea;
        [SerializeField] private GUIStyle m_Window;
        [SerializeField] private GUIStyle m_HorizontalSlider;
        [SerializeField] private GUIStyle m_HorizontalSliderThumb;
        [SerializeField] private GUIStyle m_VerticalSlider;
        [SerializeField] private GUIStyle m_VerticalSliderThumb;
        [SerializeField] private GUIStyle m_HorizontalScrollbar;
        [SerializeField] private GUIStyle m_HorizontalScrollbarThumb;
        [SerializeField] private GUIStyle m_HorizontalScrollbarLeftButton;
        [SerializeField] private GUIStyle m_HorizontalScrollbarRightButton;
        [SerializeField] private GUIStyle m_VerticalScrollbar;
        [SerializeField] private GUIStyle m_VerticalScrollbarThumb;
        [SerializeField] private GUIStyle m_VerticalScrollbarUpButton;
        [SerializeField] private GUIStyle m_VerticalScrollbarDownButton;
        [SerializeField] private GUIStyle m_ScrollView;
        // Older data names this "customStyles"; the engine reads that name into this field.
        [SerializeField] internal GUIStyle[] m_CustomStyles;
        [SerializeField] private GUISettings m_Settings = new GUISettings();

        // Built by the first lookup, then kept: later renames or additions do not reach it.
        [NonSerialized] private Hashtable m_StyleCache;

        internal delegate void SkinChangedDelegate();

        // The skin made current last.
        internal static GUISkin current;
        // Called after a skin became current (its font already set).
        internal static SkinChangedDelegate m_SkinChanged;
        private static GUIStyle s_ErrorStyle;

        public GUISkin()
        {
            m_CustomStyles = new GUIStyle[1];
        }

        public Font font { get { return m_Font; } }
        // A style the data left out is made as the cache build makes it, so a control drawing
        // with a skin always has a style.
        public GUIStyle box { get { return m_Box ?? Completed().m_Box; } }
        public GUIStyle button { get { return m_Button ?? Completed().m_Button; } }
        public GUIStyle toggle { get { return m_Toggle ?? Completed().m_Toggle; } }
        public GUIStyle label { get { return m_Label ?? Completed().m_Label; } }
        public GUIStyle textField { get { return m_TextField ?? Completed().m_TextField; } }
        public GUIStyle textArea { get { return m_TextArea ?? Completed().m_TextArea; } }
        public GUIStyle window { get { return m_Window ?? Completed().m_Window; } }
        public GUIStyle horizontalSlider { get { return m_HorizontalSlider ?? Completed().m_HorizontalSlider; } }
        public GUIStyle horizontalSliderThumb { get { return m_HorizontalSliderThumb ?? Completed().m_HorizontalSliderThumb; } }
        public GUIStyle verticalSlider { get { return m_VerticalSlider ?? Completed().m_VerticalSlider; } }
        public GUIStyle verticalSliderThumb { get { return m_VerticalSliderThumb ?? Completed().m_VerticalSliderThumb; } }
        public GUIStyle horizontalScrollbar { get { return m_HorizontalScrollbar ?? Completed().m_HorizontalScrollbar; } }
        public GUIStyle horizontalScrollbarThumb { get { return m_HorizontalScrollbarThumb ?? Completed().m_HorizontalScrollbarThumb; } }
        public GUIStyle horizontalScrollbarLeftButton { get { return m_HorizontalScrollbarLeftButton ?? Completed().m_HorizontalScrollbarLeftButton; } }
        public GUIStyle horizontalScrollbarRightButton { get { return m_HorizontalScrollbarRightButton ?? Completed().m_HorizontalScrollbarRightButton; } }
        public GUIStyle verticalScrollbar { get { return m_VerticalScrollbar ?? Completed().m_VerticalScrollbar; } }
        public GUIStyle verticalScrollbarThumb { get { return m_VerticalScrollbarThumb ?? Completed().m_VerticalScrollbarThumb; } }
        public GUIStyle verticalScrollbarUpButton { get { return m_VerticalScrollbarUpButton ?? Completed().m_VerticalScrollbarUpButton; } }
        public GUIStyle verticalScrollbarDownButton { get { return m_VerticalScrollbarDownButton ?? Completed().m_VerticalScrollbarDownButton; } }
        public GUIStyle scrollView { get { return m_ScrollView ?? Completed().m_ScrollView; } }
        public GUISettings settings { get { return m_Settings ?? (m_Settings = new GUISettings()); } }

        // The style that stands for a missing one: red text, and it fills the height it is given.
        internal static GUIStyle errorStyle
        {
            get
            {
                if (s_ErrorStyle == null)
                {
                    s_ErrorStyle = new GUIStyle();
                    s_ErrorStyle.stretchHeight = true;
                    s_ErrorStyle.normal.textColor = new Color(1, 0, 0, 1);
                }
                return s_ErrorStyle;
            }
        }

        private GUISkin Completed()
        {
            if (m_StyleCache == null)
                BuildStyleCache();
            return this;
        }

        private void BuildStyleCache()
        {
            if (m_Box == null) m_Box = new GUIStyle();
            if (m_Button == null) m_Button = new GUIStyle();
            if (m_Toggle == null) m_Toggle = new GUIStyle();
            if (m_Label == null) m_Label = new GUIStyle();
            if (m_Window == null) m_Window = new GUIStyle();
            if (m_TextField == null) m_TextField = new GUIStyle();
            if (m_TextArea == null) m_TextArea = new GUIStyle();
            if (m_HorizontalSlider == null) m_HorizontalSlider = new GUIStyle();
            if (m_HorizontalSliderThumb == null) m_HorizontalSliderThumb = new GUIStyle();
            if (m_VerticalSlider == null) m_VerticalSlider = new GUIStyle();
            if (m_VerticalSliderThumb == null) m_VerticalSliderThumb = new GUIStyle();
            if (m_HorizontalScrollbar == null) m_HorizontalScrollbar = new GUIStyle();
            if (m_HorizontalScrollbarThumb == null) m_HorizontalScrollbarThumb = new GUIStyle();
            if (m_HorizontalScrollbarLeftButton == null) m_HorizontalScrollbarLeftButton = new GUIStyle();
            if (m_HorizontalScrollbarRightButton == null) m_HorizontalScrollbarRightButton = new GUIStyle();
            if (m_VerticalScrollbar == null) m_VerticalScrollbar = new GUIStyle();
            if (m_VerticalScrollbarThumb == null) m_VerticalScrollbarThumb = new GUIStyle();
            if (m_VerticalScrollbarUpButton == null) m_VerticalScrollbarUpButton = new GUIStyle();
            if (m_VerticalScrollbarDownButton == null) m_VerticalScrollbarDownButton = new GUIStyle();
            if (m_ScrollView == null) m_ScrollView = new GUIStyle();

            Hashtable cache = new Hashtable();
            Store(cache, "box", m_Box);
            Store(cache, "button", m_Button);
            Store(cache, "toggle", m_Toggle);
            Store(cache, "label", m_Label);
            Store(cache, "window", m_Window);
            Store(cache, "textfield", m_TextField);
            Store(cache, "textarea", m_TextArea);
            Store(cache, "horizontalslider", m_HorizontalSlider);
            Store(cache, "horizontalsliderthumb", m_HorizontalSliderThumb);
            Store(cache, "verticalslider", m_VerticalSlider);
            Store(cache, "verticalsliderthumb", m_VerticalSliderThumb);
            Store(cache, "horizontalscrollbar", m_HorizontalScrollbar);
            Store(cache, "horizontalscrollbarthumb", m_HorizontalScrollbarThumb);
            Store(cache, "horizontalscrollbarleftbutton", m_HorizontalScrollbarLeftButton);
            Store(cache, "horizontalscrollbarrightbutton", m_HorizontalScrollbarRightButton);
            Store(cache, "verticalscrollbar", m_VerticalScrollbar);
            Store(cache, "verticalscrollbarthumb", m_VerticalScrollbarThumb);
            Store(cache, "verticalscrollbarupbutton", m_VerticalScrollbarUpButton);
            Store(cache, "verticalscrollbardownbutton", m_VerticalScrollbarDownButton);
            Store(cache, "scrollview", m_ScrollView);

            // Walked as plain objects with a checked cast each: an entry that is not a style
            // stops the build with an invalid cast instead of being read as one. Later entries
            // replace earlier ones and may replace a built-in style.
            if (m_CustomStyles != null)
            {
                foreach (object entry in (IEnumerable)m_CustomStyles)
                {
                    GUIStyle style = (GUIStyle)entry;
                    if (style == null)
                        continue;
                    string key = style.name != null ? style.name.ToLower() : "";
                    cache[key] = style;
                }
            }
            m_StyleCache = cache;
            GUIStyle unused = errorStyle;
        }

        private static void Store(Hashtable cache, string key, GUIStyle style)
        {
            style.name = key;
            cache[key] = style;
        }

        // The style of that name in any letter case, or null (with an error for a destroyed skin).
        public GUIStyle FindStyle(string styleName)
        {
            if (this == null)
            {
                Debug.LogError("GUISkin is NULL");
                return null;
            }
            if (m_StyleCache == null)
                BuildStyleCache();
            if (styleName == null)
                return null;
            return (GUIStyle)m_StyleCache[styleName.ToLower()];
        }

        // The style of that name; a missing one is reported and drawn in the red error style.
        public GUIStyle GetStyle(string styleName)
        {
            GUIStyle found = FindStyle(styleName);
            if (found != null)
                return found;
            Event evt = Event.current;
            string skinName = this != null ? name : "null";
            Debug.LogWarning("Unable to find style '" + styleName + "' in skin '" + skinName + "' " + (evt != null ? evt.type.ToString() : "outside a GUI event"));
            return errorStyle;
        }

        // Makes this the skin in force: its font becomes the styles' default font.
        public void MakeCurrent()
        {
            current = this;
            GUIStyle.SetDefaultFont(m_Font);
            if (m_SkinChanged != null)
                m_SkinChanged();
        }
    }
}
