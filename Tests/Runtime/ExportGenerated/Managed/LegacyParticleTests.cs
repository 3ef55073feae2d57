// Binding tests of the legacy particle components.
using System;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    // Engine-side reads of the legacy particle components (registered by
    // LegacyParticleBindingTests.cpp).
    public static class LegacyParticleNative
    {
        // A game object with an ellipsoid emitter and a particle renderer.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject MakeSystem(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Count(ParticleEmitter emitter);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Rotation(ParticleEmitter emitter, int index);
        // 1 emitting, 2 world space.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Flags(ParticleEmitter emitter);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int FrameCount(ParticleRenderer renderer);
        // 0 mode, 1 max size, 2 x tiles, 3 cycles, 4 the first frame's u.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Setting(ParticleRenderer renderer, int which);
    }

    public static class LegacyParticleTests
    {
        public static void TheEmitterTakesScriptParticlesAndItsSwitches()
        {
            GameObject go = LegacyParticleNative.MakeSystem("Legacy");
            ParticleEmitter emitter = go.particleEmitter;
            Check.True(emitter != null, "the game object's emitter");
            Check.True(new GameObject("Plain").particleEmitter == null, "none without one");
            Check.Equal(3, LegacyParticleNative.Flags(emitter), "emitting in world space");
            emitter.emit = false;
            emitter.useWorldSpace = false;
            Check.Equal(0, LegacyParticleNative.Flags(emitter), "both switched off");

            Particle[] particles = new Particle[3];
            for (int i = 0; i < particles.Length; i++)
            {
                particles[i].position = new Vector3(i, 0, 0);
                particles[i].energy = 1;
                particles[i].startEnergy = 1;
                particles[i].size = 1;
                particles[i].color = new Color(1, 1, 1, 1);
            }
            particles[0].rotation = 90;
            particles[1].energy = 0;
            emitter.particles = particles;
            Check.Equal(2, LegacyParticleNative.Count(emitter), "a particle of energy 0 is dropped");
            Check.Equal(1.5707964f, LegacyParticleNative.Rotation(emitter, 0), "degrees stored as given, radians in the engine");
            emitter.particles = new Particle[0];
            Check.Equal(0, LegacyParticleNative.Count(emitter), "an empty array");
        }

        public static void TheRendererSettersAndANullTileArray()
        {
            ParticleRenderer renderer = LegacyParticleNative.MakeSystem("Drawn").GetComponent<ParticleRenderer>();
            renderer.uvAnimationXTile = 2;
            renderer.uvAnimationYTile = 3;
            Check.Equal(6, LegacyParticleNative.FrameCount(renderer), "the tiles rebuild the frames");
            renderer.uvAnimationXTile = 0;
            Check.Equal(1f, LegacyParticleNative.Setting(renderer, 2), "below 1 counts as 1");
            renderer.uvAnimationCycles = -3;
            Check.Equal(0f, LegacyParticleNative.Setting(renderer, 3), "negative cycles count as 0");
            renderer.maxParticleSize = -1;
            Check.Equal(-1f, LegacyParticleNative.Setting(renderer, 1), "stored unclamped");
            renderer.particleRenderMode = 9;
            Check.Equal(9f, LegacyParticleNative.Setting(renderer, 0), "stored unchecked");
            renderer.uvTiles = new Rect[] { new Rect(0.25f, 0, 0.5f, 1), new Rect(0, 0, 1, 1) };
            Check.Equal(2, LegacyParticleNative.FrameCount(renderer), "the script's frames");
            Check.Equal(0.25f, LegacyParticleNative.Setting(renderer, 4), "as given");
            Check.Throws<NullReferenceException>(() => { renderer.uvTiles = null; }, "a null array");
            Check.Equal(2, LegacyParticleNative.FrameCount(renderer), "unchanged by the null array");
        }
    }
}
