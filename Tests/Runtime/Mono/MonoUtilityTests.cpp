// Managed strings, values, classes, attributes and stack traces.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// The length is passed along in UTF-16 units, so a NUL inside the text does not end the managed
// string. The cases for both conversion paths depend on that.
MonoString* FromUTF16(const std::u16string& text)
{
    return mono_string_new_utf16(mono_domain_get(), reinterpret_cast<const mono_unichar2*>(text.data()), (int32_t)text.size());
}
}

// ---- Strings

TEST(MonoStrings, NewStringNeverGivesNull)
{
    MonoString* fromNull = ScriptingStringNew(nullptr);
    ASSERT_NE(fromNull, nullptr);
    EXPECT_EQ(mono_string_length(fromNull), 0);
    // E9 alone is not valid UTF-8, since it opens a sequence of three bytes. The result is an
    // empty string, not null.
    MonoString* invalid = ScriptingStringNew("\xE9");
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(mono_string_length(invalid), 0);
    EXPECT_EQ(ScriptingStringToCpp(ScriptingStringNew("caf\xC3\xA9")), "caf\xC3\xA9");
    std::string field = "member";
    EXPECT_EQ(ScriptingStringToCpp(ScriptingStringNewFromStringField(&field)), "member");
    EXPECT_EQ(ScriptingStringToCpp(nullptr), "");
}

TEST(MonoStrings, ToCppGivesTheSameTextOnBothPaths)
{
    struct Case
    {
        std::u16string managed;
        std::string expected;
    };
    // 256 units still fit the stack buffer and 257 do not, so the first two rows sit on either
    // side of the limit. A unit outside ASCII leads to the conversion path however short the text
    // is, which is why the last two rows with an accent treat a NUL differently from the row
    // between them.
    const Case cases[] = {
        { std::u16string(256, u'a'), std::string(256, 'a') },          // stack path
        { std::u16string(257, u'b'), std::string(257, 'b') },          // too long for the stack buffer
        { u"a\u00E9\u20AC", "a\xC3\xA9\xE2\x82\xAC" },                   // non-ASCII
        { std::u16string(u"ab\0cd", 5), std::string("ab\0cd", 5) },    // NUL kept on the stack path
        { std::u16string(u"\u00E9\0cd", 4), "\xC3\xA9" },              // conversion path ends at the NUL
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptingStringToCpp(FromUTF16(c.managed)), c.expected) << c.expected.size();
}

TEST(MonoStrings, CopyAsciiStopsAtTheFirstWideUnit)
{
    const uint16_t source[] = { 'a', 'b', 200, 'c' };
    char destination[4] = { 0, 0, 0, 0 };
    // Returns false at 200, which is above the ASCII range, but "ab" has already been written. A
    // caller that falls back to another conversion must not take the buffer as empty.
    EXPECT_FALSE(CopyAsciiFromUTF16(destination, source, 4));
    // The string is built with an explicit length, as the function is not relied on to write a
    // terminator.
    EXPECT_EQ(std::string(destination, 2), "ab");
    EXPECT_EQ(destination[2], 0);
    // With a count of 2 the copy ends before it meets the 200, so the same source succeeds.
    EXPECT_TRUE(CopyAsciiFromUTF16(destination, source, 2));
}

// ---- Arrays, classes, objects

