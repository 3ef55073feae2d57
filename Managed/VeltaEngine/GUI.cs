// The immediate-mode GUI: its global state (colours, depth, changed flag), labels, boxes,
// buttons, and the GUI settings.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // The immediate-mode GUI's global state that styles draw with.
    public static partial class GUI
    {
        static Color s_Color = new Color(1, 1, 1, 1);
        static Color s_BackgroundColor = new Color(1, 1, 1, 1);
        static Color s_ContentColor = new Color(1, 1, 1, 1);
        static bool s_Enabled = true;
        static bool s_Changed;

        // Set by a control whose value the user changed in this pass.
        public static bool changed { get { return s_Changed; } set { s_Changed = value; } }

        // Control-ID hints of the control families.
        static readonly int boxHint = "Box".GetHashCode();
        static readonly int buttonHint = "Button".GetHashCode();

        static string s_MouseTooltip = "";
        static string s_Tooltip = "";
        static string s_AssignedTooltip = "";
        static Rect s_TooltipRect;

        internal static string mouseTooltip { get { return s_MouseTooltip; } set { s_MouseTooltip = value; } }
        // The control's own tooltip, else the one a control assigned, else the one under the mouse.
        public static string tooltip
        {
            get
            {
                if (!string.IsNullOrEmpty(s_Tooltip))
                    return s_Tooltip;
                return !string.IsNullOrEmpty(s_AssignedTooltip) ? s_AssignedTooltip : s_MouseTooltip;
            }
            set { s_Tooltip = s_AssignedTooltip = s_MouseTooltip = value; }
        }

        internal static Rect tooltipRect { get { return s_TooltipRect; } set { s_TooltipRect = value; } }

        public static void Label(Rect position, string text, GUIStyle style) { Label(position, ControlContent.SharedText(text), style); }
        public static void Label(Rect position, Texture image, GUIStyle style) { Label(position, ControlContent.SharedImage(image), style); }

        // A label takes no control ID, so inserting one moves no other control's ID.
        public static void Label(Rect position, ControlContent content, GUIStyle style)
        {
            GUIUtility.RequireInsideGUI();
            Event evt = Event.current;
            if (evt.type == EventType.Repaint)
                style.Draw(position, content, false, false, false, false);
            string tip = content.tooltip;
            if (!string.IsNullOrEmpty(tip) && position.Contains(evt.mousePosition) && GUIClip.visibleRect.Contains(evt.mousePosition))
            {
                s_MouseTooltip = tip;
                s_Tooltip = tip;
                Vector2 corner = GUIClip.Unclip(new Vector2(position.x, position.y));
                s_TooltipRect = new Rect(corner.x, corner.y, position.width, position.height);
            }
        }

        public static void Box(Rect position, string text, GUIStyle style) { Box(position, ControlContent.SharedText(text), style); }
        public static void Box(Rect position, Texture image, GUIStyle style) { Box(position, ControlContent.SharedImage(image), style); }

        public static void Box(Rect position, ControlContent content, GUIStyle style)
        {
            GUIUtility.RequireInsideGUI();
            int id = GUIUtility.NextControlID(boxHint, FocusKind.Passive);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        public static bool Button(Rect position, string text, GUIStyle style) { return ButtonImpl(position, ControlContent.SharedText(text), style); }
        public static bool Button(Rect position, Texture image, GUIStyle style) { return ButtonImpl(position, ControlContent.SharedImage(image), style); }
        public static bool Button(Rect position, ControlContent content, GUIStyle style) { return ButtonImpl(position, content, style); }

        // True once, for the release inside of a press that began inside; a release elsewhere
        // still ends the capture and takes the event.
        internal static bool ButtonImpl(Rect position, ControlContent content, GUIStyle style)
        {
            GUIUtility.RequireInsideGUI();
            int id = GUIUtility.NextControlID(buttonHint, FocusKind.Native, position);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    CaptureOnPressInside(position, id, evt);
                    return false;
                case EventType.MouseUp:
                    return EndCaptureOnRelease(position, id, evt);
                case EventType.MouseDrag:
                    if (GUIUtility.captureControl == id)
                        evt.Use();
                    return false;
                case EventType.Repaint:
                    style.Draw(position, content, id);
                    return false;
            }
            return false;
        }

        // A press inside the control's position: the control captures the pointer and takes the event.
        static void CaptureOnPressInside(Rect position, int id, Event evt)
        {
            if (position.Contains(evt.mousePosition))
            {
                GUIUtility.captureControl = id;
                evt.Use();
            }
        }

        // A release while the control holds the capture ends it and takes the event; true when
        // the release is inside. A release of another control's press is left alone: false.
        static bool EndCaptureOnRelease(Rect position, int id, Event evt)
        {
            if (GUIUtility.captureControl != id)
                return false;
            GUIUtility.captureControl = 0;
            evt.Use();
            return position.Contains(evt.mousePosition);
        }

        // Every pass starts with white colours and controls enabled.
        internal static void ResetGlobals()
        {
            s_Color = s_BackgroundColor = s_ContentColor = new Color(1, 1, 1, 1);
            UpdateColors();
            enabled = true;
            s_Tooltip = s_AssignedTooltip = "";
        }

        // Multiplies into everything drawn.
        public static Color color { get { return s_Color; } set { s_Color = value; UpdateColors(); } }
        // Multiplies into backgrounds.
        public static Color backgroundColor { get { return s_BackgroundColor; } set { s_BackgroundColor = value; UpdateColors(); } }
        // Multiplies into text and images.
        public static Color contentColor { get { return s_ContentColor; } set { s_ContentColor = value; UpdateColors(); } }

        // Disabled controls ignore the mouse and draw dimmed.
        public static bool enabled { get { return s_Enabled; } set { s_Enabled = value; Internal_SetEnabled(value); } }

        // The drawing order of the current script among the scripts' GUIs.
        public static extern int depth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        internal static extern bool usePageScrollbars { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        static void UpdateColors() { INTERNAL_CALL_Internal_UpdateColors(ref s_Color, ref s_BackgroundColor, ref s_ContentColor); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_UpdateColors(ref Color color, ref Color backgroundColor, ref Color contentColor);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetEnabled(bool enabled);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InitializeGUIClipTexture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalRepaintEditorWindow();
    }

    // The text-editing settings of a skin.
    [Serializable]
    public sealed class GUISettings
    {
        [SerializeField] private bool m_DoubleClickSelectsWord = true;
        [SerializeField] private bool m_TripleClickSelectsLine = true;
        [SerializeField] private Color m_CursorColor = new Color(1, 1, 1, 1);
        [SerializeField] private float m_CursorFlashSpeed = -1;
        [SerializeField] private Color m_SelectionColor = new Color(0.5f, 0.5f, 1, 1);

        public bool doubleClickSelectsWord { get { return m_DoubleClickSelectsWord; } }
        public bool tripleClickSelectsLine { get { return m_TripleClickSelectsLine; } }
        public Color cursorColor { get { return m_CursorColor; } }
        public Color selectionColor { get { return m_SelectionColor; } }

        // Seconds per blink; a negative speed means the platform's.
        public float cursorFlashSpeed { get { return m_CursorFlashSpeed >= 0 ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed(); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float Internal_GetCursorFlashSpeed();
    }
}
