// Binding tests of ParticleSystem.
using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    // Engine-side reads of the particle components (registered by ParticleSystemBindingTests.cpp).
    public static class ParticleNative
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float MaxParticleSize(ParticleSystemRenderer renderer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int RenderMode(ParticleSystemRenderer renderer);
        // The stored rotation of particle index.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float StoredRotation(ParticleSystem system, int index);
    }

    public static class ParticleSystemTests
    {
        static ParticleSystem NewSystem(string name)
        {
            GameObject go = new GameObject(name, typeof(ParticleSystem));
            return go.GetComponent<ParticleSystem>();
        }

        public static void SetParticlesTakesTheSizeOrTheWholeArray()
        {
            ParticleSystem system = NewSystem("Records");
            ParticleSystem.Particle[] records = new ParticleSystem.Particle[5];
            for (int i = 0; i < records.Length; i++)
            {
                records[i].position = new Vector3(i, 0, 0);
                records[i].lifetime = 1;
                records[i].startLifetime = 1;
                records[i].size = 1;
            }
            system.SetParticles(records, -1);
            Check.Equal(5, system.particleCount, "a negative size");
            system.SetParticles(records, 3);
            Check.Equal(3, system.particleCount, "a smaller size");
            system.SetParticles(records, 9);
            Check.Equal(5, system.particleCount, "a larger size");
            records[1].lifetime = -1;
            system.SetParticles(records, 5);
            Check.Equal(4, system.particleCount, "a negative lifetime is removed");
            system.SetParticles(null, 4);
            Check.Equal(0, system.particleCount, "a null array");

            ParticleSystem.Particle turned = new ParticleSystem.Particle();
            turned.rotation = 180;
            turned.lifetime = 1;
            FieldInfo field = typeof(ParticleSystem.Particle).GetField("m_Rotation", BindingFlags.Instance | BindingFlags.NonPublic);
            Check.Equal(3.1415927f, (float)field.GetValue(turned), "degrees in, radians stored");
            system.SetParticles(new ParticleSystem.Particle[] { turned }, 1);
            Check.Equal(3.1415927f, ParticleNative.StoredRotation(system, 0), "the engine's record");
        }

        public static void PlayAndStopWithChildrenSkipBelowAChildWithoutOne()
        {
            ParticleSystem root = NewSystem("Root");
            GameObject plain = new GameObject("Plain");
            plain.transform.parent = root.transform;
            ParticleSystem below = NewSystem("Below");
            below.transform.parent = plain.transform;
            ParticleSystem child = NewSystem("Child");
            child.transform.parent = root.transform;
            // Simulating pauses each system.
            root.Simulate(0.1f, false);
            child.Simulate(0.1f, false);
            below.Simulate(0.1f, false);
            Check.True(!root.isPlaying && !child.isPlaying && !below.isPlaying, "all paused");
            root.Play();
            Check.True(root.isPlaying && child.isPlaying, "the root and its direct system");
            Check.True(!below.isPlaying, "below a child without a system");
            root.Simulate(0.1f);
            Check.True(!root.isPlaying && !child.isPlaying, "simulated with children");
            root.Play(false);
            Check.True(root.isPlaying && !child.isPlaying, "without children");
        }

        public static void SettersReachTheComponents()
        {
            ParticleSystem system = NewSystem("Setters");
            system.emissionRate = 7;
            Check.Equal(7f, system.emissionRate, "the rate");
            system.enableEmission = false;
            system.startColor = new Color(1, 0, 0, 1);
            ParticleSystemRenderer renderer = system.gameObject.GetComponent<ParticleSystemRenderer>();
            renderer.maxParticleSize = -1;
            Check.Equal(-1f, ParticleNative.MaxParticleSize(renderer), "stored unclamped");
            renderer.renderMode = 9;
            Check.Equal(9, ParticleNative.RenderMode(renderer), "stored unchecked");
        }

        public static void ADestroyedSystemRaises()
        {
            ParticleSystem system = NewSystem("Gone");
            VeltaEngine.Object.DestroyImmediate(system.gameObject);
            Check.Throws<NullReferenceException>(() => { Check.True(system.isPlaying, "unreachable"); }, "an internal call");
            Check.Throws<NullReferenceException>(() => system.Play(), "with children: a null array");
        }
    }
}
