// VeltaEngine.Application and VeltaEngine.AsyncOperation seen from scripts: the fixtures of
// Managed/ApplicationTests.cs against the player's level loading, preload manager, build
// settings, screenshots, authorization requests and the central report's log callback.
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <vector>
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/BundlePath.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/AsyncOperationExport.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/SettingsManagers.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tools/VeltaData/SerializedFileWriter.h"

namespace
{
// ---- Natives of the fixtures

int g_DeletedOperations = 0;

// An operation that is finished from the start, so the only thing left to observe is its deletion.
// The destructor is protected, so outside code cannot delete one directly and must go through the
// base class's reference handling. The count it raises is read by
// ACollectedOperationGivesItsReferenceBackOnTheMainThread, which resets it first.
class CountedOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }

protected:
    ~CountedOperation() override { g_DeletedOperations++; }
};

// Linear scan over the live game objects that returns the first one with the name, or null. Names
// need not be unique, so callers that want all of them gone, such as the levels' TearDown, must
// call it again until it returns null.
Velta::GameObject* FindGameObject(const std::string& name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Velta::GameObject::GetClassIDStatic(), &objects, true);
    for (Object* object : objects)
        if (name == object->GetName())
            return static_cast<Velta::GameObject*>(object);
    return nullptr;
}

// static AsyncOperation ApplicationNative.NewCountedOperation()
MonoObject* ApplicationNative_NewCountedOperation() { return CreateScriptingAsyncOperation(new CountedOperation()); }

// static bool ApplicationNative.IsDone(AsyncOperation)
ScriptingBool ApplicationNative_IsDone(MonoObject* managed)
{
    // A managed operation without a native one behind it gives false here instead of a null
    // dereference.
    AsyncOperation* operation = ScriptingAsyncOperation(managed);
    return ToScriptingBool(operation != nullptr && operation->IsDone());
}

// static void ApplicationNative.LoadingFrame(): the loading thread gets a moment, then the frame step
void ApplicationNative_LoadingFrame()
{
    // Without the pause a test that polls frame by frame could use up its frames before the
    // loading thread has had time to run.
    Thread::Sleep(0.002);
    GetPreloadManager().UpdatePreloading();
}

// static bool ApplicationNative.GameObjectExists(string name)
ScriptingBool ApplicationNative_GameObjectExists(MonoString* name)
{
    return ToScriptingBool(FindGameObject(ScriptingStringToCpp(name)) != nullptr);
}

// The names must match the C# class and method exactly. The casts discard the signatures, so
// nothing checks that a function's parameters fit its extern declaration; keep each one in step
// with the C# line quoted above it.
void RegisterApplicationNatives()
{
    mono_add_internal_call("BindingTests.ApplicationNative::NewCountedOperation",
                           reinterpret_cast<const void*>(&ApplicationNative_NewCountedOperation));
    mono_add_internal_call("BindingTests.ApplicationNative::IsDone", reinterpret_cast<const void*>(&ApplicationNative_IsDone));
    mono_add_internal_call("BindingTests.ApplicationNative::LoadingFrame", reinterpret_cast<const void*>(&ApplicationNative_LoadingFrame));
    mono_add_internal_call("BindingTests.ApplicationNative::GameObjectExists",
                           reinterpret_cast<const void*>(&ApplicationNative_GameObjectExists));
}
// A namespace-scope object, so its constructor hands over the registration function before main
// runs and no test has to call it.
BindingTestNatives g_ApplicationNatives(&RegisterApplicationNatives);

// Runs a managed method that returns a string. A failure text comes back through the same return
// value, so a method that throws shows up as a mismatch in the caller's EXPECT_EQ. The result is
// reinterpreted without a check: use this for string methods only.
std::string RunString(const char* className, const char* method, void** arguments = nullptr)
{
    const std::string failure = RunManagedMethod(className, method, arguments);
    if (!failure.empty())
        return failure;
    return ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult()));
}

