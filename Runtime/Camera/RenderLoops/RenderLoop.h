#pragma once
// The render loop: a camera's visible renderers sorted into queues and drawn, and the pass,
// lightmap and matrix set-up its draws share.
#include <cstdint>
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class ImageFilters;
class Shader;
class LightmapSettings;
class VertexLitRenderLoop;
namespace Velta
{
class Material;
}

// One material slot of one visible renderer in a queue list.
struct RenderObjectData
{
    Velta::Material* material;
    int16_t queue;
    uint16_t subsetIndex;
    int32_t materialIndex;
    int32_t staticBatchIndex;
    // The sort key minus the renderer's sorting fudge.
    float distance;
    const VisibleNode* visibleNode;
    Shader* shader;
    // The subshader of shader to draw with: -1 for the vertex-lit choice, else the replacement
    // shader's subshader that the material's tag value picked.
    int32_t subShader;
};

// A camera's render loop, made with the camera and deleted with it. Its lists keep their
// capacity from frame to frame, so a steady scene allocates nothing per frame.
struct RenderLoop
{
    enum
    {
        kOpaqueQueueLimit = 2500,
        kTransparentRangeStart = 2501,
        kRenderableRangeEnd = 5000
    };
    explicit RenderLoop(Camera& owner);
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    Camera& camera;
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    Vector3f cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    bool sortOrthographic = false;
    // The Renderable keys drawn with the list being drawn (end exclusive).
    int32_t queueRangeStart = 0;
    int32_t queueRangeEnd = 0;
    // The camera's replacement shader for this render (null: the materials' own) and the ID
    // of its tag (-1: every material takes its first subshader).
    Shader* replacementShader = nullptr;
    int replacementTag = -1;
    ShadowCullData shadowCullData;
    dynamic_array<RenderObjectData> opaqueObjects;
    dynamic_array<RenderObjectData> transparentObjects;
    VertexLitRenderLoop* vertexLit;
    ImageFilters* imageFilters;
};

// The whole render loop of one camera: lists, the vertex-lit draw of the opaque list, the
// skybox and the after-opaque image filters, the transparent list, then the lights released.
// With the loop's replacement shader each material slot is drawn with the replacement's
// subshader of the slot's tag value (slots without one are left out), in the same order,
// batches and draw bounds as with its own shader.
void DoRenderLoop(RenderLoop& loop, int renderingPath, const dynamic_array<VisibleNode>& nodes);
// Draws the nodes with a replacement shader: with a tag only materials whose shader's value of
// it some replacement subshader carries; no lights, lightmaps, batching or Renderables.
void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* shader, const char* tag);

// The vertex-lit pass filter: required options all on, light mode 0..3 and suiting the
// object's lightmap state.
bool ShouldRenderPass(uint32_t qualityOptions, uint32_t passOptions, int lightMode, bool lightmapped, bool rgbmLightmaps);
// Whether the current quality level enables every option the material's pass requires.
bool IsPassEnabledForQuality(int pass, Velta::Material& material);
// The lightmap keywords and built-in lightmap values of an object; true when it is lightmapped.
bool SetupLightmaps(const LightmapSettings* settings, int lightmapIndex, const Vector4f& tilingOffset, bool setMatrix);
// A node's world matrix and transform type to the device.
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);

// The lightmap keywords and "ENABLE_LOD_FADE", registered at start-up in their order.
void RegisterRenderLoopKeywords();

// Where the render loop hands multi-object batches (the mesh renderer fills it); without it
// each queued object is drawn on its own.
class BaseRenderer;
class ChannelAssigns;
struct RenderLoopBatchEntry
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer;
    int subsetIndex;
    int transformType;
};
typedef bool (*RenderMultipleFunction)(const RenderLoopBatchEntry* entries, size_t count, const ChannelAssigns& channels);
void SetRenderMultipleFunction(RenderMultipleFunction function);
