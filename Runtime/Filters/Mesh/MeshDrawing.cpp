// What renderers ask of a mesh while drawing: the device vertex buffer holding the channels they
// need, the vertex-layout record, the skin caches and per-bone boxes, and the transformed copy
// drawn under non-uniform scale. An unchanged mesh costs one flag test per draw.
#include "Runtime/Filters/Mesh/Mesh.h"

#include <algorithm>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Matrix3x3.h"

// Prepares a mesh's vertices and indices for the device and derives the data that skinning and
// scaled drawing need. A draw enters through GetSharedVBO, which compares the dirty flags and the
// channels already uploaded with the request. When an upload is due, FillVertexBufferData first
// lets FormatForDrawing change the stored vertices and then records pointers into them.
// UploadToVBO takes the same path into a buffer given by the caller. Converted skins and bone
// boxes are built on first request and judged by size alone, so changing their source without
// changing its length requires clearing them.
void Mesh::FormatForDrawing(UInt32 wantedChannels)
{
    const UInt32 channels = GetAvailableChannels();
    UInt32 extra = 0;
    if ((wantedChannels & kVertexChannelMaskColor) != 0 && (channels & kVertexChannelMaskColor) == 0)
        extra |= kVertexChannelMaskColor;
    if ((wantedChannels & kVertexChannelMaskTexCoord1) != 0 && (channels & kVertexChannelMaskTexCoord1) == 0)
        extra |= kVertexChannelMaskTexCoord1;
    if ((channels & kVertexChannelMaskTangent) != 0)
    {
        // Sent when the stored vertices are about to change; a MeshRenderer using the mesh answers
        // by marking its scaled copy for a rebuild.
        SendToUsers(kDidModifyMesh);
        m_VertexData.Resize(GetVertexCount(), channels & ~kVertexChannelMaskTangent);
        m_VerticesDirty = true;
    }
    if (extra != 0)
    {
        // The channels are read again because tangents may just have been dropped; the earlier
        // value would ask for them back.
        FormatVertices(GetAvailableChannels() | extra);
        FillDefaultChannels(0, GetVertexCount(), extra);
        m_VerticesDirty = true;
    }
    // Colours stay as stored: this device keeps the stored byte order.
}

void Mesh::FillVertexBufferData(VertexBufferData& record, UInt32 wantedChannels, UInt32& missing)
{
    // Has to come first: formatting may resize the vertex data, and the streams and base pointer
    // read below must describe the result. The record points into the mesh's own memory, so it is
    // good only until the next resize.
    FormatForDrawing(wantedChannels);
    record = VertexBufferData();
    for (int s = 0; s < kMaxVertexStreams; s++)
        record.streams[s] = m_VertexData.GetStream(s);
    record.vertexCount = (int)GetVertexCount();
    UInt8* base = m_VertexData.GetDataPtr();
    int commonStride = 0;
    missing = 0;
    for (int channel = 0; channel < kVertexChannelCount; channel++)
    {
        const UInt32 bit = 1u << channel;
        if ((wantedChannels & bit) == 0)
            continue;
        // Tangents are reported missing whenever wanted, as formatting removes them. Absent
        // positions are not reported; the test further down just leaves their pointer unset.
        if (channel == kVertexChannelTangent || (channel != kVertexChannelVertex && !m_VertexData.HasChannel(channel)))
        {
            missing |= bit;
            continue;
        }
        if (base == nullptr || !m_VertexData.HasChannel(channel))
            continue;
        const ChannelInfo& info = m_VertexData.GetChannel(channel);
        record.channelData[channel] = base + info.offset;
        record.channelStrides[channel] = info.stride;
        // Overwritten by each recorded channel, so the record's stride ends as that of the last
        // one.
        commonStride = info.stride;
    }
    record.stride = commonStride;
}

