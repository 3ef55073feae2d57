// The script manager: its slot, assembly loads and refusals, and the class table.
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <gtest/gtest.h>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace fs = std::filesystem;

// A script manager of its own per test; the shared test tables are active again afterwards.
class MonoManagerTest : public ::testing::Test
{
protected:
    // Everything the manager reads is put on disk and the base folder is switched before the
    // manager is produced. No assembly is loaded here: a test fills in the names and then calls
    // AwakeAfterLoad or ReloadAssembly itself.
    void SetUp() override
    {
        // The process ID and the test name make the folder unique, so test processes running side
        // by side do not delete or overwrite one another's assemblies.
        m_Folder = fs::temp_directory_path() / ("velta-monomanager-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Folder / "Managed");
        fs::copy_file(MonoTestDataFolder() + "/Managed/VeltaEngine.dll", m_Folder / "Managed/VeltaEngine.dll");
        fs::copy_file(MonoTestDataFolder() + "/Managed/MonoTestScripts.dll", m_Folder / "Managed/MonoTestScripts.dll");
        // Present but never requested: index 1 is not loaded.
        fs::copy_file(MonoTestDataFolder() + "/Managed/MonoTestScripts.dll", m_Folder / "Managed/Unused.dll");
        // The file exists, so it gets chosen for loading, but its bytes are no assembly. That
        // separates a refused load from a file that is merely absent.
        std::ofstream(m_Folder / "Managed/Broken.dll") << "this is not an assembly";
        m_SavedBase = GetScriptingBaseFolder();
        SetScriptingBaseFolder(m_Folder.string());
        manager = objects.Produce<MonoManager>();
        ASSERT_NE(manager, nullptr);
    }
    // The order matters: the manager goes first, while its folder is still there, then the old
    // base folder is restored before the temporary one is deleted. The shared tables are activated
    // last, because a reload had made this manager's tables the active ones.
    void TearDown() override
    {
        objects.Destroy(manager);
        SetScriptingBaseFolder(m_SavedBase);
        fs::remove_all(m_Folder);
        TestTables().Activate();
        // A reload handed its own base folder to the managed stack-trace code.
        TestTables().InitializeCommonScriptingClasses();
    }

    ProducedObjects objects;
    // Made and destroyed through objects, so a test must not delete it. It stays null if SetUp
    // stops before producing it.
    MonoManager* manager = nullptr;
    fs::path m_Folder;
    std::string m_SavedBase;
};

// Producing the object is enough to make it the current manager: both getters return it before any
// assembly has been loaded. The class record ties ID 116 to a base with ID 6.
TEST_F(MonoManagerTest, IsTheManagerOfSlotFive)
{
    EXPECT_EQ(GetMonoManager(), manager);
    EXPECT_EQ(GetScriptingManager(), manager);
    const ClassRecord* record = FindClassRecord(116);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "MonoManager");
    ASSERT_NE(record->base, nullptr);
    EXPECT_EQ(record->base->classID, 6);
    EXPECT_FALSE(record->isAbstract);
}

TEST_F(MonoManagerTest, AwakeLoadsTheEngineAndExistingScriptAssembliesButNeverIndexOne)
{
    manager->GetAssemblyNames() = { "VeltaEngine.dll", "Unused.dll", "MonoTestScripts.dll", "Missing.dll" };
    // Index 0 is the engine, index 1 is left out although Unused.dll is on disk, index 2 is chosen
    // because its file exists, and index 3 is dropped because Missing.dll does not.
    EXPECT_EQ(manager->GetAvailableAssemblies(), (MonoManager::AssemblyMask{ true, false, true, false }));
    ReportCapture capture;
    manager->AwakeAfterLoad(kAwakeFromLoadOnMainThread);

    const std::string console = capture.console.str();
    // A position of 0 requires the console text to start with this line, while the check against
    // npos below accepts its text at any place.
    EXPECT_EQ(console.find("Begin MonoManager ReloadAssembly\n"), 0u) << console;
    EXPECT_NE(console.find("- Completed reload, in "), std::string::npos) << console;
    EXPECT_EQ(console.find("Unused.dll"), std::string::npos) << console;
    // An absent script assembly is skipped without a report; compare Broken.dll in the refusal
    // test, which is present and does produce one.
    EXPECT_TRUE(capture.reports.empty());
    EXPECT_NE(manager->GetAssemblyImage(0), nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(1), nullptr);
    EXPECT_NE(manager->GetAssemblyImage(2), nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(3), nullptr);
    EXPECT_EQ(manager->GetAssemblyIndexFromImage(manager->GetAssemblyImage(2)), 2);
    EXPECT_NE(manager->FindScriptClass("GoodBehaviour", "MonoTests", "MonoTestScripts.dll"), nullptr);
    EXPECT_NE(manager->GetCommonClasses().monoBehaviour, nullptr);
}