TEST(MonoValues, ArraysClassesAndObjects)
{
    // Only the Safe variant is tried with null here; the plain one gets a real array.
    EXPECT_EQ(GetScriptingArraySizeSafe(nullptr), 0u);
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_int32_class(), 7);
    EXPECT_EQ(GetScriptingArraySize(array), 7u);

    MonoClass* vector3 = TestTables().GetEngineClass("Vector3");
    EXPECT_TRUE(IsNativeEngineClass(vector3));
    // Coming from the engine's own assembly is not enough to count as native: Vector3 does and
    // MonoBehaviour does not.
    EXPECT_FALSE(IsNativeEngineClass(TestTables().GetEngineClass("MonoBehaviour")));
    EXPECT_FALSE(IsNativeEngineClass(TestScriptClass("CallTarget")));
    EXPECT_EQ(ScriptingClassName(vector3), "Vector3");
    EXPECT_EQ(ScriptingClassNamespace(vector3), "VeltaEngine");
    EXPECT_EQ(GetParentClass(TestScriptClass("Derived")), TestScriptClass("CallTarget"));
    EXPECT_EQ(FindClassInAnyAssembly("VeltaEngine", "Vector3"), vector3);
    EXPECT_EQ(FindClassInAnyAssembly("VeltaEngine", "Nothing"), nullptr);
    EXPECT_EQ(GetCorlibClass("System", "Int32"), mono_get_int32_class());

    MonoReflectionType* typeObject = mono_type_get_object(mono_domain_get(), mono_class_get_type(vector3));
    // Takes the reverse way of the line above, from the managed type object back to its class, and
    // has to arrive at the same pointer.
    EXPECT_EQ(GetClassFromTypeObject(typeObject), vector3);
    EXPECT_EQ(GetClassFromTypeObject(nullptr), nullptr);

    mono_bool yes = 1, no = 0;
    int32_t one = 1;
    EXPECT_TRUE(IsBoxedTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &yes)));
    EXPECT_FALSE(IsBoxedTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &no)));
    // A boxed int of 1 is not true: the class of the box has to be Boolean, whatever its bytes
    // hold.
    EXPECT_FALSE(IsBoxedTrue(mono_value_box(mono_domain_get(), mono_get_int32_class(), &one)));
    EXPECT_FALSE(IsBoxedTrue(nullptr));
}

TEST(MonoValues, ListItemsFieldAndAttributes)
{
    MonoClassField* items = mono_class_get_field_from_name(TestScriptClass("Holder"), "items");
    MonoType* listType = mono_field_get_type(items);
    // The field is looked up from both the type code and the type, because the code alone does not
    // tell which class is meant. The result must be the one-dimensional array inside the list.
    MonoClassField* array = FindListItemsField(mono_type_get_type(listType), listType);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(mono_type_get_type(mono_field_get_type(array)), MONO_TYPE_SZARRAY);
    MonoType* intType = mono_class_get_type(mono_get_int32_class());
    // An int has no such field, and the answer is null rather than a failure.
    EXPECT_EQ(FindListItemsField(mono_type_get_type(intType), intType), nullptr);

    MonoClass* natives = TestScriptClass("Natives");
    MonoClass* attributed = TestScriptClass("Attributed");
    MonoClass* serializeField = TestTables().GetCommonClasses().serializeField;
    MonoClass* rpc = TestTables().GetEngineClass("RPC");
    EXPECT_TRUE(ScriptingMethodHasAttribute(mono_class_get_method_from_name(attributed, "Remote", 0), rpc));
    // The same method is asked for an attribute it does not carry, so a check that merely noticed
    // the presence of some attribute would fail here.
    EXPECT_FALSE(ScriptingMethodHasAttribute(mono_class_get_method_from_name(attributed, "Remote", 0), serializeField));
    EXPECT_FALSE(ScriptingMethodHasAttribute(mono_class_get_method_from_name(natives, "CatchVelta", 1), rpc));
    EXPECT_STREQ(GetScriptingMethodName(mono_class_get_method_from_name(natives, "CatchVelta", 1)), "CatchVelta");
    EXPECT_EQ(GetDirectCallPointer(mono_domain_get(), mono_class_get_method_from_name(natives, "CatchVelta", 1)), nullptr);
}