// What the recording handler was called with: the number of calls, '#', then "type:message|" for
// each. "0#" means the handler heard nothing. Tests that read it more than once count on earlier
// entries not coming back.
std::string Heard() { return RunString("ApplicationTests", "TakeHeard"); }

// Picks the messages whose mode equals the given one exactly, in the order they were reported. A
// report with an additional mode bit is left out, which is why HostCallsAreLoggedAsPlainMessages
// also compares the total number of reports.
std::vector<std::string> Messages(const ScriptingReportCapture& capture, uint32_t mode)
{
    std::vector<std::string> messages;
    for (const auto& report : capture.reports)
        if (report.mode == mode)
            messages.push_back(report.message);
    return messages;
}

// The log handler, quit flag, authorization state and release queue outlive a single test, so
// TearDown puts each of them back, even after a failed ASSERT has ended the test body early.
class ApplicationBindings : public ::testing::Test
{
protected:
    void SetUp() override { TestScriptManager(); }
    void TearDown() override
    {
        // The handler goes first, so that whatever the following lines log is no longer passed to
        // a script.
        RunManagedMethod("ApplicationTests", "RemoveHandler");
        GetInputManagerInterface().SetQuitRequested(false);
        GetUserAuthorizationManager().Reset();
        // Releases queued by this test's finalizers run now and do not count in a later test.
        DrainFinalizerReleases();
    }
};
}

// For the tests made of one EXPECT_MANAGED_PASS the checks live in the C# method named by the
// second argument; the native side contributes only the fixture.
TEST_F(ApplicationBindings, FixedFactsOfThisPlayer) { EXPECT_MANAGED_PASS("ApplicationTests", "FixedFactsOfThisPlayer"); }
TEST_F(ApplicationBindings, WithoutLevelsNothingCanBeLoaded) { EXPECT_MANAGED_PASS("ApplicationTests", "WithoutLevelsNothingCanBeLoaded"); }
TEST_F(ApplicationBindings, ScriptLiteralsOfEachKind) { EXPECT_MANAGED_PASS("ApplicationTests", "ScriptLiteralsOfEachKind"); }
TEST_F(ApplicationBindings, AListThatContainsItselfIsRefused)
{
    EXPECT_MANAGED_PASS("ApplicationTests", "AListThatContainsItselfIsRefused");
}
TEST_F(ApplicationBindings, LoadingPriorityReachesThePreloadThread) { EXPECT_MANAGED_PASS("ApplicationTests", "LoadingPriority"); }

TEST_F(ApplicationBindings, PathsComeFromThePlayersFoldersCreatedWhenMissing)
{
    TemporaryFolder folder;
    // A static needs no capture, so the lambda below can still convert to a plain function
    // pointer. It is assigned separately because a static's initializer would run only once, while
    // the temporary folder differs on each run.
    static std::string s_Bundle;
    s_Bundle = folder.Path() + "/Bundle";
    SetBundlePathQuery([] { return s_Bundle; });
    // The test creates neither "home" nor "Bundle" inside the temporary folder; it only names
    // them.
    SetPlatformHomeFolder(folder.Path() + "/home");
    RegisterPlayerApplicationFolders();
    void* arguments[] = {ScriptingStringNew(s_Bundle.c_str()), ScriptingStringNew((folder.Path() + "/home").c_str())};
    // EXPECT and not ASSERT: a fatal failure would return here and skip the three resets below,
    // leaving later tests with paths into a deleted folder.
    EXPECT_EQ("", RunManagedMethod("ApplicationTests", "PathsComeFromThePlayersFolders", arguments));
    SetApplicationFolders(ApplicationFolders());
    SetPlatformHomeFolder("");
    SetBundlePathQuery(nullptr);
}

