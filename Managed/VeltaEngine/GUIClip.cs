// The GUI clip stack as scripts see it.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // The GUI's clip stack; it lives in the engine and moves the current event's mouse position
    // into the innermost clip.
    internal static class GUIClip
    {
        internal static void Push(Rect screenRect) { Push(screenRect, Vector2.zero, Vector2.zero, false); }

        internal static void Push(Rect screenRect, Vector2 scrollOffset) { Push(screenRect, scrollOffset, Vector2.zero, false); }

        internal static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
        {
            Event current = Event.current;
            INTERNAL_CALL_Push(current, (int)current.type, ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }

        internal static void Pop()
        {
            Event current = Event.current;
            Pop(current, (int)current.type);
        }

        internal static Matrix4x4 matrix
        {
            get
            {
                Matrix4x4 result;
                GetMatrix(out result);
                return result;
            }
            set
            {
                Event current = Event.current;
                INTERNAL_CALL_SetMatrix(current, ref value, (int)current.type);
            }
        }

        internal static Vector2 Clip(Vector2 absolutePosition)
        {
            INTERNAL_CALL_Clip_Vector2_icall(ref absolutePosition);
            return absolutePosition;
        }

        internal static Vector2 Unclip(Vector2 position)
        {
            INTERNAL_CALL_Unclip_Vector2_icall(ref position);
            return position;
        }

        internal static Rect Unclip(Rect rect)
        {
            INTERNAL_CALL_Unclip_Rect_icall(ref rect);
            return rect;
        }

        internal static Vector2 GetAbsoluteMousePosition()
        {
            Vector2 result;
            INTERNAL_GetAbsoluteMousePosition(out result);
            return result;
        }

        internal static extern Rect visibleRect { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal static extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Begin(Event evt, int eventType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void End(int eventType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void EndThroughException();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Push(Event evt, int eventType, ref Rect screenRect, ref Vector2 scrollOffset, ref Vector2 renderOffset,
                                                      bool resetOffset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Pop(Event evt, int eventType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetMatrix(Event evt, ref Matrix4x4 matrix, int eventType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void GetMatrix(out Matrix4x4 result);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Clip_Vector2_icall(ref Vector2 point);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Unclip_Vector2_icall(ref Vector2 point);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Unclip_Rect_icall(ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_GetAbsoluteMousePosition(out Vector2 result);
    }
}
