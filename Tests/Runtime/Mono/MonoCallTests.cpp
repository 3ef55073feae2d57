// Calls into managed code: argument passing, refused shapes, exceptions and internal calls.
#include <fstream>
#include <string>
#include <thread>
#include <gtest/gtest.h>
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Checks calls from the engine into managed script classes, and exceptions raised in the other
// direction by internal calls. Most tests call a method of CallTarget and then read what arrived,
// either from the static fields the script sets or by unboxing the result. ReportCapture collects
// the reports and logged exceptions for inspection, while ExpectReport names those a test provokes
// on purpose. The static fields belong to the class and outlast a single test, so a test that
// needs to show that nothing ran compares the call counter before and after.
template <typename T>
T StaticField(const char* className, const char* fieldName)
{
    MonoClass* klass = TestScriptClass(className);
    T value{};
    // Mono copies the raw field value into the variable, so T must have the size and layout of the
    // managed field: int32_t for an int, MonoString* for a string.
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, fieldName), &value);
    return value;
}

// The line of the script source that holds the text.
int SourceLineOf(const std::string& path, const std::string& text)
{
    std::ifstream file(path);
    std::string line;
    // Counting starts at 1 to match the line numbers in managed stack traces.
    for (int number = 1; std::getline(file, line); ++number)
    {
        if (line.find(text) != std::string::npos)
            return number;
    }
    // Also reached when the file could not be opened, because the first getline then fails. The
    // caller checks for a positive number.
    return -1;
}

// The counter keeps growing over the tests, so only the difference between two readings means
// something.
int Calls() { return StaticField<int32_t>("CallTarget", "calls"); }

// The box carries the managed type, and that type decides whether an argument matches the
// parameter directly or has to go through the binder.
MonoObject* BoxInt(int32_t v) { return mono_value_box(mono_domain_get(), mono_get_int32_class(), &v); }
MonoObject* BoxFloat(float v) { return mono_value_box(mono_domain_get(), mono_get_single_class(), &v); }

// Writes the managed field directly, so the wrapper carries an ID although no engine object was
// made for it.
void SetInstanceID(MonoObject* object, int32_t id)
{
    MonoClass* engineObject = TestTables().GetEngineClass("Object");
    mono_field_set_value(object, mono_class_get_field_from_name(engineObject, "m_InstanceID"), &id);
}
}

TEST(MonoCalls, ArgumentsMatchingTheParameterArePassedDirectly)
{
    MonoObject* target = NewTestObject("CallTarget");
    CallMonoMethod(nullptr, target, TestMethod("CallTarget", "TakeInt"), BoxInt(17), 0);
    EXPECT_EQ(StaticField<int32_t>("CallTarget", "lastInt"), 17);

    CallMonoMethod(nullptr, target, TestMethod("CallTarget", "TakeString"), (MonoObject*)ScriptingStringNew("hello"), 0);
    EXPECT_EQ(ScriptingStringToCpp(StaticField<MonoString*>("CallTarget", "lastString")), "hello");

    CallMonoMethod(nullptr, target, TestMethod("CallTarget", "TakeObject"), BoxInt(1), 0);
    // TakeObject leaves the name of the argument's type in lastString. "Int32" shows that the box
    // itself arrived as the object.
    EXPECT_EQ(ScriptingStringToCpp(StaticField<MonoString*>("CallTarget", "lastString")), "Int32");

    float v[3] = { 1.0f, 2.0f, 4.5f };
    MonoObject* vector = mono_value_box(mono_domain_get(), TestTables().GetEngineClass("Vector3"), v);
    CallMonoMethod(nullptr, target, TestMethod("CallTarget", "TakeVector"), vector, 0);
    // 1.0 + 2.0 + 4.5 is 7.5, so all three components arrived. These values are exact in binary,
    // which allows a comparison without tolerance.
    EXPECT_EQ(StaticField<double>("CallTarget", "lastDouble"), 7.5);

    MonoObject* result = CallMonoMethod(nullptr, target, TestMethod("CallTarget", "NoArguments"), nullptr, 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(result)), 42);

    // A static method has no instance, so the class is passed instead. The method doubles its
    // argument: 21 comes back as 42.
    result = CallMonoMethod(TestScriptClass("CallTarget"), nullptr, TestMethod("CallTarget", "StaticTakeInt"), BoxInt(21), 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(result)), 42);
}