TEST_F(ApplicationBindings, HostCallsAreLoggedAsPlainMessages)
{
    // Has to exist before the script runs, since it collects the reports made during its lifetime.
    ScriptingReportCapture capture;
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "HostCallsAreLoggedAsText"));
    // The text is what a browser would evaluate. Strings are quoted and escaped, so say "hi"
    // followed by a newline becomes "say \"hi\"\n" with real backslashes; lists become nested new
    // Array(...) calls, and null stays a bare word. The first entry, with nothing to call, has no
    // parentheses or semicolon.
    const std::vector<std::string> expected = {
        "External Call: ",
        "External Call: done();",
        "External Call: go();",
        "External Call: show(3, \"say \\\"hi\\\"\\n\", new Array(1, new Array(2, \"c\")), \"\\\"\", 1.5, 0.25, null, \"built\");",
    };
    EXPECT_EQ(expected, Messages(capture, kLogModeLog));
    // Catches reports of another mode, which Messages would have filtered out.
    EXPECT_EQ(expected.size(), capture.reports.size());
}

TEST_F(ApplicationBindings, QuitSetsTheRequestAndCancelQuitClearsIt)
{
    // Only the request flag is looked at; no player loop runs here that would act on it.
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "QuitRequest"));
    EXPECT_TRUE(GetInputManagerInterface().GetQuitRequested());
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "CancelQuitRequest"));
    EXPECT_FALSE(GetInputManagerInterface().GetQuitRequested());
}

TEST_F(ApplicationBindings, ScreenshotRequestsClampTheSuperSizeAndTheLastOneWins)
{
    TemporaryFolder folder;
    // Static for the same reason as the bundle path above: the folder callback must not capture.
    static std::string s_Documents;
    s_Documents = folder.Path();
    ApplicationFolders folders;
    folders.documentsFolder = [] { return s_Documents; };
    SetApplicationFolders(folders);
    struct Case
    {
        // The size the script asks for, and the size expected in the pending request.
        int superSize;
        int stored;
    };
    // One case above the range, one below and one inside: 20 is cut to 16, -3 is raised to 0, and
    // 5 passes unchanged.
    for (const Case& c : {Case{20, 16}, Case{-3, 0}, Case{5, 5}})
    {
        // Mono's invoke convention: a reference type is passed as the object pointer itself, a
        // value type as a pointer to its value. The const_cast is needed only because the array
        // holds void*.
        void* arguments[] = {ScriptingStringNew("shot.png"), const_cast<int*>(&c.superSize)};
        ASSERT_EQ("", RunManagedMethod("ApplicationTests", "CaptureScreenshot", arguments));
        EXPECT_EQ(c.stored, GetPendingScreenshotSuperSize()) << c.superSize;
    }
    // The last case left a size of 5 pending, so the 0 expected below shows that the form without
    // a size replaces the whole request and not just its path. The relative name is resolved
    // against the documents folder.
    void* plain[] = {ScriptingStringNew("second.png")};
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "CaptureScreenshotPlain", plain));
    EXPECT_EQ(s_Documents + "/second.png", GetPendingScreenshotPath());
    EXPECT_EQ(0, GetPendingScreenshotSuperSize());
    // Nothing renders here: the request is dropped by hand.
    QueueScreenshot("second.png", 0);
    SetApplicationFolders(ApplicationFolders());
}

namespace
{
// Settings that say the build is loaded, and a world that counts the pause messages.
struct LoadedSettings : SettingsManagersInterface
{
    // Backs both the getter and the setter, so the value a script stores is the value the engine
    // reads back.
    bool run = false;
    bool IsBuildSettingsLoaded() override { return true; }
    bool GetRunInBackground() override { return run; }
    void SetRunInBackground(bool value) override { run = value; }
};
// Keeps the values of the pause messages in sending order, 1 for a pause and 0 for a resume. Other
// messages are ignored.
struct PauseMessages : GameObjectUtilityInterface
{
    std::vector<int> values;
    void SendMessageToAllActiveGameObjects(const char* message, int, int value) override
    {
        if (std::string(message) == "OnApplicationPause")
            values.push_back(value);
    }
};
}

