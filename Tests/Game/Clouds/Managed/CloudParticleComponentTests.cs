// The particle component's cloud lookup, light tracking and the two storage bases.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class CloudParticleComponentTests
    {
        public static void Clear() { CloudScene.Clear(); }

        public static void TheCloudIsLookedUpUntilFound()
        {
            GameObject go = CloudScene.Make("Cloud");
            RecordingParticleComponent writer = go.AddComponent<RecordingParticleComponent>();
            Check.True(writer.cachedCloud == null, "no cloud yet");
            TestCloud cloud = go.AddComponent<TestCloud>();
            Check.True(writer.cachedCloud == cloud, "looked up again and found");
            Check.True(writer.cachedCloud == cloud, "kept");
            VeltaEngine.Object.DestroyImmediate(cloud);
            Check.True(writer.cachedCloud == null, "a destroyed cloud counts as none");
            TestCloud second = go.AddComponent<TestCloud>();
            Check.True(writer.cachedCloud == second, "and the new one is found");
        }

        public static void LightDirectionIsInTheCloudsSpace()
        {
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeStartedCloud(out writer);
            writer.lightGradientUsed = true;
            cloud.transform.rotation = Quaternion.Euler(0, 90, 0);
            cloud.transform.position = new Vector3(5, -2, 8);
            float[] scales = { 1f, 3f, 0.25f };
            foreach (float scale in scales)
            {
                CloudNative.SetPlaying(false);
                cloud.scale = scale;
                CloudNative.SetPlaying(true);
                writer.UpdateLightDirection();
                CloudScene.Near(new Vector3(-1, 0, 0), writer.lightDirection, 1e-5f, "no light source, scale " + scale);
                Check.Equal(Quaternion.identity, writer.currentLightRotation, "the identity rotation, scale " + scale);
            }

            GameObject light = CloudScene.Make("Light");
            light.transform.rotation = Quaternion.Euler(90, 0, 0);
            cloud.lightSource = light.transform;
            writer.UpdateLightDirection();
            CloudScene.Near(new Vector3(0, -1, 0), writer.lightDirection, 1e-5f, "a light pointing down");
            Check.True(writer.currentLightRotation == light.transform.rotation, "the light's rotation");
        }

        public static void LightRotationChangesAreNoticed()
        {
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeStartedCloud(out writer);
            GameObject light = CloudScene.Make("Light");
            cloud.lightSource = light.transform;

            Check.True(!writer.lightRotationChanged, "without the light gradient: never changed");
            light.transform.rotation = Quaternion.Euler(30, 0, 0);
            writer.UpdateLightDirection();
            writer.CommitLightRotation();
            Check.True(!writer.lightRotationChanged, "not even after a turn");
            Check.Equal(new Vector3(0, 0, 0), writer.lightDirection, "no direction was computed");
            Check.Equal(new Quaternion(0, 0, 0, 0), writer.committedLightRotation, "nothing was committed");

            writer.lightGradientUsed = true;
            Check.True(writer.lightRotationChanged, "the all-zero applied rotation differs from any");
            writer.UpdateLightDirection();
            Check.True(writer.lightRotationChanged, "after the first update");
            writer.CommitLightRotation();
            Check.True(!writer.lightRotationChanged, "committed");
            writer.UpdateLightDirection();
            Check.True(!writer.lightRotationChanged, "the light did not turn");
            light.transform.rotation = Quaternion.Euler(60, 0, 0);
            writer.UpdateLightDirection();
            Check.True(writer.lightRotationChanged, "the light turned");
            writer.lightGradientUsed = false;
            Check.True(!writer.lightRotationChanged, "the flag answers false without the gradient");
        }

        public static void PlainStorageReadsWritesAndRefusesBadIndices()
        {
            RecordingParticleComponent writer;
            CloudScene.MakeStartedCloud(out writer);
            CloudParticle a = CloudScene.Particle(new Vector3(1, 2, 3), new Vector2(1, 1), true);
            writer.SetParticles(new[] { a, a });
            CloudParticle b = CloudScene.Particle(new Vector3(4, 5, 6), new Vector2(2, 3), false);
            b.depth = 7;
            writer.SetParticle(1, b);
            Check.True(writer.isDirty, "SetParticle sets dirty");
            Check.Equal(b, writer.GetParticle(1), "the whole record");
            Check.Equal(2, writer.particleCount, "count");
            writer.ClearDirty();
            foreach (int index in new[] { -1, 2 })
            {
                Check.Throws<IndexOutOfRangeException>(() => writer.GetParticle(index), "GetParticle " + index);
                Check.Throws<IndexOutOfRangeException>(() => writer.SetParticle(index, b), "SetParticle " + index);
            }
            Check.True(!writer.isDirty, "a refused write changes nothing");
            Check.Equal(a, writer.GetParticle(0), "the records stay");
        }

        public static void ColoredStorageKeepsTheColour()
        {
            GameObject go = CloudScene.Make("Cloud");
            RecordingColoredComponent colored = go.AddComponent<RecordingColoredComponent>();
            ColoredCloudParticle record = new ColoredCloudParticle();
            record.color = new Color(0.2f, 0.4f, 0.6f, 0.8f);
            record.depth = 4;
            record.cellIndex = 2;
            colored.SetRecords(new[] { record });
            CloudParticle read = colored.GetParticle(0);
            Check.Equal("4 2", read.depth + " " + read.cellIndex, "the CloudParticle part");

            CloudParticle written = CloudScene.Particle(new Vector3(1, 1, 1), new Vector2(5, 6), true);
            written.index = 3;
            written.rotation = 45;
            written.isCore = true;
            written.markerIndex = 2;
            written.depth = 9;
            colored.SetParticle(0, written);
            Check.True(colored.isDirty, "dirty");
            Check.Equal(written, colored.GetParticle(0), "every field but the colour written");
            Check.Equal(new Color(0.2f, 0.4f, 0.6f, 0.8f), colored.Record(0).color, "the colour unchanged");
            colored.ClearDirty();
            Check.Throws<IndexOutOfRangeException>(() => colored.SetParticle(1, written), "outside the range");
            Check.True(!colored.isDirty, "nothing changed");
        }
    }
}
