// The player's start-up, level loads and shut-down: engine initialisation with and without
// graphics, the first and later levels, and the engine clean-up.
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Misc/PlayerStartup.h"

#include <algorithm>
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/ParticleSystem.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GUI/GUIManager.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/SkinningQueue.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerGUIDispatchCalls.h"
#include "Runtime/Misc/PlayerScriptComponentServices.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/AfterLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

// Brings the engine up, puts levels in place and takes the engine down again. Start-up runs in two
// stages: the one without graphics sets up the engine's services and preloads five managers, the
// one with graphics then fills the remaining global slots. A level's objects arrive already loaded
// by the preload manager, and the Finish functions remove the old scene where needed, fill the
// manager table and wake the objects. Steps that touch graphics, physics or other subsystems go
// through a replaceable services object. The loaded level's index and the IDs of objects to keep
// are shared by these functions.
const char* const kEngineVersion = "3.5.5f3";

namespace
{
    const char* const kMainDataFile = "mainData";
    const char* const kFirstLevelSharedAssets = "sharedassets0.assets";
    const int kGlobalGameManagerClassID = 6;
    const int kLevelGameManagerClassID = 3;
    const int kRendererClassID = 25;
    const int kMonoBehaviourClassID = 114;
    const int kLightmapSettingsClassID = 157;
    const int kDontSaveHideFlag = 4;

    // The level's build index; -1 means no level, or a streamed one, which has no index.
    SInt32 g_LoadedLevel = -1;
    // Instance IDs instead of pointers, so an object destroyed meanwhile just fails its lookup.
    // DontDestroyOnLoad keeps the list free of duplicates, and ResetPlayerLevelState empties it.
    std::vector<SInt32> g_KeepOnLoad;
    bool g_EngineGraphicsInitialized = false;
    // Set only when start-up created the persistent manager itself. One that was installed
    // beforehand stays with its owner and is not deleted here.
    PersistentManager* g_OwnedPersistentManager = nullptr;

    LevelLoadServicesInterface g_DefaultServices;
    // Stays non-null, because the setter replaces null with the default object; callers use it
    // unchecked.
    LevelLoadServicesInterface* g_Services = &g_DefaultServices;

    void ApplyQualityLevel()
    {
        if (QualitySettings* quality = GetQualitySettingsPtr())
            quality->ApplySettings(-1, false);
    }

    void RunAfterLevelLoadCalls()
    {
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->Update(kDelayedCallAfterLevelLoad);
    }

    // The object at the local ID when it is of the slot's class: its class is checked in the
    // file's table before anything is read.
    GameManager* LoadManagerOfSlot(PersistentManager& manager, const std::string& file, int slot, SInt32 fileClassID)
    {
        // A class ID of -1 marks a slot that has no manager class.
        const int32_t slotClassID = GetManagerContextTable().classIDs[slot];
        if (slotClassID == -1 || !IsDerivedFromClassID(fileClassID, slotClassID))
            return nullptr;
        // Slots count from 0 and local IDs from 1, so the manager of slot 0 is the object with
        // local ID 1.
        Object* object = DereferenceInstanceID(manager.GetInstanceIDForPathAndLocalID(file, slot + 1));
        // The first test went by the file's table; this one looks at the object that really came
        // out, and makes the downcast below valid.
        if (object == nullptr || !object->IsDerivedFrom(slotClassID))
            return nullptr;
        return static_cast<GameManager*>(object);
    }

    // Registers the thread-loaded objects, fills the manager table from them, closes the level
    // file (unless it was read from memory) and wakes the objects: managers are in their slots
    // before any loaded object wakes.
    void IntegrateLevel(const std::string& path, const std::vector<SInt32>& loaded, bool collectManagers)
    {
        PersistentManager* manager = GetPersistentManager();
        if (manager == nullptr)
        {
            // With no persistent manager there are no extracted objects to wake and no file to
            // close, so refilling the table is all that remains.
            if (collectManagers)
                CollectLoadedManagers(loaded);
            return;
        }
        AfterLoadQueue queue;
        manager->ExtractThreadedObjects(queue);
        if (collectManagers)
            CollectLoadedManagers(loaded);
        // An empty path names no stream, so there is nothing to close.
        if (!path.empty() && !manager->IsFileLoadedFromMemory(path))
            manager->UnloadStream(path);
        manager->AwakeExtractedObjects(queue);
    }

