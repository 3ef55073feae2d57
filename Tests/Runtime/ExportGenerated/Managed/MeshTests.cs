// Binding tests of Mesh: channels, submeshes, strips and refusals.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class MeshTests
    {
        static Mesh Triangle()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(2, 0, 0), new Vector3(0, 2, 0) };
            mesh.triangles = new int[] { 0, 1, 2 };
            return mesh;
        }

        public static void ChannelsAreWrittenAndReadAsArrays()
        {
            Mesh mesh = Triangle();
            Check.True(mesh != null, "a constructed mesh is linked");
            Check.Equal(3, mesh.vertexCount, "vertexCount");
            Check.Equal(2.0f, mesh.vertices[1].x, "vertices");
            Check.Equal(0, mesh.normals.Length, "an absent channel reads as an empty array");
            Check.Equal(0, mesh.colors.Length, "no colours");
            Check.Equal(0, mesh.boneWeights.Length, "no skin");

            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) };
            mesh.uv2Alias = new Vector2[] { new Vector2(5, 5), new Vector2(6, 6), new Vector2(7, 7) };
            Check.Equal(6.0f, mesh.uv2[1].x, "uv2Alias writes uv2");
            Check.Equal(7.0f, mesh.uv2Alias[2].y, "and reads it");
            mesh.colors32 = new Color32[] { new Color32(1, 2, 3, 4), new Color32(5, 6, 7, 8), new Color32(9, 9, 9, 9) };
            Check.Equal((byte)6, mesh.colors32[1].g, "colors32");
            Check.Equal(2.0f / 255.0f, mesh.colors[0].g, "colors from the stored bytes");
            mesh.uv = null;
            Check.Equal(3, mesh.uv.Length, "a null array keeps the channel");

            mesh.RecalculateNormals();
            Check.Equal(1.0f, mesh.normals[0].z, "normals recalculated");
            Bounds bounds = mesh.bounds;
            Check.Equal(1.0f, bounds.center.x, "bounds centre");
            Check.Equal(1.0f, bounds.extents.y, "bounds extent");
            mesh.bounds = new Bounds(new Vector3(0, 0, 0), new Vector3(4, 4, 4));
            Check.Equal(2.0f, mesh.bounds.extents.z, "bounds set");
            mesh.RecalculateBounds();
            Check.Equal(0.0f, mesh.bounds.extents.z, "recalculated from the vertices");

            Matrix4x4 pose = new Matrix4x4();
            pose.m03 = 7;
            mesh.bindposes = new Matrix4x4[] { pose };
            Check.Equal(7.0f, mesh.bindposes[0].m03, "bind poses raw");
            mesh.boneWeights = new BoneWeight[3];
            Check.Equal(3, mesh.boneWeights.Length, "bone weights");

            mesh.Clear();
            Check.Equal(0, mesh.vertexCount, "cleared");
            Check.Equal(0, mesh.triangles.Length, "no triangles");
            Object.DestroyImmediate(mesh);
        }

        public static void SubmeshesAndStrips()
        {
            Mesh mesh = new Mesh();
            Vector3[] vertices = new Vector3[9];
            for (int i = 0; i < 9; i++)
                vertices[i] = new Vector3(i, i % 2, 0);
            mesh.vertices = vertices;
            mesh.subMeshCount = 3;
            mesh.SetTriangles(new int[] { 0, 1, 2 }, 0);
            mesh.SetTriangles(new int[] { 3, 4, 5 }, 1);
            mesh.SetTrianglesDontRebuildCollisionTriangles(new int[] { 6, 7, 8 }, 2, false);
            Check.Equal("0 1 2 3 4 5 6 7 8", string.Join(" ", mesh.triangles), "every submesh in order");
            Check.Equal("3 4 5", string.Join(" ", mesh.GetTriangles(1)), "one submesh");
            Check.Equal(0, mesh.GetTriangleStrip(1).Length, "a list has no strip");

            mesh.SetTriangleStrip(new int[] { 0, 1, 2, 3, 4 }, 1);
            Check.Equal("0 1 2 3 4", string.Join(" ", mesh.GetTriangleStrip(1)), "the stored strip");
            Check.Equal("0 1 2 2 1 3 2 3 4", string.Join(" ", mesh.GetTriangles(1)), "the strip as a list");
            mesh.SetTrianglesDontRebuildCollisionTriangles(new int[] { 8, 7, 6, 5 }, 2, true);
            Check.Equal(4, mesh.GetTriangleStrip(2).Length, "strip without collision rebuild");

            mesh.triangles = new int[] { 2, 1, 0 };
            Check.Equal(1, mesh.subMeshCount, "setting triangles leaves one submesh");
            Check.Equal("2 1 0", string.Join(" ", mesh.triangles), "its triangles");
            mesh.Optimize();
            Check.Equal(3, mesh.triangles.Length, "optimized");
            Object.DestroyImmediate(mesh);
        }

        // Reports made here are checked by the native test.
        public static void RefusedArraysLeaveTheMesh()
        {
            Mesh mesh = Triangle();
            mesh.SetTriangles(new int[] { 0, 1, 2, 0, 1 }, 0);
            Check.Equal(3, mesh.triangles.Length, "five list indices are refused");
            mesh.normals = new Vector3[2];
            Check.Equal(0, mesh.normals.Length, "a normal array of the wrong length is refused");
            mesh.vertices = new Vector3[65536];
            Check.Equal(3, mesh.vertexCount, "65536 vertices are refused");
            mesh.vertices = new Vector3[65535];
            Check.Equal(65535, mesh.vertexCount, "65535 vertices are accepted");
            Object.DestroyImmediate(mesh);
        }

        public static void DestroyedMeshRaisesNullReference()
        {
            Mesh mesh = Triangle();
            Object.DestroyImmediate(mesh);
            Check.Throws<NullReferenceException>(() => { int n = mesh.vertexCount; }, "vertexCount");
            Check.Throws<NullReferenceException>(() => { mesh.triangles = new int[0]; }, "triangles");
            Check.Throws<NullReferenceException>(() => { Bounds b = mesh.bounds; }, "bounds");
        }
    }
}
