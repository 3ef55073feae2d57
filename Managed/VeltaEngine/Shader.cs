// The Shader asset as scripts see it.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // A shader asset; found by name among the game's shaders.
    public sealed class Shader : Object
    {
        private Shader() {}

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader Find(string name);

        public extern bool isSupported { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnableKeyword(string keyword);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DisableKeyword(string keyword);

        public extern int maximumLOD { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern int globalMaximumLOD { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public static void SetGlobalColor(string propertyName, Color color) { INTERNAL_CALL_SetGlobalColor(propertyName, ref color); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetGlobalColor(string propertyName, ref Color color);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalFloat(string propertyName, float value);
    }
}
