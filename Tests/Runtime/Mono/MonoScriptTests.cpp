// Script assets: method slots, wrong shapes, inheritance and the message methods.
#include <algorithm>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

// Messages of these tests only: one whose parameter is an engine class, one that names its
// script parameter type.
MessageIdentifier kTestComponentMessage("OnTestComponent", MessageIdentifier::kSendToScripts, 2);
// The parameter class is left at -1 and the type is given as text instead, so a report for a wrong
// parameter prints Vector3. The message above gives the number 2, and its report prints Component.
MessageIdentifier kTestNamedMessage("OnTestNamed", MessageIdentifier::kSendToScripts, -1, "Vector3");

namespace
{
// Message slots lie directly behind the fixed ones, so a message with index 3 has slot
// kScriptMethodCount + 3. An unknown name gives -1, which the table test rejects before it uses
// the slot.
int MessageSlot(const char* name)
{
    int32_t index = GetMessageHandler().MessageNameToIndex(name);
    return index < 0 ? -1 : kScriptMethodCount + index;
}

// An empty slot gives "-", which cannot be the name of a C# method, so the tables below can
// compare plain strings for filled and empty slots alike.
std::string SlotMethodName(const MonoScript& script, int slot)
{
    MonoMethod* method = script.GetMethod(slot);
    return method != nullptr ? mono_method_get_name(method) : "-";
}
}

class MonoScriptTest : public ::testing::Test
{
protected:
    // Makes a script and links it straight to a class of the test assembly, without the lookup by
    // name that loading uses. The result of Rebuild is dropped here, so a test has to check the
    // script type or the slots itself.
    MonoScript* Linked(const char* className)
    {
        MonoScript* script = objects.Produce<MonoScript>();
        script->Rebuild(TestScriptClass(className));
        return script;
    }
    ProducedObjects objects;
};

TEST_F(MonoScriptTest, FixedSlotsAndMessageSlotsOfAWellFormedBehaviour)
{
    // The capture has to exist before the script is linked, because wrong method shapes are
    // reported during Rebuild.
    ReportCapture capture;
    MonoScript* script = Linked("GoodBehaviour");
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviourDerived);
    // The cache has room for every registered message, even one that is not sent to scripts.
    // OnTransformChanged therefore has a valid slot below, and that slot stays empty.
    EXPECT_EQ(script->GetMethodCacheSize(), (size_t)(kScriptMethodCount + GetMessageHandler().GetMessageCount()));
    // The streamed text is evaluated only when the expectation fails, so front() is not reached on
    // an empty list.
    EXPECT_TRUE(capture.reports.empty()) << capture.reports.front().message;

    // Main appears in both its plain slot and its coroutine slot, while Start, being a coroutine,
    // fills just the second kind. A filled coroutine slot therefore does not tell which of the two
    // shapes the method has.
    const struct { int slot; const char* method; } cases[] = {
        { kScriptUpdate, "Update" },
        { kScriptLateUpdate, "LateUpdate" },
        { kScriptFixedUpdate, "-" },                 // static: never a script method
        { kScriptAwake, "-" },
        { kScriptStart, "-" },                       // a coroutine: only in the coroutine slot
        { kScriptCoroutineStart, "Start" },
        { kScriptMain, "Main" },
        { kScriptCoroutineMain, "Main" },
        { kScriptOnRenderImage, "OnRenderImage" },
        { kScriptOnAudioFilterRead, "OnAudioFilterRead" },
        { kScriptOnDestroy, "OnDestroy" },
        { kScriptOnGUI, "-" },
        { MessageSlot("OnCollisionEnter"), "OnCollisionEnter" },     // System.Object takes any parameter
        { MessageSlot("OnApplicationPause"), "OnApplicationPause" }, // bool
        { MessageSlot("OnLevelWasLoaded"), "OnLevelWasLoaded" },     // int
        { MessageSlot("OnJointBreak"), "OnJointBreak" },             // float
        { MessageSlot("OnApplicationQuit"), "OnApplicationQuit" },
        { MessageSlot("OnTestComponent"), "OnTestComponent" },       // the message's own class
        { MessageSlot("OnTestNamed"), "OnTestNamed" },               // the named script type
        { MessageSlot("OnTransformChanged"), "-" },                  // not sent to scripts
    };
    for (const auto& c : cases)
    {
        // Stops the test at a message name that is not registered, since MessageSlot gives -1 for
        // it and the lookups below need a real slot.
        ASSERT_GE(c.slot, 0);
        EXPECT_EQ(SlotMethodName(*script, c.slot), c.method) << "slot " << c.slot;
        // Holds for filled and empty slots alike: having a method in a slot does not mean there is
        // a direct pointer for it.
        EXPECT_EQ(script->GetDirectCallPointer(c.slot), nullptr);
    }
    // The name map and the slots are filtered differently. OnTransformChanged is in the map
    // although its slot is empty, whereas the static FixedUpdate is in neither.
    EXPECT_NE(script->FindMethod("OnTransformChanged"), nullptr);
    EXPECT_EQ(script->FindMethod("FixedUpdate"), nullptr);
}

