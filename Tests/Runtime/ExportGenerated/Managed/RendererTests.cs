// Binding tests of Renderer, MeshFilter and QualitySettings.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    // Renderer, MeshFilter and QualitySettings seen from scripts.
    public static class RendererTests
    {
        public static void MaterialSlotsAndBounds()
        {
            GameObject gameObject = new GameObject("box");
            gameObject.transform.position = new Vector3(1.0f, 2.0f, 3.0f);
            MeshRenderer renderer = gameObject.AddComponent<MeshRenderer>();
            renderer.sharedMaterials = new Material[3];
            Check.Equal(3, renderer.sharedMaterials.Length, "three slots");
            Check.Equal(null, renderer.sharedMaterial, "empty slot 0");
            Check.True(renderer.sharedMaterials != renderer.sharedMaterials, "a new array on every read");
            NullReferenceException refused = Check.Throws<NullReferenceException>(() => renderer.sharedMaterials = null, "null array");
            Check.Equal("material array is null", refused.Message, "message");
            Check.Equal(3, renderer.sharedMaterials.Length, "slots kept");

            // Without a mesh the bounds are empty at the transform's position.
            Bounds bounds = renderer.bounds;
            Check.Equal(new Vector3(1.0f, 2.0f, 3.0f), bounds.center, "centre");
            Check.Equal(Vector3.zero, bounds.extents, "extents");
            renderer.enabled = false;
            Check.Equal(false, renderer.enabled, "disabled");

            MeshFilter filter = gameObject.AddComponent<MeshFilter>();
            Check.Equal(null, filter.sharedMesh, "no mesh");
            Mesh mesh = new Mesh();
            filter.sharedMesh = mesh;
            Check.Equal(mesh, filter.sharedMesh, "shared mesh");
            Mesh own = filter.mesh;
            Check.True(own != mesh, "a private copy");
            Check.Equal(own, filter.mesh, "the same copy again");
            Object.DestroyImmediate(gameObject);
            Check.Throws<NullReferenceException>(() => { bool enabled = renderer.enabled; }, "destroyed renderer");
        }

        public static void SkinnedMeshAndBonesFromScripts()
        {
            GameObject gameObject = new GameObject("skinned");
            SkinnedMeshRenderer renderer = gameObject.AddComponent<SkinnedMeshRenderer>();
            Mesh mesh = new Mesh();
            renderer.sharedMesh = mesh;
            Check.Equal(mesh, Native.SkinnedMesh(renderer), "mesh");
            renderer.sharedMesh = null;
            Check.Equal(null, Native.SkinnedMesh(renderer), "cleared");

            Transform first = new GameObject("first").transform;
            Transform second = new GameObject("second").transform;
            renderer.bones = new Transform[] { second, null, first };
            Check.Equal(second.GetInstanceID() + ",0," + first.GetInstanceID(), Native.SkinnedBones(renderer), "in order");
            renderer.bones = null;
            Check.Equal("", Native.SkinnedBones(renderer), "null gives no bones");
            Object.DestroyImmediate(gameObject);
            Check.Throws<NullReferenceException>(() => renderer.bones = new Transform[0], "destroyed renderer");
        }

        public static void CombineMeshesReadsTheInstancesInPlace()
        {
            Mesh a = new Mesh();
            a.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0) };
            a.triangles = new int[] { 0, 1, 2 };
            Mesh b = new Mesh();
            b.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0) };
            b.triangles = new int[] { 0, 2, 1 };
            CombineInstance first = new CombineInstance();
            first.mesh = a;
            first.transform = Matrix4x4.identity;
            CombineInstance second = new CombineInstance();
            second.mesh = b;
            second.transform = Matrix4x4.TRS(new Vector3(5, 0, 0), Quaternion.identity, Vector3.one);
            Mesh output = new Mesh();
            output.CombineMeshes(new CombineInstance[] { first, second });
            Check.Equal(6, output.vertexCount, "vertices");
            Check.Equal(new Vector3(6, 0, 0), output.vertices[4], "moved by the second transform");
            int[] triangles = output.triangles;
            Check.Equal(6, triangles.Length, "indices");
            Check.Equal(3, triangles[3], "rebased");
            Check.Equal(5, triangles[4], "second input's order");
            Check.Throws<NullReferenceException>(() => output.CombineMeshes(null), "null array");
        }
    }
}