    void DestroyLevelGameManagers()
    {
        // The IDs are gathered before anything is destroyed, so the deletions cannot disturb the
        // walk that collects them.
        std::vector<SInt32> managers;
        CollectLevelGameManagers(managers);
        for (SInt32 id : managers)
            DestroySingleObject(LookupObjectByInstanceID(id));
    }

    bool IsRootGameObject(Velta::GameObject& gameObject)
    {
        // An object without a transform cannot have a parent and counts as a root.
        Transform* transform = gameObject.QueryComponent<Transform>();
        return transform == nullptr || transform->GetParent() == nullptr;
    }

    // Root game objects with their hierarchies first, then whatever of the list is still alive.
    void DestroyGameObjects(const std::vector<SInt32>& ids)
    {
        // Destroying a root takes its children along, so their IDs later in the list find nothing.
        // Given 10 with its child 12, and 14 whose parent is not listed, this pass removes 10 and
        // 12, and the second pass removes 14.
        for (SInt32 id : ids)
        {
            Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(LookupObjectByInstanceID(id));
            if (gameObject != nullptr && !gameObject->IsDestroying() && IsRootGameObject(*gameObject))
                DestroyObjectImmediate(gameObject);
        }
        for (SInt32 id : ids)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroyObjectImmediate(object);
    }

    void UnloadPreviousScene()
    {
        // The cullers are flushed while the scene's objects still exist, ahead of any destruction.
        g_Services->FlushCullers();
        std::vector<SInt32> candidates, scene;
        CollectSceneGameObjects(candidates);
        for (SInt32 id : candidates)
        {
            Object* object = LookupObjectByInstanceID(id);
            // FinishLevelLoad has flagged what the kept objects reach; those stay out of the list
            // and survive the unload.
            if (object != nullptr && (object->GetTemporaryFlags() & kKeepOnLoadTemporaryFlag) == 0)
                scene.push_back(id);
        }
        DestroyGameObjects(scene);
        // The level's managers go after the game objects, whose destruction may still call on
        // them.
        DestroyLevelGameManagers();
        // The physics scene is rebuilt once the old game objects have left it and before the new
        // level's objects wake.
        g_Services->RecreatePhysicsScene();
    }

    void AwakeLoadedLevel(const std::string& levelPath, const std::vector<SInt32>& loaded)
    {
        // The new objects are put in place before the unused assets are collected, so an asset
        // that both the old and the new level use has a user again by then and need not be loaded
        // twice.
        IntegrateLevel(levelPath, loaded, true);
        g_Services->UnloadUnusedAssetsWithGarbageCollection();
        g_Services->ReleaseRenderTexturesAndInvalidateState();
        g_Services->UpdateParticlesAndRenderers();
        g_Services->AwakePhysicsManagerFromLoad();
        // The delayed calls come after the physics manager's own awakening, so they meet a level
        // that is set up.
        RunAfterLevelLoadCalls();
        ApplyQualityLevel();
    }

    void DestroyObjectsBeingUnloaded(bool nonPersistentOnly)
    {
        // With nonPersistentOnly set, game objects that belong to a file are left for the later
        // sweep in UnloadAllObjects. IDs are used because destroying one object may remove others
        // in the list.
        std::vector<Object*> gameObjects;
        Object::FindObjectsOfType(Velta::GameObject::GetClassIDStatic(), &gameObjects, true);
        std::vector<SInt32> ids;
        for (Object* object : gameObjects)
            if (!nonPersistentOnly || !object->IsPersistent())
                ids.push_back(object->GetInstanceID());
        DestroyGameObjects(ids);
    }
}

void LevelLoadServicesInterface::HideKeyboardIfPresent() { ::HideKeyboardIfPresent(); }
void LevelLoadServicesInterface::InitializeGraphicsResources()
{
    // The built-in resources have to be registered before the default shader is asked for below.
    GetBuiltinResourceStore().RegisterBuiltinResources();
    // Fallbacks and UsePass find shaders through the shader map from now on.
    InstallIntShaderLookup();
    // The result is dropped on purpose: the call makes the default shader exist from here on.
    Shader::GetDefault();
}
void LevelLoadServicesInterface::UnloadUnusedAssetsWithGarbageCollection() { CollectUnusedAssets(); }
void LevelLoadServicesInterface::FlushCullers() { ::FlushCullers(); }

void LevelLoadServicesInterface::RecreatePhysicsScene() { GetPhysicsManagerInterface().RecreateScene(); }
void LevelLoadServicesInterface::AwakePhysicsManagerFromLoad() { GetPhysicsManagerInterface().AwakeAfterLevelLoad(); }

