// Starting the script runtime, its float precision, and loading assemblies from a folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace fs = std::filesystem;

// The runtime was started before this test ran, so the text printed then is read back from
// RuntimeStartConsole. The search folder line has to be the very first output.
TEST(MonoRuntime, StartPrintsSearchFoldersAndCreatesTheRootDomain)
{
    EXPECT_EQ(RuntimeStartConsole().find("Mono path[0] = '" + MonoTestDataFolder() + "/Managed'\n"), 0u) << RuntimeStartConsole();
    ASSERT_TRUE(IsMonoRuntimeInitialized());
    EXPECT_STREQ(mono_domain_get_friendly_name(mono_get_root_domain()), "Velta Root Domain");
}

TEST(MonoRuntime, FloatIntermediatesKeepDoublePrecision)
{
    // The runtime runs with single-precision optimisation off, as the device's runtime did.
    MonoObject* result = CallStaticMonoMethod(TestMethod("FloatProbe", "AddAndSubtract"), nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<float*>(mono_object_unbox(result)), 1.0f);
}

// ---- Assemblies

class MonoAssemblyFolder : public ::testing::Test
{
protected:
    // Prepares the folder but no tables; the tests create their own MonoRuntimeTables, which read
    // the base folder set here. It must therefore be set before ChooseAssembliesToLoad looks for
    // files.
    void SetUp() override
    {
        m_Folder = fs::temp_directory_path() / ("velta-mono-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Folder / "Managed");
        fs::copy_file(MonoTestDataFolder() + "/Managed/VeltaEngine.dll", m_Folder / "Managed/VeltaEngine.dll");
        fs::copy_file(MonoTestDataFolder() + "/Managed/MonoTestScripts.dll", m_Folder / "Managed/MonoTestScripts.dll");
        std::ofstream(m_Folder / "Managed/Broken.dll") << "this is not an assembly";
        m_SavedBase = GetScriptingBaseFolder();
        SetScriptingBaseFolder(m_Folder.string());
    }
    // The base folder is restored before the directory is deleted, so the setting does not point
    // at a removed path. The tests on this fixture activate no tables, so there are none to switch
    // back.
    void TearDown() override
    {
        SetScriptingBaseFolder(m_SavedBase);
        fs::remove_all(m_Folder);
    }
    fs::path m_Folder;
    std::string m_SavedBase;
};

// Choosing, loading and reporting are separate steps: the mask from ChooseAssembliesToLoad is
// handed to LoadAssemblies and again to ReportFailedAssemblies, which compares what was asked for
// with what got loaded.
TEST_F(MonoAssemblyFolder, IndexOneIsNeverRequestedAndMissingScriptAssembliesAreSkipped)
{
    MonoRuntimeTables tables;
    // MonoTestScripts.dll is listed twice on purpose. Its entry at index 1 is passed over and the
    // one at index 3 is loaded, which shows that the position decides and not the name or the
    // file.
    tables.GetAssemblyNames() = { "VeltaEngine.dll", "MonoTestScripts.dll", "Missing.dll", "MonoTestScripts.dll" };
    MonoRuntimeTables::AssemblyMask mask = tables.ChooseAssembliesToLoad();
    EXPECT_EQ(mask, (MonoRuntimeTables::AssemblyMask{ true, false, false, true }));

    ReportCapture capture;
    tables.LoadAssemblies(mask);
    // False means that no chosen assembly failed. Missing.dll does not count, because its mask
    // entry is false.
    EXPECT_FALSE(tables.ReportFailedAssemblies(mask, 7));
    EXPECT_TRUE(capture.reports.empty());
    EXPECT_NE(tables.GetAssemblyImage(0), nullptr);
    EXPECT_EQ(tables.GetAssemblyImage(1), nullptr);
    EXPECT_EQ(tables.GetAssemblyImage(2), nullptr);
    EXPECT_NE(tables.GetAssemblyImage(3), nullptr);
    EXPECT_EQ(tables.GetAssemblyIndexFromImage(tables.GetAssemblyImage(3)), 3);
    // A null image gives -1 and is not matched with the empty entries at index 1 and 2, whose
    // images are null too.
    EXPECT_EQ(tables.GetAssemblyIndexFromImage(nullptr), -1);
    EXPECT_NE(capture.console.str().find("Loading " + (m_Folder / "Managed/VeltaEngine.dll").string() + " into Velta Child Domain\n"),
              std::string::npos);
}

TEST_F(MonoAssemblyFolder, RefusedBytesAreReportedAndTheLoadCountsAsFailed)
{
    MonoRuntimeTables tables;
    tables.GetAssemblyNames() = { "VeltaEngine.dll", "Unused.dll", "Broken.dll" };
    MonoRuntimeTables::AssemblyMask mask = tables.ChooseAssembliesToLoad();
    // Choosing looks only for the file, not at its content, so Broken.dll is still in the mask and
    // the refusal comes from the load.
    ASSERT_EQ(mask, (MonoRuntimeTables::AssemblyMask{ true, false, true }));

    ExpectReport failed("Loading script assembly \"Managed/Broken.dll\" failed!", 1);
    ReportCapture capture;
    tables.LoadAssemblies(mask);
    EXPECT_TRUE(tables.ReportFailedAssemblies(mask, 7));
    EXPECT_NE(capture.console.str().find("Failed loading assembly Managed/Broken.dll\n"), std::string::npos);
    const ReportCapture::Report* report = capture.Find("Loading script assembly \"Managed/Broken.dll\" failed!");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->mode, 0x44u);
    // The 7 passed to ReportFailedAssemblies comes back as the report's instance ID; the tables
    // have no ID of their own to give.
    EXPECT_EQ(report->instanceID, 7);
    EXPECT_EQ(capture.reports.size(), 1u);
}

