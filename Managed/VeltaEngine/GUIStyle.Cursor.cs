// The style's text cursor and selection drawing and queries.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // The text cursor and selection of a style, and the cursor's position queries.
    public sealed partial class GUIStyle
    {
        static GUISettings s_FallbackSettings;

        static GUISettings CursorSettings()
        {
            GUISettings settings = GUI.SkinSettings;
            if (settings != null)
                return settings;
            if (s_FallbackSettings == null)
                s_FallbackSettings = new GUISettings();
            return s_FallbackSettings;
        }

        // The cursor blinks: it shows for the first half of each period after the blink last
        // restarted, and always with a speed of 0.
        internal static Color CursorColorAt(GUISettings settings, float now, float flashOffset)
        {
            float speed = settings.cursorFlashSpeed;
            if (speed == 0)
                return settings.cursorColor;
            float phase = ((now - flashOffset) % speed) / speed;
            return phase < 0.5f ? settings.cursorColor : new Color(0, 0, 0, 0);
        }

        static Color CurrentCursorColor(GUISettings settings) { return CursorColorAt(settings, Time.realtimeSinceStartup, Internal_GetCursorFlashOffset()); }

        public void DrawCursor(Rect position, ControlContent content, int controlID, int character)
        {
            DrawCursor(position, content, controlID, character, CursorSettings());
        }

        internal void DrawCursor(Rect position, ControlContent content, int controlID, int character, GUISettings settings)
        {
            Event current = Event.current;
            if (current == null || current.type != EventType.Repaint)
                return;
            Apply();
            Color color = CurrentCursorColor(settings);
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content.text, content.image, character, ref color);
        }

        public void DrawWithTextSelection(Rect position, ControlContent content, int controlID, int firstSelected, int lastSelected)
        {
            DrawWithTextSelection(position, content, controlID, firstSelected, lastSelected, false);
        }

        public void DrawWithTextSelection(Rect position, ControlContent content, int controlID, int firstSelected, int lastSelected, bool drawAsComposition)
        {
            DrawWithTextSelection(position, content, controlID, firstSelected, lastSelected, drawAsComposition, CursorSettings());
        }

        internal void DrawWithTextSelection(Rect position, ControlContent content, int controlID, int firstSelected, int lastSelected, bool drawAsComposition,
                                            GUISettings settings)
        {
            Event current = Event.current;
            if (current == null || current.type != EventType.Repaint)
                return;
            Internal_DrawWithTextSelectionArguments arguments;
            arguments.target = m_Ptr;
            arguments.image = content.image;
            arguments.position = position;
            arguments.firstPos = firstSelected;
            arguments.lastPos = lastSelected;
            arguments.cursorColor = CurrentCursorColor(settings);
            arguments.selectionColor = settings.selectionColor;
            bool isHover = position.Contains(current.mousePosition);
            bool isActive = controlID == GUIUtility.captureControl;
            bool hasKeyboardFocus = controlID == GUIUtility.keyboardControl && showKeyboardFocus;
            Internal_DrawWithTextSelection(ref arguments, content.text, isHover, isActive, false, hasKeyboardFocus, drawAsComposition);
        }

        // Where the cursor stands before that character, in the coordinates of position.
        public Vector2 GetCursorPixelPosition(Rect position, ControlContent content, int cursorStringIndex)
        {
            Apply();
            Vector2 result;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content.text, content.image, cursorStringIndex, out result);
            return result;
        }

        // The character index nearest to the point.
        public int GetCursorStringIndex(Rect position, ControlContent content, Vector2 cursorPixelPosition)
        {
            Apply();
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content.text, content.image, ref cursorPixelPosition);
        }

        // Laid out as the engine reads it.
        [StructLayout(LayoutKind.Sequential)]
        internal struct Internal_DrawWithTextSelectionArguments
        {
            public IntPtr target;
            public Texture image;
            public Rect position;
            public int firstPos;
            public int lastPos;
            public Color cursorColor;
            public Color selectionColor;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_DrawWithTextSelection(ref Internal_DrawWithTextSelectionArguments arguments, string text, bool isHover, bool isActive,
                                                                  bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, string text, Texture image, int pos, ref Color cursorColor);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, string text, Texture image, int cursorStringIndex,
                                                                                 out Vector2 result);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, string text, Texture image,
                                                                             ref Vector2 cursorPixelPosition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern float Internal_GetCursorFlashOffset();
    }
}