void LevelLoadServicesInterface::UpdateParticlesAndRenderers()
{
    TimeManager* time = GetTimeManagerPtr();
    ParticleSystemInterface& particles = GetParticleSystemInterface();
    // Without a time manager the particles are updated with a step of zero seconds.
    particles.UpdateAll(time != nullptr ? time->GetDeltaTime() : 0.0f);
    particles.UpdateAllEmitters();
}

void LevelLoadServicesInterface::ReseedRandomGenerators() { ReseedEngineRandomGenerators(); }
void LevelLoadServicesInterface::CleanupGraphicsBeforeUnload()
{
    WaitForScreenshotWriter();
    Renderer::CleanupIdentityTransform();
}
void LevelLoadServicesInterface::CreateSharedIdentityTransform() { Renderer::InitializeIdentityTransform(); }

bool LevelLoadServicesInterface::IsLightmappedRenderer(Object& renderer)
{
    Renderer* r = ObjectCast<Renderer>(&renderer);
    // An object that is no renderer answers false, so callers may ask about any object.
    return r != nullptr && r->IsLightmapped();
}

void LevelLoadServicesInterface::ShiftLightmapIndex(Object& renderer, int offset)
{
    // Moves the index past the lightmaps already in use: with an offset of 3, index 1 becomes 4.
    // It does not ask whether the renderer is lightmapped; FinishAdditiveLevelLoad tests that
    // first.
    if (Renderer* r = ObjectCast<Renderer>(&renderer))
        r->SetLightmapIndex(r->GetLightmapIndexRaw() + offset);
}
void LevelLoadServicesInterface::PauseAllVideoTextures() { BaseVideoTexture::PauseAll(); }

void LevelLoadServicesInterface::ReleaseRenderTexturesAndInvalidateState()
{
    RenderTexture::ReleaseAll();
    // The engine can run without a graphics device, and then there is no device state to
    // invalidate.
    if (IsGfxDevice())
        GetGfxDevice().InvalidateState();
}

void LevelLoadServicesInterface::CleanupGraphicsWhileUnloading()
{
    // UnloadAllObjects calls this between destroying the game objects and deleting the remaining
    // objects, so the materials still exist here.
    Velta::Material::ClearAllProperties();
    GetRenderBufferManager().Cleanup();
}

void LevelLoadServicesInterface::CleanupGraphicsAfterUnload()
{
    // The default shader's clean-up ends the language's tables, before the render buffers.
    Shader::CleanupDefault();
    CleanupRenderBufferManager();
    StaticBatching::Cleanup();
    SkinningQueue::Cleanup();
}

int LevelLoadServicesInterface::GetLightmapCount(Object& lightmapSettings)
{
    LightmapSettings* settings = ObjectCast<LightmapSettings>(&lightmapSettings);
    // Zero for an object of another class, which makes the additive load skip its index shift.
    return settings != nullptr ? (int)settings->GetLightmaps().size() : 0;
}

void LevelLoadServicesInterface::AppendLightmaps(Object& current, Object& loaded)
{
    LightmapSettings* into = ObjectCast<LightmapSettings>(&current);
    LightmapSettings* from = ObjectCast<LightmapSettings>(&loaded);
    // The loaded lightmaps go behind the current ones, so the count before this call is the offset
    // the loaded renderers need.
    if (into != nullptr && from != nullptr)
        into->AppendLightmaps(from->GetLightmaps());
}

LevelLoadServicesInterface& GetLevelLoadServicesInterface() { return *g_Services; }
void SetLevelLoadServicesInterface(LevelLoadServicesInterface* implementation)
{
    // The object stays the caller's and must outlive its use here; null brings the default back.
    g_Services = implementation != nullptr ? implementation : &g_DefaultServices;
}

// --- Start-up -------------------------------------------------------------------------------------

bool InitializeEngine()
{
    // The thread's memory set-up comes ahead of the steps that allocate; UnloadAllObjects undoes
    // it with ThreadCleanup when told that the unload is final.
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    // The class tables are built once per process; a tool that wrote data files first has done it.
    if (FindClassRecord(Velta::GameObject::GetClassIDStatic()) == nullptr)
    {
        RegisterAllClasses();
        InitializeAllClasses();
    }
    InitializeGlobalMessageHandler();
    // The context holds the manager slots and must exist before PreloadEarlyGlobalManagers stores
    // the first one.
    InitializeManagerContext();
    RegisterDefaultTagsAndLayerMasks();
    InstallPlatformInfoHooks();
    CreateJobScheduler();
    InitRenderBufferManager();
    InitScreenManager();
    GUIManager::Create();
    // Both player implementations are installed after the GUI manager exists, since the script
    // services register behaviours with it. CleanupEngine takes them out again.
    SetGUIDispatchCalls(&GetPlayerGUIDispatchCalls());
    SetScriptComponentServices(&GetPlayerScriptComponentServices());
    return true;
}

