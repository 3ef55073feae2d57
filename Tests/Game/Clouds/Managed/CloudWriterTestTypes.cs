// The writers closed over the test cloud, one per family and colouring.
using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public class TestMeshRendererLightGradient : CloudMeshRendererLightGradient<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestMeshRendererTintOnly : CloudMeshRendererTintOnly<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestMeshRendererHeightGradient : CloudMeshRendererHeightGradient<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestMeshRendererBlendedGradients : CloudMeshRendererBlendedGradients<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestColoredMeshRendererLightGradient : CloudColoredMeshRendererLightGradient<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestColoredMeshRendererTintOnly : CloudColoredMeshRendererTintOnly<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestColoredMeshRendererHeightGradient : CloudColoredMeshRendererHeightGradient<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestColoredMeshRendererBlendedGradients : CloudColoredMeshRendererBlendedGradients<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestParticleSystemRendererLightGradient : CloudParticleSystemRendererLightGradient<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestParticleSystemRendererTintOnly : CloudParticleSystemRendererTintOnly<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestParticleSystemRendererHeightGradient : CloudParticleSystemRendererHeightGradient<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestParticleSystemRendererBlendedGradients : CloudParticleSystemRendererBlendedGradients<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestLegacyEmitterRendererLightGradient : CloudLegacyEmitterRendererLightGradient<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestLegacyEmitterRendererTintOnly : CloudLegacyEmitterRendererTintOnly<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestLegacyEmitterRendererHeightGradient : CloudLegacyEmitterRendererHeightGradient<TestCloud, TestCloudAsset, TestCloudShape> {}
    public class TestLegacyEmitterRendererBlendedGradients : CloudLegacyEmitterRendererBlendedGradients<TestCloud, TestCloudAsset, TestCloudShape> {}

    // A writer's own state, for the values that show only there (tables, ranges, buffers).
    public static class WriterState
    {
        public static T Get<T>(object writer, string field)
        {
            for (Type t = writer.GetType(); t != null; t = t.BaseType)
            {
                FieldInfo info = t.GetField(field, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.DeclaredOnly);
                if (info != null)
                    return (T)info.GetValue(writer);
            }
            throw new CheckFailed("no field " + field);
        }

        public static void Set(object writer, string field, object value)
        {
            for (Type t = writer.GetType(); t != null; t = t.BaseType)
            {
                FieldInfo info = t.GetField(field, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.DeclaredOnly);
                if (info != null)
                {
                    info.SetValue(writer, value);
                    return;
                }
            }
            throw new CheckFailed("no field " + field);
        }

        // A private field of an engine value (the particle records only take values).
        public static T Private<T>(object value, string field)
        {
            return (T)value.GetType().GetField(field, BindingFlags.Instance | BindingFlags.NonPublic).GetValue(value);
        }
    }

    public static class WriterNative
    {
        // The camera the render loop serves; null for none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCurrentCamera(Camera camera);
    }
}
