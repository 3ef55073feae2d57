// Level-of-detail groups and their manager. The manager's arrays keep index 0 as the "no group"
// placeholder; removing a group moves the last record into its place and tells that group.
#include "Runtime/Camera/LODGroup.h"

#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Upper bound of the values GetLODFade returns: a renderer that is shown in full reports 0.999,
// not 1.
const float kMaxFade = 0.999f;
const float kMinTransitionHeight = 0.00001f;
const float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// The manager as the Scene's culls see it.
class ManagerSceneLOD : public SceneLODInterface
{
public:
    // The pointer leads straight into the manager's own mask array, so it follows the lifetime
    // described at LODGroupManager::CalculateLODMasks.
    const uint8_t* CalculateLODMasks(const CullingParameters& parameters, int& count) override
    {
        return GetLODGroupManager().CalculateLODMasks(parameters, count);
    }
    float GetLODFade(int32_t group, uint32_t mask) override { return GetLODGroupManager().GetLODFade(group, mask); }
};

struct LODGlobals
{
    LODGroupManager* manager = nullptr;
    ManagerSceneLOD sceneInterface;
};
LODGlobals g_LOD;

void LODGroupTransformChanged(Object* receiver, int, MessageData* data)
{
    // A message without data gives change mask 0, which TransformChanged treats as a move without
    // a scale change.
    static_cast<LODGroup*>(receiver)->TransformChanged(data != nullptr ? data->GetData<int>() : 0);
}

float Clamp01Fade(float value) { return value < 0.0f ? 0.0f : value > kMaxFade ? kMaxFade : value; }
}   // namespace

LODGroupManager& GetLODGroupManager()
{
    // Creation on demand means that any call after CleanupClass would build a fresh manager, which
    // is why CleanupClass detaches the Scene first.
    if (g_LOD.manager == nullptr)
        g_LOD.manager = new LODGroupManager();
    return *g_LOD.manager;
}

// ---- LODGroupManager

LODGroupManager::LODGroupManager() : m_Masks(1, 0), m_Fades(1, 0.0f), m_Records(1) {}

// The three arrays grow together so that one index addresses mask, fade and record alike. The slot
// has to exist before UpdateGroup runs, because that method ignores an index outside the arrays.
// With the placeholder at 0, the first group gets index 1.
int32_t LODGroupManager::AddGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    const int32_t index = (int32_t)m_Records.size();
    m_Masks.push_back(0);
    m_Fades.push_back(0.0f);
    m_Records.push_back(Record());
    UpdateGroup(index, group, worldReferencePoint, worldSize);
    return index;
}

// Rebuilds everything in the record that depends on size, levels or transition height. Index 0 is
// refused, so a group that is registered without a record can call this with no effect.
void LODGroupManager::UpdateGroup(int32_t index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    if (index <= 0 || (size_t)index >= m_Records.size())
        return;
    Record& record = m_Records[(size_t)index];
    const std::vector<LOD>& lods = group.GetLODs();
    record.worldReferencePoint = worldReferencePoint;
    // RemoveGroup follows this pointer to tell a moved group its new index.
    record.group = &group;
    record.lodCount = (int32_t)std::min<size_t>(lods.size(), LODGroup::kMaximumLODLevels);
    float farthest = 0.0f;
    for (int32_t j = 0; j < record.lodCount; j++)
    {
        // The limit is the distance, already scaled by the view factor of CalculateLODMasks, at
        // which the object's height falls to the level's threshold. World size 1 with heights 0.6,
        // 0.3 and 0.1 gives limits of about 1.67, 3.33 and 10. Levels must come in falling height
        // order, since the mask search stops at the first limit that lies beyond the view.
        record.switchDistances[j] = worldSize / lods[(size_t)j].screenRelativeHeight;
        farthest = std::max(farthest, record.switchDistances[j]);
    }
    // Kept squared so that a perspective cull can reject a distant group without taking a square
    // root.
    record.squaredCullDistance = farthest * farthest;
    const float t = group.GetScreenRelativeTransitionHeight();
    record.fadeDistance = 0.0f;
    if (t > kMinTransitionHeight && !lods.empty())
    {
        const float h0 = lods[0].screenRelativeHeight;
        // Width of the cross-fade zone in front of each limit, derived from the first level and
        // used for all of them. With size 1, first height 0.6 and transition height 0.1 it is 1 /
        // 0.5 - 1 / 0.6, about 0.33.
        record.fadeDistance = worldSize / (h0 - t) - worldSize / h0;
    }
}

