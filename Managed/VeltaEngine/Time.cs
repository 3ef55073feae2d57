// The Time class, and the wall clock.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // The clocks of the engine's time manager, in seconds.
    public sealed class Time
    {
        public static extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float timeSinceLevelLoad { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float deltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float timeScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern float realtimeSinceStartup { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // The device's local wall clock.
    public sealed class LocalClock
    {
        public static DateTime now { get { return DateTime.Now; } }
    }
}