VBO* Mesh::GetSharedVBO(UInt32 channels, UInt32& missing)
{
    // On this return and the one without a device, missing is left as the caller set it.
    if (m_IndexBuffer.empty())
        return nullptr;
    if (channels == 0)
        channels = kVertexChannelMaskVertex;
    if (m_VBO == nullptr)
    {
        if (!IsGfxDevice())
            return nullptr;
        m_VBO = GetGfxDevice().CreateVBO();
    }
    // The buffer's channel set only grows here. A request for positions and normals followed by
    // one for positions and colours leaves all three uploaded, so alternating materials do not
    // cause an upload each time.
    const UInt32 wanted = channels | m_ChannelsInVBO;
    if (!m_VerticesDirty && !m_IndicesDirty && wanted == m_ChannelsInVBO && !m_VBO->IsVertexBufferLost())
    {
        missing = m_MissingChannels & channels;
        return m_VBO;
    }
    VertexBufferData record;
    UInt32 lacking = 0;
    FillVertexBufferData(record, wanted, lacking);
    // Tested after the fill, because formatting may have set m_VerticesDirty even when only the
    // indices were dirty before.
    if (m_VerticesDirty || wanted != m_ChannelsInVBO || m_VBO->IsVertexBufferLost())
        m_VBO->UpdateVertexData(record);
    if (m_IndicesDirty)
        m_VBO->UpdateIndexData(reinterpret_cast<const uint16_t*>(m_IndexBuffer.data()), (int)GetIndexCount(), 2);
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    // Channels the mesh lacks are recorded too. Otherwise a mesh without normals would be uploaded
    // again on every draw that asks for them; m_MissingChannels remembers which ones are absent.
    m_ChannelsInVBO = wanted;
    m_MissingChannels = lacking;
    missing = lacking & channels;
    return m_VBO;
}

// Uploads vertices and indices unconditionally. The dirty flags are not cleared and
// m_ChannelsInVBO is not changed, since they describe the shared buffer and not this one.
bool Mesh::UploadToVBO(UInt32 channels, UInt32& missing, VBO& buffer)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData record;
    FillVertexBufferData(record, channels, missing);
    buffer.UpdateVertexData(record);
    buffer.UpdateIndexData(reinterpret_cast<const uint16_t*>(m_IndexBuffer.data()), (int)GetIndexCount(), 2);
    return true;
}

// The element type behind the pointer depends on the argument: bone indices for 1, BoneInfluence2
// for 2, the stored influences for 4. Other counts and an empty skin give null. The memory belongs
// to the mesh.
const void* Mesh::GetSkinInfluences(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
        case 1:
            if (m_CachedSkin1.size() != m_Skin.size())
            {
                m_CachedSkin1.resize(m_Skin.size());
                for (size_t i = 0; i < m_Skin.size(); i++)
                    m_CachedSkin1[i] = m_Skin[i].boneIndex[0];
            }
            return m_CachedSkin1.data();
        case 2:
            if (m_CachedSkin2.size() != m_Skin.size())
            {
                m_CachedSkin2.resize(m_Skin.size());
                for (size_t i = 0; i < m_Skin.size(); i++)
                {
                    const BoneInfluence& in = m_Skin[i];
                    BoneInfluence2& out = m_CachedSkin2[i];
                    // The first two influences are taken as stored, without sorting, and rescaled
                    // to sum to 1: weights 0.5 and 0.3 become 0.625 and 0.375.
                    const float sum = in.weight[0] + in.weight[1];
                    // Two weights summing to 0 would divide by zero: the first bone takes all.
                    out.weight[0] = sum != 0.0f ? in.weight[0] / sum : 1.0f;
                    out.weight[1] = sum != 0.0f ? in.weight[1] / sum : 0.0f;
                    out.boneIndex[0] = in.boneIndex[0];
                    out.boneIndex[1] = in.boneIndex[1];
                }
            }
            return m_CachedSkin2.data();
        case 4: return m_Skin.data();
        default: return nullptr;
    }
}

SInt32 Mesh::GetMaxBoneIndex()
{
    // -1 marks the pair as not computed. The search starts at 0, so a computed maximum is never
    // negative and cannot be taken for the mark; an empty skin gives 0 for both ends.
    if (m_MaxBoneIndex == -1)
    {
        SInt32 highest = 0, lowest = 0;
        for (const BoneInfluence& influence : m_Skin)
            for (SInt32 bone : influence.boneIndex)
            {
                highest = bone > highest ? bone : highest;
                lowest = bone < lowest ? bone : lowest;
            }
        m_MaxBoneIndex = highest;
        m_MinBoneIndex = lowest;
    }
    return m_MaxBoneIndex;
}

