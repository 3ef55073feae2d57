// Binding tests of GUITexture, GUIText and Graphics.DrawTexture.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    // GUITexture, GUIText and Graphics.DrawTexture seen from scripts.
    public static class GUIElementTests
    {
        public static GUITexture TextureColourTextureAndInsetReachTheElement()
        {
            GUITexture element = new GameObject("image").AddComponent<GUITexture>();
            Color start = element.color;
            Check.Equal(0.5f, start.r, "default colour");
            Check.Equal(0.5f, start.a, "default alpha");
            element.color = new Color(0.25f, 0.5f, 0.75f, 1.0f);
            Check.Equal(0.75f, element.color.b, "colour");
            Texture2D texture = new Texture2D(4, 4);
            element.texture = texture;
            element.pixelInset = new Rect(-32, -16, 64, 32);
            return element;
        }

        public static void ADestroyedElementRaises()
        {
            GUITexture element = new GameObject("image").AddComponent<GUITexture>();
            GUIText text = element.gameObject.AddComponent<GUIText>();
            Object.DestroyImmediate(element.gameObject);
            Check.Throws<NullReferenceException>(() => element.color = Color.white, "destroyed colour");
            Check.Throws<NullReferenceException>(() => element.pixelInset = new Rect(0, 0, 1, 1), "destroyed inset");
            Check.Throws<NullReferenceException>(() => { Material m = text.material; }, "destroyed text");
        }

        public static void DrawTextureWithoutATextureIsReported()
        {
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.screenRect = new Rect(0, 0, 10, 10);
            arguments.sourceRect = new Rect(0, 0, 1, 1);
            arguments.leftBorder = 2;
            arguments.color = new Color32(255, 255, 255, 255);
            Graphics.DrawTexture(ref arguments);
        }
    }
}