TEST_F(MonoScriptTest, MethodsOfTheWrongShapeAreReportedAndLeftOut)
{
    // Each one is checked below, and the count of all reports with them.
    ExpectReport scriptErrors("Script error: ", 9);
    ReportCapture capture;
    MonoScript* script = Linked("BadShapes");
    ASSERT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviourDerived);
    // These are whole texts, since Find compares for equality. Fixed methods are refused as
    // "function" and messages as "message", and the first two rows have a shorter form with no
    // closing sentence.
    const char* const expected[] = {
        "Script error: Update() can not take parameters.",
        "Script error: Awake() can not be a coroutine.",
        "Script error: OnRenderImage.\nThe function parameters have to be of type: RenderTexture and RenderTexture.\nThe function will be ignored.",
        "Script error: OnAudioFilterRead.\nThe function must have exactly 2 parameters.\nThe function will be ignored.",
        "Script error: OnApplicationQuit\nThe message may not have any parameters.\nThe message will be ignored.",
        "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\nThe message will be ignored.",
        "Script error: OnTestComponent\nThis message parameter has to be of type: Component\nThe message will be ignored.",
        "Script error: OnTestNamed\nThis message parameter has to be of type: Vector3\nThe message will be ignored.",
        "Script error: OnTriggerEnter\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
    };
    for (const char* text : expected)
    {
        // A single changed word or line break gives null here, and the assertion then stops the
        // test before the report is read.
        const ReportCapture::Report* report = capture.Find(text);
        ASSERT_NE(report, nullptr) << text;
        EXPECT_EQ(report->mode, 0x804u);
        // The script itself is the context of the report, so a message about a bad method can be
        // traced back to its asset.
        EXPECT_EQ(report->instanceID, script->GetInstanceID());
    }
    // Together with the lookups above this rules out extra reports. A new bad method in BadShapes
    // needs a new row here and a higher count in the ExpectReport at the top, which now both stand
    // at 9.
    EXPECT_EQ(capture.reports.size(), sizeof(expected) / sizeof(expected[0]));
    // Goes over the fixed slots and the message slots together: a refused method must leave its
    // slot null, not merely be reported.
    for (int slot = 0; slot < (int)script->GetMethodCacheSize(); ++slot)
        EXPECT_EQ(script->GetMethod(slot), nullptr) << "slot " << slot;
}

TEST_F(MonoScriptTest, TheMostDerivedDeclarationWinsAndBaseScriptMethodsStayOut)
{
    MonoScript* script = Linked("HidingScript");
    // Guards the next line, which asks the method for its class and needs a real method for that.
    ASSERT_NE(script->GetMethod(kScriptLateUpdate), nullptr);
    EXPECT_EQ(mono_method_get_class(script->GetMethod(kScriptLateUpdate)), TestScriptClass("HidingScript"));
    // Update is inherited: the slot holds the method of BaseScript itself, so a behaviour need not
    // declare a method to have it called.
    EXPECT_EQ(mono_method_get_class(script->GetMethod(kScriptUpdate)), TestScriptClass("BaseScript"));
    // The engine's script base classes are not part of a behaviour's map; a scriptable
    // object's map goes up to System.Object.
    EXPECT_EQ(script->FindMethod("GetInstanceID"), nullptr);
    MonoScript* asset = Linked("DataAsset");
    EXPECT_EQ(asset->GetScriptType(), kScriptTypeScriptableObjectDerived);
    EXPECT_NE(asset->FindMethod("GetInstanceID"), nullptr);
    EXPECT_EQ(SlotMethodName(*asset, kScriptOnEnable), "OnEnable");
}

