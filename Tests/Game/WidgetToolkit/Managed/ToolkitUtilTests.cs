// Native set-up of the toolkit tests (Tests/Game/WidgetToolkit).
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public static class ToolkitNative
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseFreshPreferences();
    }

    // Receives the toolkit's broadcasts.
    public class BroadcastProbe : MonoBehaviour
    {
        public static string journal = "";
        void OnToolkitBroadcast() { journal += name + " "; }
        void OnToolkitArgument(object argument) { journal += name + ":" + argument + " "; }
    }

    // UIToolkitUtil: the interface sound volume and one-shot sounds, colour codes, the scene and
    // hierarchy helpers and the small helpers.
    public static class ToolkitUtilTests
    {
        static List<GameObject> s_Made = new List<GameObject>();

        static GameObject Make(string name)
        {
            GameObject go = new GameObject(name);
            s_Made.Add(go);
            return go;
        }

        public static void Clear()
        {
            foreach (GameObject go in s_Made)
                if (go != null)
                    VeltaEngine.Object.DestroyImmediate(go);
            s_Made.Clear();
            ToolkitChecks.SetField(typeof(UIToolkitUtil), "soundVolumeLoaded", false);
            ToolkitChecks.SetField(typeof(UIToolkitUtil), "soundVolumeValue", 1f);
            ToolkitChecks.SetField(typeof(UIToolkitUtil), "listener", null);
        }

        public static void ColorCodes()
        {
            ToolkitChecks.InvariantCulture();
            Color parsed = UIToolkitUtil.ParseColor("[FF8000]", 1);
            ToolkitChecks.Exactly(1f, parsed.r, "red");
            ToolkitChecks.Exactly(128f / 255f, parsed.g, "green");
            ToolkitChecks.Exactly(0f, parsed.b, "blue");
            ToolkitChecks.Exactly(1f, parsed.a, "alpha");
            ToolkitChecks.Exactly(1f, UIToolkitUtil.ParseColor("zzG0xx", 0).r, "no digits count 15 each");
            ToolkitChecks.Exactly(240f / 255f, UIToolkitUtil.ParseColor("zzG0xx", 0).g, "a non-digit first, then 0");
            Check.Equal("FF8000", UIToolkitUtil.EncodeColor(new Color(1f, 0.5f, 0f, 0.25f)), "EncodeColor leaves alpha out");
            Check.Equal("000000", UIToolkitUtil.EncodeColor(new Color(0f, 0f, 0f, 1f)), "six digits");
            Color back = UIToolkitUtil.ParseColor(UIToolkitUtil.EncodeColor(new Color(0.2f, 0.4f, 0.6f)), 0);
            ToolkitChecks.Near(0.4f, back.g, 1f / 255f, "round trip");
        }

        struct SymbolCase
        {
            public string text;
            public int index;
            public int colorsBefore;   // -1: no list
            public int expected;
            public int colorsAfter;
        }

        public static void ParseSymbolMeasuresCodesAndKeepsTheColourStack()
        {
            SymbolCase[] cases =
            {
                new SymbolCase { text = "[FF0000]", index = 0, colorsBefore = 1, expected = 8, colorsAfter = 2 },
                new SymbolCase { text = "[-]", index = 0, colorsBefore = 1, expected = 3, colorsAfter = 1 },
                new SymbolCase { text = "[-]", index = 0, colorsBefore = 2, expected = 3, colorsAfter = 1 },
                new SymbolCase { text = "ab[-]", index = 2, colorsBefore = 3, expected = 3, colorsAfter = 2 },
                new SymbolCase { text = "[-x", index = 0, colorsBefore = 2, expected = 0, colorsAfter = 2 },
                new SymbolCase { text = "[-", index = 0, colorsBefore = 2, expected = 0, colorsAfter = 2 },
                new SymbolCase { text = "[FF0000", index = 0, colorsBefore = 1, expected = 0, colorsAfter = 1 },
                new SymbolCase { text = "[FF0000)", index = 0, colorsBefore = 1, expected = 0, colorsAfter = 1 },
                new SymbolCase { text = "[FF0000]", index = 0, colorsBefore = -1, expected = 8, colorsAfter = -1 },
                new SymbolCase { text = "[-]", index = 0, colorsBefore = -1, expected = 3, colorsAfter = -1 },
                new SymbolCase { text = "[FF0000]", index = 0, colorsBefore = 0, expected = 8, colorsAfter = 1 },
            };
            foreach (SymbolCase c in cases)
            {
                List<Color> colors = null;
                if (c.colorsBefore >= 0)
                {
                    colors = new List<Color>();
                    for (int i = 0; i < c.colorsBefore; ++i)
                        colors.Add(new Color(1f, 1f, 1f, 0.5f));
                }
                string what = "\"" + c.text + "\" at " + c.index + " with " + c.colorsBefore;
                Check.Equal(c.expected, UIToolkitUtil.ParseSymbol(c.text, c.index, colors), what);
                Check.Equal(c.colorsAfter, colors != null ? colors.Count : -1, what + ": colours");
            }
            List<Color> stack = new List<Color> { new Color(1f, 1f, 1f, 0.5f) };
            UIToolkitUtil.ParseSymbol("[00FF00]", 0, stack);
            ToolkitChecks.Exactly(0.5f, stack[1].a, "an opening code keeps the current alpha");
            ToolkitChecks.Exactly(1f, stack[1].g, "and takes its colour");
            Check.Equal(0, UIToolkitUtil.ParseSymbol(null, 0, stack), "no text");
        }

        public static void StripSymbolsRemovesCodesAndUnescapesLineBreaks()
        {
            string[,] cases =
            {
                { "[FF0000]ab[-]", "ab" },
                { "a\\nb", "a\nb" },
                { "[x]y", "[x]y" },
                { "[[FF0000]]", "[]" },
                { "[-][-]", "" },
                { "plain", "plain" },
                { "[ff00ff]end[-", "end[-" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Check.Equal(cases[i, 1], UIToolkitUtil.StripSymbols(cases[i, 0]), "StripSymbols \"" + cases[i, 0] + "\"");
            Check.True(UIToolkitUtil.StripSymbols(null) == null, "none stays none");
        }

        public static void SmallHelpers()
        {
            Check.Equal("DebugLog", UIToolkitUtil.GetTypeName<UIDebugLog>(), "toolkit prefix");
            Check.Equal("Camera", UIToolkitUtil.GetTypeName<Camera>(), "engine namespace");
            Check.Equal("UpdateManager", UIToolkitUtil.GetTypeName<UpdateManager>(), "no prefix");
            Check.Equal("System.String", UIToolkitUtil.GetTypeName(typeof(string)), "another namespace");
            Check.True(UIToolkitUtil.GetTypeName(null) == null, "no type");

            ToolkitChecks.Near(new Vector3(2, 2, 0), UIToolkitUtil.RoundVector(new Vector3(1.5f, 2.5f, -0.4f)), 0f, "RoundVector, halves to even");

            Check.Equal(3, UIToolkitUtil.RandomRange(3, 3), "an empty range");
            bool sawSix = false;
            for (int i = 0; i < 2000; ++i)
            {
                int value = UIToolkitUtil.RandomRange(1, 6);
                Check.True(value >= 1 && value <= 6, "within 1..6: " + value);
                sawSix |= value == 6;
            }
            Check.True(sawSix, "the upper bound is included");

            float[,] turns = { { 350, 10, 5, 355 }, { 10, 350, 5, 5 }, { 0, 90, 100, 90 }, { 170, -170, 30, 190 }, { 0, 0, 5, 0 } };
            for (int i = 0; i < turns.GetLength(0); ++i)
                ToolkitChecks.Exactly(turns[i, 3], UIToolkitUtil.RotateAngleTowards(turns[i, 0], turns[i, 1], turns[i, 2]), "RotateAngleTowards row " + i);

            Check.True(UIToolkitUtil.OpenWWW(null) == null, "no address, no request");
        }

        public static void HierarchyHelpers()
        {
            GameObject root = Make("Root");
            GameObject mid = UIToolkitUtil.AddChild(root);
            mid.name = "Mid";
            root.layer = 5;
            GameObject leaf = UIToolkitUtil.AddChild(mid);
            leaf.name = "Leaf";
            Check.True(leaf.transform.parent == mid.transform, "AddChild parents");
            Check.Equal(0, mid.layer, "the layer is the parent's at the time");
            mid.transform.localPosition = new Vector3(1, 2, 3);
            GameObject placed = UIToolkitUtil.AddChild(mid);
            ToolkitChecks.Near(Vector3.zero, placed.transform.localPosition, 0f, "local origin");
            ToolkitChecks.Near(Vector3.one, placed.transform.localScale, 0f, "unscaled");

            Transform r = root.transform, m = mid.transform, l = leaf.transform;
            Check.True(UIToolkitUtil.IsChild(l, l), "IsChild (t, t)");
            Check.True(UIToolkitUtil.IsChild(r, l), "a grandchild");
            Check.True(!UIToolkitUtil.IsChild(l, r), "not the other way round");
            Check.True(!UIToolkitUtil.IsChild(null, l) && !UIToolkitUtil.IsChild(r, null), "none gives false");

            Check.Equal("\"Root/Mid/Leaf\"", UIToolkitUtil.GetHierarchy(leaf), "GetHierarchy");
            Check.Equal("\"Root\"", UIToolkitUtil.GetHierarchy(root), "GetHierarchy of a root");
            Check.True(UIToolkitUtil.GetHierarchy(null) == null, "GetHierarchy of none");

            BroadcastProbe probe = root.AddComponent<BroadcastProbe>();
            Check.True(UIToolkitUtil.FindInParents<BroadcastProbe>(leaf) == probe, "FindInParents up to the root");
            Check.True(UIToolkitUtil.FindInParents<BroadcastProbe>(root) == probe, "FindInParents on the object");
            Check.True(UIToolkitUtil.FindInParents<BroadcastProbe>(Make("Elsewhere")) == null, "none found");
            Check.True(UIToolkitUtil.FindInParents<BroadcastProbe>(null) == null, "none given");

            leaf.AddComponent<BroadcastProbe>();
            UIToolkitUtil.SetActive(root, false);
            Check.True(!root.active && !mid.active && !leaf.active && !placed.active, "deactivated with the children");
            Check.Equal(0, UIToolkitUtil.FindActive<BroadcastProbe>().Length, "FindActive skips inactive objects");
            UIToolkitUtil.SetActive(root, true);
            Check.True(root.active && mid.active && leaf.active, "activated with the children");
            Check.Equal(2, UIToolkitUtil.FindActive<BroadcastProbe>().Length, "FindActive");
            UIToolkitUtil.SetActive(null, true);

            BroadcastProbe.journal = "";
            leaf.active = false;
            UIToolkitUtil.Broadcast("OnToolkitBroadcast");
            UIToolkitUtil.Broadcast("OnToolkitArgument", 7);
            UIToolkitUtil.Broadcast("NobodyListens");
            Check.Equal("Root Root:7 ", BroadcastProbe.journal, "Broadcast reaches active objects only");

            BroadcastProbe made = UIToolkitUtil.AddChildWithComponent<BroadcastProbe>(root);
            Check.Equal("BindingTests.BroadcastProbe", made.name, "named after the type, by its full name");
            Check.True(made.transform.parent == r, "below the parent");
            Check.True(UIToolkitUtil.AddChildFromPrefab(root, null) == null, "no prefab");
            GameObject prefab = Make("Prefab");
            prefab.transform.position = new Vector3(4, 5, 6);
            UIToolkitUtil.AddChild(prefab);
            GameObject copy = UIToolkitUtil.AddChildFromPrefab(root, prefab);
            Check.True(copy != null && copy != prefab && copy.transform.parent == r && copy.layer == 5, "an instance placed below the parent");
            Check.Equal(1, copy.transform.childCount, "with the prefab's children");
            GameObject loose = UIToolkitUtil.AddChildFromPrefab(null, prefab);
            s_Made.Add(loose);
            Check.True(loose.transform.parent == null, "without a parent it stays a root");
            ToolkitChecks.Near(Vector3.zero, copy.transform.localPosition, 0f, "instance at the local origin");

            UIToolkitUtil.Destroy(null);
            UIToolkitUtil.DestroyImmediate(null);
            UIToolkitUtil.DeactivateChildren(null);
            UIToolkitUtil.SetActiveChildren(null);
        }

        public static void FindCameraLayerMask()
        {
            GameObject a = Make("Camera A");
            Camera first = a.AddComponent<Camera>();
            first.cullingMask = 1 << 3;
            GameObject b = Make("Camera B");
            Camera second = b.AddComponent<Camera>();
            second.cullingMask = (1 << 8) | (1 << 3);
            Camera found = UIToolkitUtil.FindCameraLayerMask(8);
            Check.True(found == second, "the camera drawing layer 8");
            Check.True(UIToolkitUtil.FindCameraLayerMask(40) == second, "layer 40 is bit 8");
            Check.True(UIToolkitUtil.FindCameraLayerMask(12) == null, "no camera draws layer 12");
            b.active = false;
            Check.True(UIToolkitUtil.FindCameraLayerMask(8) == null, "inactive cameras are not searched");
        }

        public static void SoundVolumeIsReadOnceAndWrittenOnChange()
        {
            ToolkitNative.UseFreshPreferences();
            Check.Equal(1f, UIToolkitUtil.soundVolume, "default volume");
            Check.True(!PlayerPrefs.HasKey(ToolkitLiterals.kSoundVolumeKey), "reading writes nothing");
            PlayerPrefs.SetFloat(ToolkitLiterals.kSoundVolumeKey, 0.3f);
            Check.Equal(1f, UIToolkitUtil.soundVolume, "read once");
            UIToolkitUtil.soundVolume = 0.6f;
            Check.Equal(0.6f, PlayerPrefs.GetFloat(ToolkitLiterals.kSoundVolumeKey), "stored at once");
            Check.Equal(0.6f, UIToolkitUtil.soundVolume, "new volume");

            Clear();
            PlayerPrefs.SetFloat(ToolkitLiterals.kSoundVolumeKey, 0.25f);
            Check.Equal(0.25f, UIToolkitUtil.soundVolume, "a stored volume");
        }

        static GameObject s_Later;

        public static void DestroyLater()
        {
            s_Later = Make("Later");
            UIToolkitUtil.Destroy(s_Later);
            UIToolkitUtil.DestroyImmediate(Make("Later too"));
            Check.True(s_Later != null, "still there until the end of the frame");
        }

        public static bool LaterAlive() { return s_Later != null; }

        static AudioClip Clip() { return AudioClip.Create("Beep", 441, 1, 44100, false, false); }

        public static void PlaySoundScalesByTheInterfaceVolume()
        {
            AudioClip clip = Clip();
            Check.True(clip != null, "a clip");

            Restart();
            Check.True(UIToolkitUtil.PlaySound(clip, 1f) == null, "no listener and no camera: nothing");

            Restart();
            PlayerPrefs.SetFloat(ToolkitLiterals.kSoundVolumeKey, 0.02f);
            GameObject eyes = Make("Eyes");
            eyes.AddComponent<Camera>();
            Check.True(UIToolkitUtil.PlaySound(clip, 0.5f) == null, "0.01 is not above 0.01");
            Check.True(eyes.GetComponent<AudioListener>() == null, "no listener made for a silent sound");
            Check.True(UIToolkitUtil.PlaySound(null, 1f) == null, "no clip");

            UIToolkitUtil.soundVolume = 1f;
            AudioSource source = UIToolkitUtil.PlaySound(clip, 1f, 1.5f);
            Check.True(source != null, "played");
            Check.True(source.gameObject == eyes, "on the camera's object");
            Check.True(eyes.GetComponent<AudioListener>() != null, "which got a listener");
            ToolkitChecks.Exactly(1.5f, source.pitch, "pitch");
            Check.True(UIToolkitUtil.PlaySoundDefault(clip) == source, "the same source again");
            ToolkitChecks.Exactly(1f, source.pitch, "default pitch");

            // A listener found in the scene is used as it is.
            Restart();
            GameObject ears = Make("Ears");
            ears.AddComponent<AudioListener>();
            Make("Other eyes").AddComponent<Camera>();
            AudioSource found = UIToolkitUtil.PlaySound(clip, 1f);
            Check.True(found != null && found.gameObject == ears, "the scene's listener");

            // A stored negative volume silences interface sounds.
            Restart();
            PlayerPrefs.SetFloat(ToolkitLiterals.kSoundVolumeKey, -1f);
            Make("Eyes again").AddComponent<Camera>();
            Check.True(UIToolkitUtil.PlaySound(clip, 1f) == null, "negative volume");
            VeltaEngine.Object.DestroyImmediate(clip);
        }

        // A fresh store, an empty scene and the toolkit's sound state as at start-up.
        static void Restart()
        {
            Clear();
            ToolkitNative.UseFreshPreferences();
        }
    }
}