SInt32 Mesh::GetMinBoneIndex()
{
    // Called for its side effect: it fills m_MinBoneIndex together with the maximum.
    GetMaxBoneIndex();
    return m_MinBoneIndex;
}

const GeometryArray<MinMaxAABB>& Mesh::GetCachedBonesAABB()
{
    if (m_CachedBonesAABB.size() == m_BindPose.size())
        return m_CachedBonesAABB;
    m_CachedBonesAABB.assign(m_BindPose.size(), MinMaxAABB());
    StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    if (positions.IsNull())
        return m_CachedBonesAABB;
    // The skin may be shorter or longer than the vertex array; only vertices that have both are
    // used.
    const size_t count = std::min<size_t>(GetVertexCount(), m_Skin.size());
    for (size_t v = 0; v < count; v++)
        for (int k = 0; k < 4; k++)
        {
            const BoneInfluence& influence = m_Skin[v];
            const SInt32 bone = influence.boneIndex[k];
            // Indices from the file outside the bind poses have no space to grow a box in.
            if (influence.weight[k] <= 0.0f || bone < 0 || (size_t)bone >= m_BindPose.size())
                continue;
            // The bind pose takes the vertex from mesh space into the bone's space, so the box
            // stays valid while the bone moves.
            m_CachedBonesAABB[(size_t)bone].Encapsulate(m_BindPose[(size_t)bone].MultiplyPoint3(positions[(ptrdiff_t)v]));
        }
    return m_CachedBonesAABB;
}

Mesh& Mesh::CopyTransformed(Mesh& destination, const Mesh& source, const Matrix4x4f& matrix)
{
    const UInt32 channels = source.GetAvailableChannels() & ~kVertexChannelMaskTangent;
    const UInt32 count = source.GetVertexCount();
    destination.ResizeVertices(count, channels, source.m_VertexData.GetStreams());
    const VertexData& from = source.m_VertexData;
    const VertexData& to = destination.m_VertexData;

    StrideIterator<Vector3f> sourcePositions = from.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    StrideIterator<Vector3f> positions = to.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    if (!sourcePositions.IsNull() && !positions.IsNull())
        for (UInt32 i = 0; i < count; i++)
            positions[i] = matrix.MultiplyPoint3(sourcePositions[i]);

    StrideIterator<Vector3f> sourceNormals = from.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    StrideIterator<Vector3f> normals = to.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    if (!sourceNormals.IsNull() && !normals.IsNull())
    {
        // Normals need the inverse transpose to stay perpendicular to the surface. For a scale of
        // (2, 1, 1) it is (0.5, 1, 1), so a normal along (1, 1, 0) turns towards (0.5, 1, 0).
        Matrix3x3f normalMatrix(matrix);
        normalMatrix.InvertTranspose();
        // Normals not longer than 1e-5 after the transform become zero (NormalizeSafe).
        for (UInt32 i = 0; i < count; i++)
            normals[i] = NormalizeSafe(normalMatrix.MultiplyVector3(sourceNormals[i]));
    }
    // Texture coordinates and colours do not depend on the matrix and are copied unchanged.
    CopyVertexChannels(from.GetDataPtr(), count, from.GetChannels(), to.GetDataPtr(), to.GetChannels(),
                       channels & (kVertexChannelMaskTexCoord0 | kVertexChannelMaskTexCoord1 | kVertexChannelMaskColor));

    destination.m_IndexBuffer = source.m_IndexBuffer;
    // Indices and submeshes are copied as they are, so a submesh index valid for the source
    // selects the same triangles in the copy.
    destination.m_SubMeshes = source.m_SubMeshes;
    destination.m_Skin = source.m_Skin;
    destination.m_ColorsInDeviceOrder = source.m_ColorsInDeviceOrder;
    destination.m_LocalAABB = source.m_LocalAABB;
    destination.SetChannelsDirty(channels, true);
    destination.ClearSkinCache();
    return destination;
}
