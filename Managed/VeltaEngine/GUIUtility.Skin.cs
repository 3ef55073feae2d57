// The built-in skin of the running pass.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    public static partial class GUIUtility
    {
        // The built-in skin of the pass's skin mode (0: the game skin).
        internal static GUISkin DefaultSkin() { return LoadSkin(s_SkinMode); }

        // Null when the engine has no such skin, or its object is not a skin.
        internal static GUISkin LoadSkin(int skin) { return Internal_LoadSkin(skin, typeof(GUISkin)) as GUISkin; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern object Internal_LoadSkin(int skin, Type type);
    }
}
