// The RenderSettings class: the level's fog.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // The level's fog, seen from scripts. Values set here are not clamped.
    public sealed class RenderSettings
    {
        public static extern bool fog { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public static Color fogColor { get { Color value; INTERNAL_get_fogColor(out value); return value; } set { INTERNAL_set_fogColor(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_fogColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_fogColor(ref Color value);

        public static extern float fogDensity { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
