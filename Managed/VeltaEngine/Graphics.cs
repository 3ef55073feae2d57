// The Graphics class: screen-space texture draws, blits and immediate mesh draws.
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // One screen-space texture draw; native code reads it in place, so the fields keep this
    // order and sequential layout.
    [StructLayout(LayoutKind.Sequential)]
    public struct InternalDrawTextureArguments
    {
        public Rect screenRect;
        public Texture texture;
        public Rect sourceRect;
        public int leftBorder;
        public int rightBorder;
        public int topBorder;
        public int bottomBorder;
        public Color32 color;
        public Material mat;
    }

    // Immediate drawing with the graphics device.
    public sealed class Graphics
    {
        // Draws a texture into a screen rectangle (pixels, y down) in the loaded projection;
        // a null material draws with the GUI texture material.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DrawTexture(ref InternalDrawTextureArguments arguments);

        // Copies the source into the destination (null: the screen) with the built-in copy material.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Blit(Texture source, RenderTexture dest);

        // Every pass of the material in order.
        public static void Blit(Texture source, RenderTexture dest, Material mat)
        {
            Blit(source, dest, mat, -1);
        }

        // One pass, or every pass for -1; the destination becomes the current render target.
        public static void Blit(Texture source, RenderTexture dest, Material mat, int pass)
        {
            Internal_BlitMaterial(source, dest, mat, pass, true);
        }

        // One sample per offset (in texels of the source) on successive texture units.
        public static void BlitMultiTap(Texture source, RenderTexture dest, Material mat, params Vector2[] offsets)
        {
            Internal_BlitMultiTap(source, dest, mat, offsets);
        }

        // Replaces red, green and blue of every pixel of the render texture by rows 0, 1 and 2 of
        // the lookup (a readable ARGB32 texture of 256 columns) at the channel's value; alpha
        // stays. The pixels are read back and remapped on the CPU, since the device's texture
        // stages cannot look a colour up. False (with an error) when nothing was remapped.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool RemapChannels(RenderTexture texture, Texture2D lookup);

        // Draws every submesh with the pass the last Material.SetPass made current.
        public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix)
        {
            DrawMeshNow(mesh, matrix, -1);
        }

        // One submesh, or every one for -1.
        public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix, int materialIndex)
        {
            INTERNAL_CALL_Internal_DrawMeshNow2(mesh, ref matrix, materialIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_DrawMeshNow2(Mesh mesh, ref Matrix4x4 matrix, int materialIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_BlitMaterial(Texture source, RenderTexture dest, Material mat, int pass, bool setRT);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_BlitMultiTap(Texture source, RenderTexture dest, Material mat, Vector2[] offsets);
    }
}
