// Fills its own mesh with copies of one mesh placed in a row, one unit apart along x.
using VeltaEngine;

public class MeshRowCombiner : MonoBehaviour
{
    public Mesh sourceMesh;
    public int copyCount = 500;

    void Start()
    {
        CombineInstance[] items = new CombineInstance[copyCount];
        for (int i = 0; i < copyCount; i++)
        {
            items[i].mesh = sourceMesh;
            items[i].transform = Matrix4x4.TRS(new Vector3(i, 0.0f, 0.0f), Quaternion.AngleAxis(0.0f, Vector3.up), Vector3.one);
        }
        GetComponent<MeshFilter>().mesh.CombineMeshes(items);
    }
}
