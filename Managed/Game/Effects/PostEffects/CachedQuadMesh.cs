// A process-wide cache of point-sprite meshes: one cell per texel of a width x height grid, each
// cell four vertices at one position (the cell's place mapped to -1..1) told apart by their first
// texture coordinates, the second giving the cell's place in 0..1. A mesh holds at most
// cellsPerMesh cells, so a large grid is split over several meshes.
using VeltaEngine;

public class CachedQuadMesh : MonoBehaviour
{
    public static Mesh[] meshes = null;
    public static int cachedCount = 0;

    public const int cellsPerMesh = 10833;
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

    // The cell count is kept: the next GetMeshes rebuilds because the meshes are gone.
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

    // Only the cell count is compared, so (200, 100) after (100, 200) is the same cache.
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
        Vector3[] vertices = new Vector3[4 * cellCount];
        Vector2[] uv = new Vector2[4 * cellCount];
        Vector2[] uv2 = new Vector2[4 * cellCount];
        int[] triangles = new int[6 * cellCount];
        for (int i = 0; i < cellCount; ++i)
        {
            int c = firstCell + i;
            float x = (float)(c % width) / width;
            float y = (float)(c / width) / height;
            Vector3 place = new Vector3(2.0f * x - 1.0f, 2.0f * y - 1.0f, 1.0f);
            for (int corner = 0; corner < 4; ++corner)
            {
                vertices[4 * i + corner] = place;
                uv2[4 * i + corner] = new Vector2(x, y);
            }
            uv[4 * i] = new Vector2(0.0f, 0.0f);
            uv[4 * i + 1] = new Vector2(1.0f, 0.0f);
            uv[4 * i + 2] = new Vector2(0.0f, 1.0f);
            uv[4 * i + 3] = new Vector2(1.0f, 1.0f);
            triangles[6 * i] = 4 * i;
            triangles[6 * i + 1] = 4 * i + 1;
            triangles[6 * i + 2] = 4 * i + 2;
            triangles[6 * i + 3] = 4 * i + 1;
            triangles[6 * i + 4] = 4 * i + 2;
            triangles[6 * i + 5] = 4 * i + 3;
        }
        mesh.vertices = vertices;
        mesh.triangles = triangles;
        mesh.uv = uv;
        mesh.uv2 = uv2;
        return mesh;
    }
}
