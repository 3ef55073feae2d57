// Starts the runtime once for the whole binding-test process, as the player does: classes,
// messages and managers first, then the runtime (which registers every internal call), then a
// script manager that loads the assemblies.
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

#include <cctype>
#include <vector>
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/TestSupport/ConsoleCapture.h"

// A test executable of the game's scripts loads the game's assemblies between the tween engine
// and its fixtures (a list separated by ',') and its own fixture assembly.
#ifndef VELTA_TEST_EXTRA_ASSEMBLIES
#define VELTA_TEST_EXTRA_ASSEMBLIES ""
#endif
#ifndef VELTA_TEST_FIXTURE_ASSEMBLY
#define VELTA_TEST_FIXTURE_ASSEMBLY "BindingTests.dll"
#endif

namespace
{
// The order is a contract with the accessors below: EngineImage takes index 0 and FixtureImage the
// last index, so the engine assembly has to stay first and the fixture assembly last.
std::vector<std::string> TestAssemblyNames()
{
    std::vector<std::string> names = { "VeltaEngine.dll", "Unused.dll", "DialectRuntime.dll", "VeltaScript.Lang.dll", "TweenEngine.dll" };
    std::string extra = VELTA_TEST_EXTRA_ASSEMBLIES;
    size_t begin = 0;
    while (begin < extra.size())
    {
        size_t end = extra.find(',', begin);
        if (end == std::string::npos)
            end = extra.size();
        // Empty entries are skipped. For "a.dll,,b.dll", begin and end run through 0 and 5, 6 and
        // 6, then 7 and 12, which adds two names. begin then becomes 13 and the loop ends.
        if (end > begin)
            names.push_back(extra.substr(begin, end - begin));
        begin = end + 1;
    }
    names.push_back(VELTA_TEST_FIXTURE_ASSEMBLY);
    return names;
}

// State shared by the free functions below. The manager is set once by the environment, lastResult
// changes with every RunManagedMethod, and capture is non-null only while a ScriptingReportCapture
// lives.
struct TestRuntimeState
{
    MonoManager* manager = nullptr;
    MonoObject* lastResult = nullptr;
    ScriptingReportCapture* capture = nullptr;
};
TestRuntimeState g_Runtime;

// A static inside the function is built on first use. Other test files add to the list from
// constructors of their own static objects, which may run before this file's globals are
// initialized.
std::vector<BindingTestNativeRegistration>& PendingNatives()
{
    static std::vector<BindingTestNativeRegistration> natives;
    return natives;
}

// Brings the engine and the script runtime up before the first test and empties the finalizer
// queue after the last. The steps of SetUp depend on their order: classes, then message handlers
// and managers, then the runtime, then the script manager.
class BindingTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterAllClasses();
        InitializeAllClasses();
        InitializeGlobalMessageHandler();
        InitializeManagerContext();
        RegisterDefaultTagsAndLayerMasks();
        // The classes' handler registrations (script components: every script message) and the
        // behaviour managers.
        CallPostInitializeClassFunctions();
        Velta::GameObject::InitializeMessageHandlers();
        // Delayed destruction runs on the game clock through the delayed-call manager.
        SetManagerInContext(kTimeManagerSlot, CreateGameManager(5));
        SetManagerInContext(kDelayedCallManagerSlot, CreateGameManager(98));

        // The registrations have to be handed over before InitializeMonoRuntime, because that call
        // is what runs them.
        for (BindingTestNativeRegistration registration : PendingNatives())
            AddInternalCallRegistration(registration);

        // Collects what the start prints, so that the text can be attached to the failure message
        // if the assemblies do not load.
        ConsoleCapture console;
        SetScriptingBaseFolder(BindingTestDataFolder());
        ASSERT_TRUE(InitializeMonoRuntime({ BindingTestDataFolder() + "/Managed" }, ""));

        g_Runtime.manager = static_cast<MonoManager*>(ProduceObject(MonoManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(g_Runtime.manager, nullptr);
        // Names already present would shift the indices by which the engine and fixture images are
        // found.
        g_Runtime.manager->GetAssemblyNames().clear();
        for (const std::string& name : TestAssemblyNames())
            g_Runtime.manager->GetAssemblyNames().push_back(name);
        ASSERT_EQ(MonoManager::kEverythingLoaded, g_Runtime.manager->ReloadAssembly(g_Runtime.manager->GetAvailableAssemblies())) << console.str();
    }

    // Engine records a script held (operations, leaderboard holders, ...) are owned by their
    // managed wrappers, whose memory the leak check at exit does not read: collect the wrappers,
    // let their finalizers run and give the records back on this thread.
    void TearDown() override
    {
        // SetUp may have stopped at a failed ASSERT before the runtime existed, and then there is
        // nothing to collect.
        if (!IsMonoRuntimeInitialized())
            return;
        // Finalizers run on the runtime's own thread and queue their releases for the main
        // thread. A release can drop the last hold on another wrapper, hence a few rounds.
        MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
        // The 0 is the number of parameters. If class or method is missing, wait stays null and
        // the rounds below go on without waiting.
        MonoMethod* wait = gc != nullptr ? mono_class_get_method_from_name(gc, "WaitForPendingFinalizers", 0) : nullptr;
        for (int round = 0; round < 3; round++)
        {
            // Asking for the highest generation makes this a full collection, so older wrappers
            // are covered too.
            mono_gc_collect(mono_gc_max_generation());
            MonoObject* exception = nullptr;
            if (wait != nullptr)
                mono_runtime_invoke(wait, nullptr, nullptr, &exception);
            // Comes after the wait, when the finalizers of this round have queued their releases.
            // What it frees can make more wrappers collectable for the next round.
            DrainFinalizerReleases();
        }
    }
};

::testing::Environment* const g_Environment = ::testing::AddGlobalTestEnvironment(new BindingTestEnvironment());

// Builds the text that RunManagedMethod returns for a thrown exception, such as
// "System.ArgumentException: bad value".
std::string DescribeException(MonoObject* exception)
{
    MonoClass* klass = mono_object_get_class(exception);
    std::string text = ScriptingClassNamespace(klass) + "." + ScriptingClassName(klass) + ": ";
    // The property is looked up on the base exception class, which has it whatever class was
    // actually thrown.
    MonoClass* exceptionClass = mono_get_exception_class();
    MonoProperty* property = mono_class_get_property_from_name(exceptionClass, "Message");
    MonoObject* inner = nullptr;
    MonoObject* message = property != nullptr ? mono_property_get_value(property, exception, nullptr, &inner) : nullptr;
    // If reading the message throws or gives null, the text ends after the colon, and the class
    // name is still reported.
    if (message != nullptr && inner == nullptr)
        text += ScriptingStringToCpp(reinterpret_cast<MonoString*>(message));
    return text;
}
}

