#pragma once
#include <cstdint>

class Matrix4x4f;
class VertexData;

// One CPU skinning job as the skinned mesh renderer fills it and the graphics
// device runs it; a new record has every field 0. The skinning itself and the
// release of the bone matrices are the mesh code's.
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
};