TEST_F(ApplicationBindings, RunInBackgroundSetTrueTwiceResumesThePlayerOnce)
{
    LoadedSettings settings;
    PauseMessages world;
    SetSettingsManagersInterface(&settings);
    SetGameObjectUtilityInterface(&world);
    // Paused only after the recorder is installed, so the list begins with the 1 of this pause.
    // The first script call then resumes the player and adds 0; the second finds it running
    // already and adds nothing, which gives {1, 0}.
    ChangePlayerPauseState(kPlayerPaused);
    bool on = true;
    void* arguments[] = {&on};
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "SetRunInBackground", arguments));
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "SetRunInBackground", arguments));
    EXPECT_EQ(kPlayerRunning, GetPlayerPauseState());
    EXPECT_EQ((std::vector<int>{1, 0}), world.values) << "paused once, resumed once";
    // Both interfaces are locals of this test, so the engine's pointers to them must be cleared
    // before they go out of scope.
    SetGameObjectUtilityInterface(nullptr);
    SetSettingsManagersInterface(nullptr);
}

namespace
{
// The host callback has no parameters, so it reads the rate back itself. Seeing the new value
// there shows that the rate is stored before the host is told.
int g_RateSeen = 0;
void RecordRate() { g_RateSeen = GetTargetFrameRate(); }
}

TEST_F(ApplicationBindings, TargetFrameRateIsStoredAndTellsTheHost)
{
    SetHostDisplayLinkCallback(&RecordRate);
    EXPECT_MANAGED_PASS("ApplicationTests", "TargetFrameRate");
    // The rate in force the last time the callback ran.
    EXPECT_EQ(20, g_RateSeen);
    SetHostDisplayLinkCallback(nullptr);
    ResetPlayerStateForTests();
}

TEST_F(ApplicationBindings, OpenURLHandsTheAddressToTheHost)
{
    // The list of opened addresses is shared by the whole process; clearing it first makes the
    // count of one below belong to this test.
    HostKit::ClearOpenedURLs();
    void* arguments[] = {ScriptingStringNew("https://example.org/a b?c=\"d\"")};
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "OpenAddress", arguments));
    ASSERT_EQ(1u, HostKit::OpenedURLs().size());
    // The address arrives unchanged: neither the space nor the quotes are percent-encoded on the
    // way.
    EXPECT_EQ("https://example.org/a b?c=\"d\"", HostKit::OpenedURLs()[0]);
    HostKit::ClearOpenedURLs();
}

TEST_F(ApplicationBindings, SuicideModeOneReportsAFatalErrorAndOtherModesDoNothing)
{
    ExpectReport fatal("Intentionally caused fatal error");
    ScriptingReportCapture capture;
    // The two modes that should stay silent run first, and the single captured report must then
    // come from mode 1.
    for (int mode : {3, -1, 1})
    {
        void* arguments[] = {&mode};
        ASSERT_EQ("", RunManagedMethod("ApplicationTests", "Suicide", arguments)) << mode;
    }
    ASSERT_EQ(1u, capture.reports.size());
    EXPECT_EQ("Intentionally caused fatal error", capture.reports[0].message);
    EXPECT_EQ(0x8011u, capture.reports[0].mode);
}

TEST_F(ApplicationBindings, AuthorizationRequestsGiveOperations)
{
    // Expected when a script asks again while an earlier request is still open. TearDown resets
    // the manager, so no open request reaches the next test.
    ExpectReport pending("A RequestUserAuthorization is already pending.");
    EXPECT_MANAGED_PASS("ApplicationTests", "AuthorizationRequests");
}

TEST_F(ApplicationBindings, ACollectedOperationGivesItsReferenceBackOnTheMainThread)
{
    // Counter and queue both start empty, so the numbers below come only from the operations this
    // script drops.
    g_DeletedOperations = 0;
    DrainFinalizerReleases();
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "DroppedOperationsAreFinalized"));
    // The collector may keep an object a stale stack slot still names; most are gone.
    EXPECT_GE(CountQueuedFinalizerReleases(), 4);
    EXPECT_EQ(0, g_DeletedOperations) << "the finalizer thread only queues the release";
    // Runs the queued releases on this thread. Only now do the operations lose their last
    // reference and reach the counting destructor.
    DrainFinalizerReleases();
    EXPECT_GE(g_DeletedOperations, 4);
}

