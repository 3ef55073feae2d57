#pragma once
// LOD groups: renderers gathered into levels of detail, each shown above a screen height.
#include <cstdint>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"

class Renderer;

struct LODRenderer
{
    PPtr<Renderer> renderer;
    DECLARE_SERIALIZE(LODRenderer)
};

struct LOD
{
    float screenRelativeHeight = 0.0f;
    std::vector<LODRenderer> renderers;
    DECLARE_SERIALIZE(LOD)
};

// Gathers renderers into up to eight levels of detail, each shown above a screen-relative height.
// While its game object is active the group is registered: with m_Enabled it owns a record of the
// LOD group manager (whose index moves when another group goes), and it claims the renderers its
// levels list, which carry the group index and their LOD bits in their Scene nodes.
class LODGroup : public Velta::Component
{
    DECLARE_OBJECT_CLASS(LODGroup, Velta::Component, 205)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kMaximumLODLevels = 8 };

    LODGroup(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    static void PostInitializeClass();
    static void CleanupClass();

    virtual void AwakeAfterLoad(int mode) override;
    virtual void CheckConsistency() override;
    virtual void Reset() override;
    virtual void ResetFromAttachedData() override;
    virtual void Deactivate(int operation) override;

    // The LOD bits that list the renderer; groupIndex receives the group's manager index.
    uint32_t GetLODMaskForRenderer(const Renderer& renderer, int32_t& groupIndex) const;
    // A claimed renderer is going away (its place takes the last entry).
    void RemoveRenderer(Renderer& renderer);
    void SetGroupIndex(int32_t index);
    int32_t GetGroupIndex() const { return m_GroupIndex; }

    void Register();
    void Unregister();
    void TransformChanged(int changeMask);
    Vector3f GetWorldReferencePoint() const;
    float GetWorldSize() const;

    std::vector<LOD>& GetLODs() { return m_LODs; }
    const std::vector<LOD>& GetLODs() const { return m_LODs; }
    void SetSize(float size) { m_Size = size; }
    float GetSize() const { return m_Size; }
    void SetLocalReferencePoint(const Vector3f& point) { m_LocalReferencePoint = point; }
    void SetScreenRelativeTransitionHeight(float height) { m_ScreenRelativeTransitionHeight = height; }
    float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetEnabled() const { return m_Enabled; }
    const std::vector<Renderer*>& GetRegisteredRenderers() const { return m_Renderers; }

protected:
    virtual ~LODGroup() override;

private:
    void WriteRendererNode(Renderer& renderer, int32_t group, uint32_t mask);

    Vector3f m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    float m_Size = 1.0f;
    std::vector<LOD> m_LODs;
    int32_t m_GroupIndex = -1;
    bool m_Enabled = true;
    float m_ScreenRelativeTransitionHeight = 0.0f;
    std::vector<Renderer*> m_Renderers;
};

struct CullingParameters;

// One record per enabled, registered LOD group; index 0 stands for "no group" (mask always 0).
class LODGroupManager
{
public:
    struct Record
    {
        Vector3f worldReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
        float squaredCullDistance = 0.0f;
        float switchDistances[LODGroup::kMaximumLODLevels] = {};
        int32_t lodCount = 0;
        float fadeDistance = 0.0f;
        LODGroup* group = nullptr;
    };

    LODGroupManager();
    int32_t AddGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void UpdateGroup(int32_t index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void UpdateReferencePoint(int32_t index, const Vector3f& worldReferencePoint);
    void RemoveGroup(int32_t index);
    // The masks (and fades) of every group for one view; count receives the array length.
    const uint8_t* CalculateLODMasks(const CullingParameters& parameters, int& count);
    float GetLODFade(int32_t group, uint32_t rendererMask) const;

    void SetLODBias(float bias) { m_LODBias = bias; }
    float GetLODBias() const { return m_LODBias; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    size_t GetRecordCount() const { return m_Records.size(); }
    const Record& GetRecord(int32_t index) const { return m_Records[(size_t)index]; }
    float GetFade(int32_t index) const { return m_Fades[(size_t)index]; }

private:
    std::vector<uint8_t> m_Masks;
    std::vector<float> m_Fades;
    std::vector<Record> m_Records;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
};

LODGroupManager& GetLODGroupManager();
