// Start-up changes process-wide state for good (class tables, the persistent manager, the base
// folder), so each scenario runs in a fresh process: a death test in the "threadsafe" style runs
// the test again in a new process. The scenario returns its failures; the child prints the
// console text and them to stderr and exits 0 when there were none.
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/SkinningQueue.h"
#include <unistd.h>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerScriptComponentServices.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tools/VeltaData/MainDataBuilder.h"

namespace
{
// Collects the console text of one child process. It is not cleared between steps, so a search
// sees everything printed since the scenario began.
std::string g_Console;
void Sink(const char* text) { g_Console += text; }

// Looks for a substring anywhere in the text so far, so neither the position nor the number of
// matches is checked. Where the number matters, the scenario uses CountOccurrences itself.
void ExpectContains(std::string& failures, const std::string& what)
{
    if (g_Console.find(what) == std::string::npos)
        failures += "missing console text: " + what + "\n";
}

// A failed condition adds a line and the scenario goes on, unlike a gtest assertion. Later
// conditions that use a pointer therefore repeat the null test themselves, as in "gui != nullptr
// && ...".
void Check(std::string& failures, bool condition, const char* what)
{
    if (!condition)
        failures += std::string("failed: ") + what + "\n";
}

// Runs in the child process only. The parent sees nothing but the exit status and stderr, so the
// failure lines have to be printed here to show up in the test's output.
[[noreturn]] void RunChild(const std::function<std::string()>& scenario)
{
    SetConsoleSink(&Sink);
    const std::string failures = scenario();
    // The sink is removed before the text is printed, so g_Console no longer changes while it is
    // written out.
    SetConsoleSink(nullptr);
    std::fprintf(stderr, "%s\n--\n%s%s", g_Console.c_str(), failures.c_str(), failures.empty() ? "scenario passed\n" : "");
    std::fflush(stderr);
    // _exit ends the child without running static destructors or exit handlers, so an engine that
    // a scenario left running is not torn down here. Buffered output would be lost as well, which
    // is why stderr is flushed first.
    _exit(failures.empty() ? 0 : 3);
}

// The macro is variadic because commas inside a lambda's braces, as in an initializer list, would
// otherwise split it into several macro arguments. Both conditions must hold for a pass: exit
// status 0 and "scenario passed" on stderr, so a child that exits early with 0 still fails.
#define EXPECT_SCENARIO(...)                                           \
    do {                                                               \
        const std::function<std::string()> scenario = __VA_ARGS__;     \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                \
        EXPECT_EXIT(RunChild(scenario), ::testing::ExitedWithCode(0), "scenario passed"); \
    } while (0)

// A bundle folder holding "Data".
struct Bundle
{
    // Declared before data, because members are initialised in declaration order and data is built
    // from the folder's path.
    TemporaryFolder folder;
    std::string data = folder.Path() + "/Data";
    // Calling this again with other options replaces the file of the first call, which the broken
    // cases rely on. The error text is dropped; the caller learns only whether it worked.
    bool Build(const MainDataOptions& options = MainDataOptions())
    {
        std::string error;
        return BuildMainData(data, options, error);
    }
    std::string MainData() const { return data + "/mainData"; }
};

// Records the level-completion services in order.
struct RecordingServices : LevelLoadServicesInterface
{
    std::vector<std::string> calls;
    int lightmaps = 0;
    void HideKeyboardIfPresent() override { calls.push_back("HideKeyboard"); }
    void PauseAllVideoTextures() override { calls.push_back("PauseVideo"); }
    void FlushCullers() override { calls.push_back("FlushCullers"); }
    void RecreatePhysicsScene() override { calls.push_back("RecreatePhysicsScene"); }
    void UnloadUnusedAssetsWithGarbageCollection() override { calls.push_back("UnloadUnusedAssets"); }
    void ReleaseRenderTexturesAndInvalidateState() override { calls.push_back("ReleaseRenderTextures"); }
    void UpdateParticlesAndRenderers() override { calls.push_back("UpdateParticlesAndRenderers"); }
    void AwakePhysicsManagerFromLoad() override { calls.push_back("AwakePhysics"); }
    void ReseedRandomGenerators() override { calls.push_back("Reseed"); }
    // Set by the additive load test to choose how many lightmaps the current level seems to have.
    // Together with the next override, which accepts any object, this decides whether an index
    // shift is due.
    int GetLightmapCount(Object&) override { return lightmaps; }
    bool IsLightmappedRenderer(Object&) override { return true; }
    void ShiftLightmapIndex(Object& renderer, int offset) override { calls.push_back(Format("Shift:%d:%d", renderer.GetInstanceID(), offset)); }
    void AppendLightmaps(Object&, Object& loaded) override { calls.push_back(Format("Append:%d", loaded.GetInstanceID())); }
};
// The message handler below is a plain function with no place for a context pointer, so it finds
// the recorder through this global. While it is null the handler does nothing.
RecordingServices* g_Recorder = nullptr;

// Returns the first object with this name, or null when there is none. The tests use null as the
// proof that an unload destroyed an object.
Velta::GameObject* FindGameObject(const std::string& name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Velta::GameObject::GetClassIDStatic(), &objects, true);
    for (Object* object : objects)
        if (name == object->GetName())
            return static_cast<Velta::GameObject*>(object);
    return nullptr;
}

