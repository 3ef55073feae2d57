// The Object base class of every engine-object wrapper, and a few small classes with no file
// of their own.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // Base of every managed engine-object wrapper. Native code reads and writes the first two
    // instance fields in place: the engine object's instance ID, then its address (null before
    // linking and once the engine object is gone). Managed code never writes them.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        private int m_InstanceID;
        private IntPtr m_NativeObject;

        private const string kInstantiateAtNullMessage = "The object you want to instantiate is null.";
        private const string kCloneNullMessage = "The thing you want to instantiate is null.";

        public Object() {}

        public override bool Equals(object other)
        {
            return CompareBaseObjects(this, other as Object);
        }

        public override int GetHashCode() { return m_InstanceID; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool CompareBaseObjects(Object lhs, Object rhs);

        public int GetInstanceID() { return m_InstanceID; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Object Internal_CloneSingle(Object data);

        private static Object Internal_InstantiateSingle(Object data, Vector3 pos, Quaternion rot)
        {
            return INTERNAL_CALL_Internal_InstantiateSingle(data, ref pos, ref rot);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Object INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot);

        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
        {
            EnsureArgumentNotNull(original, kInstantiateAtNullMessage);
            return Internal_InstantiateSingle(original, position, rotation);
        }

        public static Object Instantiate(Object original)
        {
            EnsureArgumentNotNull(original, kCloneNullMessage);
            return Internal_CloneSingle(original);
        }

        // Tests the reference only: a destroyed object passes.
        private static void EnsureArgumentNotNull(object arg, string message)
        {
            if ((object)arg == null)
                throw new ArgumentException(message);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Destroy(Object obj, float t);

        public static void Destroy(Object obj) { Destroy(obj, 0.0f); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyImmediate(Object obj, bool allowDestroyingAssets);

        public static void DestroyImmediate(Object obj) { DestroyImmediate(obj, false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfType(Type type);

        public static Object FindObjectOfType(Type type)
        {
            Object[] objects = FindObjectsOfType(type);
            return objects.Length > 0 ? objects[0] : null;
        }

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);

        public extern int hideFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyObject(Object obj, float t);

        public static void DestroyObject(Object obj) { DestroyObject(obj, 0.0f); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindSceneObjectsOfType(Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public override extern string ToString();

        public static implicit operator bool(Object exists)
        {
            return !CompareBaseObjects(exists, null);
        }

        public static bool operator ==(Object x, Object y) { return CompareBaseObjects(x, y); }

        public static bool operator !=(Object x, Object y) { return !CompareBaseObjects(x, y); }
    }

    // The component classes the game-object shortcuts answer with; their members come with
    // their own bindings.
    public class ConstantForce : Behaviour {}
    public class NetworkView : Behaviour {}

    // Thrown by the engine's internal calls.
    public class VeltaException : SystemException
    {
        public VeltaException() : base("A Velta Runtime error occurred!") {}
        public VeltaException(string message) : base(message) {}
        public VeltaException(string message, Exception innerException) : base(message, innerException) {}
    }
}
