// The GUI style and its per-state looks, over the native style record.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // One look of a style: background and text colour. A look linked to its style re-applies the
    // style when either changes, so the native record draws what the look holds.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleState
    {
        [SerializeField] private Texture2D m_Background;
        [SerializeField] private Color m_TextColor = new Color(0, 0, 0, 1);
        internal GUIStyle m_Owner;

        public Texture2D background
        {
            get { return m_Background; }
            set
            {
                m_Background = value;
                if (m_Owner != null)
                    m_Owner.Apply();
            }
        }

        public Color textColor
        {
            get { return m_TextColor; }
            set
            {
                m_TextColor = value;
                if (m_Owner != null)
                    m_Owner.Apply();
            }
        }
    }

    // A named look of GUI controls with its measuring. The managed object keeps every value; the
    // native record that draws and measures (first instance field) receives all of them at once
    // whenever one it reads changes. The native side reads the fields below by name; skins store
    // them under the same names.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class GUIStyle
    {
        internal IntPtr m_Ptr;
        [SerializeField] private string m_Name = "";
        [SerializeField] private GUIStyleState m_Normal = new GUIStyleState();
        [SerializeField] private GUIStyleState m_Hover = new GUIStyleState();
        [SerializeField] private GUIStyleState m_Active = new GUIStyleState();
        [SerializeField] private GUIStyleState m_Focused = new GUIStyleState();
        [SerializeField] private GUIStyleState m_OnNormal = new GUIStyleState();
        [SerializeField] private GUIStyleState m_OnHover = new GUIStyleState();
        [SerializeField] private GUIStyleState m_OnActive = new GUIStyleState();
        [SerializeField] private GUIStyleState m_OnFocused = new GUIStyleState();
        [SerializeField] private EdgeOffsets m_Border = new EdgeOffsets();
        [SerializeField] private EdgeOffsets m_Padding = new EdgeOffsets();
        [SerializeField] private EdgeOffsets m_Margin = new EdgeOffsets();
        [SerializeField] private EdgeOffsets m_Overflow = new EdgeOffsets();
        [SerializeField] private Font m_Font;
        [SerializeField] private int m_ImagePosition;
        [SerializeField] private int m_Alignment;
        [SerializeField] private bool m_WordWrap;
        [SerializeField] private int m_Clipping = 1;
        [SerializeField] private Vector2 m_ContentOffset;
        [SerializeField] private Vector2 m_ClipOffset;
        [SerializeField] private float m_FixedWidth;
        [SerializeField] private float m_FixedHeight;
        [SerializeField] private int m_FontSize;
        [SerializeField] private int m_FontStyle;
        [SerializeField] private bool m_StretchWidth = true;
        [SerializeField] private bool m_StretchHeight;

        private static GUIStyle s_None;
        public static bool showKeyboardFocus = true;

        public GUIStyle()
        {
            Init();
            GUIStyleState[] states = { m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused };
            foreach (GUIStyleState state in states)
                state.m_Owner = this;
            m_Border.m_Owner = this;
            m_Padding.m_Owner = this;
            m_Margin.m_Owner = this;
            m_Overflow.m_Owner = this;
            Apply();
        }

        ~GUIStyle() { Cleanup(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_ApplyToCache();

        // Copies the whole style into its native record; the stretch flags stay here.
        public void Apply() { Internal_ApplyToCache(); }

        // The style that stands for no style.
        public static GUIStyle none
        {
            get
            {
                if (s_None == null)
                    s_None = new GUIStyle();
                return s_None;
            }
        }

        public string name { get { return m_Name; } set { m_Name = value; } }

        public GUIStyleState normal { get { return m_Normal; } set { m_Normal = Linked(value); } }
        public GUIStyleState hover { get { return m_Hover; } set { m_Hover = Linked(value); } }
        public GUIStyleState active { get { return m_Active; } set { m_Active = Linked(value); } }
        public GUIStyleState focused { get { return m_Focused; } set { m_Focused = Linked(value); } }
        public GUIStyleState onNormal { get { return m_OnNormal; } set { m_OnNormal = Linked(value); } }
        public GUIStyleState onHover { get { return m_OnHover; } set { m_OnHover = Linked(value); } }
        public GUIStyleState onActive { get { return m_OnActive; } set { m_OnActive = Linked(value); } }
        public GUIStyleState onFocused { get { return m_OnFocused; } set { m_OnFocused = Linked(value); } }

        public EdgeOffsets border { get { return m_Border; } set { m_Border = Linked(value); } }
        public EdgeOffsets padding { get { return m_Padding; } set { m_Padding = Linked(value); } }
        public EdgeOffsets margin { get { return m_Margin; } set { m_Margin = Linked(value); } }
        public EdgeOffsets overflow { get { return m_Overflow; } set { m_Overflow = Linked(value); } }

        public Font font { get { return m_Font; } set { m_Font = value; Apply(); } }
        public int imagePosition { get { return m_ImagePosition; } set { m_ImagePosition = value; Apply(); } }
        public int alignment { get { return m_Alignment; } set { m_Alignment = value; Apply(); } }
        public bool wordWrap { get { return m_WordWrap; } set { m_WordWrap = value; Apply(); } }
        public int clipping { get { return m_Clipping; } set { m_Clipping = value; Apply(); } }
        public Vector2 contentOffset { get { return m_ContentOffset; } set { m_ContentOffset = value; Apply(); } }
        public Vector2 clipOffset { get { return m_ClipOffset; } set { m_ClipOffset = value; Apply(); } }
        public float fixedWidth { get { return m_FixedWidth; } set { m_FixedWidth = value; Apply(); } }
        public float fixedHeight { get { return m_FixedHeight; } set { m_FixedHeight = value; Apply(); } }
        public int fontSize { get { return m_FontSize; } set { m_FontSize = value; Apply(); } }
        public int fontStyle { get { return m_FontStyle; } set { m_FontStyle = value; Apply(); } }
        public bool stretchWidth { get { return m_StretchWidth; } set { m_StretchWidth = value; Apply(); } }
        public bool stretchHeight { get { return m_StretchHeight; } set { m_StretchHeight = value; Apply(); } }

        public bool isHeightDependantOnWidth { get { return m_FixedHeight == 0 && m_WordWrap && m_ImagePosition != 2; } }

        // The line height of the font as last applied, to the nearest whole pixel.
        public float lineHeight { get { return (float)Math.Round(Internal_GetLineHeight(m_Ptr)); } }

        // A look or offsets given to the style become its own: a later change re-applies it.
        private GUIStyleState Linked(GUIStyleState state)
        {
            if (state != null)
                state.m_Owner = this;
            Apply();
            return state;
        }

        private EdgeOffsets Linked(EdgeOffsets offsets)
        {
            if (offsets != null)
                offsets.m_Owner = this;
            Apply();
            return offsets;
        }

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            DrawRaw(m_Ptr, position, "", null, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, ControlContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            DrawRaw(m_Ptr, position, content.text, content.image, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, ControlContent content, int controlID) { Draw(position, content, controlID, false); }

        // The look follows the control: hover needs a finger on the screen inside the visible
        // clip, and only the capturing control (or any, while none captures) shows it.
        public void Draw(Rect position, ControlContent content, int controlID, bool on)
        {
            bool inside = position.Contains(Event.current.mousePosition);
            bool touched = inside && Internal_AnyTouchesOnScreen();
            bool hovering = touched && GUIClip.enabled;
            int capture = GUIUtility.captureControl;
            bool isHover = hovering && (capture == controlID || capture == 0);
            if (hovering)
                GUIUtility.mouseUsed = true;
            bool isActive = capture == controlID && GUI.enabled && touched;
            bool hasKeyboardFocus = GUIUtility.keyboardControl == controlID && GUI.enabled && showKeyboardFocus;
            DrawRaw(m_Ptr, position, content.text, content.image, isHover, isActive, on, hasKeyboardFocus);
        }

        internal static void DrawRaw(IntPtr target, Rect position, string text, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments;
            arguments.image = image;
            arguments.target = target;
            arguments.position = position;
            Internal_Draw(ref arguments, text, isHover, isActive, on, hasKeyboardFocus);
        }

        // Laid out as the engine reads it.
        [StructLayout(LayoutKind.Sequential)]
        internal struct Internal_DrawArguments
        {
            public Texture image;
            public IntPtr target;
            public Rect position;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Draw(ref Internal_DrawArguments arguments, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);

        public override string ToString() { return string.Format("GUIStyle '{0}'", m_Name); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDefaultFont(Font font);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_CalcSize(IntPtr target, string text, Texture image, out Vector2 size);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern float Internal_CalcHeight(IntPtr target, string text, Texture image, float width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_CalcMinMaxWidth(IntPtr target, string text, Texture image, out float minWidth, out float maxWidth);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float Internal_GetLineHeight(IntPtr target);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_AnyTouchesOnScreen();
    }
}
