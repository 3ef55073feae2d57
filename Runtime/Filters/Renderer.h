#pragma once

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
