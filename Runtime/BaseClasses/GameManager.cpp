// The manager table: its slots, creating managers and refilling the table after loads.
#include "Runtime/BaseClasses/GameManager.h"

#include <vector>
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Keeps one pointer per manager class in a fixed table, so that a manager is reached by slot
// number without a search. InitializeManagerContext turns the class names into class IDs, and the
// two refill functions then rebuild the slots from the live objects. The refill for global
// managers reports missing or repeated ones to its caller, whereas the refill after a level load
// creates what is missing. The order of the names defines the slot numbers, so it must agree with
// the slot constants.
const char* const kManagerClassNames[kManagerCount] = {
    "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager",
    "RenderManager", "TimeManager", "AnimationManager", "DelayedCallManager", "PhysicsManager",
    "BuildSettings", "NotificationManager", "QualitySettings", "ResourceManager", "NetworkManager",
    "MasterServerInterface", "NavMeshLayers", "Scene", "RenderSettings", "HaloManager",
    "LightmapSettings", "NavMeshSettings"};

// Zero-initialised before any constructor runs; class IDs are filled at start-up.
ManagerContext g_ManagerContext;

bool IsValidSlot(int slot) { return slot >= 0 && slot < kManagerCount; }

// The live managers of the slot's class, lowest instance ID first.
void CollectLiveManagers(const std::vector<Object*>& allManagers, int32_t classID, std::vector<GameManager*>& found)
{
    found.clear();
    // A name that was not registered has class ID -1 and yields an empty list.
    if (classID < 0)
        return;
    for (Object* object : allManagers)
        if (object->GetClassID() == classID)
            found.push_back(static_cast<GameManager*>(object));
}

void EmptyAllSlots()
{
    for (int i = 0; i < kManagerCount; i++)
        g_ManagerContext.managers[i] = nullptr;
}
}

GameManager::~GameManager()
{
    // Whichever way a manager is destroyed, its slot is emptied, so the table never keeps a
    // pointer to it.
    for (int i = 0; i < kManagerCount; i++)
        if (g_ManagerContext.managers[i] == this)
            g_ManagerContext.managers[i] = nullptr;
}

IMPLEMENT_OBJECT_CLASS(GameManager)
IMPLEMENT_OBJECT_CLASS(GlobalGameManager)
IMPLEMENT_OBJECT_CLASS(LevelGameManager)
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)

// Level managers without fields of their own describe themselves as plain game managers.
#define LEVEL_GAME_MANAGER_TRANSFER_SLOT(Slot, Kind) \
    void LevelGameManager::Slot(Kind& transfer) \
    { \
        transfer.BeginTransfer("Base", "GameManager", this, 0); \
        Transfer(transfer); \
        transfer.EndTransfer(); \
    }
LEVEL_GAME_MANAGER_TRANSFER_SLOT(VirtualTransferWrite, BinaryWriteTransfer)
LEVEL_GAME_MANAGER_TRANSFER_SLOT(VirtualTransferRead, BinaryReadTransfer)
LEVEL_GAME_MANAGER_TRANSFER_SLOT(VirtualTransferRemap, PPtrRemapTransfer)
LEVEL_GAME_MANAGER_TRANSFER_SLOT(VirtualTransferTypeTree, TypeTreeTransfer)

const char* GetManagerContextClassName(int slot)
{
    return IsValidSlot(slot) ? kManagerClassNames[slot] : "";
}

void InitializeManagerContext()
{
    // Needs the class records, so it has to run after InitializeAllClasses; names looked up
    // earlier would give -1 and their slots would be passed over by the refills.
    for (int i = 0; i < kManagerCount; i++)
        g_ManagerContext.classIDs[i] = StringToClassID(kManagerClassNames[i]);
}

GameManager* GetManagerFromContext(int slot)
{
    return IsValidSlot(slot) ? g_ManagerContext.managers[slot] : nullptr;
}

void SetManagerInContext(int slot, GameManager* manager)
{
    if (IsValidSlot(slot))
        g_ManagerContext.managers[slot] = manager;
}

const ManagerContext& GetManagerContextTable()
{
    return g_ManagerContext;
}

GameManager* CreateGameManager(int32_t classID)
{
    // Makes the static_cast at the end valid, and also rejects IDs outside the derivation matrix.
    if (!IsDerivedFromClassID(classID, GameManager::GetClassIDStatic()))
        return nullptr;
    Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    object->AwakeAfterLoad(kAwakeFromCreation);
    return static_cast<GameManager*>(object);
}

bool RefillManagerContextWithGlobalManagers(std::string& errorText)
{
    const size_t lengthBefore = errorText.size();
    std::vector<Object*> all;
    Object::FindObjectsOfType(GameManager::GetClassIDStatic(), &all, true);
    EmptyAllSlots();
    std::vector<GameManager*> found;
    for (int i = 0; i < kManagerCount; i++)
    {
        CollectLiveManagers(all, g_ManagerContext.classIDs[i], found);
        // A slot is filled only by a single match; with none or several it stays null. Just the
        // slots below kGlobalManagerCount count as errors, adding text such as " Missing
        // TagManager".
        if (found.size() == 1)
            g_ManagerContext.managers[i] = found[0];
        else if (i < kGlobalManagerCount && g_ManagerContext.classIDs[i] != -1)
        {
            errorText += found.empty() ? " Missing " : " Too many instances of ";
            errorText += kManagerClassNames[i];
        }
    }
    // Compares lengths instead of testing for empty, so text the caller already had in errorText
    // does not count as a failure.
    return errorText.size() == lengthBefore;
}

void RefillManagerContextAfterLevelLoad()
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(GameManager::GetClassIDStatic(), &all, true);
    EmptyAllSlots();
    std::vector<GameManager*> found;
    for (int i = 0; i < kManagerCount; i++)
    {
        const int32_t classID = g_ManagerContext.classIDs[i];
        if (classID == -1)
            continue;
        CollectLiveManagers(all, classID, found);
        if (found.size() > 1)
            ErrorString(std::string("Multiple managers are loaded of type: ") + kManagerClassNames[i]);
        // Among several instances the one with the lowest instance ID wins and the others stay
        // alive. A created manager has been reset and awakened; the slot remains null if the class
        // cannot be instantiated.
        g_ManagerContext.managers[i] = found.empty() ? CreateGameManager(classID) : found[0];
    }
}

void ReleaseManagerContext()
{
    // Goes from the last slot down to 1, so later slots are destroyed first and slot 0 is left
    // untouched.
    for (int i = kManagerCount - 1; i >= 1; i--)
    {
        GameManager* manager = g_ManagerContext.managers[i];
        // Emptied before the destruction, so code running during it gets null from this slot, not
        // a half-destroyed manager. An empty slot passes null, which DestroySingleObject ignores.
        g_ManagerContext.managers[i] = nullptr;
        DestroySingleObject(manager);
    }
}
