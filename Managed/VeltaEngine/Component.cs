// The Component and Behaviour bases of scripts' components, and message sending.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // How a message is sent; the engine accepts the value and does not act on it.
    public enum SendMessageOptions
    {
        RequireReceiver = 0,
        DontRequireReceiver = 1
    }

    // A part attached to one game object.
    public class Component : Object
    {
        public extern GameObject gameObject { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Transform transform { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Rigidbody rigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Camera camera { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Light light { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Animation animation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Renderer renderer { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern AudioSource audio { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern GUIText guiText { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern GUITexture guiTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Collider collider { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponent(Type type);

        public T GetComponent<T>() where T : Component { return (T)GetComponent(typeof(T)); }

        public Component GetComponent(string type) { return gameObject.GetComponent(type); }

        public Component GetComponentInChildren(Type t) { return gameObject.GetComponentInChildren(t); }

        public T GetComponentInChildren<T>() where T : Component { return (T)GetComponentInChildren(typeof(T)); }

        public Component[] GetComponentsInChildren(Type t) { return GetComponentsInChildren(t, false); }

        public Component[] GetComponentsInChildren(Type t, bool includeInactive) { return gameObject.GetComponentsInChildren(t, includeInactive); }

        public T[] GetComponentsInChildren<T>(bool includeInactive) where T : Component { return gameObject.GetComponentsInChildren<T>(includeInactive); }

        public T[] GetComponentsInChildren<T>() where T : Component { return GetComponentsInChildren<T>(false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component[] GetComponents(Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Component[] GetComponentsWithCorrectReturnType(Type type);

        public T[] GetComponents<T>() where T : Component { return (T[])GetComponentsWithCorrectReturnType(typeof(T)); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SendMessage(string methodName, object value, SendMessageOptions options);

        public void SendMessage(string methodName, object value) { SendMessage(methodName, value, SendMessageOptions.RequireReceiver); }

        public void SendMessage(string methodName) { SendMessage(methodName, null, SendMessageOptions.RequireReceiver); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void BroadcastMessage(string methodName, object parameter, SendMessageOptions options);

        public void BroadcastMessage(string methodName, SendMessageOptions options) { BroadcastMessage(methodName, null, options); }
    }

    // A component that can be enabled and disabled.
    public class Behaviour : Component
    {
        public extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
