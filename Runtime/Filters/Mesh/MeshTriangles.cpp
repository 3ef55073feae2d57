// Submeshes and their indices. Every submesh is one contiguous run of the one 16-bit index
// buffer, in submesh order, so changing one submesh's size moves the first byte of every later
// one. Indices are checked at their source width before anything changes.
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshStrips.h"
#include "Runtime/Filters/Mesh/VertexUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Count 0 drops all submeshes and indices, a smaller count cuts the index buffer where the first
// dropped submesh begins, and a larger one appends submeshes at the buffer's end. The vertices
// stay as they are in each case.
void Mesh::SetSubMeshCount(UInt32 count)
{
    ClearBatchMark();
    const UInt32 old = GetSubMeshCount();
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (count < old)
    {
        // One cut is enough because the submeshes lie in order: with 6, 3 and 3 indices and a new
        // count of 1, submesh 1 starts at byte 12, so bytes 0 to 11 stay. The first byte must be
        // read before m_SubMeshes shrinks, and the minimum keeps the resize from ever growing the
        // buffer.
        m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(count);
    }
    else if (count > old)
    {
        SubMesh added;
        // All added submeshes start at the same byte, the buffer's end. SetTriangles moves the
        // later ones on when an earlier one gets indices.
        added.firstByte = (UInt32)m_IndexBuffer.size();
        m_SubMeshes.resize(count, added);
        RecalculateBounds();
    }
}

namespace
{
template<class T> bool IndicesBelow(const T* indices, UInt32 count, UInt32 limit)
{
    for (UInt32 i = 0; i < count; i++)
    {
        // Negative SInt32 indices are refused: they would otherwise pass as their low 16 bits.
        if constexpr (std::is_signed_v<T>)
            if (indices[i] < 0)
                return false;
        // The limit itself is refused. With limit 0 any index fails, while an empty range passes
        // whatever the limit.
        if ((UInt32)indices[i] >= limit)
            return false;
    }
    return true;
}
}

// Null indices mean the mesh's own index buffer is checked, and count is then ignored.
bool Mesh::CheckIndexRange(UInt32 limit, const UInt16* indices, size_t count) const
{
    if (indices == nullptr)
        return IndicesBelow(IndicesAt(0), GetIndexCount(), limit);
    return IndicesBelow(indices, (UInt32)count, limit);
}

void Mesh::ComputeSubMeshVertexRange(SubMesh& submesh) const
{
    // With no indices there is no smallest or largest element to dereference, so the empty range
    // is set by hand.
    if (submesh.indexCount == 0)
    {
        submesh.firstVertex = 0;
        submesh.vertexCount = 0;
        return;
    }
    const UInt16* indices = IndicesAt(submesh.firstByte);
    const auto range = std::minmax_element(indices, indices + submesh.indexCount);
    submesh.firstVertex = *range.first;
    // The range covers everything between the smallest and largest index, used or not: indices 4,
    // 9, 6 give firstVertex 4 and vertexCount 6.
    submesh.vertexCount = (UInt32)*range.second - *range.first + 1;
}

// Replaces one submesh's indices, read as SInt32 unless the flags say UInt16. Every refusal
// returns before the first change, so false leaves the mesh as it was.
bool Mesh::SetTriangles(const void* source, UInt32 count, UInt32 submeshIndex, UInt32 flags)
{
    const bool fromUInt16 = (flags & kSetTrianglesUInt16Source) != 0;
    const bool strip = (flags & kSetTrianglesStrip) != 0;
    if (source == nullptr && count != 0)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (submeshIndex >= GetSubMeshCount())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    // Strips are exempt, since each index after the second adds a triangle and any length is
    // valid.
    if (!strip && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    const bool inRange = fromUInt16 ? IndicesBelow(static_cast<const UInt16*>(source), count, GetVertexCount())
                                    : IndicesBelow(static_cast<const SInt32*>(source), count, GetVertexCount());
    if (!inRange)
    {
        ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
        return false;
    }

    ClearBatchMark();
    SubMesh& submesh = m_SubMeshes[submeshIndex];
    // The byte difference is signed: going from 6 indices to 9 gives 18 - 12 = 6 bytes to insert,
    // going from 6 to 3 gives -6. It needs the old indexCount, so it comes before that is
    // overwritten.
    const ptrdiff_t difference = 2 * (ptrdiff_t)count - 2 * (ptrdiff_t)submesh.indexCount;
    // Growing inserts at the submesh's end and shrinking erases from its start. Which of its own
    // bytes go does not matter, because all its indices are rewritten below; only the other
    // submeshes' bytes must survive.
    if (difference > 0)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + submesh.firstByte + 2 * submesh.indexCount, (size_t)difference, 0);
    else if (difference < 0)
        m_IndexBuffer.erase(m_IndexBuffer.begin() + submesh.firstByte, m_IndexBuffer.begin() + submesh.firstByte - difference);
    submesh.indexCount = count;
    submesh.isTriStrip = strip ? kSetTrianglesStrip : 0;
    // Each first byte follows from the submesh before it, so this runs in ascending order and
    // after indexCount is updated. If submesh 0 at byte 0 grows from 6 to 9 indices, submesh 1
    // moves from byte 12 to 18.
    for (size_t i = submeshIndex + 1; i < m_SubMeshes.size(); i++)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + 2 * m_SubMeshes[i - 1].indexCount;

    // The pointer is taken only now because the insert above may have moved the buffer.
    UInt16* destination = IndicesAt(submesh.firstByte);
    if (fromUInt16 && count > 0)
        memcpy(destination, source, (size_t)count * 2);
    else
        for (UInt32 i = 0; i < count; i++)
            destination[i] = (UInt16)static_cast<const SInt32*>(source)[i];
    // Strip triangles are counted from the stored 16-bit copy, so one routine serves both source
    // widths. Degenerate triangles are left out, which can make the count lower than count - 2.
    submesh.triangleCount = strip ? (UInt32)CountTrianglesInStrip(destination, (int)count) : count / 3;
    ComputeSubMeshVertexRange(submesh);
    ComputeSubMeshBounds(submesh);
    // Sent after the submesh's new bounds are computed, so a user that reads them on this message
    // does not get the old ones.
    SendToUsers(kDidModifyBounds);
    if ((flags & kSetTrianglesMarkCollisionStale) != 0)
        m_CollisionMesh.MarkStale();
    SetChannelsDirty(0, true);
    return true;
}

