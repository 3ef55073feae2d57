// The triangle form of CachedQuadMesh: three vertices per cell and twice the cells per mesh, so a
// mesh of either cache holds the same number of triangle indices.
using VeltaEngine;

public class CachedGridMesh : MonoBehaviour
{
    public static Mesh[] meshes = null;
    public static int cachedCount = 0;

    public const int cellsPerMesh = 21666;
    const int notSavedFlags = 4;

    public static bool HasMeshes()
    {
        if (meshes == null)
            return false;
        foreach (Mesh mesh in meshes)
            if (!mesh)
                return false;
        return true;
    }

    public static void ClearMeshes()
    {
        if (meshes == null)
            return;
        for (int i = 0; i < meshes.Length; ++i)
        {
            if (meshes[i])
                DestroyImmediate(meshes[i]);
            meshes[i] = null;
        }
        meshes = null;
    }

    public static Mesh[] GetMeshes(int width, int height)
    {
        if (HasMeshes() && cachedCount == width * height)
            return meshes;
        int n = width * height;
        cachedCount = n;
        meshes = new Mesh[(int)Mathf.Ceil((1.0f * n) / (1.0f * cellsPerMesh))];
        int k = 0;
        for (int first = 0; first < n; first += cellsPerMesh)
            meshes[k++] = BuildMesh(Mathf.Min(n - first, cellsPerMesh), first, width, height);
        return meshes;
    }

    public static Mesh BuildMesh(int cellCount, int firstCell, int width, int height)
    {
        Mesh mesh = new Mesh();
        mesh.hideFlags = notSavedFlags;
        Vector3[] vertices = new Vector3[3 * cellCount];
        Vector2[] uv = new Vector2[3 * cellCount];
        Vector2[] uv2 = new Vector2[3 * cellCount];
        int[] triangles = new int[3 * cellCount];
        for (int i = 0; i < cellCount; ++i)
        {
            int c = firstCell + i;
            float x = (float)(c % width) / width;
            float y = (float)(c / width) / height;
            Vector3 place = new Vector3(2.0f * x - 1.0f, 2.0f * y - 1.0f, 1.0f);
            for (int corner = 0; corner < 3; ++corner)
            {
                vertices[3 * i + corner] = place;
                uv2[3 * i + corner] = new Vector2(x, y);
                triangles[3 * i + corner] = 3 * i + corner;
            }
            uv[3 * i] = new Vector2(0.0f, 0.0f);
            uv[3 * i + 1] = new Vector2(1.0f, 0.0f);
            uv[3 * i + 2] = new Vector2(0.0f, 1.0f);
        }
        mesh.vertices = vertices;
        mesh.triangles = triangles;
        mesh.uv = uv;
        mesh.uv2 = uv2;
        return mesh;
    }
}
