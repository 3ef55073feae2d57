// Compression reads the vertex channels in place through their strides; only the texture
// coordinates of a mesh with both sets, normals, tangents, signs, colours and skin go through
// scratch arrays. Decompression checks the stored vectors against each other before it builds
// anything, since they come from files: a bit size of 0 needs no data bytes, so item counts are
// also bounded by the mesh's vertex limit before anything is allocated.
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Converts a mesh's vertex channels, indices and skin to packed bit vectors and back. Item counts
// carry the structure: the vertex count is the position items divided by 3, and an empty vector
// means an absent channel, from which Decompress rebuilds the channel mask. Decompress runs Check,
// then tests the indices and the skin in local buffers, and only then changes the mesh, so a
// failed call leaves it as it was.
enum
{
    kVertexBits = 20,
    kUVBaseBits = 16,
    kNormalBits = 8,
    kTangentBits = 8,
    // A weight of 1.0 in stored units. Both skin walks use this total to find where a vertex ends,
    // so changing it makes data already stored unreadable.
    kWeightUnits = 31,
    // The largest item count a vector may claim: enough for every channel, bind pose and index
    // of any mesh this engine draws.
    kMaxStoredItems = kMeshMaxVertexCount * 16
};

// Gives only the address of the channel's first float; callers pass the channel's stride along
// with it to reach the next vertex. Compress takes null to mean that there are no positions.
const float* ChannelStart(const VertexData& data, int channel)
{
    return reinterpret_cast<const float*>(data.MakeStrideIterator<float>(channel).GetPointer());
}

// Writes one to three weights per vertex and no count: the decoder knows a vertex has ended when
// its units reach 31 or three weights have been read. The fourth weight is never stored, being
// what is left of 31.
void CompressSkin(const BoneInfluenceArray& skin, PackedIntVector& weightsOut, PackedIntVector& indicesOut)
{
    std::vector<UInt32> weights, indices;
    for (const BoneInfluence& influence : skin)
    {
        // Finds the last slot in use. A zero weight before it is still written, so later weights
        // keep their slots.
        int last = 0;
        for (int j = 1; j < 4; j++)
            if (influence.weight[j] != 0)
                last = j;
        UInt32 sum = 0;
        int appended = 0;
        for (int l = 0; l < 3 && l <= last && sum < kWeightUnits; l++)
        {
            // Rounding down keeps weights that add up to 1 from exceeding 31 units; the shortfall
            // is settled after the loop.
            const UInt32 w = (UInt32)std::clamp(influence.weight[l] * (float)kWeightUnits, 0.0f, (float)kWeightUnits);
            weights.push_back(w);
            indices.push_back((UInt32)influence.boneIndex[l]);
            sum += w;
            appended++;
        }
        // Weights 0.4, 0.3, 0.2, 0.1 become 12, 9, 6, and the fourth index is added for the
        // remaining 4 units. It is written whenever three weights fall short of 31, even if the
        // fourth weight is zero, because the decoder will read it. With fewer weights the last one
        // takes the shortfall: 0.5, 0.5 gives 15, 15 and then 15, 16. A vertex with no weight at
        // all gives 31 units to its first bone.
        if (appended == 3 && sum < kWeightUnits)
            indices.push_back((UInt32)influence.boneIndex[3]);
        else if (appended < 3 && sum < kWeightUnits)
            weights.back() += kWeightUnits - sum;
    }
    weightsOut.PackInts(weights.data(), weights.size());
    indicesOut.PackInts(indices.data(), indices.size());
}
}

