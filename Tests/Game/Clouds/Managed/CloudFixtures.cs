// What the cloud fixtures make, destroyed again by Clear; and their comparisons.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class CloudScene
    {
        static List<Object> s_Made = new List<Object>();

        public static GameObject Make(string name)
        {
            Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
            GameObject go = new GameObject(name);
            s_Made.Add(go);
            return go;
        }

        public static T Keep<T>(T made) where T : Object
        {
            s_Made.Add(made);
            return made;
        }

        // A cloud with a recording writer beside it (the writer added first, as a scene holds it).
        public static TestCloud MakeCloud(out RecordingParticleComponent writer)
        {
            GameObject go = Make("Cloud");
            writer = go.AddComponent<RecordingParticleComponent>();
            TestCloud cloud = go.AddComponent<TestCloud>();
            return cloud;
        }

        // A cloud whose writer is found and whose journal starts empty.
        public static TestCloud MakeStartedCloud(out RecordingParticleComponent writer)
        {
            TestCloud cloud = MakeCloud(out writer);
            cloud.Initialize();
            writer.Take();
            writer.ClearDirty();
            return cloud;
        }

        public static TestCloudAsset MakeAsset() { return Keep(ScriptableObject.CreateInstance<TestCloudAsset>()); }

        public static CloudParticle Particle(Vector3 position, Vector2 size, bool square)
        {
            CloudParticle particle = new CloudParticle();
            particle.position = position;
            particle.size = size;
            particle.isSquare = square;
            return particle;
        }

        public static void Clear()
        {
            CloudNative.SetPlaying(true);
            CloudNative.ClearResources();
            foreach (Object o in s_Made)
                if (o != null)
                    Object.DestroyImmediate(o);
            s_Made.Clear();
        }

        public static void Near(float expected, float actual, float tolerance, string what)
        {
            if (!(Math.Abs(expected - actual) <= tolerance))
                throw new CheckFailed(what + ": expected <" + expected.ToString("R") + "> but was <" + actual.ToString("R") + ">");
        }

        public static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Near(expected.x, actual.x, tolerance, what + " x");
            Near(expected.y, actual.y, tolerance, what + " y");
            Near(expected.z, actual.z, tolerance, what + " z");
        }

        public static void Near(Color expected, Color actual, float tolerance, string what)
        {
            Near(expected.r, actual.r, tolerance, what + " r");
            Near(expected.g, actual.g, tolerance, what + " g");
            Near(expected.b, actual.b, tolerance, what + " b");
            Near(expected.a, actual.a, tolerance, what + " a");
        }

        // The edit-mode refusal: the invalid-operation error with the cloud's text.
        public static void RefusedWhilePlaying(Action action, string what)
        {
            InvalidOperationException e = Check.Throws<InvalidOperationException>(action, what);
            Check.Equal(CloudLiterals.kEditModeOnlyText, e.Message, what + ": the message");
        }
    }
}
