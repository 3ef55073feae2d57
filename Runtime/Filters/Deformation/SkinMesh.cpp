// CPU skinning of one record. The fast loops of the math library handle the packed layouts the
// skinned mesh renderer produces from a default mesh (pass-through runs of 2 or 4 words); every
// other record goes vertex by vertex through nine loops that read each field at its offset.
// Both give the same numbers: the blend is the weighted sum of the bones' 3x4 parts, normals and
// tangents go through its 3x3 part unnormalised, the tangent's w and the pass-through are copied.
#include "Runtime/Filters/Mesh/SkinMeshInfo.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Math/SkinningVFP.h"

void SkinMeshInfo::Allocate(SkinMeshInfo& record, int32_t boneCount)
{
    record.cachedPose =
        static_cast<Matrix4x4f*>(VELTA_MALLOC_ALIGNED(kMemSkinning, sizeof(Matrix4x4f) * (size_t)std::max(boneCount, 0), 64));
}

void SkinMeshInfo::Release(SkinMeshInfo& record)
{
    VELTA_FREE(kMemSkinning, record.cachedPose);
    record.cachedPose = nullptr;
}

void SkinMeshInfo::SetLayoutFromChannels(SkinMeshInfo& record, uint32_t channelMask)
{
    const bool position = (channelMask & kVertexChannelMaskVertex) != 0;
    const bool normal = (channelMask & kVertexChannelMaskNormal) != 0;
    const bool tangent = (channelMask & kVertexChannelMaskTangent) != 0;
    record.normalOffset = position ? 12 : 0;
    record.tangentOffset = (int32_t)GetVertexSizeOfChannels(channelMask & ~kVertexChannelMaskTangent);
    record.passThroughOffset = record.normalOffset + (normal ? 12 : 0);
    record.passThroughSize = (int32_t)GetVertexSizeOfChannels(channelMask) - record.normalOffset - (normal ? 12 : 0) - (tangent ? 16 : 0);
    record.skinNormals = normal;
    record.skinTangents = tangent;
}

namespace
{
enum
{
    kPrefetchBoneBytes = 4096,
    kPrefetchVertexBytes = 512,
    kCacheStep = 32
};

void Prefetch(const void* start, size_t bytes)
{
    const char* p = static_cast<const char*>(start);
    for (size_t offset = 0; offset < bytes; offset += kCacheStep)
        __builtin_prefetch(p + offset);
}

// Rows 0 to 2 of the four columns, column-major like Matrix4x4f.
struct Affine
{
    float m[12];
};

inline void Load(Affine& out, const Matrix4x4f& bone)
{
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 3; r++)
            out.m[c * 3 + r] = bone[c * 4 + r];
}

inline void AddWeighted(Affine& out, const Matrix4x4f& bone, float weight)
{
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 3; r++)
            out.m[c * 3 + r] += bone[c * 4 + r] * weight;
}

template<int Bones> void BlendMatrix(Affine& out, const Matrix4x4f* bones, const void* influences, int32_t vertex)
{
    if (Bones == 1)
    {
        Load(out, bones[static_cast<const int32_t*>(influences)[vertex]]);
        return;
    }
    const float* weights;
    const int32_t* indices;
    if (Bones == 2)
    {
        const BoneInfluence2& in = static_cast<const BoneInfluence2*>(influences)[vertex];
        weights = in.weight;
        indices = in.boneIndex;
    }
    else
    {
        const BoneInfluence& in = static_cast<const BoneInfluence*>(influences)[vertex];
        weights = in.weight;
        indices = in.boneIndex;
    }
    std::memset(out.m, 0, sizeof(out.m));
    // Every listed bone contributes, also one of weight 0.
    for (int k = 0; k < Bones; k++)
        AddWeighted(out, bones[indices[k]], weights[k]);
}

inline void Point(const Affine& b, const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    out[0] = b.m[9] + b.m[0] * x + b.m[3] * y + b.m[6] * z;
    out[1] = b.m[10] + b.m[1] * x + b.m[4] * y + b.m[7] * z;
    out[2] = b.m[11] + b.m[2] * x + b.m[5] * y + b.m[8] * z;
}

inline void Direction(const Affine& b, const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    out[0] = b.m[0] * x + b.m[3] * y + b.m[6] * z;
    out[1] = b.m[1] * x + b.m[4] * y + b.m[7] * z;
    out[2] = b.m[2] * x + b.m[5] * y + b.m[8] * z;
}