TEST_F(MonoScriptTest, ClassesThatAreNoScriptsGetNoCache)
{
    // A null class name stands for a class that could not be found; the loop passes null to
    // Rebuild for it instead of looking anything up.
    const struct { const char* className; int type; } cases[] = {
        { nullptr, kScriptTypeClassNotFound },
        { "AbstractScript", kScriptTypeClassIsAbstract },
        { "PlainClass", kScriptTypeClassNotDerived },
    };
    for (const auto& c : cases)
    {
        MonoScript* script = objects.Produce<MonoScript>();
        // The state before Rebuild is checked so that the type read afterwards is known to come
        // from the failed call.
        EXPECT_EQ(script->GetScriptType(), kScriptTypeNotInitialized);
        MonoClass* klass = c.className != nullptr ? TestScriptClass(c.className) : nullptr;
        // Rebuild returns false in all three cases, yet it still records the reason in the script
        // type.
        EXPECT_FALSE(script->Rebuild(klass));
        EXPECT_EQ(script->GetScriptType(), c.type);
        EXPECT_EQ(script->GetMethodCacheSize(), 0u);
        EXPECT_EQ(script->FindMethod("Update"), nullptr);
    }
    // A script that had a cache loses it on a failed rebuild.
    MonoScript* script = Linked("GoodBehaviour");
    // GoodBehaviour had filled slots and a class. Both must be gone now, or the script would go on
    // offering methods of a class it is no longer linked to.
    EXPECT_FALSE(script->Rebuild(nullptr));
    EXPECT_EQ(script->GetMethodCacheSize(), 0u);
    EXPECT_EQ(script->GetClass(), nullptr);
}

namespace
{
// The hook is a plain function pointer and cannot carry state of its own, so the names it receives
// are kept in a static list that is built on first use.
std::vector<std::string>& RemoteNames()
{
    static std::vector<std::string> names;
    return names;
}
void RecordRemote(const char* name) { RemoteNames().push_back(name); }
}

TEST_F(MonoScriptTest, RemoteProceduresAreHandedToTheNetworkingHook)
{
    ASSERT_NE(GetActiveCommonScriptingClasses()->rpc, nullptr);
    // The list lives as long as the process, so names from an earlier run of this test, as with a
    // repeated run, have to go first.
    RemoteNames().clear();
    // Linking without a hook has to work and record nothing. The second call makes another script,
    // so its registration does not depend on this one.
    Linked("RemoteScript");
    EXPECT_TRUE(RemoteNames().empty()) << "no hook installed";
    SetScriptRPCRegistration(&RecordRemote);
    Linked("RemoteScript");
    // The hook is global. It is taken out before the check so that scripts linked by later tests
    // no longer reach RecordRemote.
    SetScriptRPCRegistration(nullptr);
    // One link gives exactly one entry: Ping is handed over once, and no other method of the class
    // comes with it.
    EXPECT_EQ(RemoteNames(), std::vector<std::string>{ "Ping" });
}

