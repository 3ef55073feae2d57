// The batch renderer: queued renderer subsets of one pass, drawn together
// or one by one through the installed hooks.
#include "Runtime/GfxDevice/BatchRenderer.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace {
// Collects mesh subsets while Add keeps receiving the same channel assignments, and draws them in
// Flush through one multi-draw hook or one by one. A change of assignments makes Add flush first;
// the last run is drawn only when the caller flushes. Subsets that do not qualify for batching
// skip the queue and go straight to RenderOne. The hooks sit in one process-wide state and are
// looked up at each use.
struct BatchRendererState {
  BatchRendererServices services;
};
BatchRendererState s_BatchRenderer;

void SetupObjectMatrix(const Matrix4x4f &matrix, int transformKind) {
  if (s_BatchRenderer.services.setupObjectMatrix != nullptr)
    s_BatchRenderer.services.setupObjectMatrix(matrix, transformKind);
  else
    GetGfxDevice().SetWorldMatrixAndType(matrix.GetPtr(), transformKind);
}

void RenderOne(Renderer *renderer, int subset, const ChannelAssigns &channels,
               const Matrix4x4f &matrix, int transformKind) {
  // The matrix goes first because the render hook is not given one.
  SetupObjectMatrix(matrix, transformKind);
  if (s_BatchRenderer.services.render != nullptr && renderer != nullptr)
    s_BatchRenderer.services.render(*renderer, subset, channels);
}
} // namespace

void SetBatchRendererServices(const BatchRendererServices &services) {
  s_BatchRenderer.services = services;
}

const BatchRendererServices &GetBatchRendererServices() {
  return s_BatchRenderer.services;
}

void BatchRenderer::Add(Renderer *renderer, int subsetIndex,
                        const ChannelAssigns *channels,
                        const Matrix4x4f &matrix, int transformKind) {
  // Addresses are compared, not contents, so equal assignments at two addresses still split the
  // run. The pointer must stay valid until the flush. It is stored after Flush because Flush
  // clears it.
  if (channels != m_Channels) {
    Flush();
    m_Channels = channels;
  }
  // Batched vertices are in world space, so coordinates generated from
  // positions or normals would come out wrong.
  const DeviceStateGLES &state = GetGfxDevice().GetState();
  const bool generates = (state.positionTexGen | state.normalTexGen) != 0;
  const bool feedsVertices =
      channels != nullptr &&
      (channels->GetTargetMask() & (1u << kShaderChannelVertex)) != 0;
  const bool meshRenderer =
      renderer != nullptr && s_BatchRenderer.services.getRendererType != nullptr &&
      s_BatchRenderer.services.getRendererType(*renderer) == kRendererTypeMesh;
  // A queued entry therefore always has channels, which lets Flush dereference m_Channels whenever
  // the queue is not empty. Without a renderer-type hook nothing is queued.
  if (generates || !feedsVertices || !meshRenderer) {
    if (channels != nullptr)
      RenderOne(renderer, subsetIndex, *channels, matrix, transformKind);
    return;
  }
  BatchInstance instance;
  instance.matrix = matrix;
  instance.renderer = renderer;
  instance.subsetIndex = subsetIndex;
  instance.transformKind = transformKind;
  m_Instances.push_back(instance);
}

void BatchRenderer::Flush() {
  const size_t count = m_Instances.size();
  // A lone entry gains nothing from the multi-draw hook and takes the plain path.
  if (count == 1) {
    const BatchInstance &i = m_Instances[0];
    RenderOne(i.renderer, i.subsetIndex, *m_Channels, i.matrix,
              i.transformKind);
  } else if (count > 1) {
    if (s_BatchRenderer.services.renderMultiple != nullptr) {
      s_BatchRenderer.services.renderMultiple(m_Instances.data(), count,
                                              *m_Channels);
    } else {
      for (const BatchInstance &i : m_Instances)
        RenderOne(i.renderer, i.subsetIndex, *m_Channels, i.matrix,
                  i.transformKind);
    }
  }
  m_Instances.resize_uninitialized(0);
  m_Channels = nullptr;
}