TEST(MonoCalls, MismatchedArgumentsGoThroughTheManagedBinder)
{
    // A float passed directly to a double parameter would be read as garbage; the binder widens it.
    MonoObject* target = NewTestObject("CallTarget");
    CallMonoMethod(nullptr, target, TestMethod("CallTarget", "TakeDouble"), BoxFloat(2.5f), 0);
    EXPECT_EQ(StaticField<double>("CallTarget", "lastDouble"), 2.5);

    // The static path needs the same widening. -0.75 is exact both as float and as double, so
    // equality holds after the conversion.
    CallMonoMethod(TestScriptClass("CallTarget"), nullptr, TestMethod("CallTarget", "StaticTakeDouble"), BoxFloat(-0.75f), 0);
    EXPECT_EQ(StaticField<double>("CallTarget", "lastDouble"), -0.75);

    // A float for an int parameter is not converted: the binder's exception is reported.
    ExpectReport binder("MissingMethodException: Method 'MonoTests.CallTarget.TakeInt' not found.", 1);
    ReportCapture capture;
    int before = Calls();
    EXPECT_EQ(CallMonoMethod(nullptr, target, TestMethod("CallTarget", "TakeInt"), BoxFloat(3.0f), 0), nullptr);
    // The counter has not moved, so the method body never ran with a wrongly converted value.
    EXPECT_EQ(Calls(), before);
    ASSERT_EQ(capture.logged.size(), 1u);
    EXPECT_EQ(capture.logged[0].type, kLogTypeException);
}

TEST(MonoCalls, RefusedCallShapesAreReported)
{
    MonoObject* target = NewTestObject("CallTarget");
    SetInstanceID(target, 64);
    // The expected text is the beginning shared by all six messages, hence one entry with a count
    // of 6.
    ExpectReport refused("Failed to call function", 6);
    ReportCapture capture;
    int before = Calls();

    // The reports are checked by index further down, so the order of these six calls must match
    // the order of those checks.
    EXPECT_EQ(CallMonoMethod(nullptr, nullptr, nullptr, nullptr, 5), nullptr);
    EXPECT_EQ(CallMonoMethod(nullptr, nullptr, TestMethod("CallTarget", "NoArguments"), nullptr, 5), nullptr);
    // Count is static, so what is missing here is the class and not the instance, and the message
    // says so.
    EXPECT_EQ(CallMonoMethod(nullptr, nullptr, TestMethod("CallTarget", "Count"), nullptr, 5), nullptr);
    EXPECT_EQ(CallMonoMethod(nullptr, target, TestMethod("CallTarget", "TakeInt"), nullptr, 5), nullptr);
    EXPECT_EQ(CallMonoMethod(nullptr, target, TestMethod("CallTarget", "TwoArguments"), BoxInt(1), 5), nullptr);
    // With no object there is no class to search, so the report can only repeat the name it was
    // given.
    EXPECT_EQ(CallMonoMethodByName(nullptr, "NoArguments", nullptr, 5), nullptr);
    EXPECT_EQ(Calls(), before);

    // An ASSERT, because the indexed reads below would run past the end of a shorter list.
    ASSERT_EQ(capture.reports.size(), 6u);
    EXPECT_EQ(capture.reports[0].message, "Failed to call function because it was null");
    // The call passed 5 as its last argument, yet a report about a null method carries no ID. The
    // next report, where the method is known, does carry the 5.
    EXPECT_EQ(capture.reports[0].instanceID, 0);
    EXPECT_EQ(capture.reports[1].message, "Failed to call function NoArguments because the instance was null");
    EXPECT_EQ(capture.reports[1].instanceID, 5);
    EXPECT_EQ(capture.reports[2].message, "Failed to call function Count because the class was null");
    EXPECT_EQ(capture.reports[3].message,
              "Failed to call function TakeInt of class CallTarget\nCalling function TakeInt with no parameters but the function requires 1.");
    EXPECT_EQ(capture.reports[4].message,
              "Failed to call function TwoArguments of class CallTarget\nCalling function TwoArguments with 1 parameter but the function requires 2.");
    EXPECT_EQ(capture.reports[5].message, "Failed to call function NoArguments because the instance was null");
    for (const ReportCapture::Report& report : capture.reports)
        EXPECT_EQ(report.mode, (uint32_t)kLogModeError);

    // By name, the method is found on a base class.
    MonoObject* derived = NewTestObject("Derived");
    MonoObject* result = CallMonoMethodByName(derived, "NoArguments", nullptr, 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(result)), 42);
}

