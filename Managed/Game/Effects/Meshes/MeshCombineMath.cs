// Builds one mesh from a list of (mesh, submesh, matrix) items: the vertex channels one after
// another, transformed, and the submeshes' indices raised by the vertices before them, as one
// triangle list or as one strip joined by degenerate triangles.
using System.Collections.Generic;
using VeltaEngine;

public static class MeshCombineMath
{
    public struct MeshCombineItem
    {
        public Mesh mesh;
        public int subMeshIndex;
        public Matrix4x4 transform;
    }

    public static Mesh Combine(MeshCombineItem[] items, bool strips)
    {
        int vertexCount = 0;
        int triangleCount = 0;
        int stripCount = 0;
        foreach (MeshCombineItem item in items)
        {
            if (!item.mesh)
                continue;
            vertexCount += item.mesh.vertexCount;
            if (!strips)
                continue;
            int length = item.mesh.GetTriangleStrip(item.subMeshIndex).Length;
            if (length == 0)
            {
                strips = false;
                continue;
            }
            if (stripCount != 0)
                stripCount += (stripCount & 1) == 0 ? 2 : 3;
            stripCount += length;
        }
        if (!strips)
        {
            foreach (MeshCombineItem item in items)
                if (item.mesh)
                    triangleCount += item.mesh.GetTriangles(item.subMeshIndex).Length;
        }

        Vector3[] positions = new Vector3[vertexCount];
        Vector3[] normals = new Vector3[vertexCount];
        Vector4[] tangents = new Vector4[vertexCount];
        Vector2[] uv = new Vector2[vertexCount];
        Vector2[] uv2 = new Vector2[vertexCount];
        Color[] colours = new Color[vertexCount];
        int[] triangles = new int[triangleCount];
        int[] strip = new int[strips ? stripCount : 0];

        int offset = 0;
        foreach (MeshCombineItem item in items)
            if (item.mesh)
                CopyPoints(item.mesh.vertexCount, item.mesh.vertices, positions, ref offset, item.transform);
        offset = 0;
        foreach (MeshCombineItem item in items)
            if (item.mesh)
                CopyDirections(item.mesh.vertexCount, item.mesh.normals, normals, ref offset, item.transform.inverse.transpose);
        offset = 0;
        foreach (MeshCombineItem item in items)
            if (item.mesh)
                CopyTangentVectors(item.mesh.vertexCount, item.mesh.tangents, tangents, ref offset, item.transform.inverse.transpose);
        offset = 0;
        foreach (MeshCombineItem item in items)
            if (item.mesh)
                CopyPairs(item.mesh.vertexCount, item.mesh.uv, uv, ref offset);
        offset = 0;
        foreach (MeshCombineItem item in items)
            if (item.mesh)
                CopyPairs(item.mesh.vertexCount, item.mesh.uv2, uv2, ref offset);
        offset = 0;
        foreach (MeshCombineItem item in items)
            if (item.mesh)
                CopyColours(item.mesh.vertexCount, item.mesh.colors, colours, ref offset);

        int vertexOffset = 0;
        int triangleOffset = 0;
        int stripOffset = 0;
        foreach (MeshCombineItem item in items)
        {
            if (!item.mesh)
                continue;
            if (strips)
            {
                int[] input = item.mesh.GetTriangleStrip(item.subMeshIndex);
                if (stripOffset != 0)
                {
                    // Degenerate triangles join the strips; an odd join takes one more to keep
                    // the winding.
                    strip[stripOffset] = strip[stripOffset - 1];
                    strip[stripOffset + 1] = input[0] + vertexOffset;
                    if ((stripOffset & 1) == 1)
                    {
                        strip[stripOffset + 2] = input[0] + vertexOffset;
                        stripOffset += 3;
                    }
                    else
                    {
                        stripOffset += 2;
                    }
                }
                for (int i = 0; i < input.Length; i++)
                    strip[stripOffset + i] = input[i] + vertexOffset;
                stripOffset += input.Length;
            }
            else
            {
                int[] input = item.mesh.GetTriangles(item.subMeshIndex);
                for (int i = 0; i < input.Length; i++)
                    triangles[triangleOffset + i] = input[i] + vertexOffset;
                triangleOffset += input.Length;
            }
            vertexOffset += item.mesh.vertexCount;
        }

        Mesh combined = new Mesh();
        combined.name = GameLiterals.combinedMeshName;
        combined.vertices = positions;
        combined.normals = normals;
        combined.colors = colours;
        combined.uv = uv;
        combined.uv2 = uv2;
        combined.tangents = tangents;
        if (strips)
            combined.SetTriangleStrip(strip, 0);
        else
            combined.triangles = triangles;
        return combined;
    }

    // Each copy writes one entry per source element and then moves the offset on by the vertex
    // count: a mesh without the channel leaves zeros in its range.
    public static void CopyPoints(int vertexCount, Vector3[] source, Vector3[] destination, ref int offset, Matrix4x4 transform)
    {
        for (int i = 0; i < source.Length; i++)
            destination[offset + i] = transform.MultiplyPoint(source[i]);
        offset += vertexCount;
    }

    public static void CopyDirections(int vertexCount, Vector3[] source, Vector3[] destination, ref int offset, Matrix4x4 transform)
    {
        for (int i = 0; i < source.Length; i++)
            destination[offset + i] = transform.MultiplyVector(source[i]).normalized;
        offset += vertexCount;
    }

    public static void CopyTangentVectors(int vertexCount, Vector4[] source, Vector4[] destination, ref int offset, Matrix4x4 transform)
    {
        for (int i = 0; i < source.Length; i++)
        {
            Vector4 tangent = source[i];
            Vector3 direction = transform.MultiplyVector(new Vector3(tangent.x, tangent.y, tangent.z)).normalized;
            destination[offset + i] = new Vector4(direction.x, direction.y, direction.z, tangent.w);
        }
        offset += vertexCount;
    }

    public static void CopyPairs(int vertexCount, Vector2[] source, Vector2[] destination, ref int offset)
    {
        for (int i = 0; i < source.Length; i++)
            destination[offset + i] = source[i];
        offset += vertexCount;
    }

    public static void CopyColours(int vertexCount, Color[] source, Color[] destination, ref int offset)
    {
        for (int i = 0; i < source.Length; i++)
            destination[offset + i] = source[i];
        offset += vertexCount;
    }
}