// ---- The log handler

TEST_F(ApplicationBindings, TheHandlerHearsMessageAndLogType)
{
    // The warning and the error have to be announced; the plain message needs no such entry.
    ExpectReport warning("careful");
    ExpectReport error("broken");
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "HandlerHearsTypes"));
    // Three calls, in logging order, with the log types 3 for a plain message, 2 for a warning and
    // 0 for an error.
    EXPECT_EQ("3#3:plain|2:careful|0:broken|", Heard());

    // A script exception, logged with its stack trace.
    ExpectReport exception("InvalidProgramException: thrown for the log");
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "InstallTraceRecorder"));
    MonoClass* klass = FixtureClass("ApplicationTests");
    // Called directly and not through RunManagedMethod, which would return the exception as a
    // failure text. This way it is logged, and the handler hears it.
    CallStaticMonoMethod(mono_class_get_method_from_name(klass, "ThrowForTheLog", 0), nullptr);
    // Type 4 marks an exception. The extra "trace" entry comes from the trace recorder installed
    // above and shows that a stack trace was passed along.
    EXPECT_EQ("1#4:InvalidProgramException: thrown for the log|trace|", Heard());
}

TEST_F(ApplicationBindings, LoggingFromTheHandlerDoesNotRecurse)
{
    // The handler's own record cannot show a message that was dropped, so the console is watched
    // as well.
    ConsoleCapture console;
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "HandlerThatLogsDoesNotRecurse"));
    EXPECT_EQ("1#3:outer|", Heard());
    EXPECT_EQ(1, console.Count("outer"));
    EXPECT_EQ(0, console.Count("from the handler")) << "dropped by the re-entrance guard";
}

TEST_F(ApplicationBindings, AThrowingHandlerIsLoggedAndTheLoggingCodeGoesOn)
{
    // Two reports, because the handler throws for "first" and again for "second".
    ExpectReport thrown("InvalidOperationException: the handler failed", 2);
    ConsoleCapture console;
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "ThrowingHandlerIsLoggedAndTheCallerGoesOn"));
    // The exception's report does not reach the handler again.
    EXPECT_EQ("2#3:first|3:second|", Heard());
    const std::string text = console.str();
    // Each search starts where the previous match was found, so the four texts must appear in this
    // order: message, exception, message, exception. If one is missing, its npos makes the later
    // searches fail too, and the check below reports it.
    const size_t first = text.find("first"), failed = text.find("InvalidOperationException: the handler failed", first);
    const size_t second = text.find("second", failed), again = text.find("InvalidOperationException: the handler failed", second);
    EXPECT_TRUE(first != std::string::npos && failed != std::string::npos && second != std::string::npos && again != std::string::npos)
        << text;
}

TEST_F(ApplicationBindings, SetLogHandlerNullRemovesTheHook)
{
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "NullRemovesTheHook"));
    EXPECT_EQ("0#", Heard());
}

namespace
{
// Thread entry that logs a warning from a native thread which has not attached itself to Mono.
void* WarnFromWorker(void*)
{
    WarningString("from a worker");
    return nullptr;
}

// Holds an entry of the attach table until released.
struct AttachedHolder
{
    // A handshake in two steps: the worker signals "attached" once it holds its table entry, then
    // sleeps on "release" until the test lets it go.
    Semaphore attached;
    Semaphore release;
    // Must be set before the thread starts, since Entry reads it at once.
    MonoDomain* domain = nullptr;
    static void* Entry(void* self)
    {
        AttachedHolder& holder = *static_cast<AttachedHolder*>(self);
        // Attaching comes before the signal, so a test that has waited for it knows the entry is
        // taken. Detaching gives the entry back on the same thread.
        AttachMonoThread(holder.domain);
        holder.attached.Signal();
        holder.release.WaitForSignal();
        DetachMonoThread();
        return nullptr;
    }
};

// Waits for the worker to end, so a handler call made on it has finished by the time the caller
// reads Heard().
void ReportFromWorker()
{
    Thread worker;
    worker.Run(&WarnFromWorker, nullptr);
    worker.WaitForExit(false);
}
}

