#pragma once
// A mesh's geometry quantised into packed vectors: written by the mesh writer at compression
// levels 1 to 3 (the widths do not depend on the level) and rebuilt into the mesh by the reader.
#include <string>
#include "Runtime/Filters/Mesh/PackedBitVector.h"

class Mesh;

class CompressedMesh
{
public:
    // Reports "Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0
    // channel. UVs will be dropped." for a texcoord1-only mesh and goes on without UVs.
    void Compress(const Mesh& mesh, int level);
    // Rebuilds the mesh's index buffer, vertex data and skin (and bind poses when stored). Data
    // from files is checked first: false, with the reason and the mesh untouched, when a vector's
    // bits or sizes are inconsistent, a count does not fit the vertex count, an index is not
    // below it, or the weight walk leaves its arrays.
    bool Decompress(Mesh& mesh, std::string& reason) const;

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "CompressedMesh"; }

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_BindPoses;
    PackedFloatVector m_Normals;
    PackedIntVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedIntVector m_TangentSigns;
    PackedIntVector m_Weights;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    PackedIntVector m_Colors;

private:
    bool Check(UInt32 vertexCount, std::string& reason) const;
};

template<class TransferFunction> void CompressedMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_BindPoses, "m_BindPoses");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_Colors, "m_Colors");
}
