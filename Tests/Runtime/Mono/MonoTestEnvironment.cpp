// The script runtime started once for the test process, and the report capture.
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <cstdlib>
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::string g_StartConsole;
// Null until the environment's SetUp has run, and TestTables dereferences it without a check. The
// tables can therefore not be used while static objects are being initialized.
MonoRuntimeTables* g_Tables = nullptr;
// The capture that receives reports at the moment, or null. The hooks are plain functions and find
// their target through it, so one capture at a time can be live.
ReportCapture* g_Capture = nullptr;

// The reference parameters would let a hook rewrite the report. This one leaves them alone and
// only copies text, mode and context.
void RecordReport(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, uint32_t mode, int32_t instanceID)
{
    if (g_Capture != nullptr)
        g_Capture->reports.push_back({ message, mode, instanceID });
}

void RecordLogged(const char* message, const char* stripped, LogType type)
{
    if (g_Capture != nullptr)
        g_Capture->logged.push_back({ message, stripped, (int)type });
}

class MonoEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The engine's classes and messages exist before the runtime starts, as at start-up.
        RegisterAllClasses();
        InitializeAllClasses();
        InitializeGlobalMessageHandler();
        InitializeManagerContext();

        ConsoleCapture console;
        SetScriptingBaseFolder(MonoTestDataFolder());
        bool started = InitializeMonoRuntime({ MonoTestDataFolder() + "/Managed" }, "");
        // Stored before the assertion, so the console text is kept even when the runtime fails to
        // start.
        g_StartConsole = console.str();
        ASSERT_TRUE(started);

        g_Tables = new MonoRuntimeTables();
        // The order matters: TestScriptClass takes image 2, which is MonoTestScripts.dll.
        g_Tables->GetAssemblyNames() = { "VeltaEngine.dll", "Unused.dll", "MonoTestScripts.dll" };
        g_Tables->LoadAssemblies(g_Tables->ChooseAssembliesToLoad());
        g_Tables->Activate();
        ASSERT_TRUE(g_Tables->IsEngineAssemblyLoaded());
        ASSERT_TRUE(g_Tables->InitializeCommonScriptingClasses());
    }
};

::testing::Environment* const g_Environment = ::testing::AddGlobalTestEnvironment(new MonoEnvironment());
}

MonoRuntimeTables& TestTables() { return *g_Tables; }

const std::string& RuntimeStartConsole() { return g_StartConsole; }

std::string MonoTestDataFolder() { return VELTA_MONO_TEST_DATA_DIR; }

MonoClass* TestScriptClass(const char* name)
{
    return mono_class_from_name(TestTables().GetAssemblyImage(2), "MonoTests", name);
}

MonoMethod* TestMethod(const char* className, const char* methodName)
{
    MonoClass* klass = TestScriptClass(className);
    // A parameter count of -1 matches any number of parameters, so the name should not be
    // overloaded in the test class.
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
}

MonoObject* NewTestObject(const char* className)
{
    MonoObject* object = mono_object_new(mono_domain_get(), TestScriptClass(className));
    // mono_object_new only allocates the object; this call runs its parameterless constructor.
    mono_runtime_object_init(object);
    return object;
}

ReportCapture::ReportCapture()
{
    // Set before the hooks go in, and cleared in the destructor after they are out, so an
    // installed hook has a capture to write to.
    g_Capture = this;
    SetLogReportRewriteHook(&RecordReport);
    RegisterLogCallback(&RecordLogged, true);
}

ReportCapture::~ReportCapture()
{
    SetLogReportRewriteHook(nullptr);
    RegisterLogCallback(nullptr, false);
    g_Capture = nullptr;
}

const ReportCapture::Report* ReportCapture::Find(const std::string& message) const
{
    for (const Report& report : reports)
    {
        // The whole text must be equal, not just a part. The pointer returned leads into the
        // reports vector and is good only until another report is added.
        if (report.message == message)
            return &report;
    }
    return nullptr;
}

bool ReportCapture::HasReport(const std::string& message) const { return Find(message) != nullptr; }