// Starting from a default object leaves the vectors of absent channels empty and drops anything
// from an earlier call.
void CompressedMesh::Compress(const Mesh& mesh, int)
{
    *this = CompressedMesh();
    const VertexData& data = mesh.GetVertexData();
    const int n = (int)mesh.GetVertexCount();
    if (const float* positions = ChannelStart(data, kVertexChannelVertex))
        m_Vertices.PackFloats(positions, 3, data.GetChannelStride(kVertexChannelVertex), n, kVertexBits, false);
    const MeshIndexBuffer& indexBuffer = mesh.GetIndexBuffer();
    // The buffer is stored whole as 16-bit items, strips and lists alike, so it comes back at the
    // same length and the submeshes' byte offsets still fit it.
    m_Triangles.PackInts(reinterpret_cast<const UInt16*>(indexBuffer.data()), indexBuffer.size() / 2);

    const bool hasUV0 = data.HasChannel(kVertexChannelTexCoord0), hasUV1 = data.HasChannel(kVertexChannelTexCoord1);
    if (hasUV0 && !hasUV1)
        m_UV.PackFloats(ChannelStart(data, kVertexChannelTexCoord0), 2, data.GetChannelStride(kVertexChannelTexCoord0), n, kUVBaseBits, true);
    else if (hasUV0)
    {
        // All of the first set comes before all of the second. With 3 vertices, floats 0 to 5 are
        // UV0 and 6 to 11 are UV1; Decompress relies on this split.
        std::vector<Vector2f> both((size_t)n * 2);
        StrideIterator<Vector2f> uv0 = data.MakeStrideIterator<Vector2f>(kVertexChannelTexCoord0);
        StrideIterator<Vector2f> uv1 = data.MakeStrideIterator<Vector2f>(kVertexChannelTexCoord1);
        for (int i = 0; i < n; i++)
        {
            both[(size_t)i] = uv0[i];
            both[(size_t)(n + i)] = uv1[i];
        }
        m_UV.PackFloats(&both[0].x, 2, sizeof(Vector2f), 2 * n, kUVBaseBits, true);
    }
    else if (hasUV1)
        ErrorString("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be dropped.");

    if (data.HasChannel(kVertexChannelNormal))
    {
        // Only x, y and the sign of z are kept, since z follows from unit length. A normal (0.6,
        // 0, -0.8) stores 0.6, 0 and sign 0; a normal of another length does not come back as it
        // was.
        std::vector<float> xy((size_t)n * 2);
        std::vector<UInt32> signs((size_t)n);
        StrideIterator<Vector3f> normals = data.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
        for (int i = 0; i < n; i++)
        {
            xy[2 * i] = normals[i].x;
            xy[2 * i + 1] = normals[i].y;
            signs[i] = normals[i].z > 0 ? 1 : 0;
        }
        m_Normals.PackFloats(xy.data(), 2, 8, n, kNormalBits, false);
        m_NormalSigns.PackInts(signs.data(), signs.size());
    }
    if (data.HasChannel(kVertexChannelTangent))
    {
        std::vector<float> xy((size_t)n * 2);
        // Two signs per vertex, interleaved: z, then w. Of w nothing but the sign survives.
        std::vector<UInt32> signs((size_t)n * 2);
        StrideIterator<Vector4f> tangents = data.MakeStrideIterator<Vector4f>(kVertexChannelTangent);
        for (int i = 0; i < n; i++)
        {
            xy[2 * i] = tangents[i].x;
            xy[2 * i + 1] = tangents[i].y;
            signs[2 * i] = tangents[i].z > 0 ? 1 : 0;
            signs[2 * i + 1] = tangents[i].w > 0 ? 1 : 0;
        }
        m_Tangents.PackFloats(xy.data(), 2, 8, n, kTangentBits, false);
        m_TangentSigns.PackInts(signs.data(), signs.size());
    }
    if (data.HasChannel(kVertexChannelColor))
    {
        std::vector<UInt32> colors((size_t)n);
        StrideIterator<ColorRGBA32> source = data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
        for (int i = 0; i < n; i++)
            memcpy(&colors[i], &source[i], 4);
        m_Colors.PackInts(colors.data(), colors.size());
    }
    // A skin is stored only with exactly one influence per vertex, since the stored form is split
    // by vertex in order.
    if (!mesh.GetSkin().empty() && mesh.GetSkin().size() == (size_t)n)
        CompressSkin(mesh.GetSkin(), m_Weights, m_BoneIndices);
}