// Dereferences the shared pointer, so it may be called only once the environment's SetUp has
// produced the manager, not from static initializers.
MonoManager& TestScriptManager() { return *g_Runtime.manager; }
MonoImage* EngineImage() { return g_Runtime.manager->GetAssemblyImage(0); }
MonoImage* FixtureImage() { return g_Runtime.manager->GetAssemblyImage(static_cast<int>(TestAssemblyNames().size()) - 1); }
std::string BindingTestDataFolder() { return VELTA_BINDING_TEST_DATA_DIR; }

std::string RunManagedMethod(const char* className, const char* methodName, void** arguments)
{
    // Cleared before anything can fail, so a missing method or an exception leaves null and not
    // the result of an earlier call.
    g_Runtime.lastResult = nullptr;
    MonoClass* klass = mono_class_from_name(FixtureImage(), "BindingTests", className);
    // With -1 the parameter count is not compared and the method is found by name alone, so
    // fixture methods should not be overloaded.
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr)
        return std::string("missing method BindingTests.") + className + "." + methodName;
    MonoObject* exception = nullptr;
    // The instance is null because fixture methods are static. A void method gives a null result,
    // so an empty return text does not imply that LastManagedResult is non-null.
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr)
        return DescribeException(exception);
    g_Runtime.lastResult = result;
    return "";
}

MonoObject* LastManagedResult() { return g_Runtime.lastResult; }

namespace
{
// Matches the signature of the rewrite hook but changes none of the strings it gets by reference.
// It only copies the report into the active capture.
void RecordReport(const char* message, std::string&, std::string&, int32_t, std::string& file, int32_t& line, uint32_t mode, int32_t instanceID)
{
    if (g_Runtime.capture != nullptr)
        g_Runtime.capture->reports.push_back({ message, file, mode, instanceID, line });
}
}

// There is one slot for the active capture, so captures must not overlap: a second one would take
// over the reports, and the end of either would stop recording.
ScriptingReportCapture::ScriptingReportCapture()
{
    g_Runtime.capture = this;
    SetLogReportRewriteHook(&RecordReport);
}

ScriptingReportCapture::~ScriptingReportCapture()
{
    // The hook is removed before the pointer is cleared, the reverse of the order in the
    // constructor.
    SetLogReportRewriteHook(nullptr);
    g_Runtime.capture = nullptr;
}

MonoReflectionType* TypeObjectOf(MonoClass* klass)
{
    return klass != nullptr ? mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)) : nullptr;
}
MonoClass* FixtureClass(const char* name) { return mono_class_from_name(FixtureImage(), "BindingTests", name); }

// Both instance IDs are stored as soon as the objects exist, script first, so the caller can clean
// up even when the behaviour could not be added.
MonoBehaviour* AddFixtureBehaviour(const char* fixture, const char* objectName, std::vector<int32_t>& created)
{
    MonoScript* script = CreateMonoScriptForClass(FixtureClass(fixture));
    created.push_back(script->GetInstanceID());
    Velta::GameObject* gameObject = CreateGameObject(objectName, "Transform", nullptr);
    created.push_back(gameObject->GetInstanceID());
    std::string error;
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(AddComponent(*gameObject, MonoBehaviour::GetClassIDStatic(), script, &error));
    // Reports the failure but still returns null, so callers have to check the result before using
    // it.
    if (behaviour == nullptr)
        ADD_FAILURE() << "no " << fixture << " behaviour: " << error;
    return behaviour;
}
MonoClass* EngineClass(const char* name) { return mono_class_from_name(EngineImage(), "VeltaEngine", name); }

// Only queues the function. It is meant for static objects, since a registration added after the
// environment's SetUp has read the list would not be picked up.
BindingTestNatives::BindingTestNatives(BindingTestNativeRegistration registration) { PendingNatives().push_back(registration); }

void AddTestResource(MonoString* path, MonoObject* asset)
{
    std::string key = ScriptingStringToCpp(path);
    // A path such as "Dir/Name" becomes the key "dir/name". The cast to unsigned char matters
    // because tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes.
    for (char& c : key)
        c = (char)tolower((unsigned char)c);
    GetResourceManager()->AddResource(key, ScriptingSelfObject(asset));
}
