// The four writer families over the test cloud, in edit mode (the writers make their helper
// objects there), served by a camera made current by the test as the render loop would.
using System;
using System.Threading;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class CloudWriterTests
    {
        public static void Clear()
        {
            WriterNative.SetCurrentCamera(null);
            CloudProcessorInfo.SetProcessorCountForTesting(0);
            CloudScene.Clear();
        }

        // A cloud with writer W, its helper objects, one marker at the origin, gradient ends, the
        // grid and the particles (loaded).
        public static TestCloud MakeCloud<W>(out W writer, int gridWidth, int gridHeight, params CloudParticle[] set) where W : Component
        {
            CloudNative.SetPlaying(false);
            GameObject go = CloudScene.Make("Cloud");
            writer = go.AddComponent<W>();
            TestCloud cloud = go.AddComponent<TestCloud>();
            cloud.Initialize();
            cloud.markers = new[] { new CloudMarker() };
            cloud.EnsureHeightGradientEnds();
            cloud.EnsureLightGradientEnds();
            cloud.SetPrivate("m_GridWidth", gridWidth);
            cloud.SetPrivate("m_GridHeight", gridHeight);
            cloud.CreateHelperObjects();
            TestCloudAsset asset = CloudScene.MakeAsset();
            asset.SetParticleCount(set.Length);
            for (int i = 0; i < set.Length; i++)
                asset.SetParticle(i, set[i]);
            cloud.SetPrivate("m_ParticleAsset", asset);
            cloud.Initialize();
            return cloud;
        }

        public static Camera MakeCamera(Vector3 position, Quaternion rotation)
        {
            GameObject go = CloudScene.Make("Camera");
            Camera camera = go.AddComponent<Camera>();
            go.transform.position = position;
            go.transform.rotation = rotation;
            WriterNative.SetCurrentCamera(camera);
            return camera;
        }

        public static CloudParticle At(float x, float y, float z, int cell)
        {
            CloudParticle p = CloudScene.Particle(new Vector3(x, y, z), new Vector2(1, 1), false);
            p.cellIndex = cell;
            return p;
        }

        static Mesh MeshOf(Component writer) { return writer.GetComponent<MeshFilter>().sharedMesh; }

        public static void CellTableFollowsTheGrid()
        {
            TestMeshRendererTintOnly writer;
            TestCloud cloud = MakeCloud(out writer, 0, 0);
            Vector2[,] fresh = WriterState.Get<Vector2[,]>(writer, "cellUvs");
            Check.Equal("1 4", fresh.GetLength(0) + " " + fresh.GetLength(1), "a 0 x 0 grid: one row");
            for (int k = 0; k < 4; k++)
                Check.Equal(Vector2.zero, fresh[0, k], "zeros");

            cloud.gridWidth = 2;
            cloud.gridHeight = 2;
            Vector2[,] t = WriterState.Get<Vector2[,]>(writer, "cellUvs");
            float[][] rows = {
                new float[] { 0, 0, 0, 0, 0, 0, 0, 0 },
                new float[] { 0, 1, 0, 0.5f, 0.5f, 1, 0.5f, 0.5f },
                new float[] { 0.5f, 1, 0.5f, 0.5f, 1, 1, 1, 0.5f },
                new float[] { 0, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f, 0 },
                new float[] { 0.5f, 0.5f, 0.5f, 0, 1, 0.5f, 1, 0 },
            };
            Check.Equal(5, t.GetLength(0), "cell count + 1 rows");
            for (int r = 0; r < 5; r++)
                for (int k = 0; k < 4; k++)
                    Check.Equal(new Vector2(rows[r][2 * k], rows[r][2 * k + 1]), t[r, k], "row " + r + " corner " + k);
            Check.True(writer.isDirty, "a new grid makes the writer dirty");
        }

        public static void QuadsFaceTheCameraAndRoll()
        {
            CloudParticle tall = At(0, 0, 0, 1);
            tall.size = new Vector2(2, 4);
            CloudParticle square = At(0, 0, 0, 1);
            square.size = new Vector2(2, 4);
            square.isSquare = true;
            CloudParticle rolled = At(0, 0, 0, 1);
            rolled.size = new Vector2(2, 2);
            rolled.rotation = 90;
            Vector3[][] expected = {
                new[] { new Vector3(-1, 2, 0), new Vector3(-1, -2, 0), new Vector3(1, 2, 0), new Vector3(1, -2, 0) },
                new[] { new Vector3(-1, 1, 0), new Vector3(-1, -1, 0), new Vector3(1, 1, 0), new Vector3(1, -1, 0) },
                // right (1, 0, 0) rolled to (0, -1, 0), up to (1, 0, 0)
                new[] { new Vector3(1, 1, 0), new Vector3(-1, 1, 0), new Vector3(1, -1, 0), new Vector3(-1, -1, 0) },
            };
            CloudParticle[] cases = { tall, square, rolled };
            for (int c = 0; c < cases.Length; c++)
            {
                TestMeshRendererTintOnly writer;
                TestCloud cloud = MakeCloud(out writer, 1, 1, cases[c]);
                cloud.transform.rotation = Quaternion.Euler(0, 30, 0);
                MakeCamera(new Vector3(0, 0, -10), Quaternion.Euler(0, 30, 0));
                writer.UpdateParticles();
                Vector3[] v = MeshOf(writer).vertices;
                for (int k = 0; k < 4; k++)
                    CloudScene.Near(expected[c][k], v[k], 1e-5f, "case " + c + " corner " + k);
                Clear();
            }
            // A camera turned against the cloud turns the quad with it: its right axis in cloud space.
            {
                TestMeshRendererTintOnly writer;
                MakeCloud(out writer, 1, 1, tall);
                MakeCamera(new Vector3(-10, 0, 0), Quaternion.Euler(0, 90, 0));
                writer.UpdateParticles();
                Vector3[] v = MeshOf(writer).vertices;
                CloudScene.Near(new Vector3(0, 2, 1), v[0], 1e-5f, "left top under a camera looking along +x");
                CloudScene.Near(new Vector3(0, -2, -1), v[3], 1e-5f, "right bottom");
            }
        }

        public static void LoadWritesIndicesBoundsAndCellCoordinates()
        {
            TestMeshRendererTintOnly writer;
            TestCloud cloud = MakeCloud(out writer, 2, 2, At(0, 0, 1, 1), At(0, 0, 2, 4), At(0, 0, 3, 0));
            Mesh mesh = MeshOf(writer);
            Check.Equal(CloudLiterals.kCloudMeshObject, mesh.name, "the writer's own mesh");
            int[] want = new int[18];
            for (int i = 0; i < 3; i++)
            {
                int[] quad = { 4 * i + 2, 4 * i + 1, 4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3 };
                Array.Copy(quad, 0, want, 6 * i, 6);
            }
            Check.Equal(string.Join(",", want), string.Join(",", mesh.triangles), "index pattern");
            Check.Equal(cloud.bounds.center, mesh.bounds.center, "bounds centre");
            Check.Equal(cloud.bounds.extents, mesh.bounds.extents, "bounds extents");
            Vector2[] uv = mesh.uv;
            Check.Equal(new Vector2(0, 1), uv[0], "cell 1 left top");
            Check.Equal(new Vector2(1, 0), uv[7], "cell 4 right bottom");
            Check.Equal(Vector2.zero, uv[9], "cell 0");
            Check.Equal(12, mesh.vertexCount, "4 vertices a particle");
            Check.Equal(new Color(0, 0, 0, 0), mesh.colors[0], "no colour before the first view update");

            // A view update leaves indices and bounds; the changed bounds show only after a load.
            mesh.bounds = new Bounds(new Vector3(9, 9, 9), Vector3.one);
            MakeCamera(new Vector3(0, 0, -10), Quaternion.identity);
            writer.UpdateParticles();
            Check.Equal(new Vector3(9, 9, 9), mesh.bounds.center, "bounds untouched by the update");
            Check.Equal(string.Join(",", want), string.Join(",", mesh.triangles), "indices untouched");
        }

        public static void QuadsGoFarthestFirst()
        {
            TestMeshRendererTintOnly writer;
            MakeCloud(out writer, 1, 1, At(0, 0, 1, 1), At(0, 0, 5, 1), At(0, 0, 3, 1));
            MakeCamera(Vector3.zero, Quaternion.identity);
            writer.UpdateParticles();
            Vector3[] v = MeshOf(writer).vertices;
            Check.Equal("5 3 1", v[0].z + " " + v[4].z + " " + v[8].z, "quads 0, 1, 2 by depth");
            Check.Equal("1 2 0", writer.GetParticle(0).index + " " + writer.GetParticle(1).index + " " + writer.GetParticle(2).index,
                        "the records moved, keeping their load positions");
            Check.Equal(5f, writer.GetParticle(0).depth, "depth along the viewing axis");
        }

        public static void RangesSplitTheParticles()
        {
            CloudProcessorInfo.SetProcessorCountForTesting(2);
            TestMeshRendererTintOnly writer;
            MakeCloud(out writer, 1, 1, At(0, 0, 1, 1), At(0, 0, 2, 1), At(0, 0, 3, 1), At(0, 0, 4, 1), At(0, 0, 5, 1));
            CloudWorkRange[] ranges = WriterState.Get<CloudWorkRange[]>(writer, "workRanges");
            Check.Equal("0 2 2 5", ranges[0].start + " " + ranges[0].end + " " + ranges[1].start + " " + ranges[1].end, "[0,2) and [2,5)");
            Check.True(ranges[0].doneEvent != ranges[1].doneEvent, "an event each");
            CloudProcessorInfo.SetProcessorCountForTesting(4);
            TestMeshRendererTintOnly small;
            MakeCloud(out small, 1, 1, At(0, 0, 1, 1), At(0, 0, 2, 1));
            ranges = WriterState.Get<CloudWorkRange[]>(small, "workRanges");
            Check.Equal("0 0 0 0 0 0 0 2", ranges[0].start + " " + ranges[0].end + " " + ranges[1].start + " " + ranges[1].end + " " +
                                               ranges[2].start + " " + ranges[2].end + " " + ranges[3].start + " " + ranges[3].end,
                        "fewer particles than processors: the last range takes them");
        }

        // A rebuild shows as the mesh's vertices written over again.
        static bool Rebuilt(Component writer)
        {
            Mesh mesh = MeshOf(writer);
            Vector3[] marked = mesh.vertices;
            for (int i = 0; i < marked.Length; i++)
                marked[i] = new Vector3(99, 99, 99);
            mesh.vertices = marked;
            ((CloudParticleComponent<TestCloud, TestCloudAsset, TestCloudShape>)writer).UpdateParticles();
            return mesh.vertices[0] != new Vector3(99, 99, 99);
        }

        public static void OnlyTurnsRebuild()
        {
            TestMeshRendererLightGradient writer;
            TestCloud cloud = MakeCloud(out writer, 1, 1, At(0, 0, 1, 1), At(1, 0, 2, 1));
            GameObject light = CloudScene.Make("Light");
            cloud.lightSource = light.transform;
            Camera camera = MakeCamera(new Vector3(0, 0, -10), Quaternion.identity);
            Check.True(Rebuilt(writer), "the first update builds");
            Check.True(!writer.isDirty, "and is clean");
            Check.True(!Rebuilt(writer), "the same camera again: nothing uploaded");
            camera.transform.position = new Vector3(3, 4, -20);
            cloud.transform.position = new Vector3(1, 0, 0);
            Check.True(!Rebuilt(writer), "moved without turning: nothing");
            camera.transform.rotation = Quaternion.Euler(0, 10, 0);
            Check.True(Rebuilt(writer), "a turned camera");
            cloud.transform.rotation = Quaternion.Euler(5, 0, 0);
            Check.True(Rebuilt(writer), "a turned cloud");
            light.transform.rotation = Quaternion.Euler(0, 0, 40);
            Check.True(Rebuilt(writer), "a turned light");
            writer.SetDirty();
            Check.True(Rebuilt(writer), "dirty");
            WriterNative.SetCurrentCamera(null);
            writer.SetDirty();
            Check.True(!Rebuilt(writer), "no current camera: nothing");
            Check.True(writer.isDirty, "and still dirty");

            // A turned light means nothing to a writer without the light gradient.
            TestMeshRendererHeightGradient height;
            TestCloud second = MakeCloud(out height, 1, 1, At(0, 0, 1, 1));
            second.lightSource = light.transform;
            WriterNative.SetCurrentCamera(camera);
            Check.True(Rebuilt(height), "first build");
            light.transform.rotation = Quaternion.Euler(0, 0, 80);
            Check.True(!Rebuilt(height), "the light is not its concern");

            // Nothing loaded yet: nothing happens, whatever the camera.
            GameObject go = CloudScene.Make("Unloaded");
            TestMeshRendererTintOnly unloaded = go.AddComponent<TestMeshRendererTintOnly>();
            go.AddComponent<TestCloud>();
            unloaded.UpdateParticles();
            Check.True(WriterState.Get<Mesh>(unloaded, "mesh") == null, "no mesh made");
        }

        public static void EdgeAlphaZeroClearsEveryCorner()
        {
            CloudParticle edge = At(0.5f, 0.5f, 0, 1);
            Component[] writers = new Component[8];
            TestCloud[] clouds = new TestCloud[8];
            TestMeshRendererLightGradient a; clouds[0] = MakeCloud(out a, 1, 1, edge); writers[0] = a;
            TestMeshRendererTintOnly b; clouds[1] = MakeCloud(out b, 1, 1, edge); writers[1] = b;
            TestMeshRendererHeightGradient c; clouds[2] = MakeCloud(out c, 1, 1, edge); writers[2] = c;
            TestMeshRendererBlendedGradients d; clouds[3] = MakeCloud(out d, 1, 1, edge); writers[3] = d;
            TestColoredMeshRendererLightGradient e; clouds[4] = MakeCloud(out e, 1, 1, edge); writers[4] = e;
            TestColoredMeshRendererTintOnly f; clouds[5] = MakeCloud(out f, 1, 1, edge); writers[5] = f;
            TestColoredMeshRendererHeightGradient g; clouds[6] = MakeCloud(out g, 1, 1, edge); writers[6] = g;
            TestColoredMeshRendererBlendedGradients h; clouds[7] = MakeCloud(out h, 1, 1, edge); writers[7] = h;
            MakeCamera(new Vector3(0, 0, -10), Quaternion.identity);
            for (int i = 0; i < 8; i++)
            {
                clouds[i].edgeAlpha = 0;
                ((CloudParticleComponent<TestCloud, TestCloudAsset, TestCloudShape>)writers[i]).UpdateParticles();
                Color[] colors = MeshOf(writers[i]).colors;
                for (int k = 0; k < 4; k++)
                    Check.Equal(0f, colors[k].a, writers[i].GetType().Name + " corner " + k);
                Check.True(colors[0].r > 0, writers[i].GetType().Name + ": coloured");
            }
            // The other two families, at the particle's centre.
            TestParticleSystemRendererLightGradient ps1; TestCloud p1 = MakeCloud(out ps1, 1, 1, edge);
            TestParticleSystemRendererTintOnly ps2; TestCloud p2 = MakeCloud(out ps2, 1, 1, edge);
            TestParticleSystemRendererHeightGradient ps3; TestCloud p3 = MakeCloud(out ps3, 1, 1, edge);
            TestParticleSystemRendererBlendedGradients ps4; TestCloud p4 = MakeCloud(out ps4, 1, 1, edge);
            foreach (TestCloud cloud in new[] { p1, p2, p3, p4 })
                cloud.edgeAlpha = 0;
            foreach (CloudParticleSystemRenderer<TestCloud, TestCloudAsset, TestCloudShape> w in
                     new CloudParticleSystemRenderer<TestCloud, TestCloudAsset, TestCloudShape>[] { ps1, ps2, ps3, ps4 })
                Check.Equal(0, (int)WriterState.Private<Color32>(w.ConvertParticle(edge), "m_Color").a, w.GetType().Name);
            TestLegacyEmitterRendererLightGradient l1; TestCloud q1 = MakeCloud(out l1, 1, 1, edge);
            TestLegacyEmitterRendererTintOnly l2; TestCloud q2 = MakeCloud(out l2, 1, 1, edge);
            TestLegacyEmitterRendererHeightGradient l3; TestCloud q3 = MakeCloud(out l3, 1, 1, edge);
            TestLegacyEmitterRendererBlendedGradients l4; TestCloud q4 = MakeCloud(out l4, 1, 1, edge);
            foreach (TestCloud cloud in new[] { q1, q2, q3, q4 })
                cloud.edgeAlpha = 0;
            foreach (CloudLegacyEmitterRenderer<TestCloud, TestCloudAsset, TestCloudShape> w in
                     new CloudLegacyEmitterRenderer<TestCloud, TestCloudAsset, TestCloudShape>[] { l1, l2, l3, l4 })
                Check.Equal(0f, WriterState.Private<Color>(w.ConvertParticle(edge), "m_Color").a, w.GetType().Name);
        }

        public static void FlagAnswers()
        {
            string[] want = {
                "False True False True True", "True True False False True", "False True True False True", "False True True True True",
                "True True False True True", "True True False False True", "False True True False True", "False True True True True",
                "True False False True True", "True False False False True", "False False True False True", "False False True True True",
                "True False False True True", "True False False False True", "False False True False True", "False False True True True",
            };
            Type[] types = {
                typeof(TestMeshRendererLightGradient), typeof(TestMeshRendererTintOnly), typeof(TestMeshRendererHeightGradient), typeof(TestMeshRendererBlendedGradients),
                typeof(TestColoredMeshRendererLightGradient), typeof(TestColoredMeshRendererTintOnly), typeof(TestColoredMeshRendererHeightGradient), typeof(TestColoredMeshRendererBlendedGradients),
                typeof(TestParticleSystemRendererLightGradient), typeof(TestParticleSystemRendererTintOnly), typeof(TestParticleSystemRendererHeightGradient), typeof(TestParticleSystemRendererBlendedGradients),
                typeof(TestLegacyEmitterRendererLightGradient), typeof(TestLegacyEmitterRendererTintOnly), typeof(TestLegacyEmitterRendererHeightGradient), typeof(TestLegacyEmitterRendererBlendedGradients),
            };
            GameObject go = CloudScene.Make("Flags");
            for (int i = 0; i < types.Length; i++)
            {
                var w = (CloudParticleComponent<TestCloud, TestCloudAsset, TestCloudShape>)go.AddComponent(types[i]);
                Check.Equal(want[i], w.unusedFlag + " " + w.isMeshWriter + " " + w.usesHeightGradient + " " + w.usesLightGradient + " " + w.alwaysTrue,
                            types[i].Name);
            }
        }

        // Particles spread so that the depth sort and every colouring have work.
        public static CloudParticle[] Spread(int n) { return Spread(n, 2); }

        // Cells 0 to cells - 1.
        public static CloudParticle[] Spread(int n, int cells)
        {
            CloudParticle[] set = new CloudParticle[n];
            for (int i = 0; i < n; i++)
            {
                set[i] = At((i * 37 % 11) - 5, (i * 13 % 7) - 3, (i * 29 % 17) - 8, i % cells);
                set[i].rotation = i * 7;
                set[i].size = new Vector2(1 + i % 3, 2 + i % 2);
                set[i].isCore = i % 3 == 0;
            }
            return set;
        }

        static string Arrays(Mesh mesh)
        {
            System.Text.StringBuilder text = new System.Text.StringBuilder();
            foreach (Vector3 v in mesh.vertices)
                text.Append(v.x.ToString("R")).Append(' ').Append(v.y.ToString("R")).Append(' ').Append(v.z.ToString("R")).Append(';');
            foreach (Vector2 v in mesh.uv)
                text.Append(v.x.ToString("R")).Append(' ').Append(v.y.ToString("R")).Append(';');
            foreach (Color c in mesh.colors)
                text.Append(c.r.ToString("R")).Append(' ').Append(c.g.ToString("R")).Append(' ').Append(c.b.ToString("R")).Append(' ').Append(c.a.ToString("R")).Append(';');
            return text.ToString();
        }

        static string BuildWith<W>(int processors) where W : Component
        {
            CloudProcessorInfo.SetProcessorCountForTesting(processors);
            W writer;
            TestCloud cloud = MakeCloud(out writer, 2, 2, Spread(203, 5));
            GameObject light = CloudScene.Make("Light");
            light.transform.rotation = Quaternion.Euler(30, 40, 0);
            cloud.lightSource = light.transform;
            cloud.transform.rotation = Quaternion.Euler(10, 20, 30);
            MakeCamera(new Vector3(2, 3, -30), Quaternion.Euler(5, -10, 0));
            ((CloudParticleComponent<TestCloud, TestCloudAsset, TestCloudShape>)(object)writer).UpdateParticles();
            string arrays = Arrays(MeshOf(writer));
            Clear();
            return arrays;
        }

        static void SameOnAllWorkerCounts<W>() where W : Component
        {
            string one = BuildWith<W>(1);
            Check.True(one.Length > 1000, typeof(W).Name + ": something was built");
            Check.Equal(one, BuildWith<W>(2), typeof(W).Name + ": 2 workers");
            Check.Equal(one, BuildWith<W>(4), typeof(W).Name + ": 4 workers");
        }

        public static void EveryMeshWriterBuildsTheSameOnAnyWorkerCount()
        {
            SameOnAllWorkerCounts<TestMeshRendererLightGradient>();
            SameOnAllWorkerCounts<TestMeshRendererTintOnly>();
            SameOnAllWorkerCounts<TestMeshRendererHeightGradient>();
            SameOnAllWorkerCounts<TestMeshRendererBlendedGradients>();
            SameOnAllWorkerCounts<TestColoredMeshRendererLightGradient>();
            SameOnAllWorkerCounts<TestColoredMeshRendererTintOnly>();
            SameOnAllWorkerCounts<TestColoredMeshRendererHeightGradient>();
            SameOnAllWorkerCounts<TestColoredMeshRendererBlendedGradients>();
        }

        public static void LightCornersDifferAndTheLitSideIsLightest()
        {
            TestMeshRendererLightGradient writer;
            TestCloud cloud = MakeCloud(out writer, 1, 1, At(0, 0, 0, 1));
            // Light from +x travelling towards -x: the corners on the +x side face it.
            GameObject light = CloudScene.Make("Light");
            light.transform.rotation = Quaternion.Euler(0, -90, 0);
            cloud.lightSource = light.transform;
            MakeCamera(new Vector3(0, 0, -10), Quaternion.identity);
            writer.UpdateParticles();
            Color[] c = MeshOf(writer).colors;
            Check.True(c[2].r > c[0].r && c[3].r > c[1].r, "right corners lighter: " + c[0] + " " + c[2]);
            Check.Equal(c[0], c[1], "left corners alike");
        }

        public static void VertexLimit()
        {
            TestMeshRendererTintOnly writer;
            MakeCloud(out writer, 1, 1, Spread(16383));
            MakeCamera(new Vector3(0, 0, -30), Quaternion.identity);
            writer.UpdateParticles();
            Check.Equal(65532, MeshOf(writer).vertexCount, "16383 particles draw");
        }

        public static void VertexLimitRefusesOneMore()
        {
            TestMeshRendererTintOnly writer;
            MakeCloud(out writer, 1, 1, Spread(16384));
            Mesh mesh = MeshOf(writer);
            Check.Equal(0, mesh.vertexCount, "the load's vertices refused: the cleared mesh keeps none");
            mesh.vertices = new Vector3[] { Vector3.one, Vector3.one, Vector3.one };
            MakeCamera(new Vector3(0, 0, -30), Quaternion.identity);
            writer.UpdateParticles();
            Check.Equal(3, mesh.vertexCount, "the update's vertices refused: the mesh keeps its own");
            Check.Equal(Vector3.one, mesh.vertices[0], "unchanged");
        }

        public static void BadCellStopsTheLoadPartWay()
        {
            TestMeshRendererTintOnly writer;
            MakeCloud(out writer, 1, 1, At(0, 0, 1, 1));
            TestCloudAsset asset = CloudScene.MakeAsset();
            asset.SetParticleCount(3);
            asset.SetParticle(0, At(7, 0, 0, 1));
            asset.SetParticle(1, At(8, 0, 0, 2));
            asset.SetParticle(2, At(9, 0, 0, 1));
            writer.SetDirty();
            Check.Throws<IndexOutOfRangeException>(() => writer.LoadParticles(asset), "cell 2 of a 1 x 1 grid");
            Check.Equal(7f, writer.GetParticle(0).position.x, "particle 0 stored");
            Check.Equal(8f, writer.GetParticle(1).position.x, "particle 1 stored, its cell not found");
            Check.Equal(0f, writer.GetParticle(2).position.x, "particle 2 not reached");
            Check.Equal(4, MeshOf(writer).vertexCount, "the mesh as before");
        }

        // A job that fails on a pool thread signals its event; the error comes once on the main
        // thread, the mesh keeps its last build and the writer stays dirty.
        static void ThreadedFailure<W>() where W : Component
        {
            CloudProcessorInfo.SetProcessorCountForTesting(4);
            W writer;
            TestCloud cloud = MakeCloud(out writer, 1, 1, Spread(40));
            var w = (CloudParticleComponent<TestCloud, TestCloudAsset, TestCloudShape>)(object)writer;
            MakeCamera(new Vector3(0, 0, -30), Quaternion.identity);
            w.UpdateParticles();
            string built = Arrays(MeshOf(writer));
            CloudParticle bad = w.GetParticle(37);
            bad.markerIndex = 3;
            w.SetParticle(37, bad);
            GameObject light = CloudScene.Make("Light");
            light.transform.rotation = Quaternion.Euler(0, 90, 0);
            cloud.lightSource = light.transform;
            Check.Throws<IndexOutOfRangeException>(() => w.UpdateParticles(), typeof(W).Name + ": marker 3 of 1");
            Check.Equal(built, Arrays(MeshOf(writer)), typeof(W).Name + ": the last build stays");
            Check.True(w.isDirty, typeof(W).Name + ": still dirty");
            bad.markerIndex = 0;
            w.SetParticle(37, bad);
            w.UpdateParticles();
            Check.True(built != Arrays(MeshOf(writer)), typeof(W).Name + ": mended, the next update builds");
            Check.True(!w.isDirty, typeof(W).Name + ": clean");
        }

        public static void FailingJobsReportOnTheMainThread()
        {
            ThreadedFailure<TestMeshRendererLightGradient>();
            ThreadedFailure<TestColoredMeshRendererBlendedGradients>();

            // A job handed a state of another type: the invalid-cast error, its event signalled.
            CloudProcessorInfo.SetProcessorCountForTesting(2);
            TestMeshRendererTintOnly writer;
            MakeCloud(out writer, 1, 1, Spread(4));
            WaitCallback[] jobs = WriterState.Get<WaitCallback[]>(writer, "depthJobs");
            AutoResetEvent[] events = WriterState.Get<AutoResetEvent[]>(writer, "doneEvents");
            ThreadPool.QueueUserWorkItem(jobs[1], "not a range");
            Check.True(events[1].WaitOne(5000), "signalled");
            CloudMeshJobs phases = WriterState.Get<CloudMeshJobs>(writer, "jobs");
            Check.Throws<InvalidCastException>(() => phases.RaiseJobError(), "raised on this thread");
            phases.RaiseJobError();
        }

        // The math the jobs reach must be safe on the pool's threads.
        public static void MathIsSafeOnPoolThreads()
        {
            const int kJobs = 8;
            Matrix4x4[] results = new Matrix4x4[kJobs * 200];
            AutoResetEvent[] done = new AutoResetEvent[kJobs];
            for (int j = 0; j < kJobs; j++)
            {
                done[j] = new AutoResetEvent(false);
                int job = j;
                ThreadPool.QueueUserWorkItem(state =>
                {
                    try
                    {
                        for (int i = 0; i < 200; i++)
                            results[job * 200 + i] = Matrix4x4.TRS(new Vector3(i, 1, 2), Quaternion.Euler(i, 2 * i, -i), new Vector3(1, 2, 3));
                    }
                    finally
                    {
                        ((AutoResetEvent)state).Set();
                    }
                }, done[j]);
            }
            Check.True(WaitHandle.WaitAll(done, 10000), "all jobs ended");
            for (int j = 0; j < kJobs; j++)
                for (int i = 0; i < 200; i++)
                    Check.Equal(Matrix4x4.TRS(new Vector3(i, 1, 2), Quaternion.Euler(i, 2 * i, -i), new Vector3(1, 2, 3)), results[j * 200 + i], "job " + j + " step " + i);
        }
    }
}