void LODGroupManager::UpdateReferencePoint(int32_t index, const Vector3f& worldReferencePoint)
{
    if (index > 0 && (size_t)index < m_Records.size())
        m_Records[(size_t)index].worldReferencePoint = worldReferencePoint;
}

// Fills the hole with the last entry so that the arrays stay dense. With groups 1, 2 and 3,
// removing 1 puts record 3 at index 1 and its group learns the new index; removing 3 just shortens
// the arrays.
void LODGroupManager::RemoveGroup(int32_t index)
{
    if (index <= 0 || (size_t)index >= m_Records.size())
        return;
    const size_t last = m_Records.size() - 1;
    if ((size_t)index != last)
    {
        m_Records[(size_t)index] = m_Records[last];
        m_Masks[(size_t)index] = m_Masks[last];
        m_Fades[(size_t)index] = m_Fades[last];
        // SetGroupIndex also rewrites the Scene nodes of the moved group's renderers, which would
        // otherwise go on pointing at the index that is about to vanish.
        if (LODGroup* moved = m_Records[(size_t)index].group)
            moved->SetGroupIndex(index);
    }
    m_Records.pop_back();
    m_Masks.pop_back();
    m_Fades.pop_back();
}

// Picks the visible level of each group for one view. The result is overwritten by the next call,
// and adding or removing a group can invalidate the pointer. m_Fades belongs to the same view, so
// GetLODFade has to be asked before another view is calculated.
const uint8_t* LODGroupManager::CalculateLODMasks(const CullingParameters& c, int& count)
{
    // In perspective, distance times this factor is the height of the view at that distance, which
    // can be compared with the switch limits. A field of view of 60 degrees gives about 1.155. In
    // orthographic views the height is the same everywhere, so the factor itself is compared and
    // the distance plays no part.
    float factor = c.orthographic ? 2.0f * c.orthographicSize : 2.0f * std::tan(c.fieldOfView * kDegreesToRadians * 0.5f);
    // A bias of 2 halves the effective distance, so each level lasts twice as far.
    factor /= m_LODBias;
    // Levels finer than m_MaximumLODLevel are skipped. With a value of 1 the search starts at the
    // second level and bit 2, even when the camera is close.
    const uint32_t firstBit = 1u << m_MaximumLODLevel;
    for (size_t g = 1; g < m_Records.size(); g++)
    {
        const Record& record = m_Records[g];
        uint32_t mask = 0;
        float fade = 0.0f;
        const Vector3f delta = c.lodPosition - record.worldReferencePoint;
        const float squared = SqrMagnitude(delta) * factor * factor;
        if (c.orthographic || squared <= record.squaredCullDistance)
        {
            const float distance = c.orthographic ? factor : std::sqrt(squared);
            uint32_t bit = firstBit;
            // The limits of the earlier example at distance 5 and factor 1.155 give 5.77: past
            // 1.67 and 3.33 but within 10, so the third level is chosen and the mask is 4. If no
            // limit fits, the mask stays 0.
            for (int32_t a = m_MaximumLODLevel; a < record.lodCount; a++, bit <<= 1)
            {
                const float limit = record.switchDistances[a];
                const bool inside = c.orthographic ? factor < limit : squared < limit * limit;
                if (!inside)
                    continue;
                const float m = record.fadeDistance;
                // Less than the fade width remains before the limit, so this level and the next
                // are shown together. With limit 1.67, width 0.33 and scaled distance 1.5, the
                // mask is 3 and the fade about 0.5; it drops to 0 at the limit.
                if (m != 0.0f && m > limit - distance)
                {
                    mask = bit | (bit << 1);
                    fade = (limit - distance) / m;
                }
                else
                {
                    mask = bit;
                    fade = 1.0f;
                }
                break;
            }
        }
        m_Masks[g] = (uint8_t)mask;
        m_Fades[g] = fade;
    }
    // The count includes the placeholder, which lets a renderer's group index address the array
    // directly.
    count = (int)m_Masks.size();
    return m_Masks.data();
}

