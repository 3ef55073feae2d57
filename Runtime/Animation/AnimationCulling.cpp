// Culling: components whose renderers (type 1) or bounds (types 2 and 3) are not seen leave the
// manager's lists and cost nothing per frame; they are updated at once when they become visible.
// Renderers and cameras reach the components through the culling service, which their
// subsystems install.
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <map>
#include <memory>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Links Animation components to what decides their visibility and turns each visibility report
// into a list decision. SetupRendererCulling claims the renderers below a component through the
// culling service, and CheckRendererVisibility reduces their state to one flag; for bounds, the
// scene asks a SceneCullEntry for its box and reports back through it. Both paths end in
// SetVisible. The shared g_Culling holds raw component pointers, so a component has to leave both
// of its maps before it is destroyed.
const int32_t kRendererClassID = 25;

// The default culling service: culling users by renderer instance ID, nothing visible.
class DefaultCulling : public AnimationCullingInterface
{
};

// A component culled by its bounds as the Scene's cull list sees it; the entry unlinks itself
// when it goes.
class SceneCullEntry : public CullableAnimation
{
public:
    explicit SceneCullEntry(Animation& animation) : m_Animation(animation) {}
    void SetVisibleFromScene(bool visible) override { m_Animation.SetVisible(visible); }
    uint32_t GetCullingLayer() const override
    {
        Velta::GameObject* gameObject = m_Animation.GetGameObjectPtr();
        // A component without a game object is culled as layer 0.
        return gameObject != nullptr ? gameObject->GetLayer() : 0;
    }
    AABB GetWorldCullingBounds() const override { return m_Animation.GetWorldCullingBounds(); }

private:
    Animation& m_Animation;
};

// users is keyed by instance ID and does not own its components. sceneEntries owns its entries on
// the heap, one per component, so the address handed to the scene stays the same while the map
// grows or shrinks.
struct CullingState
{
    DefaultCulling none;
    AnimationCullingInterface* installed = nullptr;
    std::map<int32_t, Animation*> users;
    std::map<Animation*, std::unique_ptr<SceneCullEntry>> sceneEntries;
};
CullingState g_Culling;
}

Animation* AnimationCullingInterface::GetCullingUser(Renderer& renderer)
{
    auto found = g_Culling.users.find(renderer.GetInstanceID());
    return found != g_Culling.users.end() ? found->second : nullptr;
}

void AnimationCullingInterface::SetCullingUser(Renderer& renderer, Animation* user)
{
    // A null user erases the record instead of storing null, so the map only grows with renderers
    // that are really claimed.
    if (user != nullptr)
        g_Culling.users[renderer.GetInstanceID()] = user;
    else
        g_Culling.users.erase(renderer.GetInstanceID());
}

void AnimationCullingInterface::AddToSceneCulling(Animation& animation)
{
    // The lookup creates an empty slot on first use and finds the same entry on later calls.
    // Without a scene the entry is still made but stays unlinked; calling again once a scene
    // exists links it.
    std::unique_ptr<SceneCullEntry>& entry = g_Culling.sceneEntries[&animation];
    if (entry == nullptr)
        entry.reset(new SceneCullEntry(animation));
    if (Velta::Scene* scene = GetScenePtr())
        scene->AddAnimationToCull(*entry);
}

// Erasing destroys the entry, and with it the scene's link. A component that was not added is
// ignored.
void AnimationCullingInterface::RemoveFromSceneCulling(Animation& animation) { g_Culling.sceneEntries.erase(&animation); }

AnimationCullingInterface& GetAnimationCullingInterface() { return g_Culling.installed != nullptr ? *g_Culling.installed : g_Culling.none; }
void SetAnimationCullingInterface(AnimationCullingInterface* implementation) { g_Culling.installed = implementation; }

// ---- Culling

void Animation::ClearCullingRenderers()
{
    // Claims are released before the list is emptied, because the list is the record of which
    // renderers this component claimed. References that no longer resolve are skipped.
    AnimationCullingInterface& culling = GetAnimationCullingInterface();
    for (const PPtr<Renderer>& entry : m_CullingRenderers)
        if (Renderer* renderer = entry)
            culling.SetCullingUser(*renderer, nullptr);
    m_CullingRenderers.clear();
}