// The IDs come from the engine's own class registry here, not from a hand-written list. An ID
// whose class has no managed counterpart gets the class of its nearest native base that has one,
// so 205 resolves to Component and 116 to Object.
TEST_F(MonoManagerTest, ClassTableComesFromTheClassRegistryWithFallbackToTheNearestBase)
{
    manager->GetAssemblyNames() = { "VeltaEngine.dll" };
    ASSERT_EQ(manager->ReloadAssembly(manager->GetAvailableAssemblies()), MonoManager::kEverythingLoaded);
    MonoClass* object = manager->GetEngineClass("Object");
    MonoClass* component = manager->GetEngineClass("Component");
    EXPECT_EQ(manager->ClassIDToScriptingClass(0), object);
    EXPECT_EQ(manager->ClassIDToScriptingClass(20), manager->GetEngineClass("Camera"));
    EXPECT_EQ(manager->ClassIDToScriptingClass(114), manager->GetEngineClass("MonoBehaviour"));
    EXPECT_EQ(manager->ClassIDToScriptingClass(4), manager->GetEngineClass("Transform"));
    EXPECT_EQ(manager->ClassIDToScriptingClass(108), manager->GetEngineClass("Light"));
    EXPECT_EQ(manager->ClassIDToScriptingClass(1), manager->GetEngineClass("GameObject"));
    EXPECT_EQ(manager->ClassIDToScriptingClass(33), manager->GetEngineClass("MeshFilter"));
    EXPECT_EQ(manager->ClassIDToScriptingClass(205), component);     // LODGroup: no managed twin yet
    EXPECT_EQ(manager->ClassIDToScriptingClass(92), manager->GetEngineClass("Behaviour"));   // GUILayer
    EXPECT_EQ(manager->ClassIDToScriptingClass(116), object);
    // Object creation by class ID now goes through this manager's vtables.
    MonoObject* camera = InstantiateScriptingClassForClassID(20);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(mono_object_get_class(camera), manager->GetEngineClass("Camera"));
    // A null class is answered with a null object, so a caller may pass on a failed class lookup
    // without checking it first.
    EXPECT_EQ(manager->InstantiateScriptingClass(nullptr), nullptr);
}

TEST_F(MonoManagerTest, ARefusedScriptAssemblyIsReportedAndGivesOne)
{
    // Broken.dll and Missing.dll fail in different ways: the first is chosen and then refused by
    // the load, the second is never chosen. So a single report is expected, not two.
    manager->GetAssemblyNames() = { "VeltaEngine.dll", "Unused.dll", "Broken.dll", "Missing.dll" };
    ExpectReport failed("Loading script assembly \"Managed/Broken.dll\" failed!", 1);
    ReportCapture capture;
    EXPECT_EQ(manager->ReloadAssembly(manager->GetAvailableAssemblies()), MonoManager::kFailedLoadingScriptAssemblies);
    EXPECT_NE(capture.console.str().find("Failed loading assembly Managed/Broken.dll\n"), std::string::npos);
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].message, "Loading script assembly \"Managed/Broken.dll\" failed!");
    EXPECT_EQ(capture.reports[0].mode, 0x44u);
    // The report carries the manager's instance ID, which links the message to the object whose
    // reload failed.
    EXPECT_EQ(capture.reports[0].instanceID, manager->GetInstanceID());
    // The engine assembly loaded: everything else is set up.
    EXPECT_NE(manager->ClassIDToScriptingClass(0), nullptr);
}

