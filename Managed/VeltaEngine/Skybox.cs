// The Skybox component as scripts see it.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // A camera's own sky: its material draws around that camera in place of the render
    // settings' skybox.
    public class Skybox : Behaviour
    {
        public extern Material material { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
