#pragma once
// Shared by the render loop's files; not for use outside Runtime/Camera/RenderLoops.
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/VertexLights.h"

class ChannelAssigns;
class Light;

// One pass of one object of the list being drawn. Pass bits: 0-7 the pass index, 0x10000 the
// object's first suitable pass, 0x20000 every pass of an object with more than one.
struct RenderPassData
{
    enum : uint32_t
    {
        kPassIndexMask = 0xFF,
        kFirstPassFlag = 0x10000,
        kMultiPassFlag = 0x20000
    };
    int32_t objectIndex;
    uint32_t passBits;
};

// The state of the previous draw: a pass whose key equals it is not set again.
struct RenderStateKey
{
    int rendererType = -1;
    int transformType = -1;
    const Velta::Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int pass = -1;
    const ObjectLightList* lights = nullptr;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);

    bool operator==(const RenderStateKey& other) const;
    bool operator!=(const RenderStateKey& other) const { return !(*this == other); }
};

// Consecutive draws with the same pass, drawn together when the pass changes.
class RenderLoopBatch
{
public:
    RenderLoopBatch();
    void Add(BaseRenderer* renderer, int subsetIndex, const ChannelAssigns* channels, const VisibleNode& node, int transformType);
    void Flush();

private:
    dynamic_array<RenderLoopBatchEntry> m_Entries;
    const ChannelAssigns* m_Channels = nullptr;
};

// The vertex-lit state of one render loop; every array keeps its capacity.
class VertexLitRenderLoop
{
public:
    enum
    {
        kObjectReserve = 256,
        kLightMemoryBytes = 8192,
        kBatchReserve = 128
    };
    struct ObjectRecord
    {
        size_t lightsOffset;
        int subShader;
    };
    explicit VertexLitRenderLoop(RenderLoop& owner);

    // The list drawn with the opaque or the transparent order.
    void Draw(const dynamic_array<RenderObjectData>& objects, bool opaqueOrder, bool linear);

private:
    void CollectPasses(bool rgbmLightmaps, uint32_t qualityOptions);
    void SortPasses(bool opaqueOrder);
    void DrawPasses(bool sRGB);
    // Skips the Renderables below the range start, then draws those up to queue (inclusive)
    // and below the range end.
    void DrawRenderablesUpTo(int queue, bool inclusive);
    const ObjectLightList* LightsOf(int object) const;

    RenderLoop& m_Loop;
    const dynamic_array<RenderObjectData>* m_Objects = nullptr;
    dynamic_array<ObjectRecord> m_Records;
    MemoryBlock m_LightResult;
    MemoryBlock m_LightScratch;
    dynamic_array<RenderPassData> m_Passes;
    RenderLoopBatch m_Batch;
    // The Renderable cursor in the render manager's list while a list draws.
    RenderManager::Renderables::const_iterator m_Renderable;
    RenderManager::Renderables::const_iterator m_RenderablesEnd;
};

// The sort orders over the list being drawn.
bool OpaquePassLess(const dynamic_array<RenderObjectData>& objects, const RenderPassData& a, const RenderPassData& b);
bool TransparentPassLess(const dynamic_array<RenderObjectData>& objects, const RenderPassData& a, const RenderPassData& b);