namespace
{
// Depth first from transform: the first renderer of each game object joins the list. False when
// a renderer already has another culling user (that branch ends there).
bool CollectCullingRenderers(Transform& transform, Animation& animation, std::vector<PPtr<Renderer>>& renderers, int depth)
{
    bool ok = true;
    if (Velta::GameObject* gameObject = transform.GetGameObjectPtr())
    {
        if (Renderer* renderer = static_cast<Renderer*>(gameObject->GetComponentDerivedFrom(kRendererClassID)))
        {
            AnimationCullingInterface& culling = GetAnimationCullingInterface();
            Animation* user = culling.GetCullingUser(*renderer);
            // A renderer this component already claimed passes. A foreign claim returns before the
            // children are visited, so nothing below that object is claimed.
            if (user != nullptr && user != &animation)
                return false;
            renderers.push_back(PPtr<Renderer>(renderer));
            // Claims are made during the walk, so a conflict found later leaves earlier ones in
            // place; SetupRendererCulling releases them through the list.
            culling.SetCullingUser(*renderer, &animation);
        }
    }
    if (depth >= kMaxHierarchyWalkDepth)
        return ok;
    // The recursive call stands left of &&, so it runs even after a conflict: one blocked child
    // does not keep its siblings from being collected.
    for (int i = 0; i < transform.GetChildrenCount(); i++)
        if (Transform* child = transform.GetChild(i))
            ok = CollectCullingRenderers(*child, animation, renderers, depth + 1) && ok;
    return ok;
}
}

void Animation::SetupRendererCulling()
{
    // Old claims go first, so repeating the setup after a hierarchy change starts from an empty
    // list.
    ClearCullingRenderers();
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? GetTransformOf(*gameObject) : nullptr;
    if (transform != nullptr && !CollectCullingRenderers(*transform, *this, m_CullingRenderers, 0))
        m_CullingType = kCulling_AlwaysAnimate;
    if (m_CullingType == kCulling_BasedOnRenderers)
    {
        CheckRendererVisibility();
        return;
    }
    // This component no longer culls by renderers, so the partial claims are given back for others
    // to take.
    ClearCullingRenderers();
    LogReportString(Format("Multiple visibility culling animations in the same hierarchy, animation culling for animation component in %s "
                           "will be turned off.",
                           GetName()),
                    0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
    // The culling type has already changed here, so the manager decides with the new one.
    AddToManager();
}

void Animation::CheckRendererVisibility()
{
    AnimationCullingInterface& culling = GetAnimationCullingInterface();
    // One visible renderer is enough, and the service is not asked again after the first. An empty
    // list counts as not visible.
    bool visible = false;
    for (const PPtr<Renderer>& entry : m_CullingRenderers)
        if (Renderer* renderer = entry)
            visible = visible || culling.IsVisibleInScene(*renderer);
    SetVisible(visible);
}

void Animation::RemoveCullingRenderer(Renderer& renderer)
{
    // The last entry fills the gap, so the list's order is not kept. Only the list changes; the
    // service's record of the renderer's user is untouched.
    auto found = std::find(m_CullingRenderers.begin(), m_CullingRenderers.end(), PPtr<Renderer>(&renderer));
    if (found == m_CullingRenderers.end())
        return;
    *found = m_CullingRenderers.back();
    m_CullingRenderers.pop_back();
}

void Animation::SetVisible(bool visible)
{
    // The flag is stored even while the world is not playing, so a later list decision can use it.
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    // Comparing membership before and after finds the moment of entering the list. A component
    // that was already listed is not sampled a second time here.
    const bool wasListed = IsInManagerList();
    AddToManager();
    if (!wasListed && IsInManagerList())
    {
        TimeManager* time = GetTimeManagerPtr();
        UpdateAnimation(time != nullptr ? time->GetCurTime() : 0.0);
    }
}

void Animation::RecomputeClipBounds()
{
    MinMaxAABB bounds;
    for (const PPtr<AnimationClip>& entry : m_Animations)
        if (AnimationClip* clip = entry)
            bounds.Encapsulate(clip->GetBounds());
    // Without a valid box from the clips the result is the zero box instead of an inverted one.
    m_ClipBounds = bounds.IsValid() ? bounds.ToAABB() : AABB::zero;
}

AABB Animation::GetWorldCullingBounds()
{
    const AABB& local = m_CullingType == kCulling_BasedOnClipBounds ? m_ClipBounds
                      : m_CullingType == kCulling_BasedOnUserBounds ? m_UserAABB
                                                                     : AABB::zero;
    // Starting from the local box gives a defined result when there is no transform: the local
    // bounds are returned as they are.
    AABB world = local;
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (Transform* transform = gameObject != nullptr ? GetTransformOf(*gameObject) : nullptr)
        TransformAABB(local, transform->GetLocalToWorldMatrix(), world);
    return world;
}