// Loads the managers that are needed before there are graphics, and returns an empty string on
// success. A missing one is an error here, whereas PlayerLoadGlobalManagers creates a default for
// it. Slots filled before the failing one keep their managers.
std::string PreloadEarlyGlobalManagers(const std::string& file)
{
    static const int kEarlySlots[] = { kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kRenderManagerSlot, kQualitySettingsSlot };
    PersistentManager* manager = GetPersistentManager();
    for (int slot : kEarlySlots)
    {
        GameManager* loaded = nullptr;
        // Without a persistent manager the pointer stays null, which leads to the same error as a
        // failed load.
        if (manager != nullptr)
            loaded = LoadManagerOfSlot(*manager, file, slot, manager->GetClassIDInFile(file, slot + 1));
        if (loaded == nullptr)
            return Format("Could not preload global game manager #%i", slot);
        SetManagerInContext(slot, loaded);
    }
    return std::string();
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath)
{
    // Tested before anything is created or installed, so this failure leaves nothing to clean up.
    if (!IsFileCreated(AppendPathName(dataFolder, kMainDataFile)))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        return false;
    }
    // A manager that is already installed is used as it is; only one created here is remembered
    // for DeletePlayerPersistentManager.
    if (GetPersistentManagerPtr() == nullptr)
    {
        g_OwnedPersistentManager = new PathNamePersistentManager(2);
        InstallPersistentManager(g_OwnedPersistentManager);
    }
    // From here on data files go by bare names such as "mainData", so the folder has to be known
    // before the first read. The built-in resources lie under the bundle instead and get a remap
    // of their own.
    SetBaseFolder(dataFolder);
    GetPersistentManager()->SetPathRemap(kBuiltinResourcesPath, AppendPathName(bundlePath, "Data/velta default resources"));

    if (!InitializeEngine())
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    // The level-load interface is in place before the first level operation can be created.
    SetPlayerLevelLoadInterface(&GetPlayerLevelLoad());

    const std::string error = PreloadEarlyGlobalManagers(kMainDataFile);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool InitializeEngineGraphics()
{
    // A repeated call succeeds without doing anything; CleanupEngine clears the flag so that
    // graphics can be set up again.
    if (g_EngineGraphicsInitialized)
        return true;
    PrintConsole("Initialize engine version: %s\n", kEngineVersion);
    InstallPlatformInfoHooks();
    CreateJobScheduler();
    Tinctor::Initialize();
    // The class tables have to be registered by now, which InitializeEngine did; CleanupEngine
    // runs the matching clean-up functions.
    CallPostInitializeClassFunctions();
    Velta::GameObject::InitializeMessageHandlers();
    // The built-in shader table and the default shader (BuiltinResourceStore::RegisterBuiltinResources).
    g_Services->InitializeGraphicsResources();
    g_EngineGraphicsInitialized = true;
    return true;
}

// Fills the global slots one by one. A slot without a class gets null, one whose object in the
// file is a global manager gets that object, and the others get a newly created default. A global
// manager that does not fit its slot, or fails to load, ends the whole call with an error text; an
// empty string means success.
std::string PlayerLoadGlobalManagers(const std::string& file)
{
    PersistentManager* manager = GetPersistentManager();
    const ManagerContext& context = GetManagerContextTable();
    for (int slot = 0; slot < kGlobalManagerCount; slot++)
    {
        const int32_t slotClassID = context.classIDs[slot];
        if (slotClassID == -1)
        {
            SetManagerInContext(slot, nullptr);
            continue;
        }
        // With no persistent manager the ID is -1, which is no manager class, so the slot falls
        // through to the default and the dereference below is not reached.
        const SInt32 fileClassID = manager != nullptr ? manager->GetClassIDInFile(file, slot + 1) : -1;
        if (IsDerivedFromClassID(fileClassID, kGlobalGameManagerClassID))
        {
            GameManager* loaded = LoadManagerOfSlot(*manager, file, slot, fileClassID);
            if (loaded == nullptr)
                return Format("Could not load global game manager #%i\n", slot);
            SetManagerInContext(slot, loaded);
        }
        else
        {
            GameManager* created = CreateGameManager(slotClassID);
            // Creation may give null, in which case the slot is simply left empty.
            if (created != nullptr)
                created->SetName(created->GetClassName());
            SetManagerInContext(slot, created);
        }
    }

    std::string error;
    // Runs after the loop because it works on the complete set of global slots.
    if (!RefillManagerContextWithGlobalManagers(error))
        return Format("PlayerLoadGlobalManagers: %s\n", error.c_str());
    LowerInstanceIDCounter();
    if (manager != nullptr)
        manager->RaiseInstanceIDFloor();
    return std::string();
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const std::string error = PlayerLoadGlobalManagers(kMainDataFile);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // Created after the global managers are loaded, and removed by CleanupGraphicsBeforeUnload.
    g_Services->CreateSharedIdentityTransform();
    return true;
}

