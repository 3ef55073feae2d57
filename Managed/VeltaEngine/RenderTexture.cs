// The RenderTexture asset as scripts see it.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // A texture the device renders into. It only describes the target until it is first made
    // active; after that its size and formats cannot change until it is released.
    public class RenderTexture : Texture
    {
        // Format 7 is the device's default render-texture format.
        public RenderTexture(int width, int height, int depth, int format)
        {
            Internal_CreateRenderTexture(this);
            this.width = width;
            this.height = height;
            this.depth = depth;
            this.format = format;
            // The engine also turns sRGB on only in the linear colour space (1), so asking for it
            // here leaves the gamma space's textures as they are.
            Internal_SetSRGBReadWrite(true);
            isPowerOfTwo = Mathf.IsPowerOfTwo(width) && Mathf.IsPowerOfTwo(height);
        }

        public RenderTexture(int width, int height, int depth) : this(width, height, depth, 7) {}

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateRenderTexture(RenderTexture rt);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RenderTexture GetTemporary(int width, int height, int depthBuffer, int format, int mode);
        public static RenderTexture GetTemporary(int width, int height, int depthBuffer, int format) { return GetTemporary(width, height, depthBuffer, format, 0); }
        public static RenderTexture GetTemporary(int width, int height, int depthBuffer) { return GetTemporary(width, height, depthBuffer, 7, 0); }
        public static RenderTexture GetTemporary(int width, int height) { return GetTemporary(width, height, 0, 7, 0); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseTemporary(RenderTexture temp);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetWidth(RenderTexture mono);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetWidth(RenderTexture mono, int width);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetHeight(RenderTexture mono);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetHeight(RenderTexture mono, int height);

        public override int width
        {
            get { return Internal_GetWidth(this); }
            set { Internal_SetWidth(this, value); }
        }

        public override int height
        {
            get { return Internal_GetHeight(this); }
            set { Internal_SetHeight(this, value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetSRGBReadWrite(bool sRGB);

        public extern int depth { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isPowerOfTwo { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int format { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public void Release() { INTERNAL_CALL_Release(this); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Release(RenderTexture self);

        // The current render target; null for the screen.
        public static extern RenderTexture active { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