// Each failure sets the reason and returns false through the comma operator. The caller derives n
// from the position items, so the other counts are measured against that.
bool CompressedMesh::Check(UInt32 n, std::string& reason) const
{
    const PackedFloatVector* floats[] = {&m_Vertices, &m_UV, &m_BindPoses, &m_Normals, &m_Tangents};
    const PackedIntVector* ints[] = {&m_NormalSigns, &m_TangentSigns, &m_Weights, &m_BoneIndices, &m_Triangles, &m_Colors};
    for (const PackedFloatVector* v : floats)
        if (!v->IsConsistent() || v->Count() > kMaxStoredItems)
            return reason = "a packed vector's bit size or data length does not fit its items", false;
    for (const PackedIntVector* v : ints)
        if (!v->IsConsistent() || v->Count() > kMaxStoredItems)
            return reason = "a packed vector's bit size or data length does not fit its items", false;
    // A channel is either absent or complete.
    auto fits = [](UInt32 items, UInt32 expected) { return items == 0 || items == expected; };
    if (m_Vertices.Count() % 3 != 0 || n >= kMeshMaxVertexCount)
        return reason = Format("%u position items do not make a vertex count below 65536", m_Vertices.Count()), false;
    // Positions are always stored in bits of their own, so the vertex count is backed by bytes;
    // every other vector's count follows from it.
    if (m_Vertices.Count() != 0 && m_Vertices.m_BitSize == 0)
        return reason = "the positions are stored in zero bits", false;
    // Signs must be there exactly when normals are, because Decompress reads one per vertex
    // without a further bounds check.
    if (!fits(m_Normals.Count(), 2 * n) || m_NormalSigns.Count() != (m_Normals.Count() != 0 ? n : 0))
        return reason = "the normals do not fit the vertex count", false;
    if (!fits(m_Tangents.Count(), 2 * n) || m_TangentSigns.Count() != (m_Tangents.Count() != 0 ? 2 * n : 0))
        return reason = "the tangents do not fit the vertex count", false;
    // A vertex takes one to three weights and one to four bone indices.
    if (m_Weights.Count() > 3 * n || m_BoneIndices.Count() > 4 * n)
        return reason = "the bone weights and indices do not fit each other or the vertex count", false;
    // Two floats per vertex mean one set, four mean both.
    if (m_UV.Count() != 0 && m_UV.Count() != 2 * n && m_UV.Count() != 4 * n)
        return reason = "the texture coordinates do not fit the vertex count", false;
    if (!fits(m_Colors.Count(), n))
        return reason = "the colours do not fit the vertex count", false;
    if (m_BindPoses.Count() % 16 != 0)
        return reason = "the bind poses are not whole matrices", false;
    return true;
}

namespace
{
// The variable-length weight walk; false when it needs more indices or vertices than exist.
bool DecompressSkin(const std::vector<UInt32>& weights, const std::vector<UInt32>& indices, BoneInfluenceArray& skin)
{
    // Reverses CompressSkin. Units 12, 9, 6 fill slots 0 to 2 with a sum of 27, so slot 3 gets
    // 4/31 and takes one more index. Units 15, 16 reach 31 at the second weight, and the next
    // weight starts a new vertex.
    size_t vertex = 0, next = 0;
    int slot = 0;
    UInt64 sum = 0;
    for (UInt32 w : weights)
    {
        // Tested for each weight, as the counts alone cannot show how the weights divide among
        // vertices.
        if (vertex >= skin.size() || next >= indices.size())
            return false;
        BoneInfluence& influence = skin[vertex];
        influence.weight[slot] = (float)(w / (double)kWeightUnits);
        influence.boneIndex[slot] = (SInt32)indices[next++];
        sum += w;
        if (sum > kWeightUnits - 1)
        {
            vertex++, slot = 0, sum = 0;
        }
        else if (slot == 2)
        {
            if (next >= indices.size())
                return false;
            influence.weight[3] = (float)((kWeightUnits - (double)sum) / kWeightUnits);
            influence.boneIndex[3] = (SInt32)indices[next++];
            vertex++, slot = 0, sum = 0;
        }
        else
            slot++;
    }
    return true;
}

// Writes three floats with z never negative; the callers apply the stored sign. Quantised x and y
// can lie slightly outside the unit circle: 0.8 and 0.61 give zz = -0.0121, so they are scaled
// back to length 1 with z = 0. The length exceeds 1 there, so the division is well defined.
void RebuildUnitVector(float x, float y, float* out)
{
    const float zz = 1.0f - x * x - y * y;
    if (zz >= 0)
    {
        out[0] = x, out[1] = y, out[2] = std::sqrt(zz);
        return;
    }
    const float length = std::sqrt(x * x + y * y);
    out[0] = x / length, out[1] = y / length, out[2] = 0;
}
}

