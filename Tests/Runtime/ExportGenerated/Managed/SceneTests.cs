// Binding tests of game objects and components.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public class SceneProbe : MonoBehaviour {}

    public class OtherProbe : MonoBehaviour {}

    // Game objects and components seen from scripts.
    public static class SceneTests
    {
        public static void NewGameObjectsAreNamedAndHaveATransform()
        {
            GameObject unnamed = new GameObject();
            Check.Equal("New Game Object", unnamed.name, "default name");
            Transform transform = unnamed.transform;
            Check.True(transform != null, "transform");
            Check.True(transform.gameObject == unnamed, "the transform's game object");
            Check.True(unnamed.gameObject == unnamed, "a game object's own game object");
            Check.True(transform.transform == transform, "a component's transform");
            Check.True(unnamed.GetComponent(typeof(Transform)) == transform, "GetComponent");
            Check.True(unnamed.GetComponent<Transform>() == transform, "generic GetComponent");
            Check.True(unnamed.GetComponent("Transform") == transform, "GetComponent by name");
            Check.True(transform.GetComponent<Transform>() == transform, "from the component");
            Check.True(unnamed.camera == null && transform.light == null && unnamed.particleEmitter == null, "absent shortcuts");
            unnamed.isStatic = true;
            Check.Equal(false, unnamed.isStatic, "isStatic");
            Check.Equal(false, unnamed.isStaticBatchable, "isStaticBatchable");
            Check.Equal("named", new GameObject("named").name, "given name");
            Object.DestroyImmediate(unnamed);
        }

        // The refused second Transform is followed by the next type.
        public static GameObject ConstructWithTypes()
        {
            GameObject made = new GameObject("typed", typeof(SceneProbe), typeof(Transform), typeof(OtherProbe));
            Component[] all = made.GetComponents(typeof(Component));
            Check.Equal(3, all.Length, "components");
            Check.True(all[0] is Transform && all[1] is SceneProbe && all[2] is OtherProbe, "in array order");
            return made;
        }

        public static void AddComponentOfAnUnknownNameGivesNull()
        {
            GameObject made = new GameObject("adds");
            Check.True(made.AddComponent("NoSuchComponentClass") == null, "unknown name");
            Check.True(made.AddComponent("VeltaEngine.Camera") != null, "engine class with namespace");
            Check.True(made.camera != null, "camera shortcut");
            Object.DestroyImmediate(made);
        }

        public static void ComponentArraysAreTypedOnlyWhenGeneric()
        {
            GameObject made = new GameObject("arrays");
            made.AddComponent<SceneProbe>();
            made.AddComponent(typeof(SceneProbe));
            Component[] plain = made.GetComponents(typeof(SceneProbe));
            Check.Equal(typeof(Component[]), plain.GetType(), "by Type");
            Check.Equal(2, plain.Length, "both");
            SceneProbe[] typed = made.GetComponents<SceneProbe>();
            Check.Equal(typeof(SceneProbe[]), typed.GetType(), "generic");
            Check.Equal(typeof(Component[]), made.transform.GetComponents(typeof(SceneProbe)).GetType(), "from a component");
            Check.Equal(2, made.transform.GetComponents<SceneProbe>().Length, "generic from a component");
            Object.DestroyImmediate(made);
        }

        public static void ChildrenOfAnInactiveParentAreSearched()
        {
            GameObject parent = new GameObject("inactiveParent");
            GameObject child = new GameObject("activeChild");
            child.transform.parent = parent.transform;
            parent.AddComponent<SceneProbe>();
            SceneProbe childs = child.AddComponent<SceneProbe>();
            parent.active = false;
            Check.Equal(false, parent.active, "inactive");
            Check.True(parent.GetComponentInChildren<SceneProbe>() == childs, "the active child's");
            Check.True(parent.GetComponentInChildren(typeof(OtherProbe)) == null, "none");
            Check.Equal(1, parent.GetComponentsInChildren<SceneProbe>().Length, "active only");
            Check.Equal(2, parent.GetComponentsInChildren<SceneProbe>(true).Length, "with inactive");
            Object.DestroyImmediate(parent);
        }

        public static void TagsAreNamesOfDefinedTags()
        {
            GameObject tagged = new GameObject("tagged");
            Check.Equal("Untagged", tagged.tag, "default");
            tagged.tag = "Player";
            Check.Equal("Player", tagged.tag, "set");
            Check.True(tagged.CompareTag("Player"), "CompareTag");
            Check.True(!tagged.CompareTag("Respawn"), "another tag");
            Check.True(GameObject.FindGameObjectWithTag("Player") == tagged, "found");
            Check.Equal(0, GameObject.FindGameObjectsWithTag("Finish").Length, "a defined, unused tag");
            VeltaException e = Check.Throws<VeltaException>(() => tagged.CompareTag("NoSuchTag"), "CompareTag");
            Check.Equal("Tag: NoSuchTag is not defined!", e.Message, "message");
            Check.Throws<VeltaException>(() => { tagged.tag = "NoSuchTag"; }, "set");
            Check.Throws<VeltaException>(() => GameObject.FindGameObjectsWithTag("NoSuchTag"), "find");
            Object.DestroyImmediate(tagged);
            Check.Throws<VeltaException>(() => tagged.CompareTag("NoSuchTag"), "even for a missing self");
            Check.Throws<NullReferenceException>(() => tagged.CompareTag("Player"), "a missing self");
        }

        public static void UndefinedTagNumbersRaise(GameObject tagged)
        {
            VeltaException e = Check.Throws<VeltaException>(() => { string tag = tagged.tag; }, "tag");
            Check.Equal("GameObject has undefined tag!", e.Message, "message");
        }

        public static void FindSeesOnlyActiveObjects()
        {
            GameObject root = new GameObject("FindRoot");
            GameObject hidden = new GameObject("FindHidden");
            new GameObject("FindChild").transform.parent = root.transform;
            hidden.active = false;
            Check.True(GameObject.Find("FindRoot") == root, "active");
            Check.True(GameObject.Find("FindRoot/FindChild") != null, "a path");
            Check.True(GameObject.Find("FindHidden") == null, "inactive");
            Object.DestroyImmediate(root);
            Object.DestroyImmediate(hidden);
        }

        public static void ShortcutsOfALooseComponent(Component loose)
        {
            Check.True(loose.gameObject == null, "gameObject");
            VeltaException e = Check.Throws<VeltaException>(() => { Transform t = loose.transform; }, "transform");
            Check.Equal("The component is not attached to any game object!", e.Message, "message");
            Check.Throws<VeltaException>(() => loose.GetComponent(typeof(Transform)), "GetComponent");
        }

        public static void MessagesReachScripts()
        {
            GameObject parent = new GameObject("messageParent");
            GameObject child = new GameObject("messageChild");
            child.transform.parent = parent.transform;
            child.AddComponent<Hearer>();
            parent.AddComponent<Hearer>();
            child.SendMessage("Hear", "send");
            child.SendMessageUpwards("Hear", "up");
            parent.BroadcastMessage("Hear", "broadcast");
            parent.transform.SendMessage("Hear", "from the component");
            child.SendMessage("NobodyHasThis");
            Object.DestroyImmediate(parent);
        }

        public static void PlayAnimationOnlyReports()
        {
            GameObject made = new GameObject("animated");
            made.PlayAnimation(null);
            made.StopAnimation();
            Object.DestroyImmediate(made);
        }

        public static void ScriptObjectsAreMadeByCreateInstance()
        {
            ScriptObjectLife made = ScriptableObject.CreateInstance<ScriptObjectLife>();
            Check.True(made != null, "made");
            Check.True(made.GetInstanceID() != 0, "linked");
            Check.True(ScriptableObject.CreateInstance(typeof(SceneProbe)) == null, "a behaviour script");
            Check.True(ScriptableObject.CreateInstance(null) == null, "no type");
            Object.DestroyImmediate(made);
        }

        public static void NewScriptObjectsAreLinkedAnyway()
        {
            ScriptObjectLife made = new ScriptObjectLife();
            Check.True(made != null, "linked");
            Check.True(made.GetInstanceID() != 0, "an instance ID");
            Object.DestroyImmediate(made);
        }

        public static GameObject MakeTicker()
        {
            GameObject made = new GameObject("T");
            made.AddComponent<Ticker>();
            return made;
        }

        public static void Disable(GameObject made)
        {
            Ticker ticker = made.GetComponent<Ticker>();
            Check.Equal(true, ticker.enabled, "enabled");
            ticker.enabled = false;
            Check.Equal(false, ticker.enabled, "disabled");
        }
    }

    public class Hearer : MonoBehaviour
    {
        void Hear(string what) { Journal.Add(name + ":" + what); }
    }
}