// Graphics start only when the first half succeeded. Scenarios that need to look at or change
// something between the two halves call them separately instead.
bool StartEngine(const Bundle& bundle)
{
    return PlayerInitEngineNoGraphics(bundle.data, bundle.folder.Path()) && PlayerInitEngineGraphics();
}

TEST(PlayerStartup, StartsFromMainDataLoadsTheFirstLevelAndCleansUp)
{
    EXPECT_SCENARIO([] {
        std::string failures;
        Bundle bundle;
        Check(failures, bundle.Build(), "build");
        Check(failures, PlayerInitEngineNoGraphics(bundle.data, bundle.folder.Path()), "no graphics");
        // The early managers are read in the order 0, 1, 11, 6, 13: their IDs are handed out so.
        const int early[] = { 0, 1, 11, 6, 13 };
        // IsPersistent tells a manager read from the file from one created with default values, so
        // a fallback would fail here.
        for (int i = 0; i < 5; i++)
            Check(failures, GetManagerFromContext(early[i]) != nullptr && GetManagerFromContext(early[i])->IsPersistent(), "early manager loaded");
        // Instance IDs grow as objects are read, so comparing neighbours in the list gives the
        // reading order: slot 11 must have a higher ID than slot 1, and slot 6 a higher one than
        // slot 11.
        for (int i = 1; i < 5; i++)
            if (GetManagerFromContext(early[i]) && GetManagerFromContext(early[i - 1]))
                Check(failures, GetManagerFromContext(early[i])->GetInstanceID() > GetManagerFromContext(early[i - 1])->GetInstanceID(), "early order");
        Check(failures, GetManagerFromContext(kTagManagerSlot) == nullptr, "other managers wait for graphics");
        Check(failures, GetPersistentManager()->RemapPathName(kBuiltinResourcesPath) == bundle.folder.Path() + "/Data/velta default resources",
              "built-in resources mapped");

        Check(failures, PlayerInitEngineGraphics(), "graphics");
        Check(failures, Tinctor::GetGlobalProperties() != nullptr, "the shader language started");
        // The repeated call must succeed without starting anything again; the count of version
        // lines below would be 2 if it did.
        Check(failures, InitializeEngineGraphics(), "second graphics start does nothing");
        ExpectContains(failures, "Initialize engine version: 3.5.5f3\n");
        Check(failures, CountOccurrences(g_Console, "Initialize engine version") == 1, "version printed once");
        for (int slot = 0; slot < kGlobalManagerCount; slot++)
            Check(failures, GetManagerFromContext(slot) != nullptr && GetManagerFromContext(slot)->IsPersistent(), "global manager from the file");
        // The sign of an ID shows where an object came from: objects from files get positive IDs
        // above 10000, objects made at run time count down from below -10000. The two ranges
        // cannot collide.
        Check(failures, GetPersistentManager()->GetInstanceIDForPathAndLocalID("mainData", kFirstSceneGameObjectLocalID) > 10000, "file IDs above 10000");
        Check(failures, GetInstanceIDCounter() <= -10000, "run-time IDs below -10000");

        PlayerLoadFirstLevel();
        Velta::GameObject* first = FindGameObject("Main");
        Check(failures, first != nullptr && first->IsActive() && first->QueryComponent<Transform>() != nullptr, "first scene loaded");
        Check(failures, GetLoadedLevel() == 0 && GetLoadedLevelName() == "Main" && GetLevelCount() == 1, "level state");
        // Unlike the global managers above, these are only required to exist, not to be
        // persistent.
        for (int slot = kSceneSlot; slot < kManagerCount; slot++)
            Check(failures, GetManagerFromContext(slot) != nullptr, "level manager created");
        Check(failures, !IsLoadingLevel(), "nothing loading");

        RenderTexture* temporary = GetRenderBufferManager().GetTempBuffer(16, 16, 0, 0, false, false, 1);
        // The ID is taken while the texture is alive, since the pointer must not be used after
        // CleanupEngine. The check for 0 below keeps the test from passing when no texture was
        // made at all.
        const SInt32 temporaryID = temporary != nullptr ? temporary->GetInstanceID() : 0;
        CleanupEngine();
        Check(failures, GetPersistentManagerPtr() == nullptr, "persistent manager deleted");
        Check(failures, temporaryID != 0 && LookupObjectByInstanceID(temporaryID) == nullptr, "temporary textures destroyed");
        Check(failures, Tinctor::GetGlobalProperties() == nullptr, "the shader language ended");
        return failures;
    });
}