TEST(MonoValues, DefaultConstructorRunsOnceAndReportsItsException)
{
    MonoClass* klass = TestScriptClass("NotAnEngineObject");
    MonoClassField* counter = mono_class_get_field_from_name(klass, "constructed");
    // A static field is read through the vtable of its class in a given domain, not through an
    // object.
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), klass);
    int32_t before = 0, after = 0;
    mono_field_static_get_value(vtable, counter, &before);
    // Starts as a made-up non-null pointer, so the null checked below proves that the call itself
    // cleared it when nothing was thrown.
    MonoObject* exception = reinterpret_cast<MonoObject*>(1);
    InvokeDefaultConstructor(mono_object_new(mono_domain_get(), klass), &exception);
    mono_field_static_get_value(vtable, counter, &after);
    // The difference is compared, not the total, because the static counter keeps what earlier
    // constructions added.
    EXPECT_EQ(after, before + 1);
    EXPECT_EQ(exception, nullptr);

    ExpectReport thrown("NotSupportedException: no construction", 1);
    ReportCapture capture;
    // InvokeDefaultConstructor hands an exception back to its caller, whereas this one reports it.
    // The report arrives in logged, the list for exceptions, not in reports.
    CallDefaultConstructor(mono_object_new(mono_domain_get(), TestScriptClass("ThrowingConstructor")));
    ASSERT_EQ(capture.logged.size(), 1u);
    EXPECT_EQ(capture.logged[0].message, "NotSupportedException: no construction");
}

// ---- Stack traces

TEST(MonoStackTraces, FileAndLineComeFromTheFirstProjectLocation)
{
    // The choice of location depends on the base folder, so it is fixed for the table and restored
    // at the end for the tests that follow.
    std::string savedBase = GetScriptingBaseFolder();
    SetScriptingBaseFolder("/game");
    struct Case
    {
        const char* trace;
        const char* file;
        int line;
    };
    // A location in the project wins over an earlier one outside it: row two skips
    // /elsewhere/Lib.cs and gives Scripts/B.cs, 7. With none in the project, as in row three, the
    // first location is used. A path under /game keeps its full form, and backslashes become
    // slashes.
    const Case cases[] = {
        { "A:Run () (at Scripts/A.cs:12)\n", "Scripts/A.cs", 12 },
        { "Lib:Run () (at /elsewhere/Lib.cs:3)\nB:Go () (at Scripts/B.cs:7)\n", "Scripts/B.cs", 7 },
        { "Lib:Run () (at /elsewhere/Lib.cs:3)\nLib:Go () (at /other/Lib2.cs:9)\n", "/elsewhere/Lib.cs", 3 },
        { "G:Run () (at /game/Scripts/G.cs:5)\nB:Go () (at Scripts/B.cs:7)\n", "/game/Scripts/G.cs", 5 },
        { "W:Run () (at Scripts\\Win.cs:44)\n", "Scripts/Win.cs", 44 },
        { "no location here\n", "", -1 },
        { "(at nocolon", "", -1 },
    };
    for (const Case& c : cases)
    {
        // These starting values are also what the rows without a location expect, so the function
        // may either leave them or set them itself.
        int line = -1;
        std::string file;
        ExtractFileAndLineFromStackTrace(c.trace, line, file);
        EXPECT_EQ(file, c.file) << c.trace;
        EXPECT_EQ(line, c.line) << c.trace;
    }
    // A relative path counts as part of the project; an absolute one does so only below the base
    // folder.
    EXPECT_TRUE(IsProjectPath("Scripts/A.cs"));
    EXPECT_TRUE(IsProjectPath("/game/Scripts/A.cs"));
    EXPECT_FALSE(IsProjectPath("/usr/lib/A.cs"));
    SetScriptingBaseFolder(savedBase);
}

TEST(MonoStackTraces, PostprocessingStripsTheProjectFolder)
{
    // Starts with text that must vanish, so a function that appended to its output would be
    // noticed.
    std::string processed = "unchanged";
    // The first frame loses its "at", its offset and the base folder, and its position moves into
    // the "(at file:line)" form that the extraction above looks for. The second frame, a runtime
    // wrapper, is dropped altogether.
    std::string trace = "  at Game.Player.Jump () [0x00012] in " + GetScriptingBaseFolder() + "/Scripts/Player.cs:33 \n"
                        "  at (wrapper runtime-invoke) object.runtime_invoke_void (object,intptr,intptr,intptr) [0x00020] in <filename unknown>:0 \n";
    PostprocessManagedStackTrace(trace, processed);
    EXPECT_EQ(processed, "Game.Player.Jump () (at Scripts/Player.cs:33)\n");
}

