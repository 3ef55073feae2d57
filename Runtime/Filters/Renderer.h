#pragma once
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/Material.h"

// The renderers' per-frame updates as the frame loop calls them. The renderer subsystem installs
// its implementation here; until then there are no renderers.
class RendererInterface
{
public:
    virtual ~RendererInterface() {}
    // Renderer::UpdateAllRenderers.
    virtual void UpdateAllRenderers() {}
    // SkinnedMeshRenderer::UpdateAllSkinnedMeshes for the ordinary group.
    virtual void UpdateAllSkinnedMeshes() {}
};

RendererInterface& GetRendererInterface();
void SetRendererInterface(RendererInterface* implementation);

// The engine class: class ID, registered name, base and abstract flag are final; the owning
// subsystem gives it its fields and behaviour here.
class Renderer : public Velta::Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Renderer, Velta::Component, 25)
public:
    Renderer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    // One material slot until the renderer subsystem gives the list its serialized form.
    virtual void ResetFromAttachedData() override { m_Materials.resize(1); }
    int GetMaterialCount() const { return (int)m_Materials.size(); }
    PPtr<Velta::Material> GetMaterial(int index) const { return index >= 0 && index < GetMaterialCount() ? m_Materials[(size_t)index] : PPtr<Velta::Material>(); }
    // The index must be below the material count; others are ignored.
    void SetMaterial(PPtr<Velta::Material> material, int index)
    {
        if (index >= 0 && index < GetMaterialCount())
            m_Materials[(size_t)index] = material;
    }
protected:
    virtual ~Renderer() override {}
private:
    std::vector<PPtr<Velta::Material>> m_Materials;
};
