// The ScriptableObject class.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // The base class of script objects that are not components; the engine stands for them with
    // its script component.
    public class ScriptableObject : Object
    {
        // An instance made with new is reported and still linked to a new engine object.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ScriptableObject();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern ScriptableObject CreateInstanceFromType(Type type);

        public static ScriptableObject CreateInstance(Type type) { return CreateInstanceFromType(type); }

        public static T CreateInstance<T>() where T : ScriptableObject { return (T)CreateInstance(typeof(T)); }
    }
}
