// Culling of one camera's view. The Scene reports each survivor to Visit, which records it; then,
// with the Scene locked, the renderers that asked hear "OnWillRenderObject". A script may destroy
// a renderer there (or in "OnBecameVisible", sent at the end of the Scene cull): its removal is
// only queued, its node marked, and the survivors whose nodes are marked are dropped before the
// visible list is used, so the list never holds a renderer that is gone.
#include "Runtime/Camera/Culler.h"

#include <set>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct CullerState
{
    std::set<Culler*> cullers;
    int renderInProgress = 0;
};
CullerState g_State;

const char* const kFlushWhileRendering =
    "Flushing Culler but we havent completed rendering. Are you setting material.shader inside of a Render call?";
}

int GetRenderInProgressCount() { return g_State.renderInProgress; }
RenderInProgressScope::RenderInProgressScope() { g_State.renderInProgress++; }
RenderInProgressScope::~RenderInProgressScope() { g_State.renderInProgress--; }

Culler::Culler(dynamic_array<VisibleNode>& visibleNodes)
    : m_VisibleNodes(visibleNodes), m_VisibleSceneNodes(kMemRenderer), m_WillRenderNodes(kMemRenderer)
{
    g_State.cullers.insert(this);
}
Culler::~Culler() { g_State.cullers.erase(this); }

bool Culler::Visit(void* context, const SceneNode& node, const AABB& bounds)
{
    Culler& culler = *static_cast<Culler*>(context);
    if (!node.disableWillRenderObject && node.wantsWillRenderObject)
        culler.m_WillRenderNodes.push_back(&node);
    VisibleNode* visible = culler.m_VisibleNodes.push_back_default();
    visible->renderer = node.renderer;
    visible->lodFade = GetSceneLODInterface().GetLODFade(node.lodGroup, node.lodIndexMask);
    culler.m_VisibleSceneNodes.push_back(&node);
    return true;
}

void Culler::SendWillRenderObject()
{
    for (size_t i = 0; i < m_WillRenderNodes.size(); i++)
    {
        const SceneNode& node = *m_WillRenderNodes[i];
        // Destroyed by an earlier entry's script: the node only waits for its removal.
        if (node.pendingRemoval || node.renderer == nullptr)
            continue;
        if (Velta::Component* component = node.renderer->GetRendererComponent())
            component->SendMessage(kOnWillRenderObject);
    }
}

void Culler::DropRemovedRenderers()
{
    dynamic_array<VisibleNode>& nodes = m_VisibleNodes;
    size_t kept = 0;
    for (size_t i = 0; i < nodes.size(); i++)
    {
        if (m_VisibleSceneNodes[i]->pendingRemoval)
            continue;
        if (kept != i)
            nodes[kept] = nodes[i];
        kept++;
    }
    nodes.resize_uninitialized(kept);
}

void Culler::Cull(CullingParameters& parameters)
{
    RenderInProgressScope inProgress;
    if (m_IsCulling)
    {
        ErrorString("Recursive culling with the same camera is not possible");
        return;
    }
    m_IsCulling = true;
    m_WillRenderNodes.clear();
    m_VisibleSceneNodes.clear();

    Velta::Scene* scene = GetScenePtr();
    if (scene != nullptr && parameters.layerMask != 0)
        scene->CullScene(parameters, &Culler::Visit, this);
    if (scene != nullptr)
    {
        scene->LockForCulling(true);
        SendWillRenderObject();
        DropRemovedRenderers();
        scene->LockForCulling(false);
    }
    m_WillRenderNodes.clear();
    m_VisibleSceneNodes.clear();

    for (VisibleNode& node : m_VisibleNodes)
    {
        node.renderer->RefreshTransformInfoIfDirty();
        node.SetTransformInfo(node.renderer->GetTransformInfo());
    }
    m_IsCulling = false;
}

void Culler::Flush()
{
    if (g_State.renderInProgress > 0 && !m_VisibleNodes.empty())
        ErrorString(kFlushWhileRendering);
    m_VisibleNodes.clear();
}

void FlushCullers()
{
    if (g_State.renderInProgress > 0)
        ErrorString(kFlushWhileRendering);
    // The error is reported once: each culler's own flush stays quiet meanwhile.
    const int inProgress = g_State.renderInProgress;
    g_State.renderInProgress = 0;
    for (Culler* culler : g_State.cullers)
        culler->Flush();
    g_State.renderInProgress = inProgress;
    if (Velta::Scene* scene = GetScenePtr())
    {
        scene->UpdateVisibilityStates();
        scene->ClearVisibilityStates();
    }
}
