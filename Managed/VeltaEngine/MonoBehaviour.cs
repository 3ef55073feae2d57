// The MonoBehaviour class, the base of every script component.
using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // The base class of every script component: delayed calls and coroutines.
    public class MonoBehaviour : Behaviour
    {
        // A script made with new stays unlinked: the engine makes and links the instances.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern MonoBehaviour();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Invoke(string methodName, float time);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InvokeRepeating(string methodName, float time, float repeatRate);

        public Coroutine StartCoroutine(IEnumerator routine) { return StartCoroutine_Auto(routine); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Coroutine StartCoroutine_Auto(IEnumerator routine);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Coroutine StartCoroutine(string methodName, object value);

        public Coroutine StartCoroutine(string methodName) { return StartCoroutine(methodName, null); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopCoroutine(string methodName);

        public static void print(object message) { Debug.Log(message); }

        public extern bool useGUILayout { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
