// Drawing meshes outside the render loop's batches: through the mesh's shared buffer or at once.
#include "Runtime/Graphics/DrawUtil.h"

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Matrix4x4.h"

namespace {
const int kTransformUniformScale = 2;

struct DrawUtilState {
  DrawUtilServices services;
};
// Every hook starts out null and is tested before it is called, so drawing works with any subset
// installed.
DrawUtilState s_DrawUtil;
} // namespace

// Replaces the whole set: an owner adding its own hooks starts from a copy of GetDrawUtilServices,
// or it clears those of the others.
void SetDrawUtilServices(const DrawUtilServices &services) {
  s_DrawUtil.services = services;
}

const DrawUtilServices &GetDrawUtilServices() { return s_DrawUtil.services; }

void DrawUtil::DrawSubmeshThroughVBO(VBO &buffer, const Mesh &mesh,
                                     const ChannelAssigns &channels,
                                     int submeshIndex,
                                     uint32_t availableChannels,
                                     uint32_t channelMask) {
  const uint32_t count = mesh.GetSubMeshCount();
  // Must come before the index is chosen, since count - 1 would wrap around for an unsigned 0.
  if (count == 0)
    return;
  // A negative index also picks the last submesh: with 3 submeshes, both -1 and 7 draw submesh 2.
  const uint32_t index =
      submeshIndex < 0 || (uint32_t)submeshIndex >= count ? count - 1
                                                          : (uint32_t)submeshIndex;
  // The all-ones value is a request and not a real mask, so it is replaced before it is combined
  // with the available channels.
  if (channelMask == kUploadedChannels)
    channelMask = s_DrawUtil.services.getUploadedChannels != nullptr
                      ? s_DrawUtil.services.getUploadedChannels(mesh)
                      : kVertexChannelMaskAll;
  const SubMesh &s = mesh.GetSubMesh(index);
  // Channels the pass reads that the buffer cannot feed are switched off.
  const uint32_t off =
      channels.GetSourceMask() & ~(availableChannels & channelMask);
  // As an example for off, a pass reading channels 0111 from a buffer that supplies 0011 has 0100
  // switched off.
  buffer.DrawVBO(channels, s.firstByte, s.indexCount, s.isTriStrip != 0,
                 s.triangleCount, s.firstVertex, s.vertexCount, off);
}

void DrawMeshRaw(const ChannelAssigns &channels, Mesh &mesh,
                 int submeshIndex) {
  // Without the hook there is no buffer to draw from, so the call quietly does nothing.
  if (s_DrawUtil.services.getSharedVBO == nullptr)
    return;
  // Filled in by the hook; the start value of 0 means no channel is available until it says
  // otherwise.
  uint32_t available = 0;
  VBO *buffer = s_DrawUtil.services.getSharedVBO(
      mesh, channels.GetSourceMask(), available);
  if (buffer == nullptr)
    return;
  DrawUtil::DrawSubmeshThroughVBO(*buffer, mesh, channels, submeshIndex,
                                  available, kUploadedChannels);
}

void DrawUtil::DrawMesh(const ChannelAssigns &channels, Mesh &mesh,
                        const Matrix4x4f &matrix, int submeshIndex,
                        int transformKind) {
  GfxDeviceGLES &device = GetGfxDevice();
  // Both matrices are held as copies, because the calls below overwrite the device's own.
  const Matrix4x4f savedView = device.GetViewMatrix();
  const Matrix4x4f savedWorld = device.GetWorldMatrix();
  Matrix4x4f view;
  // Without a current camera the view already on the device stays in use.
  if (s_DrawUtil.services.getCurrentCameraWorldToCamera != nullptr &&
      s_DrawUtil.services.getCurrentCameraWorldToCamera(view))
    device.SetViewMatrix(view.GetPtr());
  if (s_DrawUtil.services.setupObjectMatrix != nullptr)
    s_DrawUtil.services.setupObjectMatrix(matrix, transformKind);
  else
    device.SetWorldMatrixAndType(matrix.GetPtr(), transformKind);
  // This case is handled here because DrawSubmeshThroughVBO would take -1 as the last submesh.
  if (submeshIndex == kDrawAllSubmeshes) {
    for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
      DrawMeshRaw(channels, mesh, (int)i);
  } else {
    DrawMeshRaw(channels, mesh, submeshIndex);
  }
  // Restored after the last submesh, so all of them share the matrices set above.
  device.SetViewMatrix(savedView.GetPtr());
  device.SetWorldMatrix(savedWorld.GetPtr());
}

void DrawMeshNow(const ChannelAssigns &channels, Mesh &mesh,
                 const Matrix4x4f &matrix, int submeshIndex) {
  DrawUtil::DrawMesh(channels, mesh, matrix, submeshIndex,
                     kTransformUniformScale);
}