TEST_F(ApplicationBindings, AThreadedHandlerHearsWorkersThatAreAttachedForTheCall)
{
    // One warning for each of the four ReportFromWorker calls below. The warning is logged every
    // time, whether or not the handler gets to hear it.
    ExpectReport warning("from a worker", 4);
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "InstallRecorder"));
    ReportFromWorker();
    EXPECT_EQ("0#", Heard()) << "without the threaded flag only the main thread's reports";

    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "InstallThreadedRecorder"));
    ReportFromWorker();
    EXPECT_EQ("1#2:from a worker|", Heard());

    // The handler's exception is logged on the worker, attached again for it.
    ExpectReport thrown("InvalidOperationException: the handler failed", 1);
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "InstallThreadedThrower"));
    ReportFromWorker();
    EXPECT_EQ("1#2:from a worker|", Heard());
    // Back to a handler that does not throw, so a call that slipped through below would appear in
    // the record and not as a second exception report.
    ASSERT_EQ("", RunManagedMethod("ApplicationTests", "InstallThreadedRecorder"));

    // With every entry of the attach table taken the call is skipped.
    AttachedHolder holders[4];
    Thread threads[4];
    // The number of holders has to fill the attach table. With a free entry left the worker could
    // attach, and the record at the end would not be empty. Waiting inside the loop makes sure
    // each entry is held before the next thread starts.
    for (int i = 0; i < 4; i++)
    {
        holders[i].domain = mono_domain_get();
        threads[i].Run(&AttachedHolder::Entry, &holders[i]);
        holders[i].attached.WaitForSignal();
    }
    ReportFromWorker();
    for (int i = 0; i < 4; i++)
    {
        // The threads use the holders on this stack frame, so each must have ended before the test
        // returns.
        holders[i].release.Signal();
        threads[i].WaitForExit(false);
    }
    EXPECT_EQ("0#", Heard());
}

// ---- Levels: a data folder of three levels, loaded by the preload manager

namespace
{
// Level completion without the subsystems this test program does not run.
struct QuietLevelServices : LevelLoadServicesInterface
{
    void HideKeyboardIfPresent() override {}
    void RecreatePhysicsScene() override {}
    void UnloadUnusedAssetsWithGarbageCollection() override {}
    void AwakePhysicsManagerFromLoad() override {}
    void ReseedRandomGenerators() override {}
    int GetLightmapCount(Object&) override { return 0; }
    void AppendLightmaps(Object&, Object&) override {}
};

// Writes a level file with one game object under id 1 and its Transform under id 2. The live
// object is destroyed afterwards; otherwise FindGameObject would find it without any level having
// been loaded.
bool WriteLevel(const std::string& path, const char* objectName)
{
    Velta::GameObject* gameObject = CreateGameObject(objectName, "Transform", nullptr);
    SerializedFileWriter writer;
    // The null test comes first, so a failed creation short-circuits to false before the object is
    // dereferenced.
    const bool ok = gameObject != nullptr && writer.AddObject(*gameObject, 1) && writer.AddObject(*gameObject->GetComponentAtIndex(0), 2) &&
                    writer.WriteToFile(path);
    if (gameObject != nullptr)
        DestroyObjectImmediate(gameObject);
    return ok;
}

// Builds a small player by hand: level files on disk, a persistent manager reading them, build
// settings that list them, and the first level marked as loaded. TearDown takes it apart again,
// and EveryLoadLevelFormLoadsItsLevel calls the pair itself to start afresh.
class ApplicationLevels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        const std::string data = m_Folder.Path() + "/Data";
        ASSERT_TRUE(CreateDirectoryRecursive(data));
        // Level 0 lives in mainData, and from there the file number is one less than the level
        // index: level 1 is level0, level 2 is level1.
        ASSERT_TRUE(WriteLevel(data + "/mainData", "Main"));
        ASSERT_TRUE(WriteLevel(data + "/level0", "Second"));
        ASSERT_TRUE(WriteLevel(data + "/level1", "Third"));
        // One shared asset file per level, numbered by the level index itself. They contain no
        // objects.
        for (int i = 0; i < 3; i++)
        {
            SerializedFileWriter shared;
            ASSERT_TRUE(shared.WriteToFile(data + "/sharedassets" + std::to_string(i) + ".assets"));
        }
        InstallPersistentManager(&m_Persistent);
        SetBaseFolder(data);