TEST(MonoCalls, AManagedExceptionIsReportedWithItsLocationAndTheEngineGoesOn)
{
    MonoObject* target = NewTestObject("CallTarget");
    SetInstanceID(target, 1234);
    ExpectReport boom("InvalidOperationException: boom", 1);
    ReportCapture capture;
    // The managed exception does not travel into the engine code; the caller sees a null result.
    EXPECT_EQ(CallMonoMethod(nullptr, target, TestMethod("CallTarget", "Fail"), nullptr, 0), nullptr);

    ASSERT_EQ(capture.logged.size(), 1u);
    EXPECT_EQ(capture.logged[0].message, "InvalidOperationException: boom");
    EXPECT_EQ(capture.logged[0].type, kLogTypeException);
    EXPECT_NE(capture.logged[0].strippedTrace.find("MonoTests.CallTarget.Fail () (at "), std::string::npos) << capture.logged[0].strippedTrace;
    std::string console = capture.console.str();
    std::string expectedFile = std::string(VELTA_SOURCE_ROOT) + "/Tests/Runtime/Mono/Managed/CallTargets.cs";
    // The line is looked up in the script source, so edits that move the throw do not break the
    // test.
    int line = SourceLineOf(expectedFile, "throw new InvalidOperationException(\"boom\")");
    // Stops here if the text was not found, before -1 could end up in the expected string.
    ASSERT_GT(line, 0);
    EXPECT_NE(console.find("(Filename: " + expectedFile + " Line: " + std::to_string(line) + ")"), std::string::npos) << console;

    // The engine goes on: the next call works.
    MonoObject* result = CallMonoMethod(nullptr, target, TestMethod("CallTarget", "NoArguments"), nullptr, 0);
    ASSERT_NE(result, nullptr);
}

TEST(MonoCalls, StaticCallsReportExceptionsAndMissingMethods)
{
    ExpectReport boom("ArgumentException: static boom", 1);
    // Both failed lookups below produce messages with this beginning, so the count is 2.
    ExpectReport missing("Couldn't call method Missing", 2);
    ReportCapture capture;
    MonoObject* exception = nullptr;
    // The exception is handed back through the last parameter and is logged as well, so a caller
    // that inspects it need not report it again.
    EXPECT_EQ(CallStaticMonoMethod(TestMethod("CallTarget", "StaticFail"), nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(exception)), "ArgumentException");
    ASSERT_EQ(capture.logged.size(), 1u);
    EXPECT_EQ(capture.logged[0].message, "ArgumentException: static boom");

    int32_t value = 4;
    // Static calls take Mono's raw argument array: a value type is passed by its address, not as a
    // box as in CallMonoMethod. The 4 comes back doubled as 8.
    void* arguments[] = { &value };
    MonoObject* result = CallStaticMonoMethodByName(TestScriptClass("CallTarget"), "StaticTakeInt", arguments);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(result)), 8);

    EXPECT_EQ(CallStaticMonoMethodByName(TestScriptClass("CallTarget"), "Missing", nullptr), nullptr);
    EXPECT_TRUE(capture.HasReport("Couldn't call method Missing in class CallTarget because it wasn't found."));
    // Neither the class nor the method exists here, and the message names only the method, unlike
    // the one above that also gives the class.
    EXPECT_EQ(CallStaticEngineMethodByName("NoSuchClass", "Missing", nullptr), nullptr);
    EXPECT_TRUE(capture.HasReport("Couldn't call method Missing because the method Missing couldn't be found."));

    MonoString* text = ScriptingStringNew("x");
    // Strings are reference types, so the object pointer itself goes into the array, while the
    // integer is passed by address.
    void* logArguments[] = { text, text, &value };
    // The reports expected above are dropped, so the check for an empty list covers only the call
    // that follows.
    capture.reports.clear();
    CallStaticEngineMethodByName("Application", "CallLogCallback", logArguments);
    EXPECT_TRUE(capture.reports.empty());
}