void PlayerLoadFirstLevel()
{
    // Level 0 is recorded before the load, so objects waking during it already read the right
    // index.
    ResetPlayerLevelState(0);
    // The empty list means nothing is checked; the call is made for the refill of the manager
    // table that it ends with.
    CollectLoadedManagers(std::vector<SInt32>());
    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create(kMainDataFile, kFirstLevelSharedAssets, 0, PreloadLevelOperation::kLoadMainData, true);
    // Blocks until the preload manager has no work left, so the first level is done when this
    // function returns.
    GetPreloadManager().WaitUntilIdle();
    // Gives back the reference that Create returned. It comes after the wait, so the operation
    // stays alive while it runs.
    if (operation != nullptr)
        operation->Release();
    // The clock restarts after the wait, so the time spent loading does not show up in the first
    // frame.
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
}

bool PlayerLoadStartLevel(SInt32 index)
{
    std::string levelPath, sharedAssetsPath;
    SInt32 levelIndex = -1;
    // A level that cannot be resolved ends the call before an operation is created. The empty name
    // leaves the index as the one key, and ResolveLevelPath has reported the error.
    if (!ResolveLevelPath(std::string(), index, levelPath, sharedAssetsPath, levelIndex))
        return false;
    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create(levelPath, sharedAssetsPath, levelIndex, PreloadLevelOperation::kLoadLevel, true);
    GetPreloadManager().WaitUntilIdle();
    if (operation != nullptr)
        operation->Release();
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
    return true;
}

// --- Shut-down ------------------------------------------------------------------------------------

void UnloadAllObjects(bool final)
{
    // Objects go in an order that respects who uses whom: scene objects, other game objects
    // without a file, everything but managers, the managers by slot, and finally whatever is left.
    std::vector<SInt32> scene;
    CollectSceneGameObjects(scene);
    DestroyGameObjects(scene);
    DestroyObjectsBeingUnloaded(true);
    g_Services->CleanupGraphicsWhileUnloading();

    PersistentManager* persistent = GetPersistentManager();
    {
        // Held over the collection and deletion of objects, so the object map does not change
        // under another thread's hands between the two.
        ObjectMapAutoLock lock;
        std::vector<Object*> objects;
        Object::FindObjectsOfType(Object::GetClassIDStatic(), &objects, true);
        // By instance ID: an object's destructor may destroy objects it owns (a text mesh its
        // hidden mesh), which must not be deleted a second time from the list.
        std::vector<int32_t> ids;
        ids.reserve(objects.size());
        // Managers are spared in this sweep because the objects being deleted may still sign off
        // from them.
        for (Object* object : objects)
            if (!object->IsDerivedFrom(GameManager::GetClassIDStatic()))
                ids.push_back(object->GetInstanceID());
        for (int32_t id : ids)
            DeleteObject(LookupObjectByInstanceID(id));

        // Runs backwards and stops at slot 1: the player settings in slot 0 outlive the other
        // managers and go in the final sweep.
        for (int slot = kManagerCount - 1; slot >= 1; slot--)
        {
            GameManager* manager = GetManagerFromContext(slot);
            if (manager == nullptr)
                continue;
            // A manager that came from a file is detached from it first, so the persistent manager
            // no longer ties the file entry to a deleted object.
            if (persistent != nullptr && manager->IsPersistent())
                persistent->DetachObjectFromFile(manager->GetInstanceID(), 0);
            // The slot is emptied before the deletion, so a lookup made from the destructor finds
            // null instead of a half-destroyed manager.
            SetManagerInContext(slot, nullptr);
            DeleteObject(manager);
        }

        // Collected afresh, as the first list is stale. This takes what remains, such as slot 0
        // and managers that sat in no slot.
        objects.clear();
        Object::FindObjectsOfType(Object::GetClassIDStatic(), &objects, true);
        ids.clear();
        for (Object* object : objects)
            ids.push_back(object->GetInstanceID());
        for (int32_t id : ids)
            DeleteObject(LookupObjectByInstanceID(id));
    }
    if (final)
        MemoryManager::ThreadCleanup();
}

