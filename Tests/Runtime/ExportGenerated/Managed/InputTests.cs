// Binding tests of Input.
using System;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    // The frame's input as the engine side feeds it (registered by InputBindingTests.cpp).
    public static class InputNative
    {
        // A finger goes down at (x, y) in view points; the next Step reports it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TouchDown(float x, float y);

        // Every finger lifts.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LiftAll();

        // The end of the frame, then the next input step.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Step();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetKey(int code, bool down);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Accelerate(float x, float y, float z);
    }

    public static class InputTests
    {
        public static void KeyCodesAreCheckedBeforeTheKeySets()
        {
            InputNative.SetKey(569, true);
            Check.True(Input.GetKey((KeyCode)569), "569 is held");
            Check.True(Input.GetKeyDown(KeyCode.Joystick11Button19), "and went down");
            Check.True(!Input.GetKey(KeyCode.None), "0 is no key");
            foreach (int code in new int[] { 570, -1 })
            {
                VeltaException e = Check.Throws<VeltaException>(() => Input.GetKey((KeyCode)code), "GetKey " + code);
                Check.Equal("Invalid KeyCode enum.", e.Message, "message");
                Check.Throws<VeltaException>(() => Input.GetKeyDown((KeyCode)code), "GetKeyDown " + code);
                Check.Throws<VeltaException>(() => Input.GetKeyUp((KeyCode)code), "GetKeyUp " + code);
            }
            InputNative.SetKey(569, false);
            Check.True(Input.GetKeyUp((KeyCode)569), "went up");
            InputNative.Step();
            Check.True(!Input.GetKey((KeyCode)569), "released");
        }

        public static void TouchesDriveTheMouseAndTheTouchList()
        {
            Check.Equal(0, Input.touchCount, "no touches");
            Check.Equal(0, Input.touches.Length, "an empty array");
            InputNative.TouchDown(10, 20);
            InputNative.Step();
            Check.True(Input.GetMouseButton(0), "button 0 held");
            Check.True(Input.GetMouseButtonDown(0), "and down in the first frame");
            Check.True(!Input.GetMouseButton(1), "one finger: no button 1");
            Check.True(!Input.GetMouseButton(100000), "a button beyond the key sets");
            Check.Equal(1, Input.touchCount, "one touch");
            Touch touch = Input.GetTouch(0);
            Check.Equal(0, touch.touchId, "slot 0");
            Check.Equal(TouchPhase.Began, touch.phase, "began");
            Check.Equal(10f, touch.position.x, "x in pixels at scale 1");
            Check.Equal(620f, touch.position.y, "y from the bottom");
            Vector3 mouse = Input.mousePosition;
            Check.Equal(10f, mouse.x, "mouse x");
            Check.Equal(620f, mouse.y, "mouse y");
            Check.Equal(0f, mouse.z, "mouse z");
            VeltaException e = Check.Throws<VeltaException>(() => Input.GetTouch(Input.touchCount), "GetTouch(touchCount)");
            Check.Equal("Index out of bounds.", e.Message, "message");
            Check.Throws<VeltaException>(() => Input.GetTouch(-1), "GetTouch(-1)");

            InputNative.Step();
            Check.True(Input.GetMouseButton(0), "still held");
            Check.True(!Input.GetMouseButtonDown(0), "down only in the first frame");
            Check.Equal(TouchPhase.Stationary, Input.touches[0].phase, "no events: stationary");

            InputNative.LiftAll();
            InputNative.Step();
            Check.True(Input.GetMouseButtonUp(0), "released");
            Check.Equal(TouchPhase.Ended, Input.touches[0].phase, "ended");
            InputNative.Step();
            Check.Equal(0, Input.touchCount, "gone");
        }

        public static void AxesAccelerationAndDevice()
        {
            Check.Equal(0f, Input.GetAxis("No such axis"), "an unknown axis");
            Check.Equal(0f, Input.GetAxis("Horizontal"), "at rest");
            InputNative.Accelerate(0.5f, -0.25f, -1f);
            Vector3 a = Input.acceleration;
            Check.Equal(0.5f, a.x, "x");
            Check.Equal(-0.25f, a.y, "y");
            Check.Equal(-1f, a.z, "z");
            DeviceOrientation orientation = Input.deviceOrientation;
            Check.True((int)orientation >= 0 && (int)orientation <= 6, "an orientation");
            Check.Equal("", Input.inputString, "nothing typed");
            Check.Equal("", Input.compositionString, "nothing composed");
            Input.imeCompositionMode = IMECompositionMode.On;
            Input.compositionCursorPos = new Vector2(3, 4);
            Check.True(iPhone.generation >= iPhoneGeneration.Unknown, "a generation");
        }
    }
}
