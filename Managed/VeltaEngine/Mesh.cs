namespace VeltaEngine
{
    // The managed wrapper of the engine's meshes; its members come with the mesh bindings.
    public sealed class Mesh : Object
    {
    }
}