void DeletePlayerPersistentManager()
{
    // Nothing to delete when the manager was supplied from outside, or when this has run before.
    if (g_OwnedPersistentManager == nullptr)
        return;
    // Uninstalled only while it is still the active one; a replacement installed later stays in
    // place.
    if (GetPersistentManagerPtr() == g_OwnedPersistentManager)
        InstallPersistentManager(nullptr);
    delete g_OwnedPersistentManager;
    g_OwnedPersistentManager = nullptr;
}

// Takes the engine down roughly in reverse of start-up. The order matters: preloading stops before
// objects are deleted, and the subsystems those objects use stay up until the deletion is over.
void CleanupEngine()
{
    g_Services->CleanupGraphicsBeforeUnload();
    // No load may add objects while the unload is walking through them, so the preload manager
    // stops first.
    HaltPreloadManager();
    UnloadAllObjects(true);
    CleanupMessageIdentifiers();
    CallCleanupClassFunctions();
    g_Services->CleanupGraphicsAfterUnload();
    DestroyJobScheduler();
    CleanupScreenManager();
    // After the unload: the behaviours being destroyed still leave the GUI list.
    if (&GetScriptComponentServices() == &GetPlayerScriptComponentServices())
        SetScriptComponentServices(nullptr);
    // The address comparison limits this to the player's own implementation; one that someone else
    // installed is left alone.
    if (&GetGUIDispatchCalls() == &GetPlayerGUIDispatchCalls())
        SetGUIDispatchCalls(nullptr);
    GUIManager::Destroy();
    SetPlayerLevelLoadInterface(nullptr);
    // Comes after the unload, which still uses the persistent manager to detach managers from
    // their files.
    DeletePlayerPersistentManager();
    g_EngineGraphicsInitialized = false;
    ResetPlayerLevelState(-1);
}

// --- Level state ----------------------------------------------------------------------------------

void ResetPlayerLevelState(SInt32 loadedLevel)
{
    g_LoadedLevel = loadedLevel;
    g_KeepOnLoad.clear();
}

SInt32 GetLoadedLevel() { return g_LoadedLevel; }

int GetLevelCount()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    // Before the build settings are loaded the count is 0.
    return settings != nullptr ? settings->GetLevelCount() : 0;
}

std::string GetLoadedLevelName()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelName(g_LoadedLevel) : std::string();
}

bool IsLoadingLevel()
{
    PreloadManager* manager = GetPreloadManagerPtr();
    return manager != nullptr && manager->IsBusy();
}

void DontDestroyOnLoad(Object* object)
{
    if (object == nullptr)
        return;
    // Only the object's own ID is stored. What it refers to is worked out in FinishLevelLoad, so
    // references that change until then are taken as they stand at the load.
    const SInt32 id = object->GetInstanceID();
    if (std::find(g_KeepOnLoad.begin(), g_KeepOnLoad.end(), id) == g_KeepOnLoad.end())
        g_KeepOnLoad.push_back(id);
}

void DontDestroyOnLoadIfPlaying(Object* object)
{
    if (IsWorldPlaying())
        DontDestroyOnLoad(object);
}

const std::vector<SInt32>& GetKeepOnLoadSet() { return g_KeepOnLoad; }

bool IsStreamedLevelLoaded(const std::string& name)
{
    PersistentManager* manager = GetPersistentManager();
    // A streamed level is known by its prefixed stream name: "Arena" is looked up as
    // "BuildPlayer-Arena".
    return manager != nullptr && manager->IsStreamLoaded("BuildPlayer-" + name);
}

