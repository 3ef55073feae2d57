// The light list and the per-camera active lights. The list is intrusive (each light carries
// its node), so joining and leaving cost nothing and the order is the order of enabling. The
// active array keeps its capacity from camera to camera.
#include "Runtime/Camera/Light.h"

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Math/AABB.h"

namespace
{
// World box around the pyramid that encloses the spot's cone: its apex at the light and four base
// corners at local z = range. With range 10 and a cotangent of 1, t is 10 and the corners are
// (±10, ±10, 10).
AABB SpotBounds(const Light& light)
{
    Matrix4x4f localToWorld;
    // Without an inverse only the position is kept, so the pyramid then extends along world +z.
    if (!InvertMatrix4x4Full(light.GetWorldToLocalMatrix(), localToWorld))
        localToWorld.SetTranslate(light.GetWorldPosition());
    const float range = light.GetRange();
    const float t = range / light.GetCotanHalfSpotAngle();
    MinMaxAABB box;
    box.Encapsulate(light.GetWorldPosition());
    const float corners[4][2] = {{-t, -t}, {t, -t}, {t, t}, {-t, t}};
    for (const auto& corner : corners)
        box.Encapsulate(localToWorld.MultiplyPoint3(Vector3f(corner[0], corner[1], range)));
    return box.ToAABB();
}
}   // namespace

LightManager::LightManager() : m_ActiveLights(kMemRenderer) {}

LightManager::~LightManager() { RemoveAllLights(); }

void LightManager::AddLight(Light* light)
{
    ListNode<Light>& node = light->GetListNode();
    // A node sits in one list at a time; adding a light again moves it to the end instead of
    // listing it twice.
    node.RemoveFromList();
    m_Lights.PushBack(node);
}

// Leaves m_ActiveLights alone: an entry there keeps its raw pointer until the array is refilled or
// released.
void LightManager::RemoveLight(Light* light) { light->GetListNode().RemoveFromList(); }

void LightManager::RemoveAllLights()
{
    m_Lights.Clear();
    m_ActiveLights.clear_dealloc();
}

void LightManager::FindActiveLights(const ShadowCullData*, bool)
{
    m_ActiveLights.clear();
    for (ListNode<Light>& node : m_Lights)
    {
        Light& light = *node.GetData();
        // Area lights always report baked-only, so they stop here; a baked-only light not actually
        // lightmapped reports 0 and stays in use.
        if (light.GetLightmappingForRender() == Light::kLightmappingBakedOnly || light.GetCullingMask() == 0)
            continue;
        ActiveLight active = {&light, AABB::zero};
        switch (light.GetType())
        {
            case Light::kDirectional: active.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f::infinityVec); break;
            case Light::kPoint:
                // The second argument is the half size: range 5 at x = 1 spans -4 to 6.
                active.bounds = AABB(light.GetWorldPosition(), Vector3f(light.GetRange(), light.GetRange(), light.GetRange()));
                break;
            case Light::kSpot: active.bounds = SpotBounds(light); break;
            default: break;
        }
        m_ActiveLights.push_back(active);
    }
}

void LightManager::ReleaseActiveLights() { m_ActiveLights.clear_dealloc(); }

LightManager* GetLightManagerPtr()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? &settings->GetLightManager() : nullptr;
}
