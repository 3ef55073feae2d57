// Mesh combining. Every input is validated before the output is touched, so a refusal leaves
// the output as it was (only its skin caches are cleared first). Indices are 16-bit: a total
// above 65535 vertices would make later inputs' indices wrap, so it is refused as well.
#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include <cmath>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshStrips.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Joins submeshes of several meshes into one output mesh. A first pass over the inputs counts
// vertices, bind poses and strip indices; a second, run only when an input is a triangle list,
// expands the strips and counts list indices. Refusals return from these passes or from the size
// check after them. The output is then sized once, and a writing loop appends each input in order.
// Its running values are the vertex offset that rebases indices, the bind pose offset added to
// bone indices, and the next submesh slot. The writing loop uses subMeshIndex unchecked, relying
// on the earlier passes.
const UInt32 kMaxCombinedVertices = 65535;
const UInt32 kStripFlag = 2;

// The 3x3 part with each column normalised, for normals and tangents.
Matrix4x4f NormalMatrixOf(const Matrix4x4f& m)
{
    // Starts as a copy, so the fourth row and column stay those of m and only the 3x3 part is
    // rewritten.
    Matrix4x4f result = m;
    for (int c = 0; c < 3; c++)
    {
        // A column is the image of one axis and its length is the scale along it: (0, 3, 4) has
        // length 5 and becomes (0, 0.6, 0.8). A column of length 0 is written as zeros instead of
        // being divided by 0.
        const float length = std::sqrt(m.Get(0, c) * m.Get(0, c) + m.Get(1, c) * m.Get(1, c) + m.Get(2, c) * m.Get(2, c));
        for (int r = 0; r < 3; r++)
            result.Get(r, c) = length > 0.0f ? m.Get(r, c) / length : 0.0f;
    }
    return result;
}

template<class T> void WriteChannel(const VertexData& to, int channel, UInt32 offset, const Mesh& mesh, const T& fallback)
{
    StrideIterator<T> out = to.MakeStrideIterator<T>(channel);
    // A null iterator means the output has no such channel, which is the case when none of the
    // inputs brought it.
    if (out.IsNull())
        return;
    StrideIterator<T> in = mesh.GetVertexData().MakeStrideIterator<T>(channel);
    const UInt32 count = mesh.GetVertexCount();
    // An input without the channel still owns its range of vertices in the output, so that range
    // is filled with the fallback rather than left unwritten.
    for (UInt32 i = 0; i < count; i++)
        out[(ptrdiff_t)(offset + i)] = in.IsNull() ? fallback : in[(ptrdiff_t)i];
}

void AppendIndex(MeshIndexBuffer& buffer, UInt32 value)
{
    // The cast keeps the low 16 bits. With at most 65535 vertices, a rebased index that lies
    // inside its own mesh is at most 65534, so nothing is lost.
    const UInt16 index = (UInt16)value;
    const UInt8* bytes = reinterpret_cast<const UInt8*>(&index);
    // The index buffer is an array of bytes. Both bytes go in as they lie in memory, so the data
    // can be read back through a UInt16 pointer, and the number of indices is size() / 2.
    buffer.push_back(bytes[0]);
    buffer.push_back(bytes[1]);
}
}   // namespace

