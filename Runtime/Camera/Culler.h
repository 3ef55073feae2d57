#pragma once
// One camera's culler: runs the Scene cull into the camera's visible list, sends
// "OnWillRenderObject" to the renderers that ask for it and copies the survivors' transform
// information. Every culler is registered while it lives, so a level change can empty every
// visible list at once (FlushCullers). Main thread only.
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Utilities/dynamic_array.h"

class Culler
{
public:
    // The visible list is the camera's own; the culler fills and empties it.
    explicit Culler(dynamic_array<VisibleNode>& visibleNodes);
    ~Culler();
    Culler(const Culler&) = delete;
    Culler& operator=(const Culler&) = delete;

    void Cull(CullingParameters& parameters);
    // Empties the visible list of the last cull (reported while a render is in progress).
    void Flush();
    bool IsCulling() const { return m_IsCulling; }

private:
    static bool Visit(void* context, const SceneNode& node, const AABB& bounds);
    void SendWillRenderObject();
    void DropRemovedRenderers();

    dynamic_array<VisibleNode>& m_VisibleNodes;
    // The nodes behind m_VisibleNodes, one per entry; stable while the Scene is locked.
    dynamic_array<const SceneNode*> m_VisibleSceneNodes;
    dynamic_array<const SceneNode*> m_WillRenderNodes;
    bool m_IsCulling = false;
};

// The count of cameras culling or rendering and of culls in progress; never negative.
int GetRenderInProgressCount();
// Raises the count for its lifetime, on every path.
class RenderInProgressScope
{
public:
    RenderInProgressScope();
    ~RenderInProgressScope();
    RenderInProgressScope(const RenderInProgressScope&) = delete;
    RenderInProgressScope& operator=(const RenderInProgressScope&) = delete;
};

// Empties every culler's visible list and resets the Scene's visibility bookkeeping; called
// when a level is replaced.
void FlushCullers();
