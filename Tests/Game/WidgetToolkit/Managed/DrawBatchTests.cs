// UIDrawBatch on its own: indices, the two meshes, the vertex limit, the clip parameters and
// the material variants; UIGeometryBuffer's projection.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public static class DrawBatchTests
    {
        const string kBaseShader = "Shader \"ToolkitTest/Base\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} _ClipSharpness (\"Sharpness\", Vector) = (1000, 1000, 0, 0) } SubShader { Pass { Cull Off } } }";
        const string kAlphaClipShader = "Shader \"ToolkitTest/Base (AlphaClip)\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} _ClipSharpness (\"Sharpness\", Vector) = (1000, 1000, 0, 0) } SubShader { Pass { Cull Off } } }";
        const string kDepthShader = "Shader \"Toolkit/Depth\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} _ClipSharpness (\"Sharpness\", Vector) = (1000, 1000, 0, 0) } SubShader { Pass { Cull Off } } }";

        static List<Object> s_Made = new List<Object>();
        static UIDrawBatch s_Batch;

        public static void Clear()
        {
            foreach (Object made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
        }

        static Material MakeMaterial(string text)
        {
            Material m = new Material(text);
            s_Made.Add(m);
            m.name = "Batched";
            return m;
        }

        // Registers the clip variant and the depth shader with Shader.Find (once per process).
        public static void RegisterShaders()
        {
            PanelNative.RegisterShader(MakeMaterial(kAlphaClipShader).shader);
            PanelNative.RegisterShader(MakeMaterial(kDepthShader).shader);
        }

        static UIDrawBatch MakeBatch()
        {
            GameObject go = new GameObject("Batch");
            s_Made.Add(go);
            UIDrawBatch batch = go.AddComponent<UIDrawBatch>();
            batch.material = MakeMaterial(kBaseShader);
            return batch;
        }

        static void Fill(UIDrawBatch batch, int count)
        {
            UIFastList<Vector3> v = new UIFastList<Vector3>();
            UIFastList<Vector2> u = new UIFastList<Vector2>();
            UIFastList<Color> c = new UIFastList<Color>();
            for (int i = 0; i < count; ++i)
            {
                v.Add(new Vector3(i, 0f, 0f));
                u.Add(Vector2.zero);
                c.Add(Color.white);
            }
            batch.Set(v, null, null, u, c);
        }

        static Mesh Shown(UIDrawBatch batch) { return batch.GetComponent<MeshFilter>().sharedMesh; }

        static Mesh Field(UIDrawBatch batch, string name) { return (Mesh)ToolkitChecks.InstanceField(batch, name); }

        public static void IndicesAndAlternatingMeshes()
        {
            UIDrawBatch batch = MakeBatch();
            Fill(batch, 8);
            Check.Equal("0 1 2 2 3 0 4 5 6 6 7 4", string.Join(" ", System.Array.ConvertAll(Shown(batch).triangles, i => i.ToString())), "indices");
            Check.True(Shown(batch) == Field(batch, "meshB"), "the first fill uses meshB");
            Check.Equal(4, batch.triangleCount, "8 vertices, 4 triangles");
            Fill(batch, 8);
            Check.True(Shown(batch) == Field(batch, "meshA"), "then meshA");
            Fill(batch, 8);
            Check.True(Shown(batch) == Field(batch, "meshB"), "then meshB again");
            Check.Equal(8, Shown(batch).vertexCount, "meshB kept its count");
            Check.Equal(12, Shown(batch).triangles.Length, "and its indices");
        }

        // A refill keeps the caller's lists as they are (no trimming, so their storage is not
        // grown again next frame) and, at the same count, hands the meshes the same arrays with
        // the new values: a steady interface makes no garbage.
        public static void RefillsReuseTheirArrays()
        {
            UIDrawBatch batch = MakeBatch();
            UIFastList<Vector3> v = new UIFastList<Vector3>();
            UIFastList<Vector2> u = new UIFastList<Vector2>();
            UIFastList<Color> c = new UIFastList<Color>();
            for (int i = 0; i < 8; ++i)
            {
                v.Add(new Vector3(i, 0f, 0f));
                u.Add(new Vector2(0f, i));
                c.Add(Color.white);
            }
            Vector3[] storage = v.buffer;
            batch.Set(v, null, null, u, c);
            object kept = ToolkitChecks.InstanceField(batch, "vertexArray");
            Check.True(v.buffer == storage && v.buffer.Length == 32, "the list keeps its storage");
            v.buffer[7] = new Vector3(70f, 0f, 0f);
            batch.Set(v, null, null, u, c);
            Check.True(ToolkitChecks.InstanceField(batch, "vertexArray") == kept, "the same count reuses the array");
            Check.Equal(70f, Shown(batch).vertices[7].x, "with the new values");
            Check.Equal(7f, Shown(batch).uv[7].y, "and the other channels");
            v.size = 4;
            u.size = 4;
            c.size = 4;
            batch.Set(v, null, null, u, c);
            Check.Equal(4, Shown(batch).vertexCount, "a new count gives the mesh its own length");
            Check.True(ToolkitChecks.InstanceField(batch, "vertexArray") != kept, "in a new array");
        }

        public static void TooManyVertices()
        {
            UIDrawBatch batch = MakeBatch();
            Fill(batch, 64996);
            Check.Equal(64996, Shown(batch).vertexCount, "64996 vertices are accepted");
            s_Batch = batch;
        }

        // After the error: the shown mesh is cleared.
        public static void SixtyFiveThousand() { Fill(s_Batch, 65000); }

        public static int ShownVertexCount() { return Shown(s_Batch).vertexCount; }

        public static void ClipParameters()
        {
            UIDrawBatch batch = MakeBatch();
            batch.clipMode = UIPanelClipMode.AlphaClip;
            batch.clipRect = new Vector4(100f, 50f, 200f, 100f);
            batch.clipFeather = new Vector2(0f, 20f);
            Fill(batch, 4);
            batch.SendMessage("OnWillRenderObject");
            Material clipped = batch.GetComponent<MeshRenderer>().sharedMaterial;
            Check.Equal("ToolkitTest/Base (AlphaClip)", clipped.shader.name, "the variant draws");
            Check.True(clipped != batch.material, "a copy of the material");
            Vector4 sharpness = clipped.GetVector(ToolkitLiterals.kClipSharpnessProperty);
            ToolkitChecks.Exactly(1000f, sharpness.x, "no feather in x");
            ToolkitChecks.Exactly(5f, sharpness.y, "100 / 20");
            Vector4 offsetAndScale;
            PanelNative.MainTextureScaleOffset(clipped, out offsetAndScale);
            ToolkitChecks.Exactly(0.005f, offsetAndScale.x, "scale x");
            ToolkitChecks.Exactly(0.01f, offsetAndScale.y, "scale y");
            ToolkitChecks.Exactly(-0.5f, offsetAndScale.z, "offset x");
            ToolkitChecks.Exactly(-0.5f, offsetAndScale.w, "offset y");
        }

        public static void DepthMaterialComesFirst()
        {
            UIDrawBatch batch = MakeBatch();
            batch.useDepthMaterial = true;
            Fill(batch, 4);
            Material[] shared = batch.GetComponent<MeshRenderer>().sharedMaterials;
            Check.Equal(2, shared.Length, "two materials");
            Check.Equal("Toolkit/Depth", shared[0].shader.name, "the depth material first");
            Check.True(shared[1] == batch.material, "then the batch's own");
        }

        public static void AMissingVariantTurnsClippingOff()
        {
            UIDrawBatch batch = MakeBatch();
            batch.clipMode = UIPanelClipMode.SoftClip;
            Fill(batch, 4);
            batch.SendMessage("OnWillRenderObject");
            Check.Equal(UIPanelClipMode.None, batch.clipMode, "clipping is off");
            Check.True(batch.GetComponent<MeshRenderer>().sharedMaterial == batch.material, "the material draws as it is");
        }

        static List<Material> s_Copies = new List<Material>();

        // Each rebuild of the variants makes a new clipped copy; the one it replaces goes.
        public static void RebuildClipCopies()
        {
            UIDrawBatch batch = MakeBatch();
            batch.clipMode = UIPanelClipMode.AlphaClip;
            Fill(batch, 4);
            s_Copies.Clear();
            for (int i = 0; i < 3; ++i)
            {
                batch.UpdateMaterials();
                s_Copies.Add((Material)ToolkitChecks.InstanceField(batch, "clippedMaterial"));
            }
        }

        // After the frame: only the last copy is left.
        public static void OnlyTheLastCopyIsLeft()
        {
            Check.True(s_Copies[0] == null && s_Copies[1] == null, "the replaced copies are destroyed");
            Check.True(s_Copies[2] != null, "the last one draws");
        }

        public static void GeometryBufferProjects()
        {
            UIGeometryBuffer buffer = new UIGeometryBuffer();
            buffer.verts.Add(new Vector3(1f, 0f, 0f));
            buffer.verts.Add(new Vector3(1f, -1f, 0f));
            buffer.verts.Add(new Vector3(0f, -1f, 0f));
            buffer.verts.Add(new Vector3(0f, 0f, 0f));
            for (int i = 0; i < 4; ++i)
            {
                buffer.uvs.Add(Vector2.zero);
                buffer.cols.Add(Color.white);
            }
            Check.True(!buffer.hasTransformed, "not projected yet");
            buffer.ApplyOffset(new Vector3(-0.5f, 0.5f, 0f));
            buffer.ApplyTransform(Matrix4x4.TRS(new Vector3(10f, 0f, 0f), Quaternion.identity, new Vector3(0f, 2f, 1f)));
            Check.True(buffer.hasTransformed, "projected");
            ToolkitChecks.Near(new Vector3(10f, -1f, 0f), buffer.panelVerts[1], 0f, "offset, scale and move");
            Check.True(buffer.panelTangent == new Vector4(0f, 0f, 0f, -1f), "a zero x scale gives a zero tangent");
            ToolkitChecks.Near(new Vector3(0f, 0f, -1f), buffer.panelNormal, 0f, "normal");
            UIFastList<Vector3> v = new UIFastList<Vector3>();
            UIFastList<Vector2> u = new UIFastList<Vector2>();
            UIFastList<Color> c = new UIFastList<Color>();
            UIFastList<Vector3> n = new UIFastList<Vector3>();
            UIFastList<Vector4> t = new UIFastList<Vector4>();
            buffer.WriteToBuffers(v, u, c, n, t);
            Check.Equal(4, n.size, "one normal per vertex");
            Check.Equal(4, t.size, "one tangent per vertex");
            buffer.Clear();
            Check.True(!buffer.hasTransformed, "cleared");
        }
    }
}