bool ResolveLevelPath(const std::string& name, SInt32 index, std::string& levelPath, std::string& sharedAssetsPath, SInt32& indexOut)
{
    // The outputs are reset first, so indexOut is -1 unless a level of the build settings is
    // found. After a false return levelPath may still hold the path that was tried.
    levelPath.clear();
    sharedAssetsPath.clear();
    indexOut = -1;
    BuildSettings* settings = GetBuildSettingsPtr();
    // An index of -1 means the level is sought by name; with another index the name serves just
    // for the error text.
    if (index == -1)
    {
        // A streamed level is tried first and so wins over a build-settings level of the same
        // name. It returns with indexOut still -1.
        if (IsStreamedLevelLoaded(name))
        {
            levelPath = "BuildPlayer-" + name;
            sharedAssetsPath = "BuildPlayer-" + name + ".sharedAssets";
            return true;
        }
        index = settings != nullptr ? settings->FindLevelIndex(name) : -1;
    }
    levelPath = settings != nullptr ? settings->GetLevelPathName(index) : std::string();
    // Being listed is not enough, the file has to exist as well.
    if (!levelPath.empty() && IsFileCreated(PathToAbsolutePath(levelPath)))
    {
        // The shared assets file carries the level's index: level 3 goes with
        // "sharedassets3.assets".
        sharedAssetsPath = Format("sharedassets%d.assets", (int)index);
        indexOut = index;
        return true;
    }
    ErrorString(Format("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                       "To add a level to the build settings use the menu File->Build Settings...",
                       name.c_str(), (int)index));
    return false;
}

// --- Level completion -----------------------------------------------------------------------------

void CollectLoadedManagers(const std::vector<SInt32>& loaded)
{
    // The check just reports an entry that is not a manager or is gone; the table is refilled
    // either way.
    for (SInt32 id : loaded)
        if (ObjectCast<GameManager>(LookupObjectByInstanceID(id)) == nullptr)
            ErrorString("manager == NULL");
    RefillManagerContextAfterLevelLoad();
}

void FinishLevelLoad(SInt32 levelIndex, const std::string& levelPath, const std::vector<SInt32>& loaded)
{
    g_Services->HideKeyboardIfPresent();

    // Gathers the IDs the kept objects refer to in one set, so an object reached from two of them
    // is handled once.
    InstanceIDSet keep;
    for (SInt32 id : g_KeepOnLoad)
        if (Object* object = LookupObjectByInstanceID(id))
            CollectPPtrs(*object, keep);

    std::vector<SInt32> marked, deactivated;
    for (SInt32 id : keep)
    {
        Object* object = LookupObjectByInstanceID(id);
        if (object == nullptr)
            continue;
        // Only flags set here are noted for clearing. An object that carried the flag before keeps
        // it afterwards.
        if ((object->GetTemporaryFlags() & kKeepOnLoadTemporaryFlag) == 0)
        {
            marked.push_back(id);
            object->SetTemporaryFlags(object->GetTemporaryFlags() | kKeepOnLoadTemporaryFlag);
        }
        Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(object);
        // Kept objects are switched off for the length of the change. Those already inactive are
        // not noted, so they are not switched on at the end.
        if (gameObject != nullptr && gameObject->IsActive())
        {
            deactivated.push_back(id);
            gameObject->Deactivate(kDeprecatedDeactivateToggleForLevelLoad);
        }
    }

    g_Services->PauseAllVideoTextures();
    UnloadPreviousScene();

    // The flags have done their work once the old scene is gone. IDs are looked up again because
    // an object may have been destroyed in between.
    for (SInt32 id : marked)
        if (Object* object = LookupObjectByInstanceID(id))
            object->SetTemporaryFlags(object->GetTemporaryFlags() & ~kKeepOnLoadTemporaryFlag);

    // Set before the new objects wake, so a script asking for the loaded level while awaking gets
    // the new index.
    g_LoadedLevel = levelIndex;
    AwakeLoadedLevel(levelPath, loaded);

    for (SInt32 id : deactivated)
    {
        Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(LookupObjectByInstanceID(id));
        // Something may have destroyed or activated the object while the level woke, so both are
        // checked before it is switched on again.
        if (gameObject != nullptr && !gameObject->IsActive())
            gameObject->Activate();
    }

    // Sent after the kept objects are active again, since the message goes to active game objects
    // and would otherwise miss them.
    MessageData data;
    data.SetData((int)levelIndex, kMessageParameterInt);
    SendMessageToAllActiveGameObjects(kLevelWasLoaded, data);

    g_Services->ReseedRandomGenerators();
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetLevelLoadTime();
}