// The names come from the data: one with a folder in it would load code from outside the
// Managed folder. Such names are neither chosen nor loaded, the engine's name included.
TEST_F(MonoAssemblyFolder, NamesThatAreNotPlainFileNamesLoadNothing)
{
    // The files behind the bad names really exist, so if one is not loaded, the cause is its name
    // and not a missing file.
    fs::copy_file(MonoTestDataFolder() + "/Managed/MonoTestScripts.dll", m_Folder / "Outside.dll");
    fs::create_directories(m_Folder / "Managed/Inner");
    fs::copy_file(MonoTestDataFolder() + "/Managed/MonoTestScripts.dll", m_Folder / "Managed/Inner/Scripts.dll");
    MonoRuntimeTables tables;
    // The explicit length of 21 keeps the embedded zero: 19 characters of file name, the zero and
    // an x. Read as a C string the name would end at the zero and match a file that exists.
    tables.GetAssemblyNames() = { "../Managed/VeltaEngine.dll", "Unused.dll", "../Outside.dll", "Inner/Scripts.dll",
                                  std::string("MonoTestScripts.dll\0x", 21) };
    MonoRuntimeTables::AssemblyMask mask = tables.ChooseAssembliesToLoad();
    // Index 0 is chosen whatever it is called, so the engine's name is checked at load time. The
    // other bad names are dropped here already.
    EXPECT_EQ(mask, (MonoRuntimeTables::AssemblyMask{ true, false, false, false, false }));

    ExpectReport failed("Loading script assembly \"Managed/../Managed/VeltaEngine.dll\" failed!", 1);
    ReportCapture capture;
    tables.LoadAssemblies(mask);
    EXPECT_FALSE(tables.IsEngineAssemblyLoaded());
    // This path would lead back to the real engine assembly, and it is refused all the same.
    // Unlike refused bytes, a refused name has its reason added to the console line.
    EXPECT_NE(capture.console.str().find("Failed loading assembly Managed/../Managed/VeltaEngine.dll: the name is not a file name\n"),
              std::string::npos)
        << capture.console.str();
    EXPECT_TRUE(tables.ReportFailedAssemblies(mask, 0));
}

