// Input from scripts: touches, the accelerometer, keys, axes and the device's orientation
// and generation.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // The touch phases of the input layer; a touch without events in a frame reads Stationary.
    public enum TouchPhase
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4
    }

    public enum DeviceOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        FaceUp = 5,
        FaceDown = 6
    }

    public enum IMECompositionMode
    {
        Auto = 0,
        On = 1,
        Off = 2
    }

    // One finger, copied whole from the engine's touch slot.
    [StructLayout(LayoutKind.Sequential)]
    public struct Touch
    {
        private int m_TouchId;
        private Vector2 m_Position;
        private Vector2 m_PositionDelta;
        private float m_TimeDelta;
        private int m_TapCount;
        private TouchPhase m_Phase;

        public int touchId { get { return m_TouchId; } }
        public Vector2 position { get { return m_Position; } }
        public TouchPhase phase { get { return m_Phase; } }
    }

    public static class Input
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool GetKeyInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool GetKeyUpInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool GetKeyDownInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAxis(string axisName);

        public static bool GetKey(KeyCode key) { return GetKeyInt((int)key); }
        public static bool GetKeyDown(KeyCode key) { return GetKeyDownInt((int)key); }
        public static bool GetKeyUp(KeyCode key) { return GetKeyUpInt((int)key); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButton(int button);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButtonDown(int button);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButtonUp(int button);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void get_mousePosition(out Vector3 value);

        public static Vector3 mousePosition { get { Vector3 value; get_mousePosition(out value); return value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void get_acceleration(out Vector3 value);

        public static Vector3 acceleration { get { Vector3 value; get_acceleration(out value); return value; } }

        public static extern string inputString { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string compositionString { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int touchCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void GetTouch(out Touch result, int index);

        public static Touch GetTouch(int index)
        {
            Touch touch;
            GetTouch(out touch, index);
            return touch;
        }

        // The count is read once; each element is copied from the engine.
        public static Touch[] touches
        {
            get
            {
                int count = touchCount;
                Touch[] result = new Touch[count];
                for (int i = 0; i < count; ++i)
                    result[i] = GetTouch(i);
                return result;
            }
        }

        public static extern DeviceOrientation deviceOrientation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern IMECompositionMode imeCompositionMode { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_compositionCursorPos(ref Vector2 value);

        public static Vector2 compositionCursorPos { set { INTERNAL_set_compositionCursorPos(ref value); } }
    }

    // The generations of the device layer, by machine name.
    public enum iPhoneGeneration
    {
        Unknown = 0,
        iPhone = 1,
        iPhone3G = 2,
        iPhone3GS = 3,
        iPodTouch1Gen = 4,
        iPodTouch2Gen = 5,
        iPodTouch3Gen = 6,
        iPad1Gen = 7,
        iPhone4 = 8,
        iPodTouch4Gen = 9,
        iPad2Gen = 10,
        iPhone4S = 11,
        iPad3Gen = 12
    }

    public static class iPhone
    {
        public static extern iPhoneGeneration generation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
