// The render-queue setters and the tag helpers.
using System;
using System.Collections.Generic;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class RenderQueueTests
    {
        static readonly List<Object> s_Made = new List<Object>();
        static RenderQueueGroup s_Group;
        static Material s_A;
        static Material s_B;

        static T Keep<T>(T thing) where T : Object
        {
            s_Made.Add(thing);
            return thing;
        }

        public static void Clear()
        {
            foreach (Object thing in s_Made)
                if (thing != null)
                    Object.DestroyImmediate(thing);
            s_Made.Clear();
            s_Group = null;
        }

        static Material NewMaterial(string name)
        {
            Material material = Keep(new Material("Shader \"Test/" + name + "\" { SubShader { Pass { Color (1,1,1,1) } } }"));
            material.name = name;
            return material;
        }

        static MeshRenderer Renderer(params Material[] materials)
        {
            GameObject thing = Keep(new GameObject("Queued"));
            thing.AddComponent<MeshFilter>();
            MeshRenderer renderer = thing.AddComponent<MeshRenderer>();
            renderer.sharedMaterials = materials;
            return renderer;
        }

        static RenderQueueSetter Setter(int[] queues, params Material[] materials)
        {
            RenderQueueSetter setter = Renderer(materials).gameObject.AddComponent<RenderQueueSetter>();
            setter.materialQueues = queues;
            return setter;
        }

        // A list of one on two materials sets material 0 only; an empty list sets material 0 to
        // firstMaterialQueue; surplus entries are left over.
        public static void SetterSetsListedMaterialsOnly()
        {
            Material first = NewMaterial("First");
            Material second = NewMaterial("Second");
            int untouched = PresentationNative.RenderQueue(second);
            Setter(new int[] { 3000 }, first, second).ApplyQueues();
            Check.Equal(3000, PresentationNative.RenderQueue(first), "material 0 from the list");
            Check.Equal(untouched, PresentationNative.RenderQueue(second), "material 1 keeps its queue");

            Material third = NewMaterial("Third");
            Material fourth = NewMaterial("Fourth");
            Setter(new int[0], third, fourth).ApplyQueues();
            Check.Equal(1, PresentationNative.RenderQueue(third), "material 0 gets the default first queue");
            Check.Equal(untouched, PresentationNative.RenderQueue(fourth), "the other keeps its queue");

            Material fifth = NewMaterial("Fifth");
            RenderQueueSetter surplus = Setter(new int[] { 2200, 2300, 2400 }, fifth);
            surplus.firstMaterialQueue = 5;
            surplus.ApplyQueues();
            Check.Equal(2200, PresentationNative.RenderQueue(fifth), "the list wins over the first queue");
        }

        // Nothing without a list, a material or a renderer.
        public static void SetterWithoutListMaterialOrRendererDoesNothing()
        {
            Material first = NewMaterial("Lone");
            int untouched = PresentationNative.RenderQueue(first);
            Setter(null, first).ApplyQueues();
            Check.Equal(untouched, PresentationNative.RenderQueue(first), "no list");
            Setter(new int[] { 10 }).ApplyQueues();
            RenderQueueSetter bare = Keep(new GameObject("Bare")).AddComponent<RenderQueueSetter>();
            bare.materialQueues = new int[] { 10 };
            bare.ApplyQueues();
        }

        // The setter acts at start.
        public static void SetterAtStartBegin() { Setter(new int[] { 2600 }, s_A = NewMaterial("Started")); }

        public static void SetterAtStartCheck() { Check.Equal(2600, PresentationNative.RenderQueue(s_A), "set at start"); }

        // Groups (A, B, none -> 2000) and (B -> 2500), then the group removes itself.
        public static void GroupBegin()
        {
            s_A = NewMaterial("A");
            s_B = NewMaterial("B");
            s_Group = Keep(new GameObject("Group")).AddComponent<RenderQueueGroup>();
            RenderQueueEntry first = new RenderQueueEntry();
            first.entryMaterials = new Material[] { s_A, s_B, null };
            first.entryQueue = 2000;
            RenderQueueEntry second = new RenderQueueEntry();
            second.entryMaterials = new Material[] { s_B };
            second.entryQueue = 2500;
            s_Group.queueEntries = new RenderQueueEntry[] { first, null, second };
        }

        public static void GroupCheck()
        {
            Check.Equal(2000, PresentationNative.RenderQueue(s_A), "A");
            Check.Equal(2500, PresentationNative.RenderQueue(s_B), "B keeps the later entry's queue");
            Check.True(s_Group == null, "the group is gone after the frame");
        }

        // ---- tags -----------------------------------------------------------------------------

        public static void TagsAreBuiltAndRead()
        {
            Check.Equal("<item>", TagStringTools.OpenTag("item"), "open");
            Check.Equal(GameLiterals.tagClosingText + "item>", TagStringTools.CloseTag("item"), "close");
            string[] depths = { "", GameLiterals.tagIndentText, GameLiterals.tagIndentText + GameLiterals.tagIndentText };
            for (int depth = 0; depth < depths.Length; ++depth)
            {
                Check.Equal(depths[depth], TagStringTools.Indent(depth), "indent " + depth);
                Check.Equal(depths[depth] + "<a>", TagStringTools.IndentedOpenTag("a", depth), "indented open " + depth);
                Check.Equal(depths[depth] + GameLiterals.tagClosingText + "a>", TagStringTools.IndentedCloseTag("a", depth), "indented close " + depth);
            }
            Check.Equal("", TagStringTools.Indent(-3), "no indent below 0");
            // prefix, opening tag, middle, closing tag, rest: the content is the middle exactly.
            string[,] cases = { { "head ", "middle part", " tail" }, { "", "", "" }, { "<other>x</other>", " spaced <b>inner</b> ", "<name>again</name>" } };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                string text = cases[i, 0] + TagStringTools.OpenTag("name") + cases[i, 1] + TagStringTools.CloseTag("name") + cases[i, 2];
                Check.Equal(cases[i, 1], TagStringTools.TagContent(text, "name"), "content, case " + i);
            }
            Check.Throws<ArgumentOutOfRangeException>(() => TagStringTools.TagContent("<name>never closed", "name"), "no closing tag");
            Check.Throws<ArgumentOutOfRangeException>(() => TagStringTools.TagContent(TagStringTools.CloseTag("name") + "<name>", "name"),
                                                      "closing before opening");
        }
    }
}
