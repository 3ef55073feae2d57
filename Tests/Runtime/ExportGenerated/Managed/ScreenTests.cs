// Binding tests of Screen.
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    // The host's side of the screen (registered by ScreenBindingTests.cpp).
    public static class ScreenNative
    {
        // The host applies the requested orientation after the frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndFrame();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int RequestedOrientation();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IdleTimerDisabled();
    }

    public static class ScreenTests
    {
        public static void SizeFollowsTheOrientation()
        {
            Check.Equal(320, Screen.width, "portrait width");
            Check.Equal(480, Screen.height, "portrait height");
            Screen.orientation = 3;
            Check.Equal(320, Screen.width, "unchanged before the frame ends");
            ScreenNative.EndFrame();
            Check.Equal(480, Screen.width, "landscape width");
            Check.Equal(320, Screen.height, "landscape height");
            Screen.orientation = 1;
            ScreenNative.EndFrame();
            Check.Equal(320, Screen.width, "portrait again");
        }

        public static void AnyOrientationIsStoredUnchanged()
        {
            foreach (int value in new int[] { 0, 5, 6, 77, -2 })
            {
                Screen.orientation = value;
                Check.Equal(value, ScreenNative.RequestedOrientation(), "request " + value);
            }
        }

        public static void SleepTimeoutSetsTheIdleTimer()
        {
            Screen.sleepTimeout = -1;
            Check.True(ScreenNative.IdleTimerDisabled(), "-1 keeps the device awake");
            Screen.sleepTimeout = 30;
            Check.True(!ScreenNative.IdleTimerDisabled(), "30 lets it sleep");
        }
    }
}