TEST_F(MonoAssemblyFolder, AMissingEngineAssemblyIsReportedOnlyAsAFailedLoad)
{
    fs::remove(m_Folder / "Managed/VeltaEngine.dll");
    MonoRuntimeTables tables;
    tables.GetAssemblyNames() = { "VeltaEngine.dll" };
    // The mask entry is true without a file, which is what lets the later report treat the absent
    // engine as a failure.
    MonoRuntimeTables::AssemblyMask mask = tables.ChooseAssembliesToLoad();
    ExpectReport failed("Loading script assembly \"Managed/VeltaEngine.dll\" failed!", 1);
    ReportCapture capture;
    tables.LoadAssemblies(mask);
    // LoadAssemblies prints nothing for an absent file, neither a loading line nor a failure line.
    // The loss is made known by ReportFailedAssemblies alone.
    EXPECT_EQ(capture.console.str(), "");
    EXPECT_FALSE(tables.IsEngineAssemblyLoaded());
    EXPECT_TRUE(tables.ReportFailedAssemblies(mask, 0));
    EXPECT_TRUE(capture.HasReport("Loading script assembly \"Managed/VeltaEngine.dll\" failed!"));
}

// ---- Lookups and the common classes

TEST(MonoRuntime, EngineClassAndMethodLookups)
{
    MonoRuntimeTables& tables = TestTables();
    // One report is expected although the class is asked for twice, because the first lookup below
    // passes true and stays silent.
    ExpectReport noClass("Mono Class NoSuchClass couldn't be found! This might lead to random crashes later on!", 1);
    ExpectReport noMethod("Mono Class SetupCoroutine and method Nothing couldn't be found! This might lead to random crashes later on!", 1);
    ReportCapture capture;
    EXPECT_NE(tables.GetEngineClass("Vector3"), nullptr);
    EXPECT_EQ(tables.GetEngineClass("NoSuchClass", true), nullptr);
    EXPECT_TRUE(capture.reports.empty());
    EXPECT_EQ(tables.GetEngineClass("NoSuchClass"), nullptr);
    EXPECT_TRUE(capture.HasReport("Mono Class NoSuchClass couldn't be found! This might lead to random crashes later on!"));

    EXPECT_NE(tables.FindEngineMethod("SetupCoroutine", "InvokeMember"), nullptr);
    // FindEngineMethod returns null quietly, while GetEngineMethod returns null and reports. Use
    // the first where a method may be absent.
    EXPECT_EQ(tables.FindEngineMethod("SetupCoroutine", "Nothing"), nullptr);
    EXPECT_EQ(tables.GetEngineMethod("SetupCoroutine", "Nothing"), nullptr);
    EXPECT_TRUE(capture.HasReport("Mono Class SetupCoroutine and method Nothing couldn't be found! This might lead to random crashes later on!"));

    EXPECT_EQ(tables.FindClassInLoadedAssemblies("CallTarget", "MonoTests"), TestScriptClass("CallTarget"));
    EXPECT_EQ(tables.FindScriptClass("CallTarget", "MonoTests", "MonoTestScripts.dll"), TestScriptClass("CallTarget"));
    // The assembly name is part of the lookup: CallTarget exists, but an unknown assembly gives
    // null and no other assembly is searched instead.
    EXPECT_EQ(tables.FindScriptClass("CallTarget", "MonoTests", "NoAssembly.dll"), nullptr);
}

