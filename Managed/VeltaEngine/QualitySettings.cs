// The QualitySettings class and the colour spaces.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    public enum ColorSpace
    {
        Gamma = 0,
        Linear = 1
    }

    // The quality levels of the player: the current one (kept across runs) and its values.
    public sealed class QualitySettings : Object
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetQualityLevel();

        // Out-of-range indices choose the nearest level.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetQualityLevel(int index, bool applyExpensiveChanges);

        public static void SetQualityLevel(int index) { SetQualityLevel(index, true); }

        public static extern int pixelLightCount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern ColorSpace activeColorSpace { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
