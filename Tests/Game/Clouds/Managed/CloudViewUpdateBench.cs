// The cloud of bench/CloudViewUpdate: 16383 particles under a camera that turns a little
// before every view update, so that every update rebuilds.
using VeltaEngine;

namespace BindingTests
{
    public static class CloudViewUpdateBench
    {
        public const int kParticles = 16383;
        static CloudParticleComponent<TestCloud, TestCloudAsset, TestCloudShape> s_Writer;
        static Camera s_Camera;
        static float s_Angle;

        // coloured: the coloured mesh writer, else the mesh writer, both with the light gradient.
        public static void Make(int processors, bool coloured)
        {
            CloudWriterTests.Clear();
            CloudProcessorInfo.SetProcessorCountForTesting(processors);
            CloudParticle[] set = CloudWriterTests.Spread(kParticles);
            if (coloured)
            {
                TestColoredMeshRendererLightGradient writer;
                CloudWriterTests.MakeCloud(out writer, 1, 1, set);
                s_Writer = writer;
            }
            else
            {
                TestMeshRendererLightGradient writer;
                CloudWriterTests.MakeCloud(out writer, 1, 1, set);
                s_Writer = writer;
            }
            s_Camera = CloudWriterTests.MakeCamera(new Vector3(0, 0, -40), Quaternion.identity);
            s_Angle = 0;
            // The first update runs the coloured writer's colour phase; the measured ones are
            // view-only.
            s_Writer.UpdateParticles();
        }

        public static void TurnAndUpdate()
        {
            s_Angle += 0.5f;
            s_Camera.transform.rotation = Quaternion.Euler(0, s_Angle, 0);
            s_Writer.UpdateParticles();
        }

        public static void Done()
        {
            CloudWriterTests.Clear();
            s_Writer = null;
            s_Camera = null;
        }
    }
}
