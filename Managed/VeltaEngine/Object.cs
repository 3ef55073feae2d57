using System;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // Base of every managed engine-object wrapper. Native code reads the first two instance
    // fields in place: the engine object's instance ID, then its cached address.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        private int m_InstanceID;
        private IntPtr m_CachedPtr;

        public int GetInstanceID() { return m_InstanceID; }

        public override int GetHashCode() { return m_InstanceID; }
    }

    public class Component : Object {}

    public class Behaviour : Component {}

    public class MonoBehaviour : Behaviour {}

    // Stands for the engine's script component when the script derives from it.
    public class ScriptableObject : Object {}

    public class Camera : Behaviour {}

    public class Texture : Object {}

    public class RenderTexture : Texture {}

    public class AnimationState {}

    // Thrown by the engine's internal calls.
    public class VeltaException : SystemException
    {
        public VeltaException() : base("A Velta Runtime error occurred!") {}
        public VeltaException(string message) : base(message) {}
        public VeltaException(string message, Exception innerException) : base(message, innerException) {}
    }
}
