// The serialized form of a mesh (version 6), one field routine under the four transfer kinds.
// A compressed mesh stores empty index buffer, skin and vertex data fields and its geometry in
// m_CompressedMesh; both forms describe the same nodes.
//
// Mesh bytes come from files: after a read every submesh range must lie inside the index buffer,
// every submesh's vertex range inside the vertices and its indices inside that range, every index
// below the vertex count and the skin must have no entry or one per vertex, and a
// compressed mesh's vectors must fit each other (CompressedMesh::Decompress). A mesh that fails
// is reported and left empty, so nothing later reads outside its arrays.
#include <algorithm>
#include <type_traits>
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const SInt32 kMeshVersion = 6;

template<class TransferFunction> constexpr bool IsReading() { return std::is_same_v<TransferFunction, BinaryReadTransfer>; }
template<class TransferFunction> constexpr bool IsWriting() { return std::is_same_v<TransferFunction, BinaryWriteTransfer>; }
}

template<class TransferFunction> void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(isTriStrip, "isTriStrip");
    transfer.Transfer(triangleCount, "triangleCount");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
}

template<class TransferFunction> void BoneInfluence::Transfer(TransferFunction& transfer)
{
    static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
    static const char* const kBones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
    for (int i = 0; i < 4; i++)
        transfer.Transfer(weight[i], kWeights[i]);
    for (int i = 0; i < 4; i++)
        transfer.TransferWithTypeString(boneIndex[i], kBones[i], "int");
}

template<class TransferFunction> void Mesh::TransferUncompressedFields(TransferFunction& transfer)
{
    transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", kHideInEditorMask);
    transfer.Transfer(m_Skin, "m_Skin", kHideInEditorMask);
    transfer.Transfer(m_BindPose, "m_BindPose", kHideInEditorMask);
    transfer.Transfer(m_VertexData, "m_VertexData", kHideInEditorMask);
}

template<class TransferFunction> void Mesh::TransferCompressedFields(TransferFunction& transfer)
{
    MeshIndexBuffer indexBuffer;
    BoneInfluenceArray skin;
    VertexData vertexData;
    transfer.Transfer(indexBuffer, "m_IndexBuffer", kHideInEditorMask);
    transfer.Transfer(skin, "m_Skin", kHideInEditorMask);
    transfer.Transfer(m_BindPose, "m_BindPose", kHideInEditorMask);
    transfer.Transfer(vertexData, "m_VertexData", kHideInEditorMask);
}

template<class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kMeshVersion);
    // Device colour order is the mesh's own order on this device: nothing to convert back.
    m_ColorsInDeviceOrder = false;

    transfer.Transfer(m_SubMeshes, "m_SubMeshes", kHideInEditorMask);
    // Levels above 3 have no widths of their own; they are written as 3.
    UInt8 stored = std::min<UInt8>(m_MeshCompression, kMaxMeshCompression);
    transfer.Transfer(IsWriting<TransferFunction>() ? stored : m_MeshCompression, "m_MeshCompression", kHideInEditorMask);
    transfer.Align();
    if (m_MeshCompression == 0)
        TransferUncompressedFields(transfer);
    else
        TransferCompressedFields(transfer);
    transfer.Align();

    CompressedMesh compressed;
    if constexpr (IsWriting<TransferFunction>())
        if (m_MeshCompression != 0)
            compressed.Compress(*this, stored);
    transfer.Transfer(compressed, "m_CompressedMesh", kHideInEditorMask);
    transfer.Transfer(m_LocalAABB, "m_LocalAABB", kHideInEditorMask);
    transfer.TransferWithTypeString(m_MeshUsageFlags, "m_MeshUsageFlags", "int", kHideInEditorMask);

    if constexpr (IsReading<TransferFunction>())
    {
        std::string reason;
        bool ok = true;
        if (m_MeshCompression != 0)
            ok = compressed.Decompress(*this, reason);
        if (m_SubMeshes.empty())
            m_SubMeshes.push_back(SubMesh());
        if (ok)
            ok = ValidateLoadedGeometry(reason);
        if (!ok)
        {
            ErrorString(Format("The mesh \"%s\" is corrupted and was left empty: %s", GetName(), reason.c_str()));
            EmptyRefusedGeometry();
        }
    }
}

bool Mesh::ValidateLoadedGeometry(std::string& reason) const
{
    const UInt64 bytes = m_IndexBuffer.size();
    if (bytes % 2 != 0)
        return reason = Format("the index buffer has an odd byte count (%llu)", (unsigned long long)bytes), false;
    for (size_t i = 0; i < m_SubMeshes.size(); i++)
    {
        const SubMesh& s = m_SubMeshes[i];
        if (s.firstByte % 2 != 0 || (UInt64)s.firstByte + 2 * (UInt64)s.indexCount > bytes)
            return reason = Format("submesh %d (first byte %u, %u indices) lies outside the %llu-byte index buffer", (int)i,
                                   s.firstByte, s.indexCount, (unsigned long long)bytes),
                   false;
    }
    if (!CheckIndexRange(GetVertexCount()))
        return reason = Format("an index is not below the vertex count %u", GetVertexCount()), false;
    const UInt16* indices = reinterpret_cast<const UInt16*>(m_IndexBuffer.data());
    for (size_t i = 0; i < m_SubMeshes.size(); i++)
    {
        // Batching copies a submesh's vertex range and rebases its indices on its first vertex.
        const SubMesh& s = m_SubMeshes[i];
        if ((UInt64)s.firstVertex + s.vertexCount > GetVertexCount())
            return reason = Format("submesh %d (first vertex %u, %u vertices) lies outside the %u vertices", (int)i, s.firstVertex,
                                   s.vertexCount, GetVertexCount()),
                   false;
        const UInt16* first = indices + s.firstByte / 2;
        for (const UInt16* p = first; p != first + s.indexCount; p++)
            if (*p < s.firstVertex || *p - s.firstVertex >= s.vertexCount)
                return reason = Format("submesh %d has index %u outside its vertex range (first vertex %u, %u vertices)", (int)i,
                                       (unsigned)*p, s.firstVertex, s.vertexCount),
                       false;
    }
    if (!m_Skin.empty() && m_Skin.size() != GetVertexCount())
        return reason = Format("%u bone weights for %u vertices", (unsigned)m_Skin.size(), GetVertexCount()), false;
    return true;
}

void Mesh::EmptyRefusedGeometry()
{
    VertexData empty;
    m_VertexData.Swap(empty);
    m_IndexBuffer.clear();
    m_SubMeshes.assign(1, SubMesh());
    m_Skin.clear();
    m_BindPose.clear();
    m_LocalAABB = AABB::zero;
    ClearSkinCache();
}

IMPLEMENT_OBJECT_SERIALIZE(Mesh)
INSTANTIATE_TEMPLATE_TRANSFER(Mesh)
