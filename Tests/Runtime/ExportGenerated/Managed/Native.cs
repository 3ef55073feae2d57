// The set-up and frame steps the managed fixtures ask of the engine.
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    // Set-up and frame steps the fixtures ask of the engine (registered by the test binary).
    public static class Native
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object NewGameObject(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object NewChild(Object parent, string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object GetTransform(Object gameObject);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndFrame();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsLinked(Object wrapper);

        // The skinned renderer's bone list, the instance IDs joined by ","; its mesh.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string SkinnedBones(Object renderer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object SkinnedMesh(Object renderer);
    }
}

namespace BindingTests
{
    // Externs that the registration test registers by hand.
    public static class Registration
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int First();

        public static int CallFirst() { return First(); }
    }
}