float LODGroupManager::GetLODFade(int32_t group, uint32_t rendererMask) const
{
    if (group < 0 || (size_t)group >= m_Masks.size())
        return kMaxFade;
    const uint32_t mask = m_Masks[(size_t)group];
    // A renderer that belongs to every visible level, or to no level, has nothing to fade against.
    // An empty group mask ends here too.
    if (rendererMask == 0 || (mask & ~rendererMask) == 0)
        return kMaxFade;
    uint32_t primary = mask;
    if ((mask & (mask - 1)) != 0)
    {
        // Two bits mean a cross-fade between neighbouring levels. The lower bit is the finer level
        // and owns the stored fade; the coarser one gets the remainder. With mask 6 the highest
        // bit is 4 and the primary 2, so a fade of 0.25 gives 0.25 to level 1 and 0.75 to level 2.
        uint32_t highest = 1u << 31;
        while ((mask & highest) == 0)
            highest >>= 1;
        primary = highest >> 1;
    }
    const float fade = m_Fades[(size_t)group];
    return Clamp01Fade((rendererMask & primary) != 0 ? fade : 1.0f - fade);
}

// ---- LODGroup

template<class TransferFunction> void LODRenderer::Transfer(TransferFunction& transfer) { transfer.Transfer(renderer, "renderer"); }

template<class TransferFunction> void LOD::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(renderers, "renderers");
}

template<class TransferFunction> void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
    transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
}

IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

void LODGroup::PostInitializeClass()
{
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &LODGroupTransformChanged, kMessageParameterInt);
    // The manager itself is made on first use and freed at class clean-up.
    SetSceneLODInterface(&g_LOD.sceneInterface);
}

void LODGroup::CleanupClass()
{
    // Detached before the delete, because a cull that came through the interface afterwards would
    // create a new manager.
    SetSceneLODInterface(nullptr);
    delete g_LOD.manager;
    g_LOD.manager = nullptr;
}

LODGroup::~LODGroup()
{
    // Clears the back pointers that still name this group, so that no renderer is left holding a
    // dead one.
    for (Renderer* renderer : m_Renderers)
        if (renderer->GetLODGroup() == this)
            renderer->SetLODGroup(nullptr);
}

void LODGroup::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Loaded data may have changed levels, size or m_Enabled, so the old claims and record are
    // dropped and built anew. On a group that was not registered this does nothing.
    Unregister();
    if (IsGameObjectActive())
        Register();
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Masks are stored in eight bits and a record has room for eight limits, so further levels are
    // cut off.
    if (m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
}

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_LODs.clear();
}

void LODGroup::ResetFromAttachedData()
{
    // Appends to the list, so three levels result when Reset has emptied it before.
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        m_LODs.push_back(lod);
    }
}

void LODGroup::Deactivate(int) { Unregister(); }

Vector3f LODGroup::GetWorldReferencePoint() const
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

float LODGroup::GetWorldSize() const
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return m_Size;
    const Vector3f scale = transform->GetWorldScaleLossy();
    // The largest absolute axis scale counts, so mirrored objects keep a positive size: size 2
    // with scale (1, -3, 2) gives 6.
    return m_Size * std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
}

