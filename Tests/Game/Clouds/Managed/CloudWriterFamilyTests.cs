// The coloured mesh writer's colour phase, the particle-system writer and the legacy-emitter
// writer.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class CloudWriterFamilyTests
    {
        public static void Clear() { CloudWriterTests.Clear(); }

        static Mesh MeshOf(Component writer) { return writer.GetComponent<MeshFilter>().sharedMesh; }

        static Color Stored(Component writer, int i)
        {
            return WriterState.Get<ColoredCloudParticle[]>(writer, "particles")[i].color;
        }

        public static void ColouredWriterColoursOnlyWhenDirty()
        {
            TestColoredMeshRendererLightGradient writer;
            TestCloud cloud = CloudWriterTests.MakeCloud(out writer, 1, 1, CloudWriterTests.At(1, 0, 1, 1), CloudWriterTests.At(-1, 0, -1, 1));
            Check.Equal(new Color(0, 0, 0, 0), Stored(writer, 0), "no colour before the first colour phase");
            GameObject light = CloudScene.Make("Light");
            light.transform.rotation = Quaternion.Euler(0, -90, 0);
            cloud.lightSource = light.transform;
            Camera camera = CloudWriterTests.MakeCamera(new Vector3(0, 0, -10), Quaternion.identity);
            writer.UpdateParticles();
            Color[] colors = MeshOf(writer).colors;
            for (int k = 1; k < 4; k++)
                Check.Equal(colors[0], colors[k], "one flat colour a quad");
            Color lit = colors[0];

            light.transform.rotation = Quaternion.Euler(0, 90, 0);
            camera.transform.rotation = Quaternion.Euler(0, 180, 0);
            camera.transform.position = new Vector3(0, 0, 10);
            writer.UpdateParticles();
            Color[] turned = MeshOf(writer).colors;
            // The far particle of the turned camera is the other one: quads swapped, colours kept.
            Check.Equal(lit, turned[4], "the colours travel with their particles and keep the old light");
            writer.SetDirty();
            writer.UpdateParticles();
            Check.True(MeshOf(writer).colors[4] != lit, "dirty: the new light shows");
        }

        public static void ColouredWriterValues()
        {
            CloudParticle core = CloudWriterTests.At(0, 0, 0, 1);
            core.isCore = true;
            TestColoredMeshRendererTintOnly tint;
            TestCloud a = CloudWriterTests.MakeCloud(out tint, 1, 1, core);
            a.tint = new Color(1, 0.5f, 0.5f, 1);
            a.coreAlpha = 0.8f;
            CloudWriterTests.MakeCamera(new Vector3(0, 0, -10), Quaternion.identity);
            tint.UpdateParticles();
            CloudScene.Near(new Color(1, 0.5f, 0.5f, 0.8f), Stored(tint, 0), 1e-6f, "tint at core alpha 0.8");

            TestColoredMeshRendererBlendedGradients blended;
            TestCloud b = CloudWriterTests.MakeCloud(out blended, 1, 1, CloudWriterTests.At(0, 0, 1, 1));
            b.heightGradient[0].color = Color.white;
            b.heightGradient[1].color = Color.white;
            b.lightGradient[0].color = Color.black;
            b.lightGradient[1].color = Color.black;
            b.heightWeight = 0.5f;
            b.edgeAlpha = 1;
            blended.SetDirty();
            blended.UpdateParticles();
            CloudScene.Near(new Color(0.5f, 0.5f, 0.5f, 1), Stored(blended, 0), 1e-6f, "half white, half black");
        }

        public static void ColouredWriterNeverAdoptsTheFiltersMesh()
        {
            TestColoredMeshRendererTintOnly writer;
            CloudWriterTests.MakeCloud(out writer, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            Mesh other = CloudScene.Keep(new Mesh());
            writer.GetComponent<MeshFilter>().sharedMesh = other;
            WriterState.Set(writer, "mesh", null);
            TestCloudAsset asset = CloudScene.MakeAsset();
            asset.AddParticle(CloudWriterTests.At(0, 0, 0, 1));
            writer.LoadParticles(asset);
            Mesh made = MeshOf(writer);
            Check.True(made != other, "a new mesh on the filter");
            Check.Equal(CloudLiterals.kCloudMeshObject, made.name, "named");
            Check.Equal(0, other.vertexCount, "the filter's mesh untouched");

            // The plain mesh writer adopts a mesh no other cloud uses.
            TestMeshRendererTintOnly plain;
            CloudWriterTests.MakeCloud(out plain, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            Mesh free = CloudScene.Keep(new Mesh());
            plain.GetComponent<MeshFilter>().sharedMesh = free;
            WriterState.Set(plain, "mesh", null);
            plain.LoadParticles(asset);
            Check.True(MeshOf(plain) == free && free.vertexCount == 4, "adopted");
        }

        static ParticleSystem.Particle Convert(CloudParticleSystemRenderer<TestCloud, TestCloudAsset, TestCloudShape> w, CloudParticle p)
        {
            return w.ConvertParticle(p);
        }

        public static void ParticleSystemWriterConverts()
        {
            TestParticleSystemRendererTintOnly writer;
            TestCloud cloud = CloudWriterTests.MakeCloud(out writer, 4, 4, CloudWriterTests.At(0, 0, 0, 1));
            int[] cells = { 5, 1, 17 };
            float[] lifetimes = { 12, 16, 0 };
            for (int i = 0; i < cells.Length; i++)
            {
                ParticleSystem.Particle made = Convert(writer, CloudWriterTests.At(0, 0, 0, cells[i]));
                Check.Equal(lifetimes[i], WriterState.Private<float>(made, "m_Lifetime"), "cell " + cells[i]);
                Check.Equal(16f, WriterState.Private<float>(made, "m_StartLifetime"), "start lifetime");
            }
            CloudParticle p = CloudWriterTests.At(1, 2, 3, 1);
            p.size = new Vector2(2, 5);
            p.rotation = 90;
            p.isCore = true;
            ParticleSystem.Particle q = Convert(writer, p);
            Check.Equal(2f, WriterState.Private<float>(q, "m_Size"), "size x");
            Check.Equal(1.5707964f, WriterState.Private<float>(q, "m_Rotation"), "radians");
            Check.Equal(new Vector3(1, 2, 3), WriterState.Private<Vector3>(q, "m_Position"), "position");
            Check.Equal(new Color32(255, 255, 255, 255), WriterState.Private<Color32>(q, "m_Color"), "white");
            cloud.edgeAlpha = 0.5f;
            p.isCore = false;
            Check.Equal(127, (int)WriterState.Private<Color32>(Convert(writer, p), "m_Color").a, "edge alpha 0.5");

            // A new grid waits for the next dirty update.
            writer.UpdateParticles();
            cloud.gridWidth = 2;
            Check.True(!writer.isDirty, "the grid alone changes nothing");
            Check.Equal(8f, WriterState.Private<float>(Convert(writer, p), "m_StartLifetime"), "converted with the new count");
        }

        public static void ParticleSystemWriterStaysDirtyWhileParticlesAreMissing()
        {
            TestParticleSystemRendererTintOnly writer;
            TestCloud cloud = CloudWriterTests.MakeCloud(out writer, 4, 4, CloudWriterTests.At(0, 0, 0, 1), CloudWriterTests.At(1, 0, 0, 2));
            ParticleSystem system = writer.GetComponent<ParticleSystem>();
            Check.Equal(2, system.particleCount, "both set");
            Check.True(!writer.isDirty, "clean");
            // A cell beyond the count + 1 gives a negative lifetime: the system drops it.
            CloudParticle gone = CloudWriterTests.At(2, 0, 0, 18);
            writer.SetParticle(1, gone);
            writer.UpdateParticles();
            Check.Equal(1, system.particleCount, "dropped");
            Check.True(writer.isDirty, "fewer than the cloud's: dirty again");
            writer.SetParticle(1, CloudWriterTests.At(2, 0, 0, 3));
            writer.UpdateParticles();
            Check.True(!writer.isDirty, "all there again");
            writer.UpdateParticles();
            Check.Equal(2, cloud.particleCount, "count");
        }

        public static void LegacyWriterTilesAndEnergies()
        {
            TestLegacyEmitterRendererTintOnly writer;
            TestCloud cloud = CloudWriterTests.MakeCloud(out writer, 4, 4, CloudWriterTests.At(0, 0, 0, 1));
            Rect[] tiles = CloudLegacyEmitterRenderer<TestCloud, TestCloudAsset, TestCloudShape>.BuildTiles(cloud.gridWidth, cloud.gridHeight);
            Check.Equal(16, tiles.Length, "16 tiles");
            Check.Equal(new Rect(0, 0.75f, 0.25f, 0.25f), tiles[0], "tile 0");
            Check.Equal(new Rect(0.75f, 0.75f, 0.25f, 0.25f), tiles[3], "tile 3");
            Check.Equal(new Rect(0, 0, 0.25f, 0.25f), tiles[12], "tile 12");
            Check.Equal(new Rect(0.75f, 0, 0.25f, 0.25f), tiles[15], "tile 15");
            int[] cells = { 1, 16, 0 };
            float[] energies = { 16, 1, 17 };
            int[] shown = { 0, 15, 0 };
            for (int i = 0; i < cells.Length; i++)
            {
                Particle made = writer.ConvertParticle(CloudWriterTests.At(0, 0, 0, cells[i]));
                float energy = WriterState.Private<float>(made, "m_Energy");
                float start = WriterState.Private<float>(made, "m_StartEnergy");
                Check.Equal(energies[i], energy, "cell " + cells[i]);
                Check.Equal(16f, start, "start energy");
                float age = Mathf.Clamp(1f - energy / start, 0f, 1f);
                Check.Equal(shown[i], (int)Math.Floor(16 * 1f * age) % 16, "the tile cell " + cells[i] + " shows");
            }
            CloudParticle p = CloudWriterTests.At(0, 0, 0, 1);
            p.size = new Vector2(3, 5);
            Check.Equal(3f, WriterState.Private<float>(writer.ConvertParticle(p), "m_Size"), "size x");
            CloudScene.Near(new Vector3(1.0001f, 1.0001f, 1.0001f), cloud.transform.localScale, 0f, "the emitter's scale");
        }

        public static void LegacyWriterCutsLongLists()
        {
            TestLegacyEmitterRendererTintOnly writer;
            CloudParticle[] set = new CloudParticle[16251];
            for (int i = 0; i < set.Length; i++)
                set[i] = CloudWriterTests.At(i * 0.001f, 0, 0, 1);
            CloudWriterTests.MakeCloud(out writer, 1, 1, set);
            Check.True(!writer.isDirty, "handed over");
        }

        // A marker beyond the cloud's ends the update of the light writers with the index error;
        // the writer stays dirty.
        public static void BadMarkersEndTheUpdate()
        {
            CloudParticle bad = CloudWriterTests.At(0, 0, 0, 1);
            bad.markerIndex = 4;
            TestParticleSystemRendererLightGradient system;
            CloudWriterTests.MakeCloud(out system, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            system.SetParticle(0, bad);
            Check.Throws<IndexOutOfRangeException>(() => system.UpdateParticles(), "particle system");
            Check.True(system.isDirty, "particle system: still dirty");
            TestLegacyEmitterRendererBlendedGradients legacy;
            CloudWriterTests.MakeCloud(out legacy, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            legacy.SetParticle(0, bad);
            Check.Throws<IndexOutOfRangeException>(() => legacy.UpdateParticles(), "legacy");
            Check.True(legacy.isDirty, "legacy: still dirty");
            // The tint-only writers never look at the markers.
            TestParticleSystemRendererTintOnly tint;
            CloudWriterTests.MakeCloud(out tint, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            tint.SetParticle(0, bad);
            tint.UpdateParticles();
            Check.True(!tint.isDirty, "tint only: set");
        }

        public static void EditOnlyOperationsRefuseWhilePlaying()
        {
            TestMeshRendererTintOnly mesh;
            CloudWriterTests.MakeCloud(out mesh, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            TestColoredMeshRendererTintOnly colored;
            CloudWriterTests.MakeCloud(out colored, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            TestParticleSystemRendererTintOnly system;
            CloudWriterTests.MakeCloud(out system, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            TestLegacyEmitterRendererTintOnly legacy;
            CloudWriterTests.MakeCloud(out legacy, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            CloudNative.SetPlaying(true);
            foreach (CloudParticleComponent<TestCloud, TestCloudAsset, TestCloudShape> w in
                     new CloudParticleComponent<TestCloud, TestCloudAsset, TestCloudShape>[] { mesh, colored, system, legacy })
            {
                string name = w.GetType().Name;
                CloudScene.RefusedWhilePlaying(w.CreateHelperObjects, name + " create");
                CloudScene.RefusedWhilePlaying(w.DestroyHelperObjects, name + " destroy");
                CloudScene.RefusedWhilePlaying(w.HideHelperObjects, name + " hide");
                CloudScene.RefusedWhilePlaying(w.ReleaseGeneratedData, name + " release");
            }
            Check.True(MeshOf(mesh) != null && mesh.GetComponent<MeshRenderer>() != null, "nothing destroyed");
            Check.True(legacy.GetComponent<ParticleEmitter>() != null && system.GetComponent<ParticleSystem>() != null, "nor here");
        }

        // Edit mode: the helpers are made with their settings, and destroyed again.
        public static void HelperObjectsComeAndGo()
        {
            TestMeshRendererTintOnly mesh;
            TestCloud cloud = CloudWriterTests.MakeCloud(out mesh, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            Check.Equal(Vector3.one, cloud.transform.localScale, "unit scale");
            Mesh made = MeshOf(mesh);
            mesh.DestroyHelperObjects();
            Check.True(mesh.GetComponent<MeshFilter>() == null && mesh.GetComponent<MeshRenderer>() == null, "filter and renderer gone");
            Check.True(made == null, "the mesh gone");

            TestLegacyEmitterRendererTintOnly legacy;
            CloudWriterTests.MakeCloud(out legacy, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            Check.True(legacy.GetComponent<ParticleEmitter>() != null && legacy.GetComponent<ParticleRenderer>() != null, "emitter and renderer");
            legacy.DestroyHelperObjects();
            Check.True(legacy.GetComponent<ParticleEmitter>() == null && legacy.GetComponent<ParticleRenderer>() == null, "both gone");

            TestParticleSystemRendererTintOnly system;
            CloudWriterTests.MakeCloud(out system, 1, 1, CloudWriterTests.At(0, 0, 0, 1));
            system.DestroyHelperObjects();
            Check.True(system.GetComponent<ParticleSystem>() == null && system.GetComponent<ParticleSystemRenderer>() == null, "gone");
        }
    }
}
