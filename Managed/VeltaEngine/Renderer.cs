// The renderer components: Renderer, MeshFilter, MeshRenderer and SkinnedMeshRenderer.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // What makes a game object drawable: its material slots, shadow switches and world bounds.
    // The material arrays are new arrays on every read; writing one back replaces the slots.
    public class Renderer : Component
    {
        public extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool castShadows { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool receiveShadows { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The renderer's own copy of slot 0, made on the first read.
        public extern Material material { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Material sharedMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Material[] sharedMaterials { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The renderer's own copies of every slot.
        public extern Material[] materials { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Bounds bounds { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // Names the mesh of its game object; the mesh renderer there draws it.
    public sealed class MeshFilter : Component
    {
        // The filter's own copy of its mesh, made on the first read.
        public extern Mesh mesh { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Mesh sharedMesh { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    public class MeshRenderer : Renderer {}

    public class SkinnedMeshRenderer : Renderer
    {
        public extern Mesh sharedMesh { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Bone i drives the vertices whose bone index is i; null gives no bones.
        public extern Transform[] bones { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
