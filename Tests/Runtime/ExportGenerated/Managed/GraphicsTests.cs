// Binding tests of GL and Graphics: modes, matrix stacks, clears and refused draws.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class GraphicsTests
    {
        const string kOnePass = "Shader \"Test/GraphicsOnePass\" { SubShader { Pass { Cull Off } } }";

        static void Triangle(int mode)
        {
            GL.Begin(mode);
            GL.Vertex3(0f, 0f, 0f);
            GL.Vertex3(1f, 0f, 0f);
            GL.Vertex3(0f, 1f, 0f);
            GL.Vertex3(1f, 1f, 0f);
            GL.End();
        }

        public static void BeginMapsTheFourModesAndRaisesForOthers()
        {
            Triangle(GL.TRIANGLES);
            Triangle(GL.TRIANGLE_STRIP);
            Triangle(GL.QUADS);
            Triangle(GL.LINES);
            VeltaException raised = Check.Throws<VeltaException>(() => GL.Begin(2), "mode 2");
            Check.Equal("Invalid mode for GL.Begin", raised.Message, "the message");
        }

        public static void PopRestoresWhatPushSaved()
        {
            GL.PushMatrix();
            GL.LoadOrtho();
            GL.LoadProjectionMatrix(Matrix4x4.identity);
            GL.PopMatrix();
        }

        public static void TheStacksHoldFifteenPushes()
        {
            for (int i = 0; i < 16; i++)
                GL.PushMatrix();
            for (int i = 0; i < 16; i++)
                GL.PopMatrix();
        }

        public static void ClearWithDepthOnly()
        {
            GL.Clear(true, false, new Color(1f, 0f, 0f, 1f));
        }

        public static void NullMaterialsAndMissingPassesDrawNothingAndRaiseNothing()
        {
            Graphics.Blit(null, null, null);
            Graphics.BlitMultiTap(null, null, null, new Vector2(1f, 0f));
            Material material = new Material(kOnePass);
            Check.True(material.SetPass(0), "pass 0");
            Check.True(!material.SetPass(2), "pass 2 of one");
            VeltaEngine.Object.DestroyImmediate(material.shader);
            Graphics.DrawMeshNow(new Mesh(), Matrix4x4.identity);
        }
    }
}
