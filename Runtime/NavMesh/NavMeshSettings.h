#pragma once
// The level's navigation-mesh settings manager.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/NavMesh/NavMeshManager.h"

class NavMesh;

// The level's navigation-mesh asset, named by its instance ID: no navigation-mesh class is
// registered in this player, so the reference never resolves to an object.
struct NavMeshReference
{
    static const char* GetClassStringStatic() { return "NavMesh"; }
    int32_t m_InstanceID = 0;
    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t id) { m_InstanceID = id; }
};
template<> struct SerializeTraits<NavMeshReference> : PPtrSerializeTraits<NavMeshReference, NavMeshReference> {};

// The level's navigation settings (level manager slot 22): its navigation-mesh reference,
// handed to the navigation manager when the level wakes up.
class NavMeshSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager, 196)
public:
    NavMeshSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    virtual void AwakeAfterLoad(int mode) override;

    static void InitializeClass();
    static void CleanupClass();
    // The navigation manager; null outside the class's lifetime.
    static NavMeshManager* Get();

    int32_t GetNavMeshInstanceID() const { return m_NavMesh.m_InstanceID; }
    void SetNavMeshInstanceID(int32_t id) { m_NavMesh.m_InstanceID = id; }

protected:
    virtual ~NavMeshSettings() override {}

    NavMeshReference m_NavMesh;
};