// ---- Raising from internal calls

namespace
{
// The argument sets the length of the message, which lets one internal call test both a short text
// and one beyond the limit.
void RaiseVeltaICall(int32_t length)
{
    std::string text((size_t)length, 'x');
    RaiseVeltaException("%s", text.c_str());
}
void RaiseNullReferenceICall() { RaiseNullReferenceException(); }
void RaiseOutOfRangeICall() { RaiseOutOfRangeException("index %d of %d", 5, 3); }

void RegisterTestInternalCalls()
{
    // The key is namespace, class and method name. It must agree with the method declared in the
    // script class, or Mono cannot bind the call.
    mono_add_internal_call("MonoTests.Natives::RaiseVelta", reinterpret_cast<const void*>(&RaiseVeltaICall));
    mono_add_internal_call("MonoTests.Natives::RaiseNullReference", reinterpret_cast<const void*>(&RaiseNullReferenceICall));
    mono_add_internal_call("MonoTests.Natives::RaiseOutOfRange", reinterpret_cast<const void*>(&RaiseOutOfRangeICall));
}

// The exception is caught on the managed side, and the catcher returns a string describing it. The
// method named must therefore return a string, since the result is cast without a check.
std::string CallCatcher(const char* method, int32_t argument)
{
    void* arguments[] = { &argument };
    MonoObject* result = CallStaticMonoMethod(TestMethod("Natives", method), arguments);
    return ScriptingStringToCpp(reinterpret_cast<MonoString*>(result));
}
}

TEST(MonoCalls, InternalCallsRaiseManagedExceptions)
{
    // Registration comes first, because the catchers reach the native functions by the names
    // registered here.
    AddInternalCallRegistration(&RegisterTestInternalCalls);
    EXPECT_EQ(CallCatcher("CatchVelta", 10), std::string(10, 'x'));
    // Long messages are cut: of 6000 characters 5119 arrive, while the 10 above arrive whole.
    EXPECT_EQ(CallCatcher("CatchVelta", 6000), std::string(5119, 'x'));
    EXPECT_EQ(CallCatcher("CatchNullReference", 0), "null:");
    EXPECT_EQ(CallCatcher("CatchOutOfRange", 0), "index 5 of 3");
}

// ---- Threads that could not attach make no call

TEST(MonoCalls, AThreadThatCouldNotAttachMakesNoManagedCall)
{
    ExpectReport skipped("Managed call Count skipped: the calling thread is not attached to the script runtime", 1);
    int before = Calls();
    // Starts as true, so the test passes only if the worker really saw a report and cleared it.
    bool allowed = true;
    // The method is looked up on the test's own thread, so that the skipped call is the only thing
    // the worker asks of the runtime.
    MonoMethod* count = TestMethod("CallTarget", "Count");
    std::thread worker([&] {
        ReportCapture capture;
        MonoObject* exception = nullptr;
        CallStaticMonoMethod(count, nullptr, &exception);
        allowed = capture.reports.empty();
        EXPECT_TRUE(capture.HasReport("Managed call Count skipped: the calling thread is not attached to the script runtime"));
    });
    // The join must come before the checks: the worker writes to allowed without a lock, and both
    // it and the counter are final only once the thread has ended.
    worker.join();
    EXPECT_FALSE(allowed);
    EXPECT_EQ(Calls(), before);
}
