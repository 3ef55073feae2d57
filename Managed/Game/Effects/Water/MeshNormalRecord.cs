// A mesh with copies of its vertices and normals, to put them back later.
using VeltaEngine;

public class MeshNormalRecord
{
    public Mesh mesh;
    public Vector3[] vertices;
    public Vector3[] normals;

    public MeshNormalRecord(Mesh mesh)
    {
        this.mesh = mesh;
        vertices = mesh.vertices;
        normals = mesh.normals;
    }

    public void WriteBack()
    {
        mesh.vertices = vertices;
        mesh.normals = normals;
    }
}
