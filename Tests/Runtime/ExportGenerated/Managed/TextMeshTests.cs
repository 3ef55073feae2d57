// Binding tests of TextMesh.
using System;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class TextMeshNative
    {
        // A font made by the engine (scripts cannot make fonts).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font MakeFont();
    }

    // TextMesh seen from scripts.
    public static class TextMeshTests
    {
        // The text and a font reach the text mesh; the engine checks them.
        public static TextMesh TextAndFontReachTheTextMesh()
        {
            TextMesh mesh = new GameObject("label").AddComponent<TextMesh>();
            mesh.text = "AV";
            mesh.font = TextMeshNative.MakeFont();
            return mesh;
        }

        public static TextMesh ANullFontSelectsTheBuiltinFont()
        {
            TextMesh mesh = new GameObject("label").AddComponent<TextMesh>();
            mesh.font = TextMeshNative.MakeFont();
            mesh.font = null;
            mesh.text = null;
            return mesh;
        }

        public static void ADestroyedTextMeshRaises()
        {
            TextMesh mesh = new GameObject("label").AddComponent<TextMesh>();
            Object.DestroyImmediate(mesh.gameObject);
            Check.Throws<NullReferenceException>(() => mesh.text = "x", "destroyed text");
            Check.Throws<NullReferenceException>(() => mesh.font = null, "destroyed font");
        }
    }
}