TEST(PlayerStartup, TheGUIManagerLivesFromStartUpToShutdownAndTheLoopDispatchesToIt)
{
    EXPECT_SCENARIO([] {
        std::string failures;
        Bundle bundle;
        Check(failures, bundle.Build(), "build");
        // The interface that answers before start-up is remembered, so the end of the test can
        // show that shutdown puts back this same object and does not leave a pointer to the
        // deleted manager.
        GUIManagerInterface* idle = &GetGUIManagerInterface();
        Check(failures, GetGUIManager() == nullptr, "no GUI manager before start-up");
        Check(failures, StartEngine(bundle), "start");
        GUIManager* gui = GetGUIManager();
        Check(failures, gui != nullptr && &GetGUIManagerInterface() == gui, "the loop's GUI is the manager");
        Check(failures, &GetScriptComponentServices() == &GetPlayerScriptComponentServices(), "script components join the player's lists");
        PlayerLoadFirstLevel();

        InputEvent down;
        down.Init();
        down.type = InputEvent::kMouseDown;
        // Queued through the interface, as the host would do it, and then counted on the manager,
        // which shows that both are one object with one queue.
        GetGUIManagerInterface().QueueEvent(down);
        Check(failures, gui != nullptr && gui->GetQueuedEventCount() == 1 && gui->AnyTouchesOnScreen(), "queued on the manager");
        // Batch mode without rendering is enough here: the queue is emptied by the update part of
        // the loop and not by drawing.
        PlayerLoop(true, false, nullptr);
        Check(failures, gui != nullptr && gui->GetQueuedEventCount() == 0, "the frame's update dispatched the queue");

        // Uses the queue once before shutdown. Without it, a capacity of 0 afterwards would prove
        // nothing.
        SkinningQueue::Begin(8);
        SkinningQueue::End();
        CleanupEngine();
        Check(failures, SkinningQueue::GetCapacity() == 0, "shutdown frees the skinning queue");
        Check(failures, GetGUIManager() == nullptr && &GetGUIManagerInterface() == idle, "shutdown removes the manager");
        Check(failures, &GetScriptComponentServices() != &GetPlayerScriptComponentServices(), "shutdown removes the player's lists");
        return failures;
    });
}