        // Remembers every slot and not only the build settings, so TearDown can tell which
        // managers were put in place during the test, including by a load.
        for (int slot = 0; slot < kManagerCount; slot++)
            m_Previous[slot] = GetManagerFromContext(slot);
        m_Settings = static_cast<BuildSettings*>(ProduceObject(BuildSettings::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // The position in this list is the level index, so the order must agree with the files
        // written above.
        m_Settings->levels = {"Assets/Scenes/Main.level", "Assets/Scenes/Second.level", "Assets/Scenes/Third.level"};
        m_Settings->m_Version = "3.5.5f3";
        m_Settings->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
        SetManagerInContext(kBuildSettingsSlot, m_Settings);
        SetPlayerLevelLoadInterface(&GetPlayerLevelLoad());
        SetLevelLoadServicesInterface(&m_Services);
        // Level 0 counts as loaded, and the "Main" object made next stands in for its contents.
        ResetPlayerLevelState(0);
        m_Main = CreateGameObject("Main", "Transform", nullptr);
    }

    void TearDown() override
    {
        // Loading has to end first: the steps below destroy the objects and remove the persistent
        // manager that it works with.
        DestroyPreloadManager();
        // Loops per name, because a test can leave several objects with the same one.
        for (const char* name : {"Main", "Second", "Third"})
            while (Velta::GameObject* gameObject = FindGameObject(name))
                DestroyObjectImmediate(gameObject);
        for (int slot = 0; slot < kManagerCount; slot++)
        {
            GameManager* manager = GetManagerFromContext(slot);
            if (manager == m_Previous[slot])
                continue;
            // The slot gets its earlier manager back before the replacement is destroyed, so the
            // context never points to a dead object.
            SetManagerInContext(slot, m_Previous[slot]);
            DestroySingleObject(manager);
        }
        SetLevelLoadServicesInterface(nullptr);
        SetPlayerLevelLoadInterface(nullptr);
        ResetPlayerLevelState(-1);
        SetBaseFolder("");
        InstallPersistentManager(nullptr);
        DrainFinalizerReleases();
    }

    // Declared before the persistent manager and therefore destroyed after it, so the files
    // outlast their reader.
    TemporaryFolder m_Folder;
    PathNamePersistentManager m_Persistent;
    QuietLevelServices m_Services;
    GameManager* m_Previous[kManagerCount] = {};
    BuildSettings* m_Settings = nullptr;
    // Not valid after a single load, which destroys the scene's objects. Use it only before a load
    // or with additive ones.
    Velta::GameObject* m_Main = nullptr;
};
}

TEST_F(ApplicationLevels, LevelFactsComeFromTheBuildSettings)
{
    EXPECT_MANAGED_PASS("ApplicationTests", "LevelFacts");
    // The build has levels 0 to 2, so 3 is the first index without a name.
    ResetPlayerLevelState(3);
    EXPECT_MANAGED_PASS("ApplicationTests", "LevelNameOutsideTheBuild");
}

TEST_F(ApplicationLevels, AnObjectMarkedToBeKeptSurvivesASingleLoad)
{
    Velta::GameObject* kept = CreateGameObject("Kept", "Transform", nullptr);
    void* arguments[] = {ObjectToScriptingObject(kept)};
    EXPECT_EQ("", RunManagedMethod("ApplicationTests", "KeptObjectsSurviveASingleLoad", arguments));
    // Looked up by name first, because the pointer would be dead if the load had destroyed the
    // object. TearDown does not know the name "Kept", so it is removed here.
    if (FindGameObject("Kept") != nullptr)
        DestroyObjectImmediate(kept);
}

