// Binding tests of Resources.
using System;
using System.Collections;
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

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundleCreateRequest NewBundleRequest();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void MakeBundle(AssetBundleCreateRequest request);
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

        public static void ABundleRequestGivesTheBundleOnceMade()
        {
            AssetBundleCreateRequest request = ResourcesNative.NewBundleRequest();
            Check.Equal(null, request.assetBundle, "none while the bundle is not made");
            ResourcesNative.MakeBundle(request);
            Check.True(request.assetBundle is AssetBundle, "the bundle's wrapper");
            Check.True(request.assetBundle == request.assetBundle, "one wrapper");
            Check.Equal(null, new AssetBundleCreateRequest().assetBundle, "a request without an operation");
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

    // Unloads the unused assets from a coroutine and notes when it resumes.
    public class AssetUnloader : MonoBehaviour
    {
        public static string s_Notes = "";

        public static void Begin(AssetUnloader unloader) { unloader.StartCoroutine(unloader.Unload()); }

        public static string TakeNotes()
        {
            string notes = s_Notes;
            s_Notes = "";
            return notes;
        }

        public IEnumerator Unload()
        {
            AsyncOperation operation = Resources.UnloadUnusedAssets();
            s_Notes += operation != null ? "started " : "no operation ";
            yield return operation;
            s_Notes += "resumed";
        }
    }
}
