// The NavMesh classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshSettings.h"

IMPLEMENT_OBJECT_CLASS(NavMeshLayers)
IMPLEMENT_OBJECT_CLASS(NavMeshSettings)

void RegisterNavMeshClasses()
{
    RegisterClass_NavMeshLayers();
    RegisterClass_NavMeshSettings();
}