// ---- Thread attachment

TEST(MonoThreads, FourThreadsAttachAndTheFifthWaitsForAFreeEntry)
{
    MonoDomain* domain = mono_get_root_domain();
    std::mutex lock;
    std::condition_variable changed;
    // Counts refused threads as well as attached ones, so the main thread can wait until all five
    // have had their answer.
    int attachedOrRefused = 0;
    bool release = false;
    // Sized up front so that each thread writes its own element. An ID of 0 means the thread was
    // refused.
    std::vector<ThreadID> results(5, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < 5; ++i)
    {
        // The index is captured by value because the loop changes it while the threads run; the
        // rest is shared by reference and outlives them through the joins.
        threads.emplace_back([&, i] {
            // Attaches before taking the lock, so a thread that has to wait for an entry does not
            // keep the others from getting theirs.
            ThreadID id = AttachMonoThread(domain);
            std::unique_lock<std::mutex> guard(lock);
            results[(size_t)i] = id;
            ++attachedOrRefused;
            changed.notify_all();
            // Every thread stays here with its entry still taken. If one detached early, the fifth
            // could get that entry and the count of 4 would not hold.
            changed.wait(guard, [&] { return release; });
            guard.unlock();
            if (id != 0)
                EXPECT_EQ(DetachMonoThread(), 1);
            else
                EXPECT_EQ(DetachMonoThread(), 0);
        });
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        // The condition is tested before waiting, so it does not matter if all threads have
        // notified already.
        changed.wait(guard, [&] { return attachedOrRefused == 5; });
        int attached = 0;
        for (ThreadID id : results)
            attached += id != 0;
        EXPECT_EQ(attached, 4);
        // Changed under the lock the waiting threads use for their condition, so the wake-up
        // cannot slip between their test and their wait.
        release = true;
        changed.notify_all();
    }
    for (std::thread& t : threads)
        t.join();

    // With the entries free again, a new thread attaches and can call managed code.
    MonoMethod* count = TestMethod("CallTarget", "Count");
    std::thread late([&] {
        ThreadID id = AttachMonoThread(domain);
        EXPECT_TRUE(Thread::IsCurrentThread(id));
        ReportCapture capture;
        // An attached thread must be able to run managed code, which goes beyond merely getting an
        // ID.
        CallStaticMonoMethod(count, nullptr);
        EXPECT_TRUE(capture.reports.empty());
        EXPECT_EQ(DetachMonoThread(), 1);
    });
    late.join();
}

TEST(MonoThreads, NestedAttachIsCounted)
{
    MonoDomain* domain = mono_get_root_domain();
    // A new thread is used because the test needs one that is not attached yet. The count goes 0,
    // 1, 2, 1, 0, and a detach at 0 returns 0 and changes nothing.
    std::thread worker([&] {
        EXPECT_EQ(DetachMonoThread(), 0);
        EXPECT_FALSE(IsCurrentThreadAttachedToMono());
        EXPECT_NE(AttachMonoThread(domain), 0u);
        EXPECT_NE(AttachMonoThread(domain), 0u);
        // Returns 1 although the thread stays attached, so the result tells that an attach was
        // undone, not that it was the last one. IsCurrentThreadAttachedToMono answers that.
        EXPECT_EQ(DetachMonoThread(), 1);
        EXPECT_TRUE(IsCurrentThreadAttachedToMono());
        EXPECT_EQ(DetachMonoThread(), 1);
        EXPECT_FALSE(IsCurrentThreadAttachedToMono());
        EXPECT_EQ(DetachMonoThread(), 0);
    });
    worker.join();
}