TEST_F(MonoScriptTest, LoadingLinksByNameUnlessTheLoadingThreadDidIt)
{
    MonoScript* script = objects.Produce<MonoScript>();
    script->SetClassName("GoodBehaviour");
    script->SetNameSpace("MonoTests");
    script->SetAssemblyName("MonoTestScripts.dll");
    // The main-thread mode makes this call do the lookup itself, from the three names set above.
    script->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    EXPECT_EQ(script->GetClass(), TestScriptClass("GoodBehaviour"));
    EXPECT_EQ(script->GetFullScriptClassName(), "MonoTests.GoodBehaviour");

    script->SetClassName("NoSuchScript");
    // In threaded mode this call leaves the link alone, so the old class survives although the
    // name has changed. The lookup belongs to AwakeAfterLoadThreaded, which finds no NoSuchScript
    // and clears the class.
    script->AwakeAfterLoad(kAwakeFromLoadThreaded);
    EXPECT_EQ(script->GetClass(), TestScriptClass("GoodBehaviour"));
    script->AwakeAfterLoadThreaded(kAwakeFromLoadThreaded);
    EXPECT_EQ(script->GetClass(), nullptr);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeClassNotFound);
}

TEST_F(MonoScriptTest, CheckScriptMethodParametersAcceptsBaseClassesAndObject)
{
    const CommonScriptingClasses& common = *GetActiveCommonScriptingClasses();
    MonoMethod* renderImage = FindMethodByName(TestScriptClass("GoodBehaviour"), "OnRenderImage", false);
    ASSERT_NE(renderImage, nullptr);
    MonoClass* textures[] = { common.renderTexture, common.renderTexture };
    // Cameras, then classes that cannot be had.
    ExpectReport refused("Script error: OnRenderImage.", 2);
    ReportCapture capture;
    EXPECT_TRUE(CheckScriptMethodParameters(renderImage, textures, 2, nullptr, nullptr));
    MonoClass* cameras[] = { common.camera, common.camera };
    EXPECT_FALSE(CheckScriptMethodParameters(renderImage, cameras, 2, nullptr, nullptr));
    EXPECT_TRUE(capture.HasReport("Script error: OnRenderImage.\nThe function parameters have to be of type: Camera and Camera.\nThe function will be ignored."));
    // With null as the wanted class a RenderTexture parameter cannot be matched, so the check
    // refuses the method instead of letting it through.
    MonoClass* missing[] = { nullptr, nullptr };
    EXPECT_FALSE(CheckScriptMethodParameters(renderImage, missing, 2, nullptr, nullptr));

    MonoMethod* collision = FindMethodByName(TestScriptClass("GoodBehaviour"), "OnCollisionEnter", false);
    // Just one entry of the array is used, and it is null. The same missing class that was refused
    // above is accepted here, because the parameter type alone decides.
    EXPECT_TRUE(CheckScriptMethodParameters(collision, missing, 1, nullptr, nullptr));   // System.Object takes anything
}

TEST_F(MonoScriptTest, ClassMethodSearchesWalkTheBases)
{
    MonoClass* hiding = TestScriptClass("HidingScript");
    // HidingScript does not declare Update, so the search has to go on to BaseScript to find it.
    MonoMethod* update = FindParameterlessInstanceMethod(hiding, "Update");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(mono_method_get_class(update), TestScriptClass("BaseScript"));
    // BadShapes does have an Update, but it takes parameters, so the parameterless search passes
    // it over.
    EXPECT_EQ(FindParameterlessInstanceMethod(TestScriptClass("BadShapes"), "Update"), nullptr);
    EXPECT_EQ(FindInstanceMethodEndingWith(hiding, "ateUpdate"), FindMethodByName(hiding, "LateUpdate", false));
    // The method found belongs to HidingScript itself, which shows that the given class is
    // searched before its bases.
    EXPECT_EQ(mono_method_get_class(FindInstanceMethodEndingWith(hiding, "ateUpdate")), hiding);
    EXPECT_EQ(FindInstanceMethodEndingWith(hiding, "NoSuchSuffix"), nullptr);
}

// ---- Serialized form

