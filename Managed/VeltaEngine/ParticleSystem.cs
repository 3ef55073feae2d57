// The ParticleSystem component, its particle and its renderer.
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // The modular particle system of a game object. Play, Stop and Simulate act on the system and,
    // unless told otherwise, on the particle systems of its children (a child without one ends
    // that branch).
    public class ParticleSystem : Component
    {
        // One live particle in the engine's layout (80 bytes).
        [StructLayout(LayoutKind.Sequential)]
        public struct Particle
        {
            private Vector3 m_Position;
            private Vector3 m_Velocity;
            private Vector3 m_AnimatedVelocity;
            private Vector3 m_AxisOfRotation;
            private float m_Rotation;
            private float m_AngularVelocity;
            private float m_Size;
            private Color32 m_Color;
            private uint m_RandomValue;
            private float m_Lifetime;
            private float m_StartLifetime;
            private uint m_EmitAccumulator;

            public Vector3 position { set { m_Position = value; } }
            // Degrees in, radians stored.
            public float rotation { set { m_Rotation = value * 0.017453292f; } }
            public float size { set { m_Size = value; } }
            public Color32 color { set { m_Color = value; } }
            // A particle whose remaining lifetime is below 0 is removed by the engine.
            public float lifetime { set { m_Lifetime = value; } }
            public float startLifetime { set { m_StartLifetime = value; } }
        }

        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int particleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool enableEmission { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float emissionRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public Color startColor { set { INTERNAL_set_startColor(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_startColor(ref Color value);

        // The live particles become the first size records (all of them when size is negative or
        // larger than the array).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetParticles(Particle[] particles, int size);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Simulate(float t);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Play();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Stop();

        public void Simulate(float t) { Simulate(t, true); }

        public void Simulate(float t, bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Simulate(t);
                return;
            }
            ParticleSystem[] systems = GetParticleSystems(this);
            for (int i = 0; i < systems.Length; i++)
                systems[i].Internal_Simulate(t);
        }

        public void Play() { Play(true); }

        public void Play(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Play();
                return;
            }
            ParticleSystem[] systems = GetParticleSystems(this);
            for (int i = 0; i < systems.Length; i++)
                systems[i].Internal_Play();
        }

        public void Stop() { Stop(true); }

        public void Stop(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Stop();
                return;
            }
            ParticleSystem[] systems = GetParticleSystems(this);
            for (int i = 0; i < systems.Length; i++)
                systems[i].Internal_Stop();
        }

        // The root, then its children's systems depth first; null for a missing root.
        private static ParticleSystem[] GetParticleSystems(ParticleSystem root)
        {
            if (!root)
                return null;
            List<ParticleSystem> list = new List<ParticleSystem>();
            list.Add(root);
            CollectChildSystems(root.transform, list);
            return list.ToArray();
        }

        private static void CollectChildSystems(Transform parent, List<ParticleSystem> list)
        {
            for (int i = 0; i < parent.childCount; i++)
            {
                Transform child = parent.GetChild(i);
                ParticleSystem system = child.gameObject.GetComponent<ParticleSystem>();
                if (system != null)
                {
                    list.Add(system);
                    CollectChildSystems(child, list);
                }
            }
        }
    }

    // Draws the particle system of its game object.
    public class ParticleSystemRenderer : Renderer
    {
        // 0 billboard, 1 stretched, 2 horizontal, 3 vertical, 4 mesh; stored as given.
        public extern int renderMode { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // A share of the view width; stored as given.
        public extern float maxParticleSize { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
