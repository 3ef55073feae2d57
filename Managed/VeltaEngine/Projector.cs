// The Projector component as scripts see it.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // Projects its material onto the renderers inside its view volume. The settings are
    // stored as given; the render queue follows the material only when the projector is enabled.
    public class Projector : Behaviour
    {
        public extern float nearClipPlane { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float farClipPlane { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool orthographic { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float orthographicSize { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int ignoreLayers { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Material material { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Second names of orthographic and orthographicSize.
        public bool isOrthographic { set { orthographic = value; } }
        public float orthographicSizeAlias { set { orthographicSize = value; } }
    }
}
