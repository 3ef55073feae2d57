#pragma once
// The script runtime of the binding tests. It starts once per test process (it cannot restart),
// before the first test, with the engine's classes and managers, a script manager that loaded
// VeltaEngine.dll, the dialect assemblies, the tween engine (TweenEngine.dll) and the C# fixtures
// of Managed/ (BindingTests.dll).
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Mono/MonoTypes.h"

class MonoManager;
MonoManager& TestScriptManager();
MonoImage* EngineImage();
MonoImage* FixtureImage();
std::string BindingTestDataFolder();

// Calls the static method of a fixture class of namespace "BindingTests" with the arguments (as
// the runtime's invoke takes them). "" when it returned, else "<exception class>: <message>"
// (the message as the exception carries it). A missing method gives "missing method ...".
std::string RunManagedMethod(const char* className, const char* methodName, void** arguments = nullptr);
// The boxed result of the last RunManagedMethod that returned, or null.
MonoObject* LastManagedResult();

// One C# fixture as one test: it passes when the method returns, fails with the exception.
#define EXPECT_MANAGED_PASS(className, methodName) EXPECT_EQ("", RunManagedMethod(className, methodName))

// Native entry points the fixtures call ("BindingTests.Native::..."), added before the runtime
// starts. Test files add theirs with a static BindingTestNatives object.
typedef void (*BindingTestNativeRegistration)();
struct BindingTestNatives
{
    explicit BindingTestNatives(BindingTestNativeRegistration registration);
};

// A fixture's "AddResource(string path, Object asset)": the asset goes into the resource table
// under the lower-case path, as the content build stores the table.
void AddTestResource(MonoString* path, MonoObject* asset);

// Every report made while it lives, with its file and mode.
class ScriptingReportCapture
{
public:
    struct Report
    {
        std::string message;
        std::string file;
        uint32_t mode;
        int32_t instanceID;
        int32_t line;
    };
    ScriptingReportCapture();
    ~ScriptingReportCapture();
    ScriptingReportCapture(const ScriptingReportCapture&) = delete;
    ScriptingReportCapture& operator=(const ScriptingReportCapture&) = delete;

    std::vector<Report> reports;
};

// The runtime's reflection object of a class (a System.Type).
MonoReflectionType* TypeObjectOf(MonoClass* klass);
MonoClass* FixtureClass(const char* name);
MonoClass* EngineClass(const char* name);

class MonoBehaviour;
// A behaviour of the fixture class (namespace BindingTests) on a new game object of the name with
// a Transform. The script and the game object go into created, for the test to destroy; null,
// with a test failure naming the error, when the component cannot be added.
MonoBehaviour* AddFixtureBehaviour(const char* fixture, const char* objectName, std::vector<int32_t>& created);

// How many scoped objects of the test's binding bodies were destroyed so far.
int& CountDestroyedBindingScopes();
