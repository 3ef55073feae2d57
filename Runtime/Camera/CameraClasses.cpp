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

IMPLEMENT_OBJECT_CLASS(Camera)
IMPLEMENT_VELTA_OBJECT_CLASS(Scene)
IMPLEMENT_OBJECT_CLASS(RenderManager)
IMPLEMENT_OBJECT_CLASS(Skybox)
IMPLEMENT_OBJECT_CLASS(GUILayer)
IMPLEMENT_OBJECT_CLASS(RenderSettings)
IMPLEMENT_OBJECT_CLASS(Light)
IMPLEMENT_OBJECT_CLASS(Projector)
IMPLEMENT_OBJECT_CLASS(FlareLayer)
IMPLEMENT_OBJECT_CLASS(HaloManager)
IMPLEMENT_OBJECT_CLASS(GUITexture)
IMPLEMENT_OBJECT_CLASS(GUIText)
IMPLEMENT_OBJECT_CLASS(GUIElement)
IMPLEMENT_OBJECT_CLASS(LightmapSettings)
IMPLEMENT_OBJECT_CLASS(LODGroup)

void RegisterCameraClasses()
{
    RegisterClass_Camera();
    RegisterClass_Scene();
    RegisterClass_RenderManager();
    RegisterClass_Skybox();
    RegisterClass_GUILayer();
    RegisterClass_RenderSettings();
    RegisterClass_Light();
    RegisterClass_Projector();
    RegisterClass_FlareLayer();
    RegisterClass_HaloManager();
    RegisterClass_GUITexture();
    RegisterClass_GUIText();
    RegisterClass_GUIElement();
    RegisterClass_LightmapSettings();
    RegisterClass_LODGroup();
}