TEST_F(MonoScriptTest, WritesItsNameAndClassFieldsButNoText)
{
    MonoScript* script = objects.Produce<MonoScript>();
    script->SetName("Mover");
    script->SetScriptText("ignored for scripts");
    script->SetExecutionOrder(-2);
    script->SetClassName("Mover");
    script->SetAssemblyName("Game.dll");
    // A string is a four-byte little-endian length, its characters, and zeros up to a multiple of
    // four: "Mover" takes 4 + 5 + 3 = 12 bytes, while "Game.dll" with 8 characters needs no
    // padding. The whole form is 12 + 4 + 4 + 12 + 4 + 12 + 1 = 49 bytes, and the script text
    // appears nowhere in it.
    const std::vector<UInt8> expected = Hex(
        "05 00 00 00 4D 6F 76 65 72 00 00 00"   // m_Name "Mover"
        "FE FF FF FF"                           // m_ExecutionOrder -2
        "00 00 00 00"                           // m_PropertiesHash
        "05 00 00 00 4D 6F 76 65 72 00 00 00"   // m_ClassName
        "00 00 00 00"                           // m_Namespace ""
        "08 00 00 00 47 61 6D 65 2E 64 6C 6C"   // m_AssemblyName "Game.dll"
        "00");                                  // m_IsEditorScript
    EXPECT_EQ(WriteObjectBytes(*script), expected);

    MonoScript* other = objects.Produce<MonoScript>();
    // In field order: name "Jump", execution order 7, a hash whose bytes 04 03 02 01 read as
    // 0x01020304, class "Jump", namespace "Game", an empty assembly name and the flag 1. That
    // makes 37 bytes.
    const std::vector<UInt8> bytes = Hex(
        "04 00 00 00 4A 75 6D 70  07 00 00 00  04 03 02 01"
        "04 00 00 00 4A 75 6D 70  04 00 00 00 47 61 6D 65  00 00 00 00  01");
    // Reading has to use up the whole buffer. A field that is skipped or read twice shows here
    // even if the values before it are right.
    EXPECT_EQ(ReadObjectBytes(*other, bytes), bytes.size());
    EXPECT_STREQ(other->GetName(), "Jump");
    EXPECT_EQ(other->GetExecutionOrder(), 7);
    EXPECT_EQ(other->GetPropertiesHash(), 0x01020304u);
    EXPECT_EQ(other->GetScriptClassName(), "Jump");
    EXPECT_EQ(other->GetNameSpace(), "Game");
    EXPECT_EQ(other->GetAssemblyName(), "");
    EXPECT_TRUE(other->IsEditorScript());
    EXPECT_EQ(other->GetText(), "");
}

TEST_F(MonoScriptTest, TypeTreeHasVersionFourAndTheClassFields)
{
    MonoScript* script = objects.Produce<MonoScript>();
    TypeTree tree = ObjectTypeTree(*script);
    EXPECT_EQ(tree.m_Type, "MonoScript");
    EXPECT_EQ(tree.m_Version, 4);
    // The rows stand in the order in which the fields are written, and children are compared by
    // index, so swapping two fields in the transfer fails this test.
    const struct { const char* name; const char* type; uint32_t flags; } fields[] = {
        { "m_Name", "string", 1 },         { "m_ExecutionOrder", "SInt32", 16 }, { "m_PropertiesHash", "UInt32", 16 },
        { "m_ClassName", "string", 16 },   { "m_Namespace", "string", 16 },      { "m_AssemblyName", "string", 16 },
        { "m_IsEditorScript", "bool", 1 },
    };
    std::vector<const TypeTree*> children = ChildrenOf(tree);
    // Must stop the test on a mismatch, because the loop uses the index of a child for the fields
    // table too.
    ASSERT_EQ(children.size(), sizeof(fields) / sizeof(fields[0]));
    for (size_t i = 0; i < children.size(); ++i)
    {
        EXPECT_EQ(children[i]->m_Name, fields[i].name);
        EXPECT_EQ(children[i]->m_Type, fields[i].type);
        // Only the low byte of the flags is compared; higher bits may differ without failing the
        // test.
        EXPECT_EQ(children[i]->m_MetaFlag & 0xFFu, fields[i].flags) << fields[i].name;
    }
}

// ---- The script registry and scripts made at run time

class ScriptRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The base folder is global state shared with the other tests, so it is remembered before
        // it is replaced and put back in TearDown.
        m_SavedBase = GetScriptingBaseFolder();
        SetScriptingBaseFolder(MonoTestDataFolder());
        manager = static_cast<MonoManager*>(ProduceObject(MonoManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        DestroySingleObject(manager);
        SetScriptingBaseFolder(m_SavedBase);
        // Makes the shared tables the active ones again once the manager is gone, since the tests
        // that follow work with those.
        TestTables().Activate();
    }
    // Sets the class name and registers the script but does not call Rebuild. A test that searches
    // by class has to link the script itself.
    MonoScript* Named(const char* className)
    {
        MonoScript* script = objects.Produce<MonoScript>();
        script->SetClassName(className);
        manager->RegisterScript(script);
        return script;
    }
    ProducedObjects objects;
    MonoManager* manager = nullptr;
    std::string m_SavedBase;
};

TEST_F(ScriptRegistryTest, SearchesEraseDestroyedScriptsAndGoOn)
{
    // Named in ascending instance-ID order: the destroyed one is met first.
    std::vector<MonoScript*> scripts = { Named("Beta"), Named("Beta"), Named("Alpha") };
    // The order of creation is not taken to be the order of the IDs. After sorting, any script may
    // be at any position, so the names are handed out again below to put a Beta first.
    std::sort(scripts.begin(), scripts.end(), [](MonoScript* a, MonoScript* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    scripts[0]->SetClassName("Beta");
    scripts[1]->SetClassName("Beta");
    scripts[2]->SetClassName("Alpha");
    ASSERT_EQ(manager->GetScripts().size(), 3u);
    objects.Destroy(scripts[0]);
    // The destroyed Beta has the lowest ID and the same name, so the search has to get past it and
    // return the second one.
    EXPECT_EQ(manager->FindScriptByClassName("Beta"), scripts[1]);
    // The search itself shrank the registry from 3 entries to 2; no call to unregister the script
    // was made.
    EXPECT_EQ(manager->GetScripts().size(), 2u);
    EXPECT_EQ(manager->FindScriptByClassName("Alpha"), scripts[2]);
    EXPECT_EQ(manager->FindScriptByClassName("alpha"), nullptr);

    // The script is still named Alpha but is linked to GoodBehaviour, so finding it below proves
    // that this search goes by the linked class and not by the name.
    scripts[2]->Rebuild(TestScriptClass("GoodBehaviour"));
    EXPECT_EQ(manager->FindScriptByClass(TestScriptClass("GoodBehaviour")), scripts[2]);
    EXPECT_EQ(manager->FindScriptByClass(TestScriptClass("BadShapes")), nullptr);
}

TEST_F(ScriptRegistryTest, AScriptMadeForAClassIsNamedRegisteredAndLinked)
{
    // Same order as the shared test tables, where TestScriptClass takes its classes from index 2.
    manager->GetAssemblyNames() = { "VeltaEngine.dll", "Unused.dll", "MonoTestScripts.dll" };
    // The assemblies must be loaded into this manager before a script is made for one of their
    // classes.
    ASSERT_EQ(manager->ReloadAssembly(manager->GetAvailableAssemblies()), MonoManager::kEverythingLoaded);
    MonoClass* klass = TestScriptClass("GoodBehaviour");
    MonoScript* script = CreateMonoScriptForClass(klass);
    ASSERT_NE(script, nullptr);
    // CreateMonoScriptForClass made this object outside the fixture's list, so it is handed over
    // to it here.
    objects.Adopt(script);
    EXPECT_EQ(script->GetScriptClassName(), "GoodBehaviour");
    EXPECT_EQ(script->GetNameSpace(), "MonoTests");
    // rfind with position 0 tests for a prefix. The stored name is the assembly's full name, not
    // the file name MonoTestScripts.dll, and what follows "Version=" is left open.
    EXPECT_EQ(script->GetAssemblyName().rfind("MonoTestScripts, Version=", 0), 0u) << script->GetAssemblyName();
    EXPECT_EQ(script->GetClass(), klass);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviourDerived);
    EXPECT_EQ(manager->FindScriptByClass(klass), script);
}
