#pragma once
// The base every renderer shares (placement, bounds, lightmap, materials), and the placement
// a cull copies into each visible node.
#include <cstdint>
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class ChannelAssigns;
namespace Velta
{
class Component;
class Material;
}
class RendererPropertyOverrides;
class Shader;

// A renderer's cached placement, copied into each VisibleNode after a cull. Valid only after
// UpdateTransformInfo ran with both dirty flags clear.
struct TransformInfo
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB worldAABB = AABB::zero;
    AABB localAABB = AABB::zero;
    float invScale = 1.0f;
    int32_t transformType = 0;
};

// What the Scene, the culler and the render loop see of anything drawable. The renderer
// component is its second base; the interface never touches the component side.
class BaseRenderer
{
public:
    enum
    {
        kNoLightmap = 255,
        kLightmapNeitherIndex = 254
    };

    explicit BaseRenderer(uint8_t rendererType) : m_RendererType(rendererType) {}
    virtual ~BaseRenderer();

    // Draws one material slot's subset with the given vertex channels.
    virtual void Render(int subsetIndex, const ChannelAssigns& channels) = 0;
    // Recomputes the transform information; the caller clears the dirty flags.
    virtual void UpdateTransformInfo() = 0;
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    virtual uint32_t GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual Velta::Material* GetMaterial(int slot) const = 0;
    virtual int GetSubsetIndex(int slot) const { return slot; }
    virtual int GetStaticBatchIndex() const { return 0; }
    // Two links to the component side that the Scene and the culler need: the Scene tells the
    // renderer its new handle when a removal or a rebuild moves its node (-1 when the Scene
    // goes), and the culler sends "OnWillRenderObject" to the component.
    virtual void SetSceneHandle(int32_t handle) {}
    virtual Velta::Component* GetRendererComponent() { return nullptr; }

    // The world bounds, refreshing the transform information first when it is stale.
    const AABB& GetWorldAABB();
    const TransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    // The culler refreshes stale renderers through this after each cull.
    void RefreshTransformInfoIfDirty();

    // -1 for none (255); 254 is kept as it is.
    int GetLightmapIndex() const { return m_LightmapIndex == kNoLightmap ? -1 : m_LightmapIndex; }
    int GetLightmapIndexRaw() const { return m_LightmapIndex; }
    bool IsLightmapped() const { return m_LightmapIndex < kLightmapNeitherIndex; }
    // -1 stores 255; 0..255 as given; anything else stores 255 with an error.
    void SetLightmapIndex(int index);
    // Statically batched meshes already carry final lightmap coordinates.
    Vector4f GetLightmapTilingOffsetForDrawing() const;
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    void SetLightmapTilingOffset(const Vector4f& value) { m_LightmapTilingOffset = value; }

    uint8_t GetRendererType() const { return m_RendererType; }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool value) { m_CastShadows = value; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool value) { m_ReceiveShadows = value; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }
    bool IsTransformDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }
    void SetTransformDirty() { m_TransformDirty = true; }
    void SetBoundsDirty() { m_BoundsDirty = true; }

    RendererPropertyOverrides* GetPropertyOverrides() const { return m_PropertyOverrides; }
    // Takes ownership; the previous overrides are deleted.
    void SetPropertyOverrides(RendererPropertyOverrides* overrides);
    // Writes the overrides of properties the subshader's passes use into the material itself
    // (they stay there after the draw). False without overrides: the render loop then keeps
    // its batch; true makes it flush and set the next pass again.
    bool ApplyCustomProperties(Velta::Material& material, Shader* shader, int subShader) const;

protected:
    Vector4f m_LightmapTilingOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex = kNoLightmap;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    bool m_IsVisibleInScene = false;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    TransformInfo m_TransformInfo;
    RendererPropertyOverrides* m_PropertyOverrides = nullptr;
};
