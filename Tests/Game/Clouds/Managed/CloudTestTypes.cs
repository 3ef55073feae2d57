// The closed cloud of the tests: its particle asset, its shape asset and the cloud itself.
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public class TestCloudAsset : TypedCloudAsset<TestCloud> {}

    public class TestCloudShape : CloudShapeAsset<TestCloud> {}

    public class TestCloud : CloudSystemCore<TestCloud, TestCloudAsset, TestCloudShape>
    {
        // The cloud's private state, for the values that show only there (bounds, spans).
        public float Private(string field)
        {
            return (float)typeof(CloudSystemCore<TestCloud, TestCloudAsset, TestCloudShape>)
                .GetField(field, System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic)
                .GetValue(this);
        }

        public object PrivateObject(string field)
        {
            return typeof(CloudSystemCore<TestCloud, TestCloudAsset, TestCloudShape>)
                .GetField(field, System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic)
                .GetValue(this);
        }

        public void SetPrivate(string field, object value)
        {
            typeof(CloudSystemCore<TestCloud, TestCloudAsset, TestCloudShape>)
                .GetField(field, System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic)
                .SetValue(this, value);
        }
    }

    // A writer that draws nothing and writes down what the cloud asks of it. Its gradient flags
    // are the test's to set. LoadParticles copies the asset's particles scaled by the cloud's
    // scale, with their places as indices, as the writers do.
    public class RecordingParticleComponent : CloudParticleComponentPlain<TestCloud, TestCloudAsset, TestCloudShape>
    {
        public string journal = "";
        public bool lightGradientUsed;
        public bool heightGradientUsed;

        public override void UpdateParticles() { journal += "update "; }
        public override void HideHelperObjects() { journal += "hide "; }
        public override void ApplyMaterial() { journal += "material "; }
        public override void OnGridChanged() { journal += "grid "; }
        public override void ReleaseGeneratedData() { journal += "release "; }
        public override void DestroyHelperObjects() { journal += "destroy "; }
        public override void CreateHelperObjects() { journal += "create "; }

        public override void LoadParticles(TestCloudAsset asset)
        {
            journal += "load ";
            float s = cachedCloud.cloudScale;
            particles = new CloudParticle[asset.particleCount];
            for (int i = 0; i < particles.Length; i++)
            {
                CloudParticle particle = asset.GetParticle(i);
                particle.index = i;
                particle.position = particle.position * s;
                particle.size = particle.size * s;
                particles[i] = particle;
            }
        }

        public override bool alwaysTrue { get { return true; } }
        public override bool usesLightGradient { get { return lightGradientUsed; } }
        public override bool usesHeightGradient { get { return heightGradientUsed; } }
        public override bool isMeshWriter { get { return false; } }
        public override bool unusedFlag { get { return false; } }

        public void ClearDirty() { m_IsDirty = false; }
        public void SetParticles(CloudParticle[] set) { particles = set; }
        public Vector3 lightDirection { get { return localLightDirection; } }
        public Quaternion currentLightRotation { get { return lightRotation; } }
        public Quaternion committedLightRotation { get { return appliedLightRotation; } }

        // The journal since the last call.
        public string Take()
        {
            string taken = journal;
            journal = "";
            return taken;
        }
    }

    // The coloured storage base, closed the same way.
    public class RecordingColoredComponent : CloudParticleComponentColored<TestCloud, TestCloudAsset, TestCloudShape>
    {
        public override void UpdateParticles() {}
        public override void HideHelperObjects() {}
        public override void ApplyMaterial() {}
        public override void OnGridChanged() {}
        public override void LoadParticles(TestCloudAsset asset) {}
        public override void ReleaseGeneratedData() {}
        public override void DestroyHelperObjects() {}
        public override void CreateHelperObjects() {}
        public override bool alwaysTrue { get { return true; } }
        public override bool usesLightGradient { get { return false; } }
        public override bool usesHeightGradient { get { return false; } }
        public override bool isMeshWriter { get { return true; } }
        public override bool unusedFlag { get { return false; } }

        public void ClearDirty() { m_IsDirty = false; }
        public void SetRecords(ColoredCloudParticle[] set) { particles = set; }
        public ColoredCloudParticle Record(int index) { return particles[index]; }
    }

    // The engine side of the cloud fixtures (CloudTests.cpp).
    public static class CloudNative
    {
        // False: the engine is in edit mode until set back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetPlaying(bool playing);

        // A build resource under the path: a material, or else a text asset.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PublishResource(string path, bool material);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearResources();

        // A material without a shader, destroyed with the resources.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Material MakeMaterial();

        // The text of a file beside the tests.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ContentFile(string file);

        // Fills the object from content text as the content builder fills script assets; "" or
        // the reason it failed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string FillFromContentText(Object target, string text);
    }
}
