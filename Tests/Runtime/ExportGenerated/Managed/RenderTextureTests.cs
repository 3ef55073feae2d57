// Binding tests of RenderTexture.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    // The engine side checks formats and surfaces; these run over a device on the recording GL.
    public static class RenderTextureTests
    {
        public static RenderTexture ConstructWithoutFormat()
        {
            RenderTexture texture = new RenderTexture(300, 256, 16);
            Check.Equal(300, texture.width, "width");
            Check.Equal(256, texture.height, "height");
            Check.True(texture.format != 7, "format 7 is stored as the device's default");
            return texture;
        }

        public static RenderTexture ConstructRGB565() { return new RenderTexture(64, 64, 0, 4); }

        public static RenderTexture[] TemporariesOfTwoSizes()
        {
            RenderTexture first = RenderTexture.GetTemporary(64, 32);
            RenderTexture second = RenderTexture.GetTemporary(64, 32, 24, 4);
            Check.True(first != second, "two taken textures");
            RenderTexture.ReleaseTemporary(first);
            Check.True(RenderTexture.GetTemporary(64, 32) == first, "the released one again");
            return new RenderTexture[] { first, second };
        }

        public static void ActiveTargets()
        {
            RenderTexture texture = new RenderTexture(64, 64, 0, 0);
            Check.True(RenderTexture.active == null, "the screen at first");
            RenderTexture.active = texture;
            Check.True(RenderTexture.active == texture, "the texture");
            texture.width = 32;
            Check.Equal(64, texture.width, "a created texture keeps its width");
            RenderTexture.active = null;
            Check.True(RenderTexture.active == null, "the screen again");
            texture.Release();
            texture.width = 32;
            Check.Equal(32, texture.width, "a released texture takes a new width");
            Object.DestroyImmediate(texture);
        }

        public static void DestroyedTextures()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            Object.DestroyImmediate(texture);
            texture.isPowerOfTwo = true;
            Check.Throws<NullReferenceException>(() => { int w = texture.width; }, "width");
            Check.Throws<NullReferenceException>(() => { texture.format = 0; }, "format");
            Check.Throws<NullReferenceException>(() => texture.Release(), "Release");
            RenderTexture.ReleaseTemporary(null);
            RenderTexture.active = null;
        }
    }
}
