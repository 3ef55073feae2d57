// Native helpers of DeviceClassTests.cpp.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class DeviceNative
    {
        // The screen size scripts read.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreen(int width, int height);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string TextOf(TextMesh mesh);
    }

    // The device classes, the aspect codes and the per-class presentation.
    public static class DeviceClassTests
    {
        static readonly List<Object> s_Made = new List<Object>();
        static ScaledTextMeshElement s_Element;

        static T Keep<T>(T thing) where T : Object
        {
            s_Made.Add(thing);
            return thing;
        }

        static void False(bool condition, string what) { Check.True(!condition, what); }

        public static void Clear()
        {
            foreach (Object thing in s_Made)
                if (thing != null)
                    Object.DestroyImmediate(thing);
            s_Made.Clear();
            s_Element = null;
            PlatformQualitySetup.classResolved = false;
            PlatformQualitySetup.deviceClass = 0;
        }

        static int ClassFor(int width, int height)
        {
            PlatformQualitySetup.classResolved = false;
            DeviceNative.SetScreen(width, height);
            return PlatformQualitySetup.ApplyForPlatform();
        }

        // Platform 8 on this player: the class by the screen width of the first call.
        public static void DeviceClassesByScreenWidth()
        {
            Check.Equal(8, Application.platform, "the player's platform code");
            int[,] cases = { { 640, 1136, 4 }, { 1136, 640, 1 }, { 768, 1024, 3 }, { 2048, 1536, 1 }, { 480, 320, 1 }, { 320, 480, 1 },
                             { 960, 640, 4 }, { 1024, 768, 3 }, { 1, 1, 1 } };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Check.Equal(cases[i, 2], ClassFor(cases[i, 0], cases[i, 1]), "width " + cases[i, 0]);
        }

        // A later rotation (or any other screen) changes nothing once the class is known.
        public static void TheClassIsComputedOnce()
        {
            Check.Equal(4, ClassFor(640, 960), "portrait phone");
            DeviceNative.SetScreen(960, 640);
            Check.Equal(4, PlatformQualitySetup.ApplyForPlatform(), "after a rotation");
            DeviceNative.SetScreen(1024, 768);
            Check.Equal(4, PlatformQualitySetup.ApplyForPlatform(), "still the first answer");
            Check.True(PlatformQualitySetup.classResolved, "resolved");
        }

        public static void OtherPlatformClassesAreFiveToEight()
        {
            for (int k = 1; k <= 8; ++k)
                Check.Equal(k >= 5, PlatformQualitySetup.IsOtherPlatformClass(((PlatformDeviceClass)k).ToString()), "class " + k);
            False(PlatformQualitySetup.IsOtherPlatformClass(""), "empty name");
            False(PlatformQualitySetup.IsOtherPlatformClass(null), "no name");
            HashSet<string> names = new HashSet<string>(Enum.GetNames(typeof(PlatformDeviceClass)));
            Check.Equal(8, names.Count, "distinct names");
        }

        public static void AspectCodes()
        {
            int[,] screens = { { 1024, 600, 1024600 }, { 800, 480, 800480 }, { 131, 100, 43 }, { 1024, 768, 43 }, { 1280, 1024, 54 },
                               { 1136, 640, 169 }, { 1280, 800, 1610 }, { 960, 640, 32 }, { 480, 320, 32 }, { 1900, 1000, 169 },
                               { 100, 100, 54 }, { 600, 1024, 54 } };
            for (int i = 0; i < screens.GetLength(0); ++i)
            {
                DeviceNative.SetScreen(screens[i, 0], screens[i, 1]);
                Check.Equal(screens[i, 2], ScreenAspectHelper.ComputeSize(), screens[i, 0] + " x " + screens[i, 1]);
            }
            // The nearest reference ratio.
            float[] ratios = { 1.9f, 1.31f, 0.2f, 1.68f, 1.56f, 3f, 1.375f, 1.44f };
            int[] codes = { 169, 43, 54, 1610, 1610, 169, 43, 32 };
            for (int i = 0; i < ratios.Length; ++i)
                Check.Equal(codes[i], ScreenAspectHelper.NearestAspectCode(ratios[i]), "nearest to " + ratios[i]);
        }

        // ---- per-class presentation -----------------------------------------------------------

        static Material Named(string name)
        {
            Material material = Keep(new Material("Shader \"Test/Device\" { SubShader { Pass { Color (1,1,1,1) } } }"));
            material.name = name;
            return material;
        }

        static ScaledTextMeshElement Element(bool withRenderer, bool withText)
        {
            GameObject thing = Keep(new GameObject("DeviceElement"));
            thing.transform.localScale = new Vector3(1, 1, 1);
            thing.transform.localPosition = new Vector3(0, 0, 0);
            if (withRenderer)
            {
                thing.AddComponent<MeshFilter>();
                thing.AddComponent<MeshRenderer>().sharedMaterial = Named("Initial");
            }
            if (withText)
                thing.AddComponent<TextMesh>().text = "initial";
            ScaledTextMeshElement element = thing.AddComponent<ScaledTextMeshElement>();
            element.materialsByClass = new SceneScriptRecordA[] { new SceneScriptRecordA(4, Named("Class4")), new SceneScriptRecordA(1, Named("Class1")),
                                                                  new SceneScriptRecordA(1, Named("Class1Later")) };
            element.scalesByClass = new SceneScriptRecordB[] { new SceneScriptRecordB(1, new Vector3(2, 2, 2)), new SceneScriptRecordB(1, new Vector3(9, 9, 9)) };
            element.scalesByAspect = new SceneScriptRecordC[] { new SceneScriptRecordC(43, new Vector3(3, 3, 3)) };
            element.positionsByClass = new SceneScriptRecordD[] { new SceneScriptRecordD(3, new Vector3(0, 7, 0)), new SceneScriptRecordD(1, new Vector3(1, 2, 3)) };
            element.positionsByAspect = new SceneScriptRecordE[] { new SceneScriptRecordE(169, new Vector3(5, 5, 5)), new SceneScriptRecordE(43, new Vector3(4, 4, 4)) };
            element.fontsByClass = new SceneScriptRecordF[] { new SceneScriptRecordF(1, null, Named("Font1")) };
            element.textsByClass = new SceneScriptRecordG[] { new SceneScriptRecordG(3, "tablet"), new SceneScriptRecordG(1, "phone") };
            return element;
        }

        // At start on a 480 x 320 phone (class 1): the first class-1 records; the font record's
        // material replaces the material record's; no aspect record.
        public static void ElementBegin()
        {
            DeviceNative.SetScreen(480, 320);
            s_Element = Element(true, true);
        }

        public static void ElementClassOneCheck()
        {
            Check.Equal("Font1", s_Element.renderer.sharedMaterial.name, "the font record's material wins");
            Check.Equal(new Vector3(2, 2, 2), s_Element.transform.localScale, "first scale record");
            Check.Equal(new Vector3(1, 2, 3), s_Element.transform.localPosition, "class-1 position");
            Check.Equal("phone", DeviceNative.TextOf(s_Element.GetComponent<TextMesh>()), "class-1 text");
        }

        // Classes 5 to 8 take the aspect records after the class records; other classes never.
        public static void AspectRecordsOnlyForOtherPlatforms()
        {
            DeviceNative.SetScreen(1024, 768);
            ScaledTextMeshElement tablet = Element(true, true);
            tablet.ApplyClass(3);
            Check.Equal("Initial", tablet.renderer.sharedMaterial.name, "no class-3 material");
            Check.Equal(new Vector3(1, 1, 1), tablet.transform.localScale, "no class-3 scale, no aspect scale");
            Check.Equal(new Vector3(0, 7, 0), tablet.transform.localPosition, "class-3 position");
            Check.Equal("tablet", DeviceNative.TextOf(tablet.GetComponent<TextMesh>()), "class-3 text");

            ScaledTextMeshElement other = Element(true, true);
            other.ApplyClass(5);
            Check.Equal(new Vector3(3, 3, 3), other.transform.localScale, "aspect 4:3 scale");
            Check.Equal(new Vector3(4, 4, 4), other.transform.localPosition, "aspect 4:3 position");
            Check.Equal("Initial", other.renderer.sharedMaterial.name, "no class-5 material");
        }

        // Allowed classes [3] on class 1: gone after the frame, nothing applied meanwhile.
        public static void DisallowedBegin()
        {
            DeviceNative.SetScreen(480, 320);
            s_Element = Element(true, true);
            s_Element.allowedClasses = new int[] { 3 };
        }

        public static void DisallowedAfterStartCheck()
        {
            Check.True(s_Element == null, "the object is gone");
        }

        public static void DisallowedAppliesNothing()
        {
            ScaledTextMeshElement element = Element(true, true);
            element.allowedClasses = new int[] { 3 };
            False(element.KeepForClass(1), "class 1 is not kept");
            element = Element(true, true);
            element.allowedClasses = new int[] { 3 };
            element.EnsureLists();
            element.ApplyClass(1, true);
            Check.Equal("Initial", element.renderer.sharedMaterial.name, "no material");
            Check.Equal(new Vector3(1, 1, 1), element.transform.localScale, "no scale");
            Check.Equal("initial", DeviceNative.TextOf(element.GetComponent<TextMesh>()), "no text");
            element.ApplyClass(1, false);
            Check.Equal("phone", DeviceNative.TextOf(element.GetComponent<TextMesh>()), "without the check it applies");
            Check.True(Element(true, true).KeepForClass(1), "an empty list keeps every class");
        }

        // Unset lists are empty; records on an object without renderer or text mesh pass over.
        public static void UnsetListsAndMissingComponentsApplyNothing()
        {
            GameObject thing = Keep(new GameObject("Bare"));
            ScaledTextMeshElement bare = thing.AddComponent<ScaledTextMeshElement>();
            bare.EnsureLists();
            Check.Equal(0, bare.allowedClasses.Length, "empty allowed list");
            Check.Equal(0, bare.textsByClass.Length, "empty text list");
            bare.ApplyClass(1);
            ScaledTextMeshElement plain = Element(false, false);
            plain.ApplyClass(1);
            Check.Equal(new Vector3(2, 2, 2), plain.transform.localScale, "the transform records still apply");
        }

        // ---- spawning -------------------------------------------------------------------------

        static GameObject s_Small;
        static GameObject s_Default;

        static int Clones(string name)
        {
            int count = 0;
            foreach (Object found in Object.FindObjectsOfType(typeof(GameObject)))
            {
                GameObject thing = (GameObject)found;
                if (thing.name.StartsWith(name) && thing.name != name)
                {
                    ++count;
                    s_Made.Add(thing);
                    Check.Equal(new Vector3(4, 5, 6), thing.transform.position, "at the spawner's position");
                    Check.Equal(Quaternion.identity, thing.transform.rotation, "no rotation");
                }
            }
            return count;
        }

        public static void SpawnByClass()
        {
            s_Small = Keep(new GameObject("SmallScreenPrefab"));
            s_Default = Keep(new GameObject("DefaultPrefab"));
            s_Small.transform.eulerAngles = new Vector3(0, 90, 0);
            GameObject spawner = Keep(new GameObject("Spawner"));
            spawner.transform.position = new Vector3(4, 5, 6);
            spawner.transform.eulerAngles = new Vector3(30, 0, 0);
            SpawnAtTransform spawn = spawner.AddComponent<SpawnAtTransform>();
            spawn.smallScreenPrefab = s_Small;
            spawn.defaultPrefab = s_Default;
            spawn.enabled = false;
            ClassFor(480, 320);
            spawn.SpawnForClass();
            Check.Equal(1, Clones("SmallScreenPrefab"), "class 1 spawns the small-screen prefab");
            Check.Equal(0, Clones("DefaultPrefab"), "and not the default one");
            ClassFor(1024, 768);
            spawn.SpawnForClass();
            Check.Equal(1, Clones("DefaultPrefab"), "class 3 spawns the default prefab");
            spawn.defaultPrefab = null;
            spawn.SpawnForClass();
        }
    }
}
