using System;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    // The build's resources as the engine side fills them (registered by ResourcesBindingTests.cpp).
    public static class ResourcesNative
    {
        // "things/box": a text asset, then a game object with a Transform; "things/note": a text
        // asset, hidden from the scene.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FillResources();
    }

    public static class ResourcesTests
    {
        public static void LoadFindsByLowerCasedPathAndType()
        {
            ResourcesNative.FillResources();
            Component transform = Resources.Load("Things/Box", typeof(Component)) as Component;
            Check.True(transform != null, "the game object's component, the text asset before it skipped");
            TextAsset first = Resources.Load("THINGS/BOX", typeof(TextAsset)) as TextAsset;
            Check.True(first != null && first.text == "box text", "the text asset under the same path");
            Check.True(Resources.Load("things/note") is TextAsset, "Load(path) takes any object");
            Check.Equal(null, Resources.Load("things/note", typeof(Component)), "no entry of the type");
            Check.Equal(null, Resources.Load("nothing/here"), "a path that names nothing");
            NullReferenceException e = Check.Throws<NullReferenceException>(() => Resources.Load("things/box", null), "a null type");
            Check.Equal("(null)", e.Message, "the message");
        }

        public static void FindObjectsOfTypeAllIncludesAssetsAndHiddenObjects()
        {
            ResourcesNative.FillResources();
            int found = 0;
            foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(TextAsset)))
            {
                TextAsset asset = (TextAsset)o;
                if (asset.text == "box text" || asset.text == "hidden note")
                    found++;
            }
            Check.Equal(2, found, "both text assets");
        }
    }
}