// The pointer leads into the index buffer itself and goes stale once SetTriangles or
// SetSubMeshCount resizes it.
const UInt16* Mesh::GetSubMeshIndices(UInt32 submesh) const
{
    return submesh < GetSubMeshCount() ? IndicesAt(m_SubMeshes[submesh].firstByte) : nullptr;
}

UInt32 Mesh::GetTotalTriangleCount() const
{
    UInt32 total = 0;
    for (const SubMesh& submesh : m_SubMeshes)
        total += submesh.triangleCount;
    return total;
}

// Adds to what the destination holds, always in list form: strips are expanded and lists are
// widened to 32 bits. A bad submesh index is reported and adds nothing.
void Mesh::AppendTriangles(MeshTriangles& destination, UInt32 submeshIndex) const
{
    if (submeshIndex >= GetSubMeshCount())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& submesh = m_SubMeshes[submeshIndex];
    const UInt16* indices = IndicesAt(submesh.firstByte);
    if (submesh.isTriStrip != 0)
        AppendStripAsTriangleList(indices, (int)submesh.indexCount, destination);
    else
        destination.insert(destination.end(), indices, indices + submesh.indexCount);
}

void Mesh::GetTriangles(MeshTriangles& destination, UInt32 submesh) const
{
    destination.clear();
    AppendTriangles(destination, submesh);
}

void Mesh::GetAllTriangles(MeshTriangles& destination) const
{
    destination.clear();
    for (UInt32 i = 0; i < GetSubMeshCount(); i++)
        AppendTriangles(destination, i);
}

// A submesh stored as a list gives an empty result without an error; only a bad index is reported.
void Mesh::GetTriangleStrip(MeshTriangles& destination, UInt32 submeshIndex) const
{
    destination.clear();
    if (submeshIndex >= GetSubMeshCount())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& submesh = m_SubMeshes[submeshIndex];
    if (submesh.isTriStrip == 0)
        return;
    const UInt16* indices = IndicesAt(submesh.firstByte);
    destination.assign(indices, indices + submesh.indexCount);
}

void Mesh::RecalculateNormals()
{
    if (GetVertexCount() != 0)
        RecalculateNormalsFromPositions();
    SetChannelsDirty(kVertexChannelMaskNormal, false);
}

// A loaded mesh may have vertices but no positions, and the normal channel may be refused
// (its vertex data would not fit one buffer): both are reported and nothing is written.
void Mesh::RecalculateNormalsFromPositions()
{
    const StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    if (positions.IsNull())
    {
        ErrorString(Format("Mesh \"%s\" has no vertex positions: its normals are not recalculated.", GetName()));
        return;
    }
    if (!HasChannel(kVertexChannelNormal))
        FormatVertices(GetAvailableChannels() | kVertexChannelMaskNormal);
    // Making the channel may have moved the positions or emptied the vertex data.
    const StrideIterator<Vector3f> normals = m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    if (normals.IsNull() || GetVertexCount() == 0)
    {
        ErrorString(Format("Mesh \"%s\" could not get a normal channel: its normals are not recalculated.", GetName()));
        return;
    }
    // Normals are computed from all submeshes together and in list form, so a vertex shared
    // between submeshes gets triangles from each and strips need no case of their own.
    MeshTriangles triangles;
    GetAllTriangles(triangles);
    CalculateNormals(m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelVertex), triangles.data(), (int)GetVertexCount(),
                     (int)(triangles.size() / 3), normals);
}

// Turns each list submesh into a strip if a single strip can hold it. Otherwise the submesh keeps
// its list, so a mesh may end up with both kinds.
void Mesh::Optimize()
{
    ClearBatchMark();
    RecalculateBounds();
    for (UInt32 i = 0; i < GetSubMeshCount(); i++)
    {
        if (m_SubMeshes[i].isTriStrip != 0 || m_SubMeshes[i].indexCount == 0)
            continue;
        MeshTriangles triangles, strip;
        GetTriangles(triangles, i);
        if (!StripifyTriangles(triangles.data(), (int)triangles.size(), strip))
            continue;
        // SetTriangles is called without the UInt16 source flag and so reads SInt32; the strip is
        // copied to that type first.
        std::vector<SInt32> indices(strip.begin(), strip.end());
        SetTriangles(indices.data(), (UInt32)indices.size(), i, kSetTrianglesStrip | kSetTrianglesMarkCollisionStale);
    }
    SetChannelsDirty(0, true);
}
