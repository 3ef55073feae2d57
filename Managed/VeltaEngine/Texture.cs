// The Texture and Texture2D assets as scripts see them.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // Base of the texture wrappers. The size is the engine texture's; only render textures can
    // change it.
    public class Texture : Object
    {
        protected Texture() {}

        public virtual int width
        {
            get { return Internal_GetWidth(this); }
            set { throw new Exception("not implemented"); }
        }

        public virtual int height
        {
            get { return Internal_GetHeight(this); }
            set { throw new Exception("not implemented"); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetWidth(Texture texture);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetHeight(Texture texture);

        public extern int filterMode { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int anisoLevel { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int wrapMode { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Vector2 texelSize
        {
            get
            {
                Vector2 size;
                Internal_GetTexelSize(this, out size);
                return size;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_GetTexelSize(Texture texture, out Vector2 size);
    }

    public class Texture2D : Texture
    {
        // ARGB32 with a mip chain.
        public Texture2D(int width, int height) { Internal_Create(this, width, height, 5, true, false); }
        public Texture2D(int width, int height, int format, bool mipmap) { Internal_Create(this, width, height, format, mipmap, false); }
        public Texture2D(int width, int height, int format, bool mipmap, bool linear) { Internal_Create(this, width, height, format, mipmap, linear); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Create(Texture2D self, int width, int height, int format, bool mipmap, bool linear);

        public void SetPixel(int x, int y, Color color) { INTERNAL_CALL_SetPixel(this, x, y, ref color); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetPixel(Texture2D self, int x, int y, ref Color color);

        public void SetPixels(Color[] colors) { SetPixels(colors, 0); }

        public void SetPixels(Color[] colors, int miplevel)
        {
            int w = width >> (miplevel & 31);
            if (w < 1)
                w = 1;
            int h = height >> (miplevel & 31);
            if (h < 1)
                h = 1;
            SetPixels(0, 0, w, h, colors, miplevel);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors, int miplevel);

        public void Apply() { Apply(true, false); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Apply(bool updateMipmaps, bool makeNoLongerReadable);

        public void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps)
        {
            INTERNAL_CALL_ReadPixels(this, ref source, destX, destY, recalculateMipMaps);
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ReadPixels(Texture2D self, ref Rect source, int destX, int destY, bool recalculateMipMaps);
    }
}
