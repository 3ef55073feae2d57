#pragma once
// The batch renderer, which draws consecutive mesh subsets of one pass
// together, and the hooks it needs from the renderers and the render loop.
#include <cstddef>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

class Renderer;

// One queued renderer subset.
struct BatchInstance {
  Matrix4x4f matrix;
  Renderer *renderer = nullptr;
  int subsetIndex = 0;
  int transformKind = 0;
};

// What the batch renderer needs from the renderers and the render loop,
// installed by their owners (tests install fakes). Without an object-matrix
// hook the device's world matrix is set directly; without a multi-draw hook
// queued entries are drawn one by one.
struct BatchRendererServices {
  int (*getRendererType)(Renderer &renderer) = nullptr;
  void (*render)(Renderer &renderer, int subsetIndex,
                 const ChannelAssigns &channels) = nullptr;
  void (*renderMultiple)(const BatchInstance *instances, size_t count,
                         const ChannelAssigns &channels) = nullptr;
  void (*setupObjectMatrix)(const Matrix4x4f &matrix,
                            int transformKind) = nullptr;
};
void SetBatchRendererServices(const BatchRendererServices &services);
// The installed services, so that one owner can fill in its own hooks only.
const BatchRendererServices &GetBatchRendererServices();

const int kRendererTypeMesh = 1;

// Collects consecutive mesh renderer subsets of one pass and draws them
// together when the pass changes.
class BatchRenderer {
public:
  void Add(Renderer *renderer, int subsetIndex, const ChannelAssigns *channels,
           const Matrix4x4f &matrix, int transformKind);
  void Flush();
  size_t GetQueuedCount() const { return m_Instances.size(); }

private:
  dynamic_array<BatchInstance> m_Instances;
  const ChannelAssigns *m_Channels = nullptr;
};
