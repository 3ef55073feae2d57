// The NavMesh classes' object-model side: factories and registration. Each class's own file
// declares and implements it.
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshSettings.h"

IMPLEMENT_OBJECT_CLASS(NavMeshLayers)
IMPLEMENT_OBJECT_CLASS_FULL(NavMeshSettings, NavMeshSettings, &NavMeshSettings::InitializeClass, &NavMeshSettings::CleanupClass)

void RegisterNavMeshClasses()
{
    RegisterClass_NavMeshLayers();
    RegisterClass_NavMeshSettings();
}