// Fields are copied through local floats: records need not be 4-byte aligned.
template<int Bones, bool Normals, bool Tangents> void SkinGeneric(const SkinMeshInfo& record)
{
    const uint8_t* src = static_cast<const uint8_t*>(record.inVertices);
    uint8_t* dst = static_cast<uint8_t*>(record.outVertices);
    const size_t passBytes = record.passThroughSize > 0 ? (size_t)(record.passThroughSize / 4) * 4 : 0;
    for (int32_t v = 0; v < record.vertexCount; v++, src += record.inStride, dst += record.outStride)
    {
        Affine b;
        BlendMatrix<Bones>(b, record.cachedPose, record.influences, v);
        float in[4], out[4];
        std::memcpy(in, src, 12);
        Point(b, in, out);
        std::memcpy(dst, out, 12);
        if (Normals)
        {
            std::memcpy(in, src + record.normalOffset, 12);
            Direction(b, in, out);
            std::memcpy(dst + record.normalOffset, out, 12);
        }
        if (passBytes != 0)
            std::memmove(dst + record.passThroughOffset, src + record.passThroughOffset, passBytes);
        if (Tangents)
        {
            std::memcpy(in, src + record.tangentOffset, 16);
            Direction(b, in, out);
            out[3] = in[3];
            std::memcpy(dst + record.tangentOffset, out, 16);
        }
    }
}

template<bool Normals, bool Tangents> void SkinGenericByBones(const SkinMeshInfo& record)
{
    switch (record.bonesPerVertex)
    {
        case 1: SkinGeneric<1, Normals, Tangents>(record); break;
        case 2: SkinGeneric<2, Normals, Tangents>(record); break;
        case 4: SkinGeneric<4, Normals, Tangents>(record); break;
        default: break;
    }
}

#define SKIN_ROW(bones)                                                                                                                    \
    {                                                                                                                                      \
        SkinVerticesVFP_##bones##Bone_P_2, SkinVerticesVFP_##bones##Bone_P_4, SkinVerticesVFP_##bones##Bone_PN_2,                          \
            SkinVerticesVFP_##bones##Bone_PN_4, SkinVerticesVFP_##bones##Bone_PNT_2, SkinVerticesVFP_##bones##Bone_PNT_4                   \
    }
// By bones per vertex (1, 2, 4), then channel set and 2 or 4 words.
const SkinVerticesFunc kFastSkin[3][6] = {SKIN_ROW(1), SKIN_ROW(2), SKIN_ROW(4)};
#undef SKIN_ROW

}   // namespace

bool SkinVerticesFast(const SkinMeshInfo& record)
{
    const int words = record.passThroughSize / 4;
    if (words != 2 && words != 4)
        return false;
    if (record.skinTangents && !record.skinNormals)
        return false;
    const int channelSet = record.skinTangents ? 2 : record.skinNormals ? 1 : 0;
    // The loops read and write packed records; any other layout goes vertex by vertex.
    const int packed = 12 + (record.skinNormals ? 12 : 0) + 4 * words + (record.skinTangents ? 16 : 0);
    if (record.inStride != packed || record.outStride != packed || record.passThroughOffset != (record.skinNormals ? 24 : 12) ||
        (record.skinNormals && record.normalOffset != 12) || (record.skinTangents && record.tangentOffset != packed - 16))
        return false;
    int row;
    switch (record.bonesPerVertex)
    {
        case 1: row = 0; break;
        case 2: row = 1; break;
        case 4: row = 2; break;
        default: return true;
    }
    // The loops handle the first vertex before testing for the end.
    if (record.vertexCount <= 0)
        return true;
    Prefetch(record.cachedPose, std::min<size_t>((size_t)std::max(record.boneCount, 0) * sizeof(Matrix4x4f), kPrefetchBoneBytes));
    const uint8_t* src = static_cast<const uint8_t*>(record.inVertices);
    Prefetch(src + record.inStride, std::min<size_t>((size_t)(record.vertexCount - 1) * (size_t)record.inStride, kPrefetchVertexBytes));
    const void* end = src + (size_t)record.inStride * (size_t)record.vertexCount;
    kFastSkin[row][channelSet * 2 + (words == 4 ? 1 : 0)](record.cachedPose, src, end, record.influences, record.outVertices);
    return true;
}

void SkinVerticesGeneric(const SkinMeshInfo& record)
{
    // Tangents without normals skin positions only.
    if (record.skinNormals && record.skinTangents)
        SkinGenericByBones<true, true>(record);
    else if (record.skinNormals)
        SkinGenericByBones<true, false>(record);
    else
        SkinGenericByBones<false, false>(record);
}

void DeformSkinnedMesh(SkinMeshInfo& record)
{
    if (!SkinVerticesFast(record))
        SkinVerticesGeneric(record);
}
