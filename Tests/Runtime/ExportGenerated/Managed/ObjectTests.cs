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
    }
}
