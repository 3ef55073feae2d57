// The GameObject class as scripts see it, and the primitive types.
using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    public enum PrimitiveType
    {
        Sphere = 0,
        Capsule = 1,
        Cylinder = 2,
        Cube = 3,
        Plane = 4
    }

    // A named object with a tag, a layer, an active flag and a list of components.
    public sealed class GameObject : Object
    {
        public GameObject(string name) { Internal_CreateGameObject(this, name); }

        public GameObject() { Internal_CreateGameObject(this, null); }

        // The additions' results are not tested: a refused type is followed by the next one.
        public GameObject(string name, params Type[] components)
        {
            Internal_CreateGameObject(this, name);
            foreach (Type type in components)
                AddComponent(type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject CreatePrimitive(PrimitiveType type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponent(Type type);

        public T GetComponent<T>() where T : Component { return (T)GetComponent(typeof(T)); }

        public Component GetComponent(string type) { return GetComponentByName(type); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Component GetComponentByName(string type);

        // Depth first, the object before its children; an inactive object is skipped itself but
        // its children are still searched.
        public Component GetComponentInChildren(Type type)
        {
            if (active)
            {
                Component found = GetComponent(type);
                if (found != null)
                    return found;
            }
            Transform own = transform;
            if (own == null)
                return null;
            IEnumerator children = own.GetEnumerator();
            try
            {
                while (children.MoveNext())
                {
                    Component found = ((Transform)children.Current).gameObject.GetComponentInChildren(type);
                    if (found != null)
                        return found;
                }
            }
            finally
            {
                IDisposable disposable = children as IDisposable;
                if (disposable != null)
                    disposable.Dispose();
            }
            return null;
        }

        public T GetComponentInChildren<T>() where T : Component { return (T)GetComponentInChildren(typeof(T)); }

        public extern bool isStatic { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public extern bool isStaticBatchable { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Component[] GetComponents(Type type) { return (Component[])GetComponentsInternal(type, false, false, true); }

        public T[] GetComponents<T>() where T : Component { return (T[])GetComponentsInternal(typeof(T), true, false, true); }

        public Component[] GetComponentsInChildren(Type type) { return GetComponentsInChildren(type, false); }

        public Component[] GetComponentsInChildren(Type type, bool includeInactive) { return (Component[])GetComponentsInternal(type, false, true, includeInactive); }

        public T[] GetComponentsInChildren<T>(bool includeInactive) where T : Component { return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive); }

        public T[] GetComponentsInChildren<T>() where T : Component { return GetComponentsInChildren<T>(false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Array GetComponentsInternal(Type type, bool isGenericTypeArray, bool recursive, bool includeInactive);

        public extern Transform transform { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Rigidbody rigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Camera camera { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Light light { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Animation animation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern ConstantForce constantForce { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Renderer renderer { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern AudioSource audio { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern GUIText guiText { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern NetworkView networkView { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern GUIElement guiElement { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern GUITexture guiTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Collider collider { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern HingeJoint hingeJoint { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern ParticleEmitter particleEmitter { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int layer { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public extern bool active { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetActiveRecursively(bool state);

        public extern string tag { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool CompareTag(string tag);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject FindGameObjectWithTag(string tag);

        public static GameObject FindByTag(string tag) { return FindGameObjectWithTag(tag); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject[] FindGameObjectsWithTag(string tag);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SendMessageUpwards(string methodName, object value, SendMessageOptions options);

        public void SendMessageUpwards(string methodName, object value) { SendMessageUpwards(methodName, value, SendMessageOptions.RequireReceiver); }

        public void SendMessageUpwards(string methodName) { SendMessageUpwards(methodName, null, SendMessageOptions.RequireReceiver); }

        public void SendMessageUpwards(string methodName, SendMessageOptions options) { SendMessageUpwards(methodName, null, options); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SendMessage(string methodName, object value, SendMessageOptions options);

        public void SendMessage(string methodName, object value) { SendMessage(methodName, value, SendMessageOptions.RequireReceiver); }

        public void SendMessage(string methodName) { SendMessage(methodName, null, SendMessageOptions.RequireReceiver); }

        public void SendMessage(string methodName, SendMessageOptions options) { SendMessage(methodName, null, options); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void BroadcastMessage(string methodName, object parameter, SendMessageOptions options);

        public void BroadcastMessage(string methodName, object parameter) { BroadcastMessage(methodName, parameter, SendMessageOptions.RequireReceiver); }

        public void BroadcastMessage(string methodName) { BroadcastMessage(methodName, null, SendMessageOptions.RequireReceiver); }

        public void BroadcastMessage(string methodName, SendMessageOptions options) { BroadcastMessage(methodName, null, options); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component AddComponent(string className);

        public Component AddComponent(Type componentType) { return Internal_AddComponentWithType(componentType); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Component Internal_AddComponentWithType(Type componentType);

        public T AddComponent<T>() where T : Component { return (T)AddComponent(typeof(T)); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateGameObject(GameObject mono, string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void PlayAnimation(AnimationClip animation);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SampleAnimation(AnimationClip animation, float time);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopAnimation();

        public GameObject gameObject { get { return this; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject Find(string name);
    }
}