TEST_F(ApplicationLevels, LevelsOutsideTheBuildAreReportedAndLoadNothing)
{
    const char* kTail = " couldn't be loaded because it has not been added to the build settings.\n"
                        "To add a level to the build settings use the menu File->Build Settings...";
    // The report gives both name and index: a load by index leaves the name empty, and a load by
    // name that matches nothing shows -1. Index 3 is the first one past the three levels.
    ExpectReport empty((std::string("Level '' (-1)") + kTail).c_str());
    ExpectReport count((std::string("Level '' (3)") + kTail).c_str());
    ExpectReport unknown((std::string("Level 'Nowhere' (-1)") + kTail).c_str());
    ExpectReport negative((std::string("Level '' (-2)") + kTail).c_str());
    EXPECT_MANAGED_PASS("ApplicationTests", "LevelsOutsideTheBuildLoadNothing");
    EXPECT_NE(nullptr, FindGameObject("Main"));
}

TEST_F(ApplicationLevels, EveryLoadLevelFormLoadsItsLevel)
{
    struct Form
    {
        // Tells the managed method which LoadLevel variant to call.
        int form;
        const char* object;
        int loadedLevel;
        bool keepsMain;
    };
    // Single loads replace the scene and become the loaded level; additive ones keep both.
    const Form forms[] = {
        {0, "Second", 1, false}, {1, "Second", 1, false}, {2, "Third", 2, false}, {3, "Third", 2, false},
        {4, "Second", 0, true},  {5, "Third", 0, true},   {6, "Third", 0, true},  {7, "Second", 0, true},
    };
    for (const Form& f : forms)
    {
        // Each form needs "Main" alone at level 0. The first TearDown undoes the framework's SetUp
        // and the last SetUp is undone by the framework, so the calls stay paired. The folder is a
        // member and stays, so the level files are written again in the same place.
        TearDown();
        SetUp();
        // Copies, because the argument array needs pointers to non-const values.
        int form = f.form, level = f.loadedLevel;
        bool keeps = f.keepsMain;
        void* arguments[] = {&form, ScriptingStringNew(f.object), &level, &keeps};
        EXPECT_EQ("", RunManagedMethod("ApplicationTests", "LoadLevelAndCheck", arguments)) << "form " << f.form;
    }
}

TEST_F(ApplicationLevels, ACoroutineYieldingALoadResumesWhenTheLevelIsIn)
{
    std::string error;
    MonoScript* script = CreateMonoScriptForClass(FixtureClass("LevelLoader"));
    MonoBehaviour* loader = static_cast<MonoBehaviour*>(AddComponent(*m_Main, MonoBehaviour::GetClassIDStatic(), script, &error));
    ASSERT_NE(nullptr, loader) << error;
    void* arguments[] = {loader->GetInstance(), ScriptingStringNew("Third")};
    ASSERT_EQ("", RunManagedMethod("LevelLoader", "Begin", arguments));
    // Read before any loading frame, so the coroutine has run up to its yield and no further.
    EXPECT_EQ("start ", RunString("LevelLoader", "TakeNotes"));
    std::string notes;
    // The limit turns a load that never completes into a failed check instead of a hang.
    for (int frame = 0; frame < 200 && notes.empty(); frame++)
    {
        ApplicationNative_LoadingFrame();
        notes = RunString("LevelLoader", "TakeNotes");
    }
    ASSERT_NE(nullptr, FindGameObject("Third"));
    EXPECT_EQ("resumed with the level", notes);
    EXPECT_NE(nullptr, FindGameObject("Main")) << "an additive load keeps the scene";
    // The component goes with its game object before the script it was made from is destroyed.
    DestroyObjectImmediate(m_Main);
    DestroyObjectImmediate(script);
}