void LODGroup::WriteRendererNode(Renderer& renderer, int32_t group, uint32_t mask)
{
    if (!renderer.IsInScene())
        return;
    if (Velta::Scene* scene = GetScenePtr())
        scene->SetRendererLODGroup(renderer.GetSceneHandle(), group, mask);
}

// Claims renderers and fills their Scene nodes. m_GroupIndex becomes 0 when the group is disabled:
// the renderers are still claimed, but no manager record exists. The index must be known before
// the loop, which writes it into the nodes.
void LODGroup::Register()
{
    m_GroupIndex = m_Enabled ? GetLODGroupManager().AddGroup(*this, GetWorldReferencePoint(), GetWorldSize()) : 0;
    for (size_t i = 0; i < m_LODs.size(); i++)
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            Renderer* renderer = entry.renderer.Get();
            if (renderer == nullptr)
                continue;
            const uint32_t bit = i < 32 ? 1u << i : 0u;
            if (renderer->GetLODGroup() == nullptr)
            {
                renderer->SetLODGroup(this);
                m_Renderers.push_back(renderer);
                WriteRendererNode(*renderer, m_GroupIndex, bit);
            }
            else if (renderer->GetLODGroup() == this)
            {
                int32_t group = 0;
                // The renderer was already claimed through an earlier entry, so its node gets the
                // combined bits of all levels that list it. Listed in levels 0 and 1, it has 1
                // written first and then 3.
                WriteRendererNode(*renderer, m_GroupIndex, GetLODMaskForRenderer(*renderer, group));
            }
            else
                WarningStringObject(Format("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').", renderer->GetName(),
                                           GetName(), renderer->GetLODGroup()->GetName()),
                                    renderer->GetInstanceID());
        }
}

void LODGroup::Unregister()
{
    // -1 means not registered, while 0 means registered without a record; the latter still has
    // renderers to release.
    if (m_GroupIndex == -1)
        return;
    for (Renderer* renderer : m_Renderers)
    {
        renderer->SetLODGroup(nullptr);
        WriteRendererNode(*renderer, 0, 0);
    }
    m_Renderers.clear();
    // Runs after the nodes are cleared, since the manager may hand this index to another group at
    // once.
    if (m_GroupIndex != 0)
        GetLODGroupManager().RemoveGroup(m_GroupIndex);
    m_GroupIndex = -1;
}

void LODGroup::SetGroupIndex(int32_t index)
{
    // Stored first, because GetLODMaskForRenderer reports the index from this member.
    m_GroupIndex = index;
    for (Renderer* renderer : m_Renderers)
    {
        int32_t group = 0;
        WriteRendererNode(*renderer, index, GetLODMaskForRenderer(*renderer, group));
    }
}

void LODGroup::TransformChanged(int changeMask)
{
    if (m_GroupIndex == -1)
        return;
    // Switch and fade distances depend on the world size, so a scale change needs the whole record
    // rebuilt; otherwise moving the reference point is enough.
    if ((changeMask & kScaleChanged) != 0)
        GetLODGroupManager().UpdateGroup(m_GroupIndex, *this, GetWorldReferencePoint(), GetWorldSize());
    else
        GetLODGroupManager().UpdateReferencePoint(m_GroupIndex, GetWorldReferencePoint());
}

uint32_t LODGroup::GetLODMaskForRenderer(const Renderer& renderer, int32_t& groupIndex) const
{
    groupIndex = m_GroupIndex;
    uint32_t mask = 0;
    for (size_t i = 0; i < m_LODs.size() && i < 32; i++)
        for (const LODRenderer& entry : m_LODs[i].renderers)
            if (entry.renderer.GetInstanceID() == renderer.GetInstanceID())
                mask |= 1u << i;
    return mask;
}

void LODGroup::RemoveRenderer(Renderer& renderer)
{
    auto found = std::find(m_Renderers.begin(), m_Renderers.end(), &renderer);
    if (found == m_Renderers.end())
        return;
    *found = m_Renderers.back();
    m_Renderers.pop_back();
}
