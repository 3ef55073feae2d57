// The legacy particle emitter and renderer, and their particle.
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // One particle of a legacy emitter as scripts hand it over: angles in degrees, the engine
    // converts them when the particles are set.
    [StructLayout(LayoutKind.Sequential)]
    public struct Particle
    {
        private Vector3 m_Position;
        private Vector3 m_Velocity;
        private float m_Size;
        private float m_Rotation;
        private float m_AngularVelocity;
        private float m_Energy;
        private float m_StartEnergy;
        private Color m_Color;

        public Vector3 position { set { m_Position = value; } }
        public float size { set { m_Size = value; } }
        public float rotation { set { m_Rotation = value; } }
        // A particle whose energy is not above 0 is dropped by the engine.
        public float energy { set { m_Energy = value; } }
        public float startEnergy { set { m_StartEnergy = value; } }
        public Color color { set { m_Color = value; } }
    }

    // The legacy emitter of a game object.
    public class ParticleEmitter : Component
    {
        public extern bool emit { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool useWorldSpace { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Replaces every particle (at most 16250 are kept).
        public extern Particle[] particles { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // Draws the legacy emitter's particles.
    public class ParticleRenderer : Renderer
    {
        // 0 billboard, 1 stretched, 2 sorted billboard, 3 stretched behind, 4 horizontal,
        // 5 vertical; stored as given.
        public extern int particleRenderMode { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float maxParticleSize { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int uvAnimationXTile { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int uvAnimationYTile { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float uvAnimationCycles { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The sheet frames until the tiles change again.
        public extern Rect[] uvTiles { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
