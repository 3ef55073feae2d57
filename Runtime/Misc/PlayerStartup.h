#pragma once
// The player's start-up and level load: the services a level change uses and the steps.
#include <string>
#include <vector>
#include "Runtime/Misc/EngineStartup.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/SerializationTypes.h"

class Object;

// The engine version printed at graphics start-up.
extern const char* const kEngineVersion;

// --- Start-up and shut-down (main thread) ---------------------------------------------------------

// Checks for "mainData", creates and installs the persistent manager, sets the base folder, maps
// the built-in resources, runs InitializeEngine and reads the five early managers. Every failure
// prints its line and answers false. Installs the player's level-completion steps.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath);
// Registers the classes (once per process), the message handler, the manager table, the default
// tags and layers and the job scheduler.
bool InitializeEngine();
// Slots 0, 1, 11, 6 and 13 from local IDs slot + 1 of the file; the error text, empty on success.
std::string PreloadEarlyGlobalManagers(const std::string& file);
// InitializeEngineGraphics, then PlayerLoadGlobalManagers of "mainData".
bool PlayerInitEngineGraphics();
// Once per process: the version line, post-initialise functions, message handlers.
bool InitializeEngineGraphics();
// Slots 0 to 17 from local IDs 1 to 18 (a default manager where the file has none), then every
// slot validated; the error text, empty on success (the instance-ID floor is then raised).
std::string PlayerLoadGlobalManagers(const std::string& file);
// Loads "mainData" as level 0 with "sharedassets0.assets" and waits for it.
void PlayerLoadFirstLevel();
// Loads level `index` of the build settings in place of the first one, waiting until it is in;
// false (with the level report) for a level the build does not have.
bool PlayerLoadStartLevel(SInt32 index);
// Unloads everything, runs the class clean-ups, deletes the persistent manager it created.
void CleanupEngine();
// Deletes and uninstalls the persistent manager start-up created, when it still exists (the
// player's shut-down); one installed by someone else is left alone.
void DeletePlayerPersistentManager();
// Deletes the objects and releases manager slots 22 down to 1.
void UnloadAllObjects(bool final);

// --- Level state ----------------------------------------------------------------------------------

void ResetPlayerLevelState(SInt32 loadedLevel);
SInt32 GetLoadedLevel();
int GetLevelCount();
std::string GetLoadedLevelName();
bool IsLoadingLevel();
// Keeps the object (and what it references) through the next single level loads; null is ignored.
void DontDestroyOnLoad(Object* object);
void DontDestroyOnLoadIfPlaying(Object* object);
const std::vector<SInt32>& GetKeepOnLoadSet();
// The keep-on-load mark among the object's temporary flags (the low four belong to the unused-
// asset collection).
enum { kKeepOnLoadTemporaryFlag = 0x80 };

// Level (name, -1) by name, or (anything, index) by build index. On success the level's file and
// its shared-assets file; an unknown level is reported and answers false.
bool ResolveLevelPath(const std::string& name, SInt32 index, std::string& levelPath, std::string& sharedAssetsPath, SInt32& indexOut);
bool IsStreamedLevelLoaded(const std::string& name);

// --- Level completion -----------------------------------------------------------------------------

// Every object of the list must be a game manager; then every used slot gets its loaded manager
// (the first of several, reported) or a new default one.
void CollectLoadedManagers(const std::vector<SInt32>& loaded);
void FinishLevelLoad(SInt32 levelIndex, const std::string& levelPath, const std::vector<SInt32>& loaded);
void FinishFirstLevelLoad(const std::vector<SInt32>& loaded);
// With an empty list nothing is merged.
void FinishAdditiveLevelLoad(const std::string& levelPath, const std::vector<SInt32>& loaded);

// --- Services of subsystems still to come ---------------------------------------------------------

