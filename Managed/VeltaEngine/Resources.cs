// The Resources class: assets loaded by path.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // The assets stored with the build under their paths.
    public sealed class Resources
    {
        public static Object Load(string path) { return Load(path, typeof(Object)); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object Load(string path, Type systemTypeInstance);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeAll(Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation UnloadUnusedAssets();
    }
}
