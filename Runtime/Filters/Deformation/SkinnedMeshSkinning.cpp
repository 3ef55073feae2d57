// Preparing and running the skin records of the skinned mesh renderer.
//
// Records are prepared for every renderer of a pass first and then submitted in one queue, so
// the queue is reserved once per frame. Each record owns its bone matrices only until the
// device has run it; a preparation that fails releases them itself. The vector of the last
// pass's renderers is only read by the vertex-copy upload that follows the pass.
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include "Runtime/Allocator/TempMemory.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilterLocal.h"
#include "Runtime/Filters/Mesh/SkinMeshInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinningQueue.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kBindPoseMismatch = "Number of bind poses doesn't match number of bones in skinned mesh.";
const char* const kNegativeBoneIndex = "Skinned mesh has a bone index below 0; it is not skinned.";
}   // namespace

bool SkinnedMeshRenderer::ReadyVertexBuffer()
{
    if (m_VBO != nullptr && !m_VBO->IsSkinTarget())
    {
        GetGfxDevice().DeleteVBO(m_VBO);
        m_VBO = nullptr;
    }
    if (m_VBO != nullptr)
        return true;
    if (!IsGfxDevice())
        return false;
    m_VBO = GetGfxDevice().CreateVBO();
    if (m_VBO == nullptr)
        return false;
    m_VBO->SetVertexStreamMode(kStreamModeClient);
    m_VBO->MarkAsSkinTarget();
    // A new buffer holds nothing yet.
    m_MeshChanged = true;
    return true;
}

bool SkinnedMeshRenderer::PrepareSkin(SkinMeshInfo& record, UInt32 channels, int flags)
{
    m_SkinDirty = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSkin().empty())
        return false;
    const SInt32 boneCount = (SInt32)m_Bones.size();
    if ((size_t)boneCount != mesh->GetBindPoses().size() || boneCount <= mesh->GetMaxBoneIndex())
    {
        ErrorStringObject(kBindPoseMismatch, GetInstanceID());
        return false;
    }
    // The skinning reads M[index] unchecked: an index below 0 would read before the matrices.
    if (mesh->GetMinBoneIndex() < 0)
    {
        ErrorStringObject(kNegativeBoneIndex, GetInstanceID());
        return false;
    }

    Transform& root = GetRootTransform();
    Matrix4x4f rootMatrix;
    if ((flags & kSkinRelativeToRootPosition) != 0)
        rootMatrix.SetTranslate(-root.GetPosition());
    else
        rootMatrix = root.GetWorldToLocalMatrixNoScale();

    SkinMeshInfo::Allocate(record, boneCount);
    record.boneCount = boneCount;
    record.bonesPerVertex = GetBonesPerVertex();
    record.influences = mesh->GetSkinInfluences(record.bonesPerVertex);
    if (!CalculateSkinMatrices(rootMatrix, record.cachedPose) || !ReadyVertexBuffer())
    {
        SkinMeshInfo::Release(record);
        return false;
    }

    mesh->FormatForDrawing(channels);
    m_SkinnedChannels = mesh->GetAvailableChannels();
    const VertexData& vertices = mesh->GetVertexData();
    const int stride = (int)GetVertexSizeOfChannels(m_SkinnedChannels);
    if (m_MeshChanged || m_VBO->IsVertexBufferLost())
    {
        UInt32 missing = 0;
        mesh->UploadToVBO(m_SkinnedChannels, missing, *m_VBO);
        m_BufferChannels = m_SkinnedChannels & ~missing;
        m_MeshChanged = false;
    }
    // The records are skinned as one interleaved stream in channel order, in the mesh and in
    // the buffer alike; any other layout would be written past.
    const size_t bytes = (size_t)stride * vertices.GetVertexCount();
    if (vertices.GetStream(0).channelMask != m_SkinnedChannels || (int)vertices.GetStream(0).stride != stride ||
        vertices.GetDataSize() < bytes || m_BufferChannels != m_SkinnedChannels || m_VBO->GetStride() != stride ||
        m_VBO->GetVertexDataSize() < bytes)
    {
        SkinMeshInfo::Release(record);
        return false;
    }
    record.vertexData = &vertices;
    record.inVertices = vertices.GetDataPtr() + vertices.GetStream(0).offset;
    record.vertexCount = (int32_t)vertices.GetVertexCount();
    record.inStride = record.outStride = stride;
    SkinMeshInfo::SetLayoutFromChannels(record, m_SkinnedChannels);
    if ((flags & kSkinIntoCopy) != 0)
    {
        m_SkinnedVertices.resize(vertices.GetDataSize());
        record.outVertices = m_SkinnedVertices.data();
    }
    return true;
}

