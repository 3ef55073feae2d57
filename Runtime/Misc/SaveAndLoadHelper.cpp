// The collections of a level load and the finishing steps of level and main data loads.
#include "Runtime/Misc/SaveAndLoadHelper.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/AfterLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
    PlayerLevelLoadInterface g_DefaultPlayerLevelLoad;
    // Never null: the setter puts the default object back when given null, so the getter can
    // dereference it without a test.
    PlayerLevelLoadInterface* g_PlayerLevelLoad = &g_DefaultPlayerLevelLoad;

    const int kHideFlagDontSave = 4;

    void ApplyQualityLevel()
    {
        if (QualitySettings* quality = GetQualitySettingsPtr())
            quality->ApplySettings(-1, false);
    }
}

void CollectSceneGameObjects(std::vector<SInt32>& instanceIDs)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Velta::GameObject::GetClassIDStatic(), &objects, false);
    // Keeps scene objects only. The flag test looks at one bit, so hide flags 5 (4 and 1) exclude
    // an object while hide flags 1 do not.
    for (Object* object : objects)
        if (!object->IsPersistent() && (object->GetHideFlags() & kHideFlagDontSave) == 0)
            instanceIDs.push_back(object->GetInstanceID());
}

void CollectLevelGameManagers(std::vector<SInt32>& instanceIDs)
{
    // Slots without a manager are skipped, as are managers that do not derive from
    // LevelGameManager, so positions in the list do not match slot numbers.
    for (int slot = 0; slot < kManagerCount; slot++)
    {
        GameManager* manager = GetManagerFromContext(slot);
        if (manager != nullptr && manager->IsDerivedFrom(LevelGameManager::GetClassIDStatic()))
            instanceIDs.push_back(manager->GetInstanceID());
    }
}

void CompleteLevelFileLoad(const std::string& path)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    // The queue carries the loaded objects from extraction to awakening. That lets the file be
    // closed in between, after its objects are taken over and before any of them wakes.
    AfterLoadQueue queue;
    manager->ExtractThreadedObjects(queue);
    if (!manager->IsFileLoadedFromMemory(path))
        manager->UnloadStream(path);
    manager->AwakeExtractedObjects(queue);
}

void PlayerLevelLoadInterface::FinishLevelLoad(SInt32, const std::string& levelPath, const std::vector<SInt32>&)
{
    // The order matters: the loaded objects must be in the world before the manager table is
    // refilled, and the quality settings are looked up through that table.
    CompleteLevelFileLoad(levelPath);
    RefillManagerContextAfterLevelLoad();
    ApplyQualityLevel();
}

void PlayerLevelLoadInterface::FinishAdditiveLevelLoad(const std::string& levelPath, const std::vector<SInt32>&)
{
    // An additive load neither refills the manager table nor applies the quality level, so the
    // current managers stay in force.
    CompleteLevelFileLoad(levelPath);
}

void PlayerLevelLoadInterface::FinishMainDataLoad(const std::vector<SInt32>&)
{
    CompleteLevelFileLoad("mainData");
    RefillManagerContextAfterLevelLoad();
    ApplyQualityLevel();
}

PlayerLevelLoadInterface& GetPlayerLevelLoadInterface() { return *g_PlayerLevelLoad; }
void SetPlayerLevelLoadInterface(PlayerLevelLoadInterface* implementation)
{
    // The pointer is kept without taking ownership, so an installed implementation must outlive
    // its use or be removed by passing null.
    g_PlayerLevelLoad = implementation != nullptr ? implementation : &g_DefaultPlayerLevelLoad;
}
