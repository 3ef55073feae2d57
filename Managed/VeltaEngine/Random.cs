// The Random class.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // The scripts' random numbers: one engine-side generator used by nothing else.
    public sealed class Random
    {
        public static extern float value { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Range(float min, float max);

        public static int Range(int min, int max) { return RandomRangeInt(min, max); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int RandomRangeInt(int min, int max);
    }
}
