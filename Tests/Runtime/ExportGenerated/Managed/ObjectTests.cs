// Binding tests of Object: names, destroyed objects, wrappers and Instantiate.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class ObjectTests
    {
        public static void NameIsReadAndWrittenThroughTheEngine()
        {
            Object arm = Native.NewGameObject("Arm");
            Check.Equal("Arm", arm.name, "name");
            arm.name = "Leg";
            Check.Equal("Leg", arm.name, "renamed");
            Check.Equal("Leg (VeltaEngine.GameObject)", arm.ToString(), "ToString");
            arm.name = null;
            Check.Equal("", arm.name, "a null name is the empty name");
            Object.DestroyImmediate(arm);
        }

        public static void DestroyedObjectBehavesAsNull()
        {
            Object target = Native.NewGameObject("Doomed");
            Object other = Native.NewGameObject("Doomed too");
            int id = target.GetInstanceID();
            Check.True(target != null && (bool)target, "alive before");
            Object.Destroy(target);
            Object.Destroy(other);
            Check.True(target != null, "alive until the frame's pass");
            Native.EndFrame();

            Check.True(target == null, "== null");
            Check.True(!target, "implicit bool");
            Check.True(target.Equals(null), "Equals(null)");
            Check.True(target == other, "two destroyed wrappers are equal");
            Check.Equal(id, target.GetInstanceID(), "the old instance ID");
            Check.Equal(id, target.GetHashCode(), "hash");
            Check.Equal("null", target.ToString(), "ToString");
            Check.True(!Native.IsLinked(target), "the link is cut");
            NullReferenceException e = Check.Throws<NullReferenceException>(() => { string n = target.name; }, "name");
            Check.Equal("", e.Message, "empty message");
        }
    
        public static void OneWrapperPerEngineObject()
        {
            Object arm = Native.NewGameObject("Arm");
            Object first = Native.GetTransform(arm);
            Object second = Native.GetTransform(arm);
            Check.True(object.ReferenceEquals(first, second), "the same wrapper");
            Check.True(first == second && first.Equals(second), "equal");
            Check.True(first != arm, "another object");
            Object.DestroyImmediate(arm);
        }

        public static void NeverLinkedWrappersAndOtherClassesCountAsNull()
        {
            Object unlinked = new Object();
            Check.True(unlinked == null, "a wrapper made with new is null");
            Check.Equal(0, unlinked.GetInstanceID(), "no instance ID");
            Check.Equal("null", unlinked.ToString(), "ToString");
            Check.True(unlinked.Equals("text"), "Equals with a string is the test against null");
            Check.True(unlinked.Equals(5), "Equals with a boxed number too");

            Object live = Native.NewGameObject("Live");
            Check.True(!live.Equals("Live"), "a live object is not null");
            Check.True(live.Equals(live), "equal to itself");
            Check.True(!live.Equals(unlinked), "a live object differs from a null one");
            Object.DestroyImmediate(live);
            Check.True(live.Equals("Live"), "a destroyed object is null");
            Check.True(live.Equals(unlinked), "and equals any other null");
        }

        public static void InstantiateOfNullThrowsBeforeTheEngine()
        {
            ArgumentException clone = Check.Throws<ArgumentException>(() => Object.Instantiate(null), "clone");
            Check.Equal("The thing you want to instantiate is null.", clone.Message, "clone message");
            ArgumentException placed = Check.Throws<ArgumentException>(() => Object.Instantiate(null, new Vector3(0, 0, 0), new Quaternion(0, 0, 0, 1)), "placed");
            Check.Equal("The object you want to instantiate is null.", placed.Message, "placed message");
        }

        public static void InstantiateOfADestroyedObjectThrowsNullReference()
        {
            Object gone = Native.NewGameObject("Gone");
            Object.DestroyImmediate(gone);
            Check.Throws<NullReferenceException>(() => Object.Instantiate(gone), "clone");
            Check.Throws<NullReferenceException>(() => Object.Instantiate(gone, new Vector3(0, 0, 0), new Quaternion(0, 0, 0, 1)), "placed");
        }

        public static void CloneIsNamedWithCloneAppended()
        {
            Object arm = Native.NewGameObject("Arm");
            Object clone = Object.Instantiate(arm);
            Check.Equal("Arm(Clone)", clone.name, "name");
            Check.True(clone != arm, "a new object");
            Check.True(clone.GetInstanceID() != arm.GetInstanceID(), "a new instance ID");
            Object.DestroyImmediate(clone);
            Object.DestroyImmediate(arm);
        }

        // The native test reads the clone's placement.
        public static Object InstantiateAt(Object source, float x, float y, float z)
        {
            return Object.Instantiate(source, new Vector3(x, y, z), new Quaternion(0, 0, 0, 1));
        }

        public static void DestroyAndDontDestroyOnLoadOfNullDoNothing()
        {
            Object.Destroy(null);
            Object.Destroy(null, 2.0f);
            Object.DestroyObject(null);
            Object.DestroyImmediate(null);
            Object.DontDestroyOnLoad(null);
            Object gone = Native.NewGameObject("Gone");
            Object.DestroyImmediate(gone);
            Object.Destroy(gone);
            Object.DontDestroyOnLoad(gone);
        }

        public static void InstanceCallsOnNullRaiseNullReference()
        {
            Object unlinked = new Object();
            Check.Throws<NullReferenceException>(() => unlinked.name = "x", "set_name");
            Check.Throws<NullReferenceException>(() => unlinked.hideFlags = 1, "set_hideFlags");
        }

        public static void DestroyAfter(Object target, float delay) { Object.Destroy(target, delay); }

        public static void EndFrame() { Native.EndFrame(); }

        public static string NameOf(Object target) { return target.name; }

        public static Object FindFirst(Type type) { return Object.FindObjectOfType(type); }

        public static Object[] FindScene(Type type) { return Object.FindSceneObjectsOfType(type); }

        public static void FindObjectOfTypeWithBadTypesThrowsAfterTheReport()
        {
            Check.Throws<NullReferenceException>(() => Object.FindObjectOfType(typeof(string)), "the array is null");
        }
    }
}
