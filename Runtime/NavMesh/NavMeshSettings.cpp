// The navigation-mesh settings: their serialized form and class set-up.
#include "Runtime/NavMesh/NavMeshSettings.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
NavMeshManager* g_NavMeshManager = nullptr;
}

template<class TransferFunction> void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

void NavMeshSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (mode == 0 && IsWorldPlaying())
        return;
    // No registered class can be a navigation mesh, so the reference resolves to none.
    if (g_NavMeshManager != nullptr)
        g_NavMeshManager->LoadData(nullptr);
}

void NavMeshSettings::InitializeClass()
{
    if (g_NavMeshManager == nullptr)
        g_NavMeshManager = VELTA_NEW(NavMeshManager, kMemNavigation)();
}

void NavMeshSettings::CleanupClass()
{
    VELTA_DELETE(g_NavMeshManager, kMemNavigation);
    g_NavMeshManager = nullptr;
}

NavMeshManager* NavMeshSettings::Get() { return g_NavMeshManager; }
NavMeshManager* GetNavMeshManagerPtr() { return g_NavMeshManager; }
