// The binding surface as a whole: VeltaEngine.dll against the registration table and the list
// of the internal calls the managed API may declare.
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include <mono/metadata/tokentype.h>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// MethodImplAttributes.InternalCall of the metadata.
const uint32_t kMethodImplInternalCall = 0x1000;

// Builds the class part of a registration name, calling itself for the enclosing class. A nested
// type has no namespace of its own in the metadata, so the outermost class supplies it: Inner
// inside VeltaEngine.Outer becomes "VeltaEngine.Outer/Inner".
std::string FullClassName(MonoClass* klass)
{
    MonoClass* outer = mono_class_get_nesting_type(klass);
    if (outer != nullptr)
        return FullClassName(outer) + "/" + mono_class_get_name(klass);
    const std::string nameSpace = mono_class_get_namespace(klass);
    return nameSpace.empty() ? mono_class_get_name(klass) : nameSpace + "." + mono_class_get_name(klass);
}

// Every method of the image flagged as an internal call, by its registration name.
std::map<std::string, MonoMethod*> DeclaredInternalCalls(MonoImage* image)
{
    std::map<std::string, MonoMethod*> declared;
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Metadata rows count from 1, as row 0 means no type. The token is the table's number in the
    // top byte with the row below it: row 5 gives 0x02000005.
    for (int row = 1; row <= rows; row++)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | (uint32_t)row);
        if (klass == nullptr)
            continue;
        // Mono keeps its place in this pointer, so it has to start as null for each class. The
        // loop ends when the call returns null.
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            // The internal call flag is among the implementation flags, which come back through
            // the pointer. The return value holds the other method attributes and is not needed.
            uint32_t implementationFlags = 0;
            mono_method_get_flags(method, &implementationFlags);
            if ((implementationFlags & kMethodImplInternalCall) != 0)
                declared[FullClassName(klass) + "::" + mono_method_get_name(method)] = method;
        }
    }
    return declared;
}

// Reads the allowed names into a set, which drops repeats and blank lines. A file that can't be
// opened gives an empty set, which the check of the size in the first test catches.
std::set<std::string> ReadNamesFile()
{
    std::ifstream file(std::string(VELTA_TEST_SOURCE_DIR) + "/InternalCallNames.txt");
    std::set<std::string> names;
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty())
            names.insert(line);
    }
    return names;
}
}

TEST(InternalCallSurface, TheNamesFileListsTheApisInternalCallsOnce)
{
    // Counts the raw lines separately, since the set hides repeats. One name listed twice would
    // give 668 lines for 667 names, and a blank line would break the equality in the same way.
    std::ifstream file(std::string(VELTA_TEST_SOURCE_DIR) + "/InternalCallNames.txt");
    size_t lines = 0;
    std::string line;
    while (std::getline(file, line))
        lines++;
    const std::set<std::string> names = ReadNamesFile();
    // Pins the size of the surface, so adding or removing a name in the file means changing this
    // number as well.
    EXPECT_EQ(names.size(), 667u);
    EXPECT_EQ(lines, names.size());
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    for (const std::string& name : names)
        EXPECT_EQ(name.rfind("VeltaEngine.", 0), 0u) << name;
}

TEST(InternalCallSurface, RegisteredNamesAndFunctionsAreDistinctAndAllowed)
{
    const std::set<std::string> allowed = ReadNamesFile();
    std::set<std::string> names;
    std::set<const void*> functions;
    for (const InternalCallEntry& entry : GetAllInternalCalls())
    {
        // insert reports false when the value is already present, which is how a repeat is
        // noticed. These checks don't stop the test, so one run lists every bad row.
        EXPECT_TRUE(names.insert(entry.name).second) << "registered twice: " << entry.name;
        EXPECT_TRUE(functions.insert(entry.function).second) << "function under two names: " << entry.name;
        EXPECT_NE(entry.function, nullptr) << entry.name;
        EXPECT_EQ(allowed.count(entry.name), 1u) << "not an internal call of the API: " << entry.name;
    }
    // The allowed list may be longer than the table; the test does not demand that each allowed
    // name is registered.
    printf("%zu of %zu internal calls are registered\n", names.size(), allowed.size());
}

TEST(InternalCallSurface, EveryDeclaredInternalCallResolvesToItsRegisteredFunction)
{
    std::map<std::string, const void*> registered;
    for (const InternalCallEntry& entry : GetAllInternalCalls())
        registered[entry.name] = entry.function;

    // The comparison runs both ways: every declared call needs a table row, and every row needs a
    // declaration. Either direction alone would miss the leftovers of the other side.
    const std::map<std::string, MonoMethod*> declared = DeclaredInternalCalls(EngineImage());
    for (const auto& [name, method] : declared)
    {
        auto found = registered.find(name);
        // Has to stop the test, because the next line reads through the iterator.
        ASSERT_NE(found, registered.end()) << "declared but not registered: " << name;
        // Asks Mono which function it would really call, so a name bound to a different function
        // than its row fails even though the name is known.
        EXPECT_EQ(mono_lookup_internal_call(method), found->second) << name;
    }
    for (const auto& [name, function] : registered)
        EXPECT_EQ(declared.count(name), 1u) << "registered without a managed declaration: " << name;
}

namespace
{
// The two results differ so that the value a script gets back tells which function was bound.
int32_t ReturnOne() { return 1; }
int32_t ReturnTwo() { return 2; }
}

TEST(InternalCallSurface, ARepeatedNameOrAReusedFunctionIsReportedAndSkipped)
{
    ExpectReport expected0("The internal call BindingTests.Registration::First is registered twice; the second is skipped.");
    ExpectReport expected1("The internal call BindingTests.Registration::Reused reuses the native function of another call; it is skipped.");
    const void* one = InternalCallTrampoline<&ReturnOne>::Address();
    const void* two = InternalCallTrampoline<&ReturnTwo>::Address();
    // Has to exist before the registration below, whose reports it collects.
    ScriptingReportCapture capture;
    // The first row is accepted. The second repeats its name with another function, and the third
    // brings a new name with the first row's function, so each of them breaks exactly one rule.
    RegisterInternalCallEntries({ { "BindingTests.Registration::First", one },
                                  { "BindingTests.Registration::First", two },
                                  { "BindingTests.Registration::Reused", one } });
    // Guards the two indexed reads that follow.
    ASSERT_EQ(capture.reports.size(), 2u);
    EXPECT_EQ(capture.reports[0].message, "The internal call BindingTests.Registration::First is registered twice; the second is skipped.");
    EXPECT_EQ(capture.reports[1].message,
              "The internal call BindingTests.Registration::Reused reuses the native function of another call; it is skipped.");

    ASSERT_EQ("", RunManagedMethod("Registration", "CallFirst"));
    // The managed int comes back boxed, and unboxing gives a pointer to its value. A 2 here would
    // mean the second row had replaced the first.
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(LastManagedResult())), 1) << "the first row of a name is the one registered";
}
