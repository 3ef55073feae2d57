// Merges the meshes of the child mesh filters into one skinned mesh in which every child is a
// bone, so the children still move while the whole draws with one renderer.
using VeltaEngine;

public class MeshCopyBuilder : MonoBehaviour
{
    public MeshFilter[] childFilters;
    public Material combinedMaterial;

    void Start()
    {
        if (childFilters == null || childFilters.Length == 0)
            childFilters = GetComponentsInChildren<MeshFilter>();

        int vertexTotal = 0, normalTotal = 0, indexTotal = 0, uvTotal = 0;
        foreach (MeshFilter filter in childFilters)
        {
            Mesh mesh = filter.sharedMesh;
            vertexTotal += mesh.vertices.Length;
            normalTotal += mesh.normals.Length;
            indexTotal += mesh.triangles.Length;
            uvTotal += mesh.uv.Length;
            if (!combinedMaterial && filter.renderer)
                combinedMaterial = filter.renderer.sharedMaterial;
        }

        Vector3[] vertices = new Vector3[vertexTotal];
        Vector3[] normals = new Vector3[normalTotal];
        Transform[] bones = new Transform[childFilters.Length];
        Matrix4x4[] bindPoses = new Matrix4x4[childFilters.Length];
        BoneWeight[] weights = new BoneWeight[vertexTotal];
        int[] indices = new int[indexTotal];
        Vector2[] uv = new Vector2[uvTotal];

        int v = 0, k = 0, t = 0, m = 0;
        for (int n = 0; n < childFilters.Length; n++)
        {
            MeshFilter filter = childFilters[n];
            Mesh mesh = filter.sharedMesh;
            foreach (int index in mesh.triangles)
                indices[t++] = index + v;
            bones[n] = filter.transform;
            bindPoses[n] = Matrix4x4.identity;
            foreach (Vector3 point in mesh.vertices)
            {
                weights[v].weight0 = 1.0f;
                weights[v].boneIndex0 = n;
                vertices[v++] = point;
            }
            foreach (Vector3 normal in mesh.normals)
                normals[k++] = normal;
            foreach (Vector2 pair in mesh.uv)
                uv[m++] = pair;
            MeshRenderer childRenderer = filter.GetComponent<MeshRenderer>();
            if (childRenderer)
                childRenderer.enabled = false;
        }

        Mesh combined = new Mesh();
        combined.name = name;
        combined.vertices = vertices;
        combined.normals = normals;
        combined.boneWeights = weights;
        combined.uv = uv;
        combined.triangles = indices;
        combined.bindposes = bindPoses;

        SkinnedMeshRenderer skinned = gameObject.AddComponent<SkinnedMeshRenderer>();
        skinned.sharedMesh = combined;
        skinned.bones = bones;
        renderer.material = combinedMaterial;
    }
}
