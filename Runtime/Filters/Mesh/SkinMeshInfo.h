#pragma once
// One CPU skinning job as the skinned mesh renderer fills it and the graphics
// device runs it; a new record has every field 0. The position is at offset 0
// of a vertex; normal and tangent offsets are the same in source and
// destination. Influences per vertex: 1 bone an int32 index, 2 bones a
// BoneInfluence2, 4 bones a BoneInfluence; weights are used as stored.
#include <cstdint>

class Matrix4x4f;
class VertexData;

struct SkinMeshInfo {
  int32_t bonesPerVertex = 0;
  const void *influences = nullptr;
  int32_t boneCount = 0;
  const void *inVertices = nullptr;
  void *outVertices = nullptr;
  int32_t inStride = 0;
  int32_t outStride = 0;
  int32_t passThroughOffset = 0;
  int32_t passThroughSize = 0;
  int32_t normalOffset = 0;
  int32_t tangentOffset = 0;
  bool skinNormals = false;
  bool skinTangents = false;
  int32_t vertexCount = 0;
  const VertexData *vertexData = nullptr;
  Matrix4x4f *cachedPose = nullptr; // owned: boneCount matrices

  // boneCount matrices, 64-byte aligned (one cache line each), label Skinning.
  static void Allocate(SkinMeshInfo &record, int32_t boneCount);
  // Frees the matrices, if any; the device calls it when the job is done.
  static void Release(SkinMeshInfo &record);
  // Offsets, pass-through run and skin flags of a single-stream record holding
  // the channels of the mask in channel order: position, normal, then colour
  // and texture coordinates copied as one run, then the tangent.
  static void SetLayoutFromChannels(SkinMeshInfo &record, uint32_t channelMask);
};

// Skins the record's vertices into its destination: the fast loops when they
// accept the record, else the per-vertex loops. Bone indices are trusted: the
// caller checks them against the bone count.
void DeformSkinnedMesh(SkinMeshInfo &record);
// The fast loops, for pass-through runs of 2 or 4 words in packed records;
// false when the record is declined. Bones per vertex other than 1, 2 or 4
// skin nothing and count as done.
bool SkinVerticesFast(const SkinMeshInfo &record);
// One vertex at a time, any layout; bones per vertex other than 1, 2 or 4
// leave the destination untouched.
void SkinVerticesGeneric(const SkinMeshInfo &record);