void SkinnedMeshRenderer::SubmitSkin(SkinMeshInfo& record, int flags)
{
    if (m_CachedMesh != nullptr)
        m_CachedMesh->SetBatchMark(0);
    SkinningQueue::Add(record, (flags & kSkinIntoCopy) != 0 ? nullptr : m_VBO);
}

bool SkinnedMeshRenderer::SkinImmediate(UInt32 channels)
{
    SkinningQueue::Begin(1);
    SkinMeshInfo record;
    const bool prepared = PrepareSkin(record, channels, 0);
    if (prepared)
        SubmitSkin(record, 0);
    SkinningQueue::End();
    return prepared;
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int pass)
{
    const bool playing = IsWorldPlaying();
    const int flags = pass == kFramePass ? kSkinFramePass : playing ? kSkinIntoCopy | kSkinRelativeToRootPosition : kSkinIntoCopy;
    std::vector<SkinnedMeshRenderer*>& prepared = g_Skinned.lastSkinned;
    prepared.clear();
    prepared.reserve(8);

    // One record per listed renderer, sized by the record itself (it holds five pointers).
    SkinMeshInfo* records;
    ALLOC_TEMP(records, SkinMeshInfo, g_Skinned.visibleSkins.Size(), kMemSkinning);
    for (ListNode<SkinnedMeshRenderer>& node : g_Skinned.visibleSkins)
    {
        SkinnedMeshRenderer& renderer = *node.GetData();
        const bool clothPass = renderer.m_Cloth != nullptr && playing;
        if (clothPass != (pass == kClothPass))
            continue;
        SkinMeshInfo* record = new (&records[prepared.size()]) SkinMeshInfo();
        if (renderer.PrepareSkin(*record, renderer.m_SkinnedChannels, flags))
            prepared.push_back(&renderer);
    }
    if (prepared.empty())
        return;
    SkinningQueue::Begin(prepared.size());
    for (size_t i = 0; i < prepared.size(); i++)
        prepared[i]->SubmitSkin(records[i], flags);
    SkinningQueue::End();
    if (pass == kClothPass)
        for (size_t i = 0; i < prepared.size(); i++)
            prepared[i]->UpdateClothVertices(records[i]);
}

void SkinnedMeshRenderer::UpdateClothVertices(const SkinMeshInfo& record)
{
    if (m_Cloth == nullptr || m_SkinnedVertices.empty())
        return;
    const UInt8* base = m_SkinnedVertices.data();
    m_Cloth->SetSkinnedVertices(base, record.skinNormals ? base + record.normalOffset : nullptr, record.outStride, record.vertexCount);
}

void SkinnedMeshRenderer::UploadSkinnedVertexCopies()
{
    for (SkinnedMeshRenderer* renderer : g_Skinned.lastSkinned)
    {
        if (renderer->m_SkinnedVertices.empty() || renderer->m_VBO == nullptr)
            continue;
        VertexBufferData mapped;
        if (!renderer->m_VBO->MapVertexStreams(mapped))
            continue;
        if (void* destination = mapped.channelData[kVertexChannelVertex])
            std::memcpy(destination, renderer->m_SkinnedVertices.data(),
                        std::min<size_t>(renderer->m_SkinnedVertices.size(), renderer->m_VBO->GetVertexDataSize()));
        renderer->m_VBO->UnmapVertexStreams();
    }
}
