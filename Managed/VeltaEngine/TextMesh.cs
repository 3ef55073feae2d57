// The Font asset and the TextMesh component.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // A glyph atlas asset; scripts reach fonts only by reference.
    public sealed class Font : Object {}

    // A string laid out as a mesh in its game object's local space, drawn by the game object's
    // MeshRenderer. Setting a changed text or font rebuilds the mesh at once.
    public sealed class TextMesh : Component
    {
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Null selects the built-in font.
        public extern Font font { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