// Index 0 is requested even when its file is gone, so a missing engine assembly is a failure where
// a missing script assembly is a skip. The reload then stops short of the class table and the
// common classes.
TEST_F(MonoManagerTest, WithoutTheEngineAssemblyNothingIsSetUp)
{
    fs::remove(m_Folder / "Managed/VeltaEngine.dll");
    manager->GetAssemblyNames() = { "VeltaEngine.dll", "Unused.dll", "MonoTestScripts.dll" };
    ExpectReport failed("Loading script assembly \"Managed/VeltaEngine.dll\" failed!", 1);
    ReportCapture capture;
    EXPECT_EQ(manager->ReloadAssembly(manager->GetAvailableAssemblies()), MonoManager::kFailedLoadingEngineOrEditorAssemblies);
    EXPECT_TRUE(capture.HasReport("Loading script assembly \"Managed/VeltaEngine.dll\" failed!"));
    // MonoTestScripts.dll is still on disk and is in the mask, yet its image is not available
    // either: without the engine no script image is kept.
    EXPECT_EQ(manager->GetAssemblyImage(2), nullptr);
    EXPECT_EQ(manager->ClassIDToScriptingClass(0), nullptr);
    EXPECT_EQ(manager->GetRuntimeTables().GetClassTableSize(), 0u);
    EXPECT_EQ(manager->GetCommonClasses().monoBehaviour, nullptr);
}

// Here the load itself succeeds, as the file in slot 0 is a valid assembly. The reload fails
// later, when the common classes are looked up, and returns the same code as for an engine
// assembly that could not be loaded.
TEST_F(MonoManagerTest, AnEngineAssemblyLackingRequiredClassesFailsTheReload)
{
    // The test scripts in slot 0: none of the engine's managed API is there.
    manager->GetAssemblyNames() = { "MonoTestScripts.dll" };
    ExpectReport missing("couldn't be found! This might lead to random crashes later on!");
    ExpectReport lacking("lacks classes the engine requires; no script will run.", 1);
    ReportCapture capture;
    EXPECT_EQ(manager->ReloadAssembly(manager->GetAvailableAssemblies()), MonoManager::kFailedLoadingEngineOrEditorAssemblies);
    EXPECT_TRUE(capture.HasReport("Mono Class MonoBehaviour couldn't be found! This might lead to random crashes later on!"));
    const ReportCapture::Report* failure =
        capture.Find("The engine assembly \"Managed/MonoTestScripts.dll\" lacks classes the engine requires; no script will run.");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->mode, (uint32_t)kLogModeError);
    EXPECT_EQ(capture.console.str().find("- Completed reload"), std::string::npos);
    // Image 0 had been loaded by then; it is null because the failed reload lets go of it again.
    // Creation by class ID must give null afterwards and not use leftovers.
    EXPECT_EQ(manager->GetAssemblyImage(0), nullptr);
    EXPECT_EQ(manager->ClassIDToScriptingClass(0), nullptr);
    EXPECT_EQ(InstantiateScriptingClassForClassID(0), nullptr);
}

// The error report does not stop the second reload. It still returns kEverythingLoaded and leaves
// a filled class table, as the lookup of class 20 shows.
TEST_F(MonoManagerTest, ASecondReloadIsReportedAndPerformed)
{
    manager->GetAssemblyNames() = { "VeltaEngine.dll" };
    ASSERT_EQ(manager->ReloadAssembly(manager->GetAvailableAssemblies()), MonoManager::kEverythingLoaded);
    ExpectReport again("Reload Assembly may not be called multiple times in the player", 1);
    ReportCapture capture;
    EXPECT_EQ(manager->ReloadAssembly(manager->GetAvailableAssemblies()), MonoManager::kEverythingLoaded);
    const ReportCapture::Report* report = capture.Find("Reload Assembly may not be called multiple times in the player");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->mode, (uint32_t)kLogModeError);
    EXPECT_NE(manager->ClassIDToScriptingClass(20), nullptr);
}

TEST_F(MonoManagerTest, TheReloadUnlinksEveryManagedWrapper)
{
    manager->GetAssemblyNames() = { "VeltaEngine.dll" };
    ASSERT_EQ(manager->ReloadAssembly(manager->GetAvailableAssemblies()), MonoManager::kEverythingLoaded);
    TextAsset* text = objects.Produce<TextAsset>();
    // The wrapper can be created only after the first reload, since creation by class ID needs a
    // filled class table. Class 49 supplies the managed object for the text asset.
    text->SetCachedScriptingObject(InstantiateScriptingClassForClassID(49));
    ASSERT_NE(text->GetCachedScriptingObject(), nullptr);
    ExpectReport again("Reload Assembly may not be called multiple times in the player", 1);
    manager->ReloadAssembly(manager->GetAvailableAssemblies());
    // The native text asset survives the reload, but its link to the wrapper made before it is
    // cut, so it cannot hand out an object from the earlier load.
    EXPECT_EQ(text->GetCachedScriptingObject(), nullptr);
}

