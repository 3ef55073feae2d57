#pragma once
// The manager classes (global and per level) and the table the engine finds them in.
#include <cstdint>
#include <string>
#include "Runtime/BaseClasses/BaseObject.h"

// The engine's singletons are objects of manager classes, found through the manager table.
class GameManager : public Object
{
    DECLARE_ABSTRACT_OBJECT_CLASS(GameManager, Object, 9)
public:
    GameManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    // Slots 19 to 28: the fixed-step simulation operations of the physics manager (19 to 26) and
    // the connection reset and per-frame update of the networking managers (27, 28). Nothing here.
    virtual void FixedUpdateStep1() {}
    virtual void FixedUpdateStep2() {}
    virtual void FixedUpdateStep3() {}
    virtual void FixedUpdateStep4() {}
    virtual void FixedUpdateStep5() {}
    virtual void FixedUpdateStep6() {}
    virtual int FixedUpdateStep7() { return 0; }
    virtual void FixedUpdateStep8() {}
    virtual void NetworkResetState() {}
    virtual void NetworkUpdate() {}

protected:
    // Empties every manager-table slot that holds this manager.
    virtual ~GameManager() override;
};

// Managers that live for the whole run (manager table slots 0 to 17).
class GlobalGameManager : public GameManager
{
    DECLARE_ABSTRACT_OBJECT_CLASS(GlobalGameManager, GameManager, 6)
public:
    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    virtual const char* GetName() const override { return GetClassName(); }
    // No fields: the routine is the empty base part every subclass's routine runs first.
    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~GlobalGameManager() override {}
};

template<class TransferFunction> void GlobalGameManager::Transfer(TransferFunction&) {}

// Managers that belong to the loaded level (manager table slots 18 to 22).
class LevelGameManager : public GameManager
{
    DECLARE_ABSTRACT_OBJECT_CLASS(LevelGameManager, GameManager, 3)
public:
    LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    virtual const char* GetName() const override { return GetClassName(); }
    // No fields; the type tree's root is "Base" of type "GameManager".
    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~LevelGameManager() override {}
};

template<class TransferFunction> void LevelGameManager::Transfer(TransferFunction&) {}

// The manager table: 23 slots, the global managers first.
enum ManagerContextSlot
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kMonoManagerSlot = 5,
    kRenderManagerSlot = 6,
    kTimeManagerSlot = 7,
    kAnimationManagerSlot = 8,
    kDelayedCallManagerSlot = 9,
    kPhysicsManagerSlot = 10,
    kBuildSettingsSlot = 11,
    kNotificationManagerSlot = 12,
    kQualitySettingsSlot = 13,
    kResourceManagerSlot = 14,
    kNetworkManagerSlot = 15,
    kMasterServerInterfaceSlot = 16,
    kNavMeshLayersSlot = 17,
    kGlobalManagerCount = 18,
    kSceneSlot = 18,
    kRenderSettingsSlot = 19,
    kHaloManagerSlot = 20,
    kLightmapSettingsSlot = 21,
    kNavMeshSettingsSlot = 22,
    kManagerCount = 23
};

struct ManagerContext
{
    GameManager* managers[kManagerCount];
    int32_t classIDs[kManagerCount];
};

// The registered class name of each slot.
const char* GetManagerContextClassName(int slot);

// Looks the 23 class IDs up by name (-1 for a name that is not registered).
void InitializeManagerContext();
// Null for an empty slot or a slot number outside the table.
GameManager* GetManagerFromContext(int slot);
// Null empties the slot; a slot number outside the table is ignored.
void SetManagerInContext(int slot, GameManager* manager);
const ManagerContext& GetManagerContextTable();

// After the global managers are loaded: empties every slot and fills it from the live managers
// of its class. Appends " Too many instances of X" / " Missing X" for global slots that do not
// hold exactly one to errorText; returns true when nothing was appended.
bool RefillManagerContextWithGlobalManagers(std::string& errorText);
// After each level load: empties every slot and fills it from the live managers of its class;
// several are reported and the first (lowest instance ID) is used; none makes a new one.
void RefillManagerContextAfterLevelLoad();
// When everything is unloaded: slots 22 down to 1 are detached from their files, deleted and
// emptied.
void ReleaseManagerContext();
// A new manager of the class: produced, reset and woken as created (null when the class cannot
// be produced).
GameManager* CreateGameManager(int32_t classID);

// The program always runs in play mode.
inline bool IsWorldPlaying() { return true; }