TEST(PlayerStartup, LevelLoadsReseedTheEngineGeneratorsAndShutdownDeletesThePersistentManager)
{
    EXPECT_SCENARIO([] {
        std::string failures;
        Bundle bundle;
        Check(failures, bundle.Build(), "build");
        Check(failures, GetPlayerSettings() == nullptr, "no player settings before mainData");
        Check(failures, StartEngine(bundle), "start");
        Check(failures, GetPlayerSettings() != nullptr && GetPlayerSettings() == GetManagerFromContext(kPlayerSettingsSlot),
              "player settings from mainData");
        PlayerLoadFirstLevel();

        // Generators part-way through their sequences start over with their seeds after a load.
        for (int seed = 1; seed <= kEngineRandomGeneratorCount; seed++)
            for (int draw = 0; draw < seed * 3; draw++)
                GetEngineRandomGenerator(seed).Get();
        // No recorder is installed in this scenario, so the load runs the real reseeding service.
        FinishLevelLoad(1, "level0", std::vector<SInt32>());
        for (int seed = 1; seed <= kEngineRandomGeneratorCount; seed++)
        {
            // The generator's number is also its seed, so a new Rand with that number gives the
            // expected sequence. Four draws are compared, because a single one could match by
            // chance.
            Rand expected((uint32_t)seed);
            bool same = true;
            for (int draw = 0; draw < 4; draw++)
                same = same && GetEngineRandomGenerator(seed).Get() == expected.Get();
            Check(failures, same, Format("generator %d gives the sequence of its seed", seed).c_str());
        }

        // Quitting without unloading still deletes the persistent manager start-up made.
        Check(failures, ShutdownPlayer(false, true), "shut down");
        Check(failures, GetPersistentManagerPtr() == nullptr, "persistent manager deleted");
        return failures;
    });
}

TEST(PlayerStartup, AMissingAudioManagerIsCreatedAndTooManyInstancesFail)
{
    EXPECT_SCENARIO([] {
        std::string failures;
        Bundle bundle;
        MainDataOptions options;
        // The audio manager is one whose absence start-up makes up for with a default object. The
        // input manager is not: leaving that out ends start-up, as the broken cases show.
        options.omittedSlots = { kAudioManagerSlot };
        Check(failures, bundle.Build(options), "build");
        Check(failures, StartEngine(bundle), "start without an audio manager");
        GameManager* audio = GetManagerFromContext(kAudioManagerSlot);
        // Not being persistent proves that the manager was created at run time and not read from
        // mainData.
        Check(failures, audio != nullptr && !audio->IsPersistent() && std::string(audio->GetName()) == "AudioManager", "default audio manager");
        return failures;
    });
    EXPECT_SCENARIO([] {
        std::string failures;
        Bundle bundle;
        Check(failures, bundle.Build(), "build");
        Check(failures, PlayerInitEngineNoGraphics(bundle.data, bundle.folder.Path()), "no graphics");
        // The tag manager is not among the early managers, so at this point its slot is still
        // empty. The one created here then meets the one in the file when the graphics half loads
        // the remaining managers, and that duplicate must stop start-up.
        CreateGameManager(StringToClassID("TagManager"));
        Check(failures, !PlayerInitEngineGraphics(), "graphics start refused");
        ExpectContains(failures, "PlayerInitEngineGraphics: PlayerLoadGlobalManagers:  Too many instances of TagManager\n");
        return failures;
    });
}

struct BrokenCase
{
    const char* name;
    // Receives a bundle that has already been built and damages it, either by building again with
    // other options or by rewriting mainData.
    std::function<void(Bundle&)> breakIt;
    // Searched for as a substring, so it may end early where the rest of the line is not fixed.
    std::string expected;
};