// ---- Serialized form

namespace
{
// m_Scripts {12, 4} as stored in a file written by another tool, then two assembly names.
const char* const kManagerBytes =
    "02 00 00 00  0C 00 00 00 00 00 00 00  04 00 00 00 00 00 00 00"
    "02 00 00 00  0F 00 00 00 56 65 6C 74 61 45 6E 67 69 6E 65 2E 64 6C 6C 00"   // "VeltaEngine.dll"
    "            08 00 00 00 47 61 6D 65 2E 64 6C 6C";                          // "Game.dll"

// Changes 4 to 40 and 12 to 7 and returns other IDs unchanged. The two results sort the opposite
// way round from their sources, so a set that kept its old order after remapping would be noticed.
class RemapScripts : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 id, UInt32) override
    {
        visited.push_back(id);
        return id == 4 ? 40 : id == 12 ? 7 : id;
    }
    std::vector<SInt32> visited;
};
}

TEST_F(MonoManagerTest, ReadingReplacesTheScriptSetAndWritingOrdersItByInstanceID)
{
    manager->RegisterScript(nullptr);   // entry 0, gone after the read
    const std::vector<UInt8> bytes = Hex(kManagerBytes);
    // All 56 bytes must be consumed: 20 for the script set, 4 for the name count, 20 for the first
    // name with its length and padding byte, and 12 for the second.
    EXPECT_EQ(ReadObjectBytes(*manager, bytes), bytes.size());
    EXPECT_EQ(manager->GetAssemblyNames(), (std::vector<std::string>{ "VeltaEngine.dll", "Game.dll" }));
    ASSERT_EQ(manager->GetScripts().size(), 2u);
    // The input holds 12 before 4, the output 4 before 12. The 15-character name is followed by
    // one zero byte, so that the next length starts at offset 44, a multiple of four.
    EXPECT_EQ(WriteObjectBytes(*manager),
              Hex("02 00 00 00  04 00 00 00 00 00 00 00  0C 00 00 00 00 00 00 00"
                  "02 00 00 00  0F 00 00 00 56 65 6C 74 61 45 6E 67 69 6E 65 2E 64 6C 6C 00"
                  "08 00 00 00 47 61 6D 65 2E 64 6C 6C"));

    RemapScripts functor;
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    manager->VirtualTransferRemap(remap);
    EXPECT_EQ(functor.visited, (std::vector<SInt32>{ 4, 12 }));
    const std::vector<UInt8> remapped = WriteObjectBytes(*manager);
    ASSERT_EQ(remapped.size(), bytes.size());
    // The first 20 bytes are the count and two entries of 8 bytes. The 7 that came from 12 now
    // precedes the 40 (0x28) that came from 4, so the set was ordered anew after the remap.
    EXPECT_EQ(std::vector<UInt8>(remapped.begin(), remapped.begin() + 20), Hex("02 00 00 00  07 00 00 00 00 00 00 00  28 00 00 00 00 00 00 00"));
}

TEST_F(MonoManagerTest, TypeTreeDescribesTheScriptSetAndTheNames)
{
    TypeTree tree = ObjectTypeTree(*manager);
    EXPECT_EQ(tree.m_Type, "MonoManager");
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<const TypeTree*> children = ChildrenOf(tree);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->m_Name, "m_Scripts");
    EXPECT_EQ(children[0]->m_Type, "set");
    // A set is described by one Array child, and the last of the array's two children describes
    // the element. The string check at the end follows the same path through the vector of names.
    ASSERT_EQ(children[0]->m_Children.size(), 1u);
    const TypeTree& array = children[0]->m_Children.front();
    EXPECT_EQ(array.m_Type, "Array");
    ASSERT_EQ(array.m_Children.size(), 2u);
    EXPECT_EQ(array.m_Children.back().m_Name, "data");
    EXPECT_EQ(array.m_Children.back().m_Type, "PPtr<MonoScript>");
    EXPECT_EQ(children[1]->m_Name, "m_AssemblyNames");
    EXPECT_EQ(children[1]->m_Type, "vector");
    EXPECT_EQ(children[1]->m_Children.front().m_Children.back().m_Type, "string");
}
