// Binding tests of Texture2D.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class TextureTests
    {
        public static void CreationGivesTheSizeAndTexelSize()
        {
            Texture2D texture = new Texture2D(16, 4);
            Check.Equal(16, texture.width, "width");
            Check.Equal(4, texture.height, "height");
            Check.Equal(1.0f / 16, texture.texelSize.x, "texel width");
            Check.Equal(0.25f, texture.texelSize.y, "texel height");
            texture.filterMode = 0;
            texture.wrapMode = 1;
            texture.anisoLevel = 3;
            Object.DestroyImmediate(texture);
        }

        public static void ImpossibleSizesRaise()
        {
            VeltaException e = Check.Throws<VeltaException>(() => new Texture2D(20000, 4), "20000 wide");
            Check.Equal("Failed to create texture because of invalid parameters.", e.Message, "message");
            Check.Throws<VeltaException>(() => new Texture2D(4, 4, 21, false), "format 21");
        }

        public static void TheSizeCannotBeSet()
        {
            Texture2D texture = new Texture2D(4, 4);
            Check.Throws<Exception>(() => { texture.width = 8; }, "width");
            Check.Throws<Exception>(() => { texture.height = 8; }, "height");
            Check.Equal(4, texture.width, "unchanged");
            Object.DestroyImmediate(texture);
        }

        // The engine side checks the pixels.
        public static Texture2D WriteLevelThree()
        {
            Texture2D texture = new Texture2D(16, 4, 4, true);
            texture.SetPixels(new Color[] { new Color(1, 0, 0, 1), new Color(0, 0, 1, 1) }, 3);
            texture.SetPixel(0, 0, new Color(0, 1, 0, 1));
            return texture;
        }

        public static void PixelCallsOnAnUnreadableTextureRaise()
        {
            Texture2D texture = new Texture2D(4, 4);
            texture.name = "Locked";
            texture.Apply(false, true);
            VeltaException e = Check.Throws<VeltaException>(() => texture.SetPixel(0, 0, new Color()), "SetPixel");
            Check.Equal("Texture 'Locked' is not readable, the texture memory can not be accessed from scripts. " +
                        "You can make the texture readable in the Texture Import Settings.", e.Message, "message");
            Check.Throws<VeltaException>(() => texture.SetPixels(new Color[16]), "SetPixels");
            Check.Throws<VeltaException>(() => texture.Apply(), "Apply");
            Check.Throws<VeltaException>(() => texture.ReadPixels(new Rect(0, 0, 4, 4), 0, 0, false), "ReadPixels");
            Object.DestroyImmediate(texture);
            Check.Throws<NullReferenceException>(() => { int w = texture.width; }, "destroyed");
        }
    }
}
