// The Camera classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/Skybox.h"

// Ties the camera-side classes to the object system in two steps: the macros below implement each
// class, and RegisterCameraClasses then registers them through explicit calls. In the FULL form
// the last two arguments are optional static hooks for set-up and clean-up, with nullptr where a
// class has none. Camera has only a set-up hook, and its view matrix depends on it: the hook
// installs the transform-change handler that marks the cached matrix stale when the object moves.
IMPLEMENT_OBJECT_CLASS_FULL(Camera, Camera, &Camera::PostInitializeClass, nullptr)
IMPLEMENT_VELTA_OBJECT_CLASS(Scene)
IMPLEMENT_OBJECT_CLASS(RenderManager)
IMPLEMENT_OBJECT_CLASS(Skybox)
IMPLEMENT_OBJECT_CLASS_FULL(GUILayer, GUILayer, &GUILayer::InitializeClass, &GUILayer::CleanupClass)
IMPLEMENT_OBJECT_CLASS_FULL(RenderSettings, RenderSettings, &RenderSettings::PostInitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(Light, Light, &Light::PostInitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(Projector, Projector, &Projector::PostInitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(FlareLayer, FlareLayer, &FlareLayer::InitializeClass, &FlareLayer::CleanupClass)
// Flare objects come from no data; the class stays out of the registry.
IMPLEMENT_OBJECT_CLASS(Flare)
IMPLEMENT_OBJECT_CLASS_FULL(HaloManager, HaloManager, &HaloManager::InitializeClass, &HaloManager::CleanupClass)
IMPLEMENT_OBJECT_CLASS_FULL(GUITexture, GUITexture, nullptr, &GUITexture::CleanupClass)
IMPLEMENT_OBJECT_CLASS(GUIText)
IMPLEMENT_OBJECT_CLASS(GUIElement)
IMPLEMENT_OBJECT_CLASS(LightmapSettings)
IMPLEMENT_OBJECT_CLASS_FULL(LODGroup, LODGroup, &LODGroup::PostInitializeClass, &LODGroup::CleanupClass)

void RegisterCameraClasses()
{
    // A macro line alone does not register its class, so a new class needs a call here as well.
    // There are 16 macro lines above and 15 calls, Flare being the one without.
    RegisterClass_Camera();
    RegisterClass_Scene();
    RegisterClass_RenderManager();
    RegisterClass_Skybox();
    RegisterClass_GUILayer();
    RegisterClass_RenderSettings();
    RegisterClass_Light();
    RegisterClass_Projector();
    RegisterClass_FlareLayer();
    // Flare stands between FlareLayer and this class in the macro list; its missing call here is
    // what keeps it unregistered.
    RegisterClass_HaloManager();
    RegisterClass_GUITexture();
    RegisterClass_GUIText();
    RegisterClass_GUIElement();
    RegisterClass_LightmapSettings();
    RegisterClass_LODGroup();
}
