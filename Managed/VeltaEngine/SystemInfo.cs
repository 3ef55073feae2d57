// The SystemInfo class.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // What the graphics device can do, as the device reported it at start-up.
    public sealed class SystemInfo
    {
        // Whether the device can render into textures.
        public static extern bool supportsRenderTextures { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Render textures and textures of any size, which image effects need.
        public static extern bool supportsImageEffects { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Render textures and the device's support for the render-texture format (false for a
        // value that is no format).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool SupportsRenderTextureFormat(int format);
    }
}