// What start-up and level completion need from the keyboard, graphics, rendering, physics,
// particles, lightmaps, built-in resources, unused-asset collection and text meshes. The built-in
// resource table, the unused-asset collection, the engine random generators, the screenshot
// writer, video textures and render textures are there; for the other owners there is nothing
// to hide, flush or shift yet, and no lightmaps.
class LevelLoadServicesInterface
{
public:
    virtual ~LevelLoadServicesInterface() {}
    // Graphics start-up after the message handlers: the shader compiler, the built-in shader
    // table (BuiltinResourceStore::RegisterBuiltinResources) and the default shader.
    virtual void InitializeGraphicsResources();
    // Renderer::InitializeIdentityTransform.
    virtual void CreateSharedIdentityTransform();
    // The on-screen keyboard closes at the start of every level load's completion.
    virtual void HideKeyboardIfPresent();
    // BaseVideoTexture::PauseAll.
    virtual void PauseAllVideoTextures();
    // Every camera's visible list emptied before the old level's renderers go (::FlushCullers).
    virtual void FlushCullers();
    // The physics manager's scene re-creation (GetPhysicsManagerInterface).
    virtual void RecreatePhysicsScene();
    // Unused assets unloaded with a managed garbage collection, right after a single load.
    virtual void UnloadUnusedAssetsWithGarbageCollection();
    // RenderTexture::ReleaseAll, then the device forgets its state.
    virtual void ReleaseRenderTexturesAndInvalidateState();
    // The particle systems (with the frame's delta time) and the legacy emitters updated once,
    // through the frame loop's particle seam.
    virtual void UpdateParticlesAndRenderers();
    virtual void AwakePhysicsManagerFromLoad();
    // The five engine random generators reseeded with 1 to 5 (ReseedEngineRandomGenerators).
    virtual void ReseedRandomGenerators();
    // Lightmaps: the count in a lightmap settings object, whether a renderer uses a lightmap and
    // moving its index, whether a script behaviour runs the built-in script "Terrain", appending
    // the loaded settings' lightmaps to the current ones.
    virtual int GetLightmapCount(Object& lightmapSettings);
    virtual bool IsLightmappedRenderer(Object& renderer);
    virtual void ShiftLightmapIndex(Object& renderer, int offset);
    virtual bool IsTerrainScriptBehaviour(Object& behaviour) { return false; }
    virtual void AppendLightmaps(Object& current, Object& loaded);
    // Shut-down: text-mesh caches, temporary render textures, grab-pass textures, material
    // properties, default shader, render buffers, GUI, screen manager, screenshot writer. Before
    // the unload the default waits for the screenshot writer; after it the default ends the
    // shader language's tables, frees the render-buffer manager, the static-batch scratch buffer
    // and the skinning queue's memory.
    virtual void CleanupGraphicsBeforeUnload();
    // Destroys every temporary render texture (RenderBufferManager::Cleanup).
    virtual void CleanupGraphicsWhileUnloading();
    virtual void CleanupGraphicsAfterUnload();
};

LevelLoadServicesInterface& GetLevelLoadServicesInterface();
void SetLevelLoadServicesInterface(LevelLoadServicesInterface* implementation);

// The real start-up, installed by default as the engine start-up of the host functions.
class PlayerEngineStartup : public EngineStartupInterface
{
public:
    bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath) override;
    bool PlayerInitEngineGraphics() override;
    void PlayerLoadFirstLevel() override;
    bool PlayerLoadStartLevel(int index) override;
    void CleanupEngine() override;
};

// The real level completion; PlayerInitEngineNoGraphics installs it.
class PlayerLevelLoad : public PlayerLevelLoadInterface
{
public:
    void FinishLevelLoad(SInt32 levelIndex, const std::string& levelPath, const std::vector<SInt32>& levelManagerIDs) override;
    void FinishAdditiveLevelLoad(const std::string& levelPath, const std::vector<SInt32>& levelObjectIDs) override;
    void FinishMainDataLoad(const std::vector<SInt32>& levelManagerIDs) override;
};
PlayerLevelLoad& GetPlayerLevelLoad();