TEST(MonoRuntime, CommonClassesAreFilledInTheirPositions)
{
    const CommonScriptingClasses& c = TestTables().GetCommonClasses();
    // The struct is read as a plain array of pointers, so its fields must all have pointer size
    // and keep their order. Inserting or moving one shifts the positions checked below, even if
    // the code still compiles.
    void* const* slots = reinterpret_cast<void* const*>(&c);
    // Positions count from 1, so at(1) reads slots[0] and at(30) reads slots[29].
    auto at = [&](int position) { return slots[position - 1]; };
    EXPECT_EQ(at(1), TestTables().GetEngineClass("MonoBehaviour"));
    EXPECT_EQ(at(5), TestTables().GetEngineClass("Vector3"));
    EXPECT_EQ(at(23), GetCorlibClass("System.Collections", "IEnumerator"));
    EXPECT_EQ(at(30), GetCorlibClass("System", "Single"));
    EXPECT_EQ(at(35), TestTables().GetEngineClass("AssetBundleCreateRequest"));
    EXPECT_EQ(at(37), nullptr);
    EXPECT_EQ(at(43), at(77));
    EXPECT_EQ(at(44), TestTables().GetEngineClass("Object"));
    EXPECT_EQ(at(57), TestTables().FindEngineMethod("SetupCoroutine", "InvokeMember"));
    EXPECT_EQ(at(63), TestTables().FindEngineMethod("StackTraceUtility", "PostprocessStacktrace"));
    EXPECT_EQ(at(15), TestTables().GetEngineClass("RaycastHit"));
    EXPECT_EQ(at(42), TestTables().GetEngineClass("ControllerColliderHit"));   // optional, found once the managed API has it
    EXPECT_EQ(at(80), TestTables().FindEngineMethod("GUIUtility", "SetBeginGUIArguments"));
    EXPECT_NE(at(80), nullptr);
    EXPECT_EQ(at(83), TestTables().FindEngineMethod("GUIUtility", "BeginTabControlSearch"));
    EXPECT_NE(at(83), nullptr);
    EXPECT_EQ(at(65), nullptr);   // silent method lookup: terrains are not in the managed API
    EXPECT_EQ(at(22), mono_get_enum_class());
    ASSERT_NE(c.floatSingleArray, nullptr);
    // Rank 1 with the Single class as its element means a one-dimensional float array.
    EXPECT_EQ(mono_class_get_rank(c.floatSingleArray), 1);
    EXPECT_EQ(mono_class_get_element_class(c.floatSingleArray), c.floatSingle);
}

TEST(MonoRuntime, MissingRequiredCommonClassFailsTheFill)
{
    // An engine assembly that lacks the managed API: the script assembly in slot 0.
    MonoRuntimeTables tables;
    tables.GetAssemblyNames() = { "MonoTestScripts.dll" };
    tables.LoadAssemblies(tables.ChooseAssembliesToLoad());
    // Loaded says only that slot 0 holds an image. Whether that image has the needed classes is
    // found out by InitializeCommonScriptingClasses.
    ASSERT_TRUE(tables.IsEngineAssemblyLoaded());
    ExpectReport missing("couldn't be found! This might lead to random crashes later on!");
    ReportCapture capture;
    EXPECT_FALSE(tables.InitializeCommonScriptingClasses());
    EXPECT_TRUE(capture.HasReport("Mono Class MonoBehaviour couldn't be found! This might lead to random crashes later on!"));
    // RaycastHit is absent from this assembly too, but its lookup is silent, so it must not appear
    // among the reports for required classes.
    EXPECT_FALSE(capture.HasReport("Mono Class RaycastHit couldn't be found! This might lead to random crashes later on!"));
    EXPECT_TRUE(capture.HasReport("Mono Class StackTraceUtility and method SetProjectFolder couldn't be found! This might lead to random crashes later on!"));
    EXPECT_EQ(tables.GetCommonClasses().monoBehaviour, nullptr);
}

// ---- Class and vtable tables

TEST(MonoRuntime, ClassTableFallsBackToTheNearestBaseWithAManagedTwin)
{
    // A row holds the class ID, the base's ID and the name, with -1 for no base. The IDs are
    // neither sorted nor without gaps, which the lookups below make use of.
    const NativeClassInfo classes[] = {
        { 0, -1, "Object" },       { 2, 0, "Component" },       { 8, 2, "Behaviour" },  { 20, 8, "Camera" },
        { 114, 8, "MonoBehaviour" }, { 4, 2, "Transform" },     { 7, 4, "SpecialTransform" },
        { 50, 2, "Vector3" },      // a managed twin that is not an engine object does not count
        { 1, 0, "GameObject" },
    };
    // These tables load no assemblies themselves, yet they resolve names to the same classes as
    // the shared tables.
    MonoRuntimeTables tables;
    tables.RebuildClassIDToScriptingClass(classes, sizeof(classes) / sizeof(classes[0]));
    MonoRuntimeTables& loaded = TestTables();
    // The table is indexed by class ID, so its size is the highest ID plus one: 114 gives 115
    // entries, most of them empty.
    EXPECT_EQ(tables.GetClassTableSize(), 115u);
    EXPECT_EQ(tables.ClassIDToScriptingClass(0), loaded.GetEngineClass("Object"));
    EXPECT_EQ(tables.ClassIDToScriptingClass(20), loaded.GetEngineClass("Camera"));
    EXPECT_EQ(tables.ClassIDToScriptingClass(4), loaded.GetEngineClass("Transform"));
    // SpecialTransform has no managed class, so ID 7 takes that of its base 4, not Object's.
    EXPECT_EQ(tables.ClassIDToScriptingClass(7), loaded.GetEngineClass("Transform"));
    EXPECT_EQ(tables.ClassIDToScriptingClass(50), loaded.GetEngineClass("Component"));
    EXPECT_EQ(tables.ClassIDToScriptingClass(1), loaded.GetEngineClass("GameObject"));
    // ID 3 lies inside the table but was not listed; -1 and 5000 lie outside it. All three give
    // null.
    EXPECT_EQ(tables.ClassIDToScriptingClass(3), nullptr);
    EXPECT_EQ(tables.ClassIDToScriptingClass(-1), nullptr);
    EXPECT_EQ(tables.ClassIDToScriptingClass(5000), nullptr);
    EXPECT_NE(tables.ClassIDToVTable(20), nullptr);
    EXPECT_EQ(tables.ClassIDToVTable(3), nullptr);
}