void CombineMeshes(const CombineInstances& inputs, Mesh& output, bool mergeSubMeshes, bool useMatrices)
{
    output.ClearSkinCache();

    UInt32 channels = 0, vertexTotal = 0, bindPoseTotal = 0, stripTotal = 0, listTotal = 0, meshCount = 0;
    bool skinned = false, allStrips = true;
    for (const CombineInstance& input : inputs)
    {
        const Mesh* mesh = input.mesh;
        if (mesh == nullptr)
            continue;
        // The output is cleared before the inputs are copied, so an input that is also the output
        // would lose its data before being read.
        if (mesh == &output)
        {
            ErrorString("Output mesh can't be the same as one of the input meshes!");
            return;
        }
        meshCount++;
        // The output gets the union of the channels: one input with colours gives every output
        // vertex a colour.
        channels |= mesh->GetAvailableChannels();
        if (!mesh->GetSkin().empty() && !mesh->GetBindPoses().empty())
        {
            skinned = true;
            bindPoseTotal += (UInt32)mesh->GetBindPoses().size();
        }
        vertexTotal += mesh->GetVertexCount();
        // Once a list is seen the strip total no longer matters. The index checks skipped from
        // here on are made by the second loop, which goes over all the inputs again.
        if (!allStrips)
            continue;
        if (input.subMeshIndex < 0 || (UInt32)input.subMeshIndex >= mesh->GetSubMeshCount())
        {
            ErrorString(Format("Submesh index out of range: %d!", input.subMeshIndex));
            return;
        }
        const SubMesh& submesh = mesh->GetSubMesh((UInt32)input.subMeshIndex);
        // The strip total has to mirror the joins written later: two extra indices after an even
        // total, three after an odd one. Strips of 5 and 4 indices need 5 + 3 + 4 = 12. Empty
        // strips are not joined and add nothing.
        if (submesh.isTriStrip == 0)
            allStrips = false;
        else if (submesh.indexCount != 0)
            stripTotal += submesh.indexCount + (stripTotal == 0 ? 0 : (stripTotal & 1u) != 0 ? 3 : 2);
    }

    // One slot per input, so the writing loop finds an expanded strip under the same i. Slots of
    // lists and of inputs without a mesh stay empty.
    std::vector<MeshTriangles> expanded(inputs.size());
    if (!allStrips)
        for (size_t i = 0; i < inputs.size(); i++)
        {
            const Mesh* mesh = inputs[i].mesh;
            if (mesh == nullptr)
                continue;
            if (inputs[i].subMeshIndex < 0 || (UInt32)inputs[i].subMeshIndex >= mesh->GetSubMeshCount())
            {
                ErrorString("Submesh index out of range!");
                return;
            }
            const SubMesh& submesh = mesh->GetSubMesh((UInt32)inputs[i].subMeshIndex);
            if (submesh.isTriStrip != 0)
            {
                // Expanded before the output is touched, because the size of the result is needed
                // for the reservation. The result is kept, so each strip is expanded only once.
                mesh->GetTriangles(expanded[i], (UInt32)inputs[i].subMeshIndex);
                listTotal += (UInt32)expanded[i].size();
            }
            else
                listTotal += submesh.indexCount;
        }
    if (vertexTotal > kMaxCombinedVertices)
    {
        ErrorString(Format("Combined mesh would have %u vertices; at most %u can be indexed!", vertexTotal, kMaxCombinedVertices));
        return;
    }

    output.Clear(true);
    // With no input mesh at all the output still gets one empty submesh, so the merge step at the
    // end can use slot 0.
    output.m_SubMeshes.assign(mergeSubMeshes ? 1 : (meshCount != 0 ? meshCount : 1), SubMesh());
    output.ResizeVertices(vertexTotal, channels);
    output.m_IndexBuffer.clear();
    // Doubled because the buffer counts bytes and an index takes two.
    output.m_IndexBuffer.reserve((size_t)(allStrips ? stripTotal : listTotal) * 2);
    if (skinned)
    {
        // Influences are found by vertex number, so the array covers all vertices; those of inputs
        // without a skin keep the default influence.
        output.m_Skin.assign(vertexTotal, BoneInfluence());
        output.m_BindPose.resize(bindPoseTotal);
    }

    const VertexData& to = output.m_VertexData;
    UInt32 offset = 0, bindPoseOffset = 0, submeshSlot = 0;
    for (size_t i = 0; i < inputs.size(); i++)
    {
        const Mesh* mesh = inputs[i].mesh;
        if (mesh == nullptr)
            continue;
        const UInt32 count = mesh->GetVertexCount();
        const VertexData& from = mesh->GetVertexData();
        const Matrix4x4f& m = inputs[i].transform;
        const Matrix4x4f n = NormalMatrixOf(m);

        StrideIterator<Vector3f> positions = to.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
        StrideIterator<Vector3f> sourcePositions = from.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
        if (!positions.IsNull() && !sourcePositions.IsNull())
            for (UInt32 v = 0; v < count; v++)
                positions[(ptrdiff_t)(offset + v)] =
                    useMatrices ? m.MultiplyPoint3(sourcePositions[(ptrdiff_t)v]) : sourcePositions[(ptrdiff_t)v];

        StrideIterator<Vector3f> normals = to.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
        if (!normals.IsNull())
        {
            StrideIterator<Vector3f> in = from.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
            // The default normal points up the y axis of the output and is not turned by the
            // input's matrix.
            for (UInt32 v = 0; v < count; v++)
                normals[(ptrdiff_t)(offset + v)] = in.IsNull()   ? Vector3f(0.0f, 1.0f, 0.0f)
                                                   : useMatrices ? n.MultiplyVector3(in[(ptrdiff_t)v])
                                                                 : in[(ptrdiff_t)v];
        }
        StrideIterator<Vector4f> tangents = to.MakeStrideIterator<Vector4f>(kVertexChannelTangent);
        if (!tangents.IsNull())
        {
            StrideIterator<Vector4f> in = from.MakeStrideIterator<Vector4f>(kVertexChannelTangent);
            for (UInt32 v = 0; v < count; v++)
            {
                Vector4f t = in.IsNull() ? Vector4f(1.0f, 0.0f, 0.0f, 1.0f) : in[(ptrdiff_t)v];
                if (!in.IsNull() && useMatrices)
                {
                    // Only the direction is transformed; w is carried over because it holds a sign
                    // for the bitangent, not a coordinate.
                    const Vector3f xyz = n.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                    t = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
                }
                tangents[(ptrdiff_t)(offset + v)] = t;
            }
        }
        WriteChannel(to, kVertexChannelTexCoord0, offset, *mesh, Vector2f(0.0f, 0.0f));
        WriteChannel(to, kVertexChannelTexCoord1, offset, *mesh, Vector2f(0.0f, 0.0f));
        // Both sides keep the stored byte order on this device: colours copy unchanged.
        WriteChannel(to, kVertexChannelColor, offset, *mesh, ColorRGBA32(255, 255, 255, 255));

        if (skinned)
        {
            const BoneInfluenceArray& skin = mesh->GetSkin();
            if (!skin.empty())
                for (UInt32 v = 0; v < count && v < skin.size(); v++)
                {
                    BoneInfluence influence = skin[v];
                    // Bones number the joined bind poses: after an input with 20 poses, bone 3 of
                    // the next becomes 23.
                    for (SInt32& bone : influence.boneIndex)
                        bone += (SInt32)bindPoseOffset;
                    output.m_Skin[offset + v] = influence;
                }
            const BindPoseArray& poses = mesh->GetBindPoses();
            for (size_t p = 0; p < poses.size() && bindPoseOffset + p < output.m_BindPose.size(); p++)
                output.m_BindPose[bindPoseOffset + p] = poses[p];
            bindPoseOffset += (UInt32)poses.size();
        }

        const SubMesh& source = mesh->GetSubMesh((UInt32)inputs[i].subMeshIndex);
        const UInt16* sourceIndices = mesh->GetSubMeshIndices((UInt32)inputs[i].subMeshIndex);
        MeshIndexBuffer& buffer = output.m_IndexBuffer;
        UInt32 firstOwn = (UInt32)(buffer.size() / 2);
        if (allStrips)
        {
            if (source.indexCount != 0 && sourceIndices != nullptr)
            {
                const UInt32 n0 = (UInt32)(buffer.size() / 2);
                if (n0 > 0)
                {
                    // Taken by value, because appending may move the buffer.
                    const UInt16 last = reinterpret_cast<const UInt16*>(buffer.data())[n0 - 1];
                    AppendIndex(buffer, last);
                    // Repeating the last old and first new index joins two strips through
                    // triangles without area. Strips 0 1 2 3 and 4 5 6 become 0 1 2 3 3 4 4 5 6.
                    AppendIndex(buffer, offset + sourceIndices[0]);
                    // The winding of a strip alternates with position, so the new strip must begin
                    // at an even one. After 5 indices, two joining ones would start it at 7; the
                    // third moves it to 8.
                    if ((n0 & 1u) != 0)
                        AppendIndex(buffer, offset + sourceIndices[0]);
                }
                // Read again after the join, so an unmerged submesh begins at its own first index
                // and not at the joining ones.
                firstOwn = (UInt32)(buffer.size() / 2);
                for (UInt32 k = 0; k < source.indexCount; k++)
                    AppendIndex(buffer, offset + sourceIndices[k]);
            }
        }
        else if (source.isTriStrip != 0)
            for (UInt32 index : expanded[i])
                AppendIndex(buffer, offset + index);
        else if (sourceIndices != nullptr)
            for (UInt32 k = 0; k < source.indexCount; k++)
                AppendIndex(buffer, offset + sourceIndices[k]);

        if (!mergeSubMeshes)
        {
            // The slot advances only for inputs with a mesh, matching the meshCount used to size
            // the array.
            SubMesh& out = output.m_SubMeshes[submeshSlot++];
            out.firstByte = firstOwn * 2;
            out.indexCount = (UInt32)(buffer.size() / 2) - firstOwn;
            out.isTriStrip = allStrips ? kStripFlag : 0;
            out.triangleCount =
                allStrips ? (UInt32)CountTrianglesInStrip(reinterpret_cast<const UInt16*>(buffer.data()) + firstOwn, (int)out.indexCount)
                          : out.indexCount / 3;
            out.firstVertex = offset;
            out.vertexCount = count;
        }
        // Advanced last, since everything above addresses this input from its start. After an
        // input of 100 vertices, index 7 of the next becomes 107.
        offset += count;
    }

    if (mergeSubMeshes)
    {
        SubMesh& merged = output.m_SubMeshes[0];
        // The merged submesh spans the whole buffer, joining indices included.
        merged.firstByte = 0;
        merged.indexCount = (UInt32)(output.m_IndexBuffer.size() / 2);
        merged.isTriStrip = allStrips ? kStripFlag : 0;
        merged.triangleCount =
            allStrips ? (UInt32)CountTrianglesInStrip(reinterpret_cast<const UInt16*>(output.m_IndexBuffer.data()), (int)merged.indexCount)
                      : merged.indexCount / 3;
        merged.firstVertex = 0;
        merged.vertexCount = vertexTotal;
    }
    // GetSkinInfluences judges its converted arrays by size alone, so a new skin with the old
    // vertex count would otherwise be mistaken for the cached one.
    output.ClearSkinCache();
    output.SetChannelsDirty(channels, true);
    output.RecalculateBounds();
}