void FinishFirstLevelLoad(const std::vector<SInt32>& loaded)
{
    // No scene is unloaded and no kLevelWasLoaded is sent on this path. Level managers present so
    // far are removed before those from the main data take their slots.
    DestroyLevelGameManagers();
    IntegrateLevel(kMainDataFile, loaded, true);
    g_Services->AwakePhysicsManagerFromLoad();
    RunAfterLevelLoadCalls();
    ApplyQualityLevel();
}

void FinishAdditiveLevelLoad(const std::string& levelPath, const std::vector<SInt32>& loaded)
{
    // The false leaves the manager table alone: the level already running keeps its own managers
    // in their slots.
    IntegrateLevel(levelPath, loaded, false);
    if (loaded.empty())
        return;

    Object* loadedSettings = nullptr;
    for (SInt32 id : loaded)
    {
        Object* object = LookupObjectByInstanceID(id);
        // The class must match exactly, and the first settings object found is the one that is
        // merged.
        if (object != nullptr && object->GetClassID() == kLightmapSettingsClassID)
        {
            loadedSettings = object;
            break;
        }
    }
    if (loadedSettings == nullptr)
        return;

    // Settings that are already in the slot must not be merged with themselves, so they count as
    // having no current ones.
    Object* current = GetManagerFromContext(kLightmapSettingsSlot);
    if (current == loadedSettings)
        current = nullptr;
    // Taken before the lists are joined. With 3 lightmaps in use the offset is 3, and a loaded
    // renderer with index 2 ends at 5, where its lightmap lands after the append.
    const int offset = current != nullptr ? g_Services->GetLightmapCount(*current) : 0;
    // An offset of 0 means the loaded indices are right as they are, and just the append below is
    // left to do.
    if (offset > 0)
    {
        MessageData data;
        data.SetData(offset, kMessageParameterInt);
        for (SInt32 id : loaded)
        {
            Object* object = LookupObjectByInstanceID(id);
            if (object == nullptr)
                continue;
            // Renderers are shifted directly. Those without a lightmap are passed over, so an
            // index that stands for none is not turned into a real one. Terrain scripts keep their
            // indices themselves and get the offset as a message.
            if (object->IsDerivedFrom(kRendererClassID) && g_Services->IsLightmappedRenderer(*object))
                g_Services->ShiftLightmapIndex(*object, offset);
            else if (object->GetClassID() == kMonoBehaviourClassID && g_Services->IsTerrainScriptBehaviour(*object))
                SendMessageToObject(object, kShiftLightmapIndex, data);
        }
    }
    // Comes after the shift loop; appending first would not change the offset, but counting after
    // it would.
    if (current != nullptr)
        g_Services->AppendLightmaps(*current, *loadedSettings);
    // Its lightmaps have been handed over by now, and the slot's own settings object stays the one
    // in charge.
    DestroySingleObject(loadedSettings);
}

// --- The installed implementations ----------------------------------------------------------------

bool PlayerEngineStartup::PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath)
{
    // The leading colons reach the free function; without them the method would call itself.
    return ::PlayerInitEngineNoGraphics(dataFolder, bundlePath);
}
bool PlayerEngineStartup::PlayerInitEngineGraphics() { return ::PlayerInitEngineGraphics(); }
void PlayerEngineStartup::PlayerLoadFirstLevel() { ::PlayerLoadFirstLevel(); }
bool PlayerEngineStartup::PlayerLoadStartLevel(int index) { return ::PlayerLoadStartLevel(index); }
void PlayerEngineStartup::CleanupEngine() { ::CleanupEngine(); }

void PlayerLevelLoad::FinishLevelLoad(SInt32 levelIndex, const std::string& levelPath, const std::vector<SInt32>& levelManagerIDs)
{
    ::FinishLevelLoad(levelIndex, levelPath, levelManagerIDs);
}
void PlayerLevelLoad::FinishAdditiveLevelLoad(const std::string& levelPath, const std::vector<SInt32>& levelObjectIDs)
{
    ::FinishAdditiveLevelLoad(levelPath, levelObjectIDs);
}
// Main data takes the shorter first-level path, without a level index or path, as there is no
// earlier scene to remove.
void PlayerLevelLoad::FinishMainDataLoad(const std::vector<SInt32>& levelManagerIDs) { ::FinishFirstLevelLoad(levelManagerIDs); }

PlayerLevelLoad& GetPlayerLevelLoad()
{
    // Built on the first call and kept for the process, so the pointer handed to
    // SetPlayerLevelLoadInterface stays valid until it is replaced.
    static PlayerLevelLoad instance;
    return instance;
}