TEST(MonoRuntime, InstantiateByClassIDUsesTheActiveTables)
{
    const NativeClassInfo classes[] = { { 0, -1, "Object" }, { 2, 0, "Component" }, { 8, 2, "Behaviour" }, { 20, 8, "Camera" } };
    MonoRuntimeTables& tables = TestTables();
    // With 20 as the highest ID, 3 is a gap in the table and 999 lies past its end; both make the
    // creation return null.
    tables.RebuildClassIDToScriptingClass(classes, 4);
    MonoObject* camera = InstantiateScriptingClassForClassID(20);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(mono_object_get_class(camera), tables.GetEngineClass("Camera"));
    EXPECT_EQ(InstantiateScriptingClassForClassID(3), nullptr);
    EXPECT_EQ(InstantiateScriptingClassForClassID(999), nullptr);
    EXPECT_EQ(tables.InstantiateScriptingClass(nullptr), nullptr);

    // The free functions work through the active tables, so with none active they return null even
    // for class 20, which could be created just before.
    tables.Deactivate();
    EXPECT_EQ(InstantiateScriptingClassForClassID(20), nullptr);
    EXPECT_EQ(GetActiveCommonScriptingClasses(), nullptr);
    // Later tests expect the shared tables to be active, so they are switched on again here.
    tables.Activate();
}

// ---- Shut-down, in a process of its own

TEST(MonoRuntimeShutdown, CleanupRunsInAChildProcess)
{
    // The test starts its own program again, and this variable tells the two roles apart. Without
    // it the child would start a child in turn, and so on.
    if (getenv("VELTA_MONO_SHUTDOWN_CHILD") != nullptr)
    {
        // Cleaning up in the parent would take the runtime away from the tests that follow, hence
        // the separate process.
        CleanupMono();
        EXPECT_FALSE(IsMonoRuntimeInitialized());
        printf("cleanup finished\n");
        // _exit does not flush stdio buffers, and output to a pipe is buffered, so without this
        // the line would be lost.
        fflush(stdout);
        // _exit skips static destructors and the test framework's own teardown, which would
        // otherwise run after the runtime is gone. Failed expectations are passed on as exit code
        // 3.
        _exit(::testing::Test::HasFailure() ? 3 : 0);
    }
    // The parent's process ID is written out because /proc/self would mean the shell that popen
    // starts. The filter limits the child to this one test.
    std::string command = "VELTA_MONO_SHUTDOWN_CHILD=1 /proc/" + std::to_string(getpid()) +
                          "/exe --gtest_filter=MonoRuntimeShutdown.CleanupRunsInAChildProcess 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[512];
    // Reading up to the end before pclose keeps the child from blocking on a full pipe.
    while (fgets(buffer, sizeof(buffer), child) != nullptr)
        output += buffer;
    int status = pclose(child);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    // The exit code alone is not enough: a filter that matches no test can also end with 0. The
    // printed line proves that the cleanup branch ran.
    EXPECT_NE(output.find("cleanup finished"), std::string::npos) << output;
}
