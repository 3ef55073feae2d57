// The particle asset's columns: adding, removing, resizing, bad indices, play mode, and an
// asset written as content text.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class CloudAssetTests
    {
        public static void Clear() { CloudScene.Clear(); }

        static CloudParticle Full(float x)
        {
            CloudParticle particle = new CloudParticle();
            particle.index = 7;
            particle.position = new Vector3(x, x + 1, x + 2);
            particle.rotation = 10 * x;
            particle.size = new Vector2(x, 2 * x);
            particle.cellIndex = (int)x + 3;
            particle.isSquare = true;
            particle.isCore = true;
            particle.markerIndex = (int)x + 1;
            particle.depth = 3;
            return particle;
        }

        static string Xs(CloudAsset asset)
        {
            string xs = "";
            for (int i = 0; i < asset.particleCount; i++)
                xs += (xs.Length > 0 ? " " : "") + asset.GetParticle(i).position.x;
            return xs;
        }

        public static void ParticlesAreAddedReadAndRemoved()
        {
            CloudNative.SetPlaying(false);
            TestCloudAsset asset = CloudScene.MakeAsset();
            Check.Equal(0, asset.particleCount, "a new asset is empty");
            asset.AddParticle(Full(1));
            Check.Equal(1, asset.particleCount, "one particle");
            CloudParticle back = asset.GetParticle(0);
            CloudParticle expected = Full(1);
            expected.index = 0;
            expected.depth = 0;
            Check.Equal(expected, back, "every stored field, index and depth 0");

            asset.Clear();
            foreach (float x in new float[] { 1, 2, 3, 4 })
                asset.AddParticle(Full(x));
            asset.RemoveParticle(1);
            Check.Equal("1 4 3", Xs(asset), "the last particle takes the removed one's place");
            Check.Equal(Full(4).size, asset.GetParticle(1).size, "with all its fields");
            asset.RemoveParticle(2);
            Check.Equal("1 4", Xs(asset), "removing the last only shrinks");

            asset.Clear();
            foreach (float x in new float[] { 1, 2, 3, 4, 5 })
                asset.AddParticle(Full(x));
            asset.SetParticleCount(2);
            Check.Equal("1 2", Xs(asset), "shrinking keeps the first particles");
            asset.SetParticleCount(5);
            Check.Equal("1 2 0 0 0", Xs(asset), "growing adds particles");
            for (int i = 2; i < 5; i++)
                Check.Equal(new CloudParticle(), asset.GetParticle(i), "particle " + i + " is all zero and false");
            asset.SetParticle(3, Full(9));
            Check.Equal(Full(9).markerIndex, asset.GetParticle(3).markerIndex, "SetParticle writes the entry");
        }

        public static void BadIndicesChangeNothing()
        {
            CloudNative.SetPlaying(false);
            TestCloudAsset asset = CloudScene.MakeAsset();
            Check.Throws<IndexOutOfRangeException>(() => asset.RemoveParticle(0), "removing from an empty asset");
            asset.AddParticle(Full(1));
            asset.AddParticle(Full(2));
            int[] bad = { -1, 2, int.MaxValue };
            foreach (int index in bad)
            {
                Check.Throws<IndexOutOfRangeException>(() => asset.GetParticle(index), "GetParticle " + index);
                Check.Throws<IndexOutOfRangeException>(() => asset.SetParticle(index, Full(5)), "SetParticle " + index);
                Check.Throws<IndexOutOfRangeException>(() => asset.RemoveParticle(index), "RemoveParticle " + index);
            }
            Check.Equal("1 2", Xs(asset), "nothing changed");
        }

        public static void EditingRefusesWhilePlaying()
        {
            CloudNative.SetPlaying(false);
            TestCloudAsset asset = CloudScene.MakeAsset();
            asset.AddParticle(Full(1));
            CloudNative.SetPlaying(true);
            CloudScene.RefusedWhilePlaying(() => asset.SetParticle(0, Full(2)), "SetParticle");
            CloudScene.RefusedWhilePlaying(() => asset.SetParticleCount(4), "SetParticleCount");
            CloudScene.RefusedWhilePlaying(() => asset.AddParticle(Full(2)), "AddParticle");
            CloudScene.RefusedWhilePlaying(() => asset.RemoveParticle(0), "RemoveParticle");
            Check.Equal("1", Xs(asset), "nothing changed");
            Check.Equal(Full(1).size, asset.GetParticle(0).size, "reading works while playing");
            asset.Clear();
            Check.Equal(0, asset.particleCount, "and so does Clear");
        }

        public static TestCloudAsset s_ContentAsset;

        public static void MakeContentAsset() { s_ContentAsset = CloudScene.MakeAsset(); }

        // "" or why CloudParticles.yaml did not fit the asset.
        public static string FillContentAsset() { return CloudNative.FillFromContentText(s_ContentAsset, CloudNative.ContentFile("CloudParticles.yaml")); }

        // Saved data whose columns differ in length: an index that one column lacks is refused
        // before anything is written.
        public static void SavedColumnsOfUnequalLength()
        {
            TestCloudAsset asset = CloudScene.MakeAsset();
            string error = CloudNative.FillFromContentText(asset, "positions: [[1, 0, 0], [2, 0, 0], [3, 0, 0]]\nrotations: [5, 6]");
            Check.Equal("", error, "the text fits");
            Check.Equal(3, asset.particleCount, "the count is the positions'");
            Check.Throws<IndexOutOfRangeException>(() => asset.GetParticle(2), "reading an entry a column lacks");
            CloudNative.SetPlaying(false);
            Check.Throws<IndexOutOfRangeException>(() => asset.SetParticle(2, Full(9)), "writing it");
            Check.Throws<IndexOutOfRangeException>(() => asset.RemoveParticle(2), "removing it");
            asset.SetParticleCount(3);
            Check.Equal("1 2 3", Xs(asset), "nothing was written; resizing evens the columns");
        }

        // CloudParticles.yaml: 256 particles, i from 0 to 255: position ((i % 16) - 7.5,
        // (i % 4) * 0.5, (i / 16) - 7.5), rotation (i * 10) % 360, size (1 + i % 3, 2 + i % 5),
        // cell i % 16, square for even i, core for i below 128, marker i % 2.
        public static void ContentAssetLoadsIntoAPlayingCloud()
        {
            TestCloudAsset asset = s_ContentAsset;
            Check.Equal(256, asset.particleCount, "the particles of the text");
            CloudParticle p = asset.GetParticle(201);
            Check.Equal(new Vector3(1.5f, 0.5f, 4.5f), p.position, "particle 201's position");
            Check.Equal("210 1 3 9 False False 1", p.rotation + " " + p.size.x + " " + p.size.y + " " + p.cellIndex + " " + p.isSquare + " " + p.isCore + " " + p.markerIndex,
                        "its other fields");
            CloudParticle first = asset.GetParticle(0);
            Check.Equal("True True 0", first.isSquare + " " + first.isCore + " " + first.markerIndex, "particle 0's flags");

            CloudNative.SetPlaying(false);
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeCloud(out writer);
            cloud.scale = 2f;
            cloud.SetPrivate("m_ParticleAsset", asset);
            CloudNative.SetPlaying(true);
            cloud.Initialize();
            Check.True(cloud.particleAsset == null, "the playing cloud dropped the asset");
            Check.Equal(256, cloud.particleCount, "the writer holds every particle");
            Check.Equal(new Vector3(3f, 1f, 9f), cloud.GetParticle(201).position, "scaled by the cloud");
            Check.Equal(201, cloud.GetParticle(201).index, "with its place");
            // Lowest: y 0.5 with the longest diagonal, sqrt(3 * 3 + 6 * 6) (particle 29); highest:
            // y 1.5 with the same (particle 239). Scale 2 doubles both.
            float half = Mathf.Sqrt(45f) / 2f;
            CloudScene.Near(2f * (0.5f - half), cloud.Private("boundsBottom"), 1e-4f, "bottom");
            CloudScene.Near(2f * (1f + 2f * half), cloud.Private("boundsHeight"), 1e-4f, "height");
            CloudScene.Near(2f * (-6.5f - half), cloud.bounds.min.x, 1e-4f, "the left edge: the longest diagonal at x -6.5 (particle 209)");
        }
    }
}