bool CompressedMesh::Decompress(Mesh& mesh, std::string& reason) const
{
    const UInt32 n = m_Vertices.Count() / 3;
    if (!Check(n, reason))
        return false;
    MeshIndexBuffer indexBuffer(m_Triangles.Count() * 2);
    m_Triangles.UnpackInts(reinterpret_cast<UInt16*>(indexBuffer.data()));
    // Compares every index with the vertex count while the buffer is still local. A mesh without
    // vertices can therefore have no indices.
    for (size_t i = 0; i < m_Triangles.Count(); i++)
        if (reinterpret_cast<const UInt16*>(indexBuffer.data())[i] >= n)
            return reason = "an index is not below the vertex count", false;
    std::vector<UInt32> weights(m_Weights.Count()), boneIndices(m_BoneIndices.Count());
    m_Weights.UnpackInts(weights.data());
    m_BoneIndices.UnpackInts(boneIndices.data());
    // Without stored weights this stays empty, and the swap at the end clears the mesh's old skin.
    BoneInfluenceArray skin(m_Weights.Count() != 0 ? n : 0);
    if (!DecompressSkin(weights, boneIndices, skin))
        return reason = "the bone weights and indices do not fit each other or the vertex count", false;

    UInt32 channels = 0;
    if (m_Vertices.Count() != 0) channels |= kVertexChannelMaskVertex;
    if (m_Normals.Count() != 0) channels |= kVertexChannelMaskNormal;
    if (m_UV.Count() != 0) channels |= kVertexChannelMaskTexCoord0;
    // Without the test of n, an empty mesh would match 0 == 4 * 0 and gain a second texture
    // channel.
    if (m_UV.Count() == 4 * n && n != 0) channels |= kVertexChannelMaskTexCoord1;
    if (m_Tangents.Count() != 0) channels |= kVertexChannelMaskTangent;
    if (m_Colors.Count() != 0) channels |= kVertexChannelMaskColor;
    VertexData fresh;
    // From here on the mesh changes, so any new check that can fail belongs above. The old vertex
    // data moves into the local and goes when the method returns.
    mesh.m_VertexData.Swap(fresh);
    mesh.m_VertexData.Resize(n, channels);
    VertexData& data = mesh.m_VertexData;
    auto start = [&](int channel) { return const_cast<float*>(ChannelStart(data, channel)); };

    if (n != 0)
    {
        m_Vertices.UnpackFloats(start(kVertexChannelVertex), 3, data.GetChannelStride(kVertexChannelVertex));
        if (m_UV.Count() != 0)
            m_UV.UnpackFloats(start(kVertexChannelTexCoord0), 2, data.GetChannelStride(kVertexChannelTexCoord0), 0, (int)n);
        // The start is counted in floats and the length in pairs: with 3 vertices, reading starts
        // at float 6 and takes 3 pairs.
        if ((channels & kVertexChannelMaskTexCoord1) != 0)
            m_UV.UnpackFloats(start(kVertexChannelTexCoord1), 2, data.GetChannelStride(kVertexChannelTexCoord1), (int)(2 * n), (int)n);
    }
    // Without stored bind poses the mesh keeps those it has. Check has made sure that the items
    // form whole matrices.
    if (m_BindPoses.Count() != 0)
    {
        mesh.m_BindPose.resize(m_BindPoses.Count() / 16);
        m_BindPoses.UnpackFloats(mesh.m_BindPose[0].GetPtr(), 16, sizeof(Matrix4x4f));
    }
    if (m_Normals.Count() != 0 && n != 0)
    {
        std::vector<float> xy(2 * n);
        std::vector<UInt32> signs(m_NormalSigns.Count());
        m_Normals.UnpackFloats(xy.data(), 2, 8);
        m_NormalSigns.UnpackInts(signs.data());
        StrideIterator<Vector3f> normals = data.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
        for (UInt32 i = 0; i < n; i++)
        {
            RebuildUnitVector(xy[2 * i], xy[2 * i + 1], &normals[i].x);
            if (signs[i] == 0)
                normals[i].z = -normals[i].z;
        }
    }
    if (m_Tangents.Count() != 0 && n != 0)
    {
        std::vector<float> xy(2 * n);
        std::vector<UInt32> signs(m_TangentSigns.Count());
        m_Tangents.UnpackFloats(xy.data(), 2, 8);
        m_TangentSigns.UnpackInts(signs.data());
        StrideIterator<Vector4f> tangents = data.MakeStrideIterator<Vector4f>(kVertexChannelTangent);
        for (UInt32 i = 0; i < n; i++)
        {
            // Fills x, y and z through the pointer to x; w is set separately from the second sign.
            RebuildUnitVector(xy[2 * i], xy[2 * i + 1], &tangents[i].x);
            if (signs[2 * i] == 0)
                tangents[i].z = -tangents[i].z;
            tangents[i].w = signs[2 * i + 1] != 0 ? 1.0f : -1.0f;
        }
    }
    if (m_Colors.Count() != 0)
    {
        std::vector<UInt32> colors(n);
        m_Colors.UnpackInts(colors.data());
        StrideIterator<ColorRGBA32> destination = data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
        for (UInt32 i = 0; i < n; i++)
            memcpy(&destination[i], &colors[i], 4);
    }
    // The mesh takes over the checked buffers, and its old ones are freed with the locals.
    mesh.m_IndexBuffer.swap(indexBuffer);
    mesh.m_Skin.swap(skin);
    return true;
}