TEST(PlayerStartup, BrokenMainDataEndsStartUpWithItsLine)
{
    // The number in each line is the slot of the first manager that could not be read. A header
    // cut to 30 bytes or a file of garbage fails at once, at slot 0. Leaving out the input manager
    // fails at 1, and an object of class 5 in the build settings slot fails at 11. With a third of
    // the file cut off, the slot depends on where the objects lie, so that text stops after the
    // "#".
    const BrokenCase cases[] = {
        {"no mainData", [](Bundle& b) { DeleteFileOrDirectory(b.MainData()); }, "No mainData file was found, quitting player!\n"},
        {"missing input manager", [](Bundle& b) { MainDataOptions o; o.omittedSlots = { kInputManagerSlot }; b.Build(o); },
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #1\n"},
        {"wrong class for the build settings", [](Bundle& b) { MainDataOptions o; o.replacedSlots[kBuildSettingsSlot] = 5; b.Build(o); },
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #11\n"},
        {"truncated header", [](Bundle& b) { std::vector<UInt8> bytes(30); ReadFileIntoBuffer(b.MainData(), bytes.data(), 30); DeleteFileOrDirectory(b.MainData()); b.folder.Write("Data/mainData", bytes); },
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #0\n"},
        {"object data cut off", [](Bundle& b) { const int64_t n = GetFileLength(b.MainData()); std::vector<UInt8> bytes((size_t)n); ReadFileIntoBuffer(b.MainData(), bytes.data(), n); bytes.resize(bytes.size() * 2 / 3); DeleteFileOrDirectory(b.MainData()); b.folder.Write("Data/mainData", bytes); },
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #"},
        {"garbage", [](Bundle& b) { DeleteFileOrDirectory(b.MainData()); b.folder.Write("Data/mainData", std::vector<UInt8>(4096, 0xA5)); },
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #0\n"},
    };
    for (const BrokenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Capturing by reference works across processes, because the child runs this test again
        // and builds its own cases array before it reaches the same iteration.
        EXPECT_SCENARIO([&c] {
            std::string failures;
            Bundle bundle;
            bundle.Build();
            c.breakIt(bundle);
            Check(failures, !PlayerInitEngineNoGraphics(bundle.data, bundle.folder.Path()), "start-up refused");
            ExpectContains(failures, c.expected);
            return failures;
        });
    }
}

// The host ends the process with status 1 after the start-up's line.
class NoScriptRuntimeStartup : public PlayerEngineStartup
{
public:
    bool InitializeMonoRuntime(const std::vector<std::string>&, const std::string&) override { return true; }
    void CleanupMono() override {}
};

// Writes straight through instead of collecting. The host ends the process from inside
// HostInitializePlayer, so text kept in g_Console would never be printed.
void PrintToStderr(const char* text) { std::fputs(text, stderr); }

TEST(PlayerStartup, TheHostExitsWithStatusOneWhenAManagerIsMissing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The status tells the two ways out apart: the host itself must exit with 1, and the _exit(0)
    // after it is reached only if the host returns, which fails the test.
    EXPECT_EXIT(
        {
            Bundle bundle;
            MainDataOptions options;
            options.omittedSlots = { kInputManagerSlot };
            bundle.Build(options);
            static NoScriptRuntimeStartup startup;
            SetEngineStartupInterface(&startup);
            SetConsoleSink(&PrintToStderr);
            HostInitializePlayer(bundle.folder.Path().c_str());
            _exit(0);
        },
        ::testing::ExitedWithCode(1),
        "PlayerInitEngineNoGraphics settings: Could not preload global game manager #1\n   engine intialization failed\n");
}

// The number in the recorded line is the message's own parameter, the index of the loaded level.
// The receiver's name shows which game objects survived the load.
void RecordLevelWasLoaded(Object* receiver, int, MessageData* data)
{
    if (g_Recorder != nullptr)
        g_Recorder->calls.push_back(Format("OnLevelWasLoaded:%s:%d", receiver->GetName(), data->GetData<int>()));
}

TEST(PlayerStartup, ASingleLevelLoadKeepsMarkedObjectsInItsOrder)
{
    EXPECT_SCENARIO([] {
        std::string failures;
        Bundle bundle;
        Check(failures, bundle.Build(), "build");
        // Static, so the object outlives the lambda while the engine still holds a pointer to it.
        static RecordingServices services;
        g_Recorder = &services;
        SetLevelLoadServicesInterface(&services);
        Check(failures, PlayerInitEngineNoGraphics(bundle.data, bundle.folder.Path()), "no graphics");
        // This is why the two halves of start-up are called separately here: the handler is
        // registered between them. It is tied to Transform, a component that both kept objects
        // have, so each of them records one line.
        Velta::GameObject::RegisterMessageHandler(Transform::GetClassIDStatic(), kLevelWasLoaded, &RecordLevelWasLoaded, kMessageParameterInt);
        Check(failures, PlayerInitEngineGraphics(), "graphics");
        PlayerLoadFirstLevel();

        Velta::GameObject* keeper = CreateGameObject("Keeper", "Transform", nullptr);
        Velta::GameObject* child = CreateGameObject("KeeperChild", "Transform", nullptr);
        // Only the parent is marked below. The child has to survive through this link alone.
        child->QueryComponent<Transform>()->SetParent(keeper->QueryComponent<Transform>());
        CreateGameObject("Doomed", "Transform", nullptr);
        DontDestroyOnLoad(keeper);
        // Null must be accepted without ending the scenario or disturbing the mark on the keeper.
        DontDestroyOnLoad(nullptr);
        const SInt32 keeperID = keeper->GetInstanceID();
        // Drops what start-up and the first level load recorded, so the list holds the calls of
        // the next load only.
        services.calls.clear();

        FinishLevelLoad(1, "level0", std::vector<SInt32>());
        Check(failures, FindGameObject("Doomed") == nullptr && FindGameObject("Main") == nullptr, "the scene is unloaded");
        Check(failures, LookupObjectByInstanceID(keeperID) == keeper && keeper->IsActive(), "the kept object is active again");
        Check(failures, FindGameObject("KeeperChild") != nullptr, "its hierarchy is kept");
        // The mark counts for one load. Left set, it would keep the object through later loads
        // without anyone asking for it.
        Check(failures, (keeper->GetTemporaryFlags() & kKeepOnLoadTemporaryFlag) == 0, "the mark is cleared");
        Check(failures, GetLoadedLevel() == 1, "level index");
        Check(failures, GetTimeManager().GetTimeSinceLevelLoad() == 0.0, "time since level load restarts");
        const std::vector<std::string> expected = {
            "HideKeyboard", "PauseVideo", "FlushCullers", "RecreatePhysicsScene", "UnloadUnusedAssets", "ReleaseRenderTextures",
            "UpdateParticlesAndRenderers", "AwakePhysics", "OnLevelWasLoaded:Keeper:1", "OnLevelWasLoaded:KeeperChild:1", "Reseed"};
        // The message reaches the active game objects in the order of the active list.
        if (services.calls.size() == expected.size())
            std::sort(services.calls.begin() + 8, services.calls.begin() + 10);
        if (services.calls != expected)
        {
            failures += "calls:";
            for (const std::string& call : services.calls)
                failures += " " + call;
            failures += "\n";
        }
        return failures;
    });
}

TEST(PlayerStartup, AnAdditiveLoadShiftsLightmapIndicesByTheCurrentCount)
{
    // With 3 lightmaps present, the loaded renderer's index 0 has to become 3 once the new maps
    // are appended behind the old ones. With 0 present the indices are already right, and no shift
    // call may be made.
    for (int current : { 3, 0 })
    {
        EXPECT_SCENARIO([current] {
            std::string failures;
            Bundle bundle;
            Check(failures, bundle.Build(), "build");
            static RecordingServices services;
            SetLevelLoadServicesInterface(&services);
            Check(failures, StartEngine(bundle), "start");
            PlayerLoadFirstLevel();
            services.lightmaps = current;
            Object* renderer = ProduceObject(MeshRenderer::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
            // A second settings object beside the current one, playing the part of the settings
            // that come with the loaded level. Its ID is saved because the load destroys it.
            GameManager* loadedSettings = CreateGameManager(LightmapSettings::GetClassIDStatic());
            const SInt32 settingsID = loadedSettings->GetInstanceID();
            services.calls.clear();
            FinishAdditiveLevelLoad("level1", { renderer->GetInstanceID(), settingsID });
            std::vector<std::string> expected;
            // The shift comes before the append, since the offset is the count of maps from before
            // the new ones were added. The settings object is in the ID list too, but must not be
            // shifted.
            if (current > 0)
                expected.push_back(Format("Shift:%d:3", renderer->GetInstanceID()));
            expected.push_back(Format("Append:%d", settingsID));
            Check(failures, services.calls == expected, "shift and append");
            Check(failures, LookupObjectByInstanceID(settingsID) == nullptr, "the loaded lightmap settings are destroyed");
            Check(failures, GetManagerFromContext(kLightmapSettingsSlot) != nullptr, "the current settings stay");
            return failures;
        });
    }
}

TEST(PlayerStartup, LevelPathsResolveFromTheBuildSettings)
{
    EXPECT_SCENARIO([] {
        std::string failures;
        Bundle bundle;
        MainDataOptions options;
        options.levels = { "Scenes/Main.level", "Scenes/Second.level" };
        Check(failures, bundle.Build(options), "build");
        // One byte is enough, since the scenario resolves the path of level0 but does not load it.
        bundle.folder.Write("Data/level0", std::vector<UInt8>(1, 0));
        Check(failures, StartEngine(bundle), "start");
        std::string level, shared;
        // Starts at a value that no lookup gives, so an output that was left unwritten would show
        // up.
        SInt32 index = 7;
        // The name matches without its folder, extension or case: "second" finds
        // "Scenes/Second.level". The first level lives in mainData, so the level files lag one
        // behind: build index 1 is level0, while its shared assets keep the number 1.
        Check(failures, ResolveLevelPath("second", -1, level, shared, index) && level == "level0" && shared == "sharedassets1.assets" && index == 1, "by name");
        Check(failures, ResolveLevelPath("", 0, level, shared, index) && level == "mainData" && shared == "sharedassets0.assets" && index == 0, "by index");
        // A failed lookup by name also sets the index to -1, so the caller cannot go on with the 1
        // or 0 of an earlier call.
        Check(failures, !ResolveLevelPath("Nowhere", -1, level, shared, index) && index == -1, "unknown name");
        Check(failures, !ResolveLevelPath("", 5, level, shared, index), "index beyond the build");
        ExpectContains(failures, "Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings.\n"
                                 "To add a level to the build settings use the menu File->Build Settings...");
        ExpectContains(failures, "Level '' (5) couldn't be loaded");
        // Being listed in the build settings does not make a level count as streamed.
        Check(failures, !IsStreamedLevelLoaded("Main"), "no streamed levels");
        return failures;
    });
}
}

// Uses the interface's own default services and not the recorder. No engine start is needed, so
// the test runs in the main process and has to clean up after itself.
TEST(LevelLoadServices, ALevelLoadClosesTheOnScreenKeyboard)
{
    LevelLoadServicesInterface services;
    services.HideKeyboardIfPresent();   // no keyboard yet: nothing
    // Hiding must not create a keyboard just to close it.
    EXPECT_EQ(nullptr, GetKeyboardDelegate());
    {
        KeyboardOnScreen keyboard("typed", 0, true, false, false, false, "");
        EXPECT_FALSE(IsKeyboardDone());
        services.HideKeyboardIfPresent();
        EXPECT_TRUE(IsKeyboardDone());
        EXPECT_FALSE(HostKit::IsKeyboardShown());
    }
    ReleaseKeyboardDelegate();
}
