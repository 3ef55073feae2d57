#pragma once
// Everything one cull needs, built on the stack for that cull. The Scene fills the LOD mask and
// occlusion buffer slots while it culls and clears them before it returns.
#include <cstdint>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Utilities/dynamic_array.h"

struct CullingParameters
{
    enum
    {
        kMaxPlanes = 10,
        kLayerCount = 32
    };
    enum LayerCullMode
    {
        kLayerCullUnset = 0,
        kLayerCullPlanar = 1,
        kLayerCullSpherical = 2
    };
    // Plane order of the six camera planes; the sixth is the far plane.
    enum
    {
        kLeftPlane = 0,
        kRightPlane,
        kBottomPlane,
        kTopPlane,
        kNearPlane,
        kFarPlane
    };

    Vector3f lodPosition = Vector3f(0.0f, 0.0f, 0.0f);
    float fieldOfView = 0.0f;
    float orthographicSize = 0.0f;
    int32_t viewportHeight = 0;
    Plane planes[kMaxPlanes];
    int32_t planeCount = 0;
    uint32_t layerMask = 0;
    float layerCullDistances[kLayerCount] = {};
    int32_t layerCullMode = kLayerCullUnset;
    bool orthographic = false;
    bool useOcclusionCulling = false;
    const uint8_t* lodMasks = nullptr;
    int32_t lodMaskCount = 0;
    void* occlusionBuffer = nullptr;
    Matrix4x4f worldToClipMatrix = Matrix4x4f::identity;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
};

// One renderer that survived a cull. The first five fields are the renderer's transform
// information, copied in after the Scene cull.
struct VisibleNode
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB worldAABB = AABB::zero;
    AABB localAABB = AABB::zero;
    float invScale = 1.0f;
    int32_t transformType = 0;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;

    void SetTransformInfo(const TransformInfo& info)
    {
        worldMatrix = info.worldMatrix;
        worldAABB = info.worldAABB;
        localAABB = info.localAABB;
        invScale = info.invScale;
        transformType = info.transformType;
    }
};

// A renderer's index in the Scene; -1 for none.
typedef int32_t SceneHandle;
enum
{
    kInvalidSceneHandle = -1
};

// One node of the Scene's renderer set.
struct SceneNode
{
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    int32_t pvsHandle = -1;
    int32_t lodGroup = 0;
    uint32_t lodIndexMask = 0;
    // Keeps the renderer out of the culler's OnWillRenderObject list (nothing sets it yet).
    bool disableWillRenderObject = false;
    bool wantsWillRenderObject = false;
    bool dirtyAABB = false;
    bool pendingRemoval = false;
};

// While a camera renders, its visible list is registered here: a renderer destroyed meanwhile
// (from a script callback) nulls its entries' renderer, and the render loop skips them. Lists
// nest as cameras render from each other's callbacks.
class VisibleListGuard
{
public:
    explicit VisibleListGuard(dynamic_array<VisibleNode>& nodes);
    ~VisibleListGuard();
    VisibleListGuard(const VisibleListGuard&) = delete;
    VisibleListGuard& operator=(const VisibleListGuard&) = delete;
    // A camera destroyed during its render takes its list out.
    static void Forget(dynamic_array<VisibleNode>& nodes);
    // The renderer's destructor.
    static void RendererDestroyed(const BaseRenderer* renderer);

private:
    dynamic_array<VisibleNode>* m_Nodes;
};
