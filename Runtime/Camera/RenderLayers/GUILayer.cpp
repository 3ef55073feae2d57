// The GUI layer and the global element set. Elements queue their entering and leaving; the set
// changes only when a layer renders, so an element switched on and off within a frame costs one
// set operation at most and the set is never changed while it is drawn.
#include "Runtime/Camera/RenderLayers/GUILayer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
struct GUIElementSet
{
    std::set<SInt32> elements;
    // (true = add, instance ID), in the order asked.
    std::vector<std::pair<bool, SInt32>> pending;
};
GUIElementSet* g_ElementSet = nullptr;

float GUIElementDepth(const GUIElement& element)
{
    Velta::GameObject* gameObject = element.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

GUIElementSet& ElementSet()
{
    // Tools and tests that never ran the class initialisation still get a set.
    if (g_ElementSet == nullptr)
        g_ElementSet = new GUIElementSet();
    return *g_ElementSet;
}
}   // namespace

// Cameras reach the GUI layer through their render hooks while the class is initialised.
void GUILayer::InitializeClass()
{
    ElementSet();
    GetCameraRenderHooks().renderGUILayer = &GUILayer::RenderGUILayer;
}

void GUILayer::CleanupClass()
{
    if (GetCameraRenderHooks().renderGUILayer == &GUILayer::RenderGUILayer)
        GetCameraRenderHooks().renderGUILayer = nullptr;
    delete g_ElementSet;
    g_ElementSet = nullptr;
}

void GUILayer::QueueAdd(SInt32 instanceID) { ElementSet().pending.push_back(std::make_pair(true, instanceID)); }
void GUILayer::QueueRemove(SInt32 instanceID) { ElementSet().pending.push_back(std::make_pair(false, instanceID)); }

std::vector<SInt32> GUILayer::GetElementIDs()
{
    const GUIElementSet& set = ElementSet();
    return std::vector<SInt32>(set.elements.begin(), set.elements.end());
}

size_t GUILayer::GetPendingCount() { return ElementSet().pending.size(); }

void GUILayer::Render()
{
    GUIElementSet& set = ElementSet();
    for (const std::pair<bool, SInt32>& change : set.pending)
    {
        if (change.first)
            set.elements.insert(change.second);
        else
            set.elements.erase(change.second);
    }
    set.pending.clear();
    if (set.elements.empty())
        return;

    // Sorted on keys taken once: a NaN depth from data sorts first instead of breaking the
    // ordering the sort relies on.
    std::vector<std::pair<float, GUIElement*>> elements;
    elements.reserve(set.elements.size());
    for (SInt32 id : set.elements)
        if (GUIElement* element = PPtr<GUIElement>::FromInstanceID(id).Get())
        {
            const float z = GUIElementDepth(*element);
            elements.push_back(std::make_pair(std::isnan(z) ? -INFINITY : z, element));
        }
    std::sort(elements.begin(), elements.end(),
              [](const std::pair<float, GUIElement*>& a, const std::pair<float, GUIElement*>& b) { return a.first < b.first; });

    Velta::GameObject* gameObject = GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return;
    const UInt32 mask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetScreenViewportRect();
    for (const std::pair<float, GUIElement*>& entry : elements)
    {
        GUIElement* element = entry.second;
        Velta::GameObject* owner = element->GetGameObjectPtr();
        // A layer number of 32 or more can come from data; it is in no mask.
        const UInt32 layer = owner != nullptr ? owner->GetLayer() : 0;
        if (layer < 32 && (mask & (1u << layer)) != 0)
            element->RenderGUIElement(cameraRect);
    }
}

void GUILayer::RenderGUILayer(Camera& camera)
{
    Velta::GameObject* gameObject = camera.GetGameObjectPtr();
    GUILayer* layer = gameObject != nullptr ? gameObject->QueryComponent<GUILayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        layer->Render();
}

void GUIElement::AddToManager() { GUILayer::QueueAdd(GetInstanceID()); }
void GUIElement::RemoveFromManager() { GUILayer::QueueRemove(GetInstanceID()); }

bool CompareGUIElementDepth(GUIElement* a, GUIElement* b) { return GUIElementDepth(*a) < GUIElementDepth(*b); }

