#pragma once
// The draw utilities (a mesh or one submesh drawn with given channels) and the hooks they need
// from the mesh code and the render loop.
#include <cstdint>

class ChannelAssigns;
class Matrix4x4f;
class Mesh;
class VBO;

// What the draw utilities need from the mesh code and the render loop,
// installed by their owners (tests install fakes). Without a shared-buffer
// hook no mesh has a buffer; without a camera hook there is no current
// camera; without an object-matrix hook the device's world matrix is set
// directly.
struct DrawUtilServices {
  // The mesh's shared vertex buffer holding the channels (null: none), with
  // the channels it has in available.
  VBO *(*getSharedVBO)(Mesh &mesh, uint32_t channels,
                       uint32_t &available) = nullptr;
  // The current camera's world-to-camera matrix; false without a camera.
  bool (*getCurrentCameraWorldToCamera)(Matrix4x4f &out) = nullptr;
  void (*setupObjectMatrix)(const Matrix4x4f &matrix,
                            int transformKind) = nullptr;
  // The channels the mesh last uploaded into its buffer (without the hook:
  // every channel).
  uint32_t (*getUploadedChannels)(const Mesh &mesh) = nullptr;
};
void SetDrawUtilServices(const DrawUtilServices &services);
// The installed services, so that one owner can fill in its own hooks only.
const DrawUtilServices &GetDrawUtilServices();

const int kDrawAllSubmeshes = -1;
const uint32_t kUploadedChannels = 0xFFFFFFFFu;

namespace DrawUtil {
// Draws one submesh (an index past the last draws the last; a mesh without
// submeshes draws nothing). A channel mask of kUploadedChannels stands for
// the channels the mesh last uploaded into its buffer.
void DrawSubmeshThroughVBO(VBO &buffer, const Mesh &mesh,
                           const ChannelAssigns &channels, int submeshIndex,
                           uint32_t availableChannels, uint32_t channelMask);
// Draws a submesh (or every one, kDrawAllSubmeshes) with the world matrix
// under the current camera's view; the device's view and world matrices are
// as before afterwards.
void DrawMesh(const ChannelAssigns &channels, Mesh &mesh,
              const Matrix4x4f &matrix, int submeshIndex, int transformKind);
} // namespace DrawUtil

// One submesh through the mesh's shared buffer; nothing without one.
void DrawMeshRaw(const ChannelAssigns &channels, Mesh &mesh, int submeshIndex);
// DrawUtil::DrawMesh with uniform-scale transform kind, as scripts draw.
void DrawMeshNow(const ChannelAssigns &channels, Mesh &mesh,
                 const Matrix4x4f &matrix, int submeshIndex);
