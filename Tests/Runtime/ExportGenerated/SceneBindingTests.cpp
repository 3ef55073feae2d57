// GameObject, Component and Behaviour seen from scripts: the fixtures of Managed/SceneTests.cs,
// and what only the engine side can see (reports, update lists, objects set up natively).
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Runs fixture methods inside the managed test assembly, then checks from the engine side what
// those calls left behind. A test starts a method with RunManagedMethod, where an empty string
// means it returned, and reads its result through LastManagedResult before the next run replaces
// it. Three channels carry the evidence: the returned object, the journal text that the scripts
// write, and the reports caught while a ScriptingReportCapture or ExpectReport is alive. Journal
// and runtime are shared by the whole process, so tests that depend on them clear the journal
// first and destroy the objects they were handed.
std::string TakeJournal()
{
    // The fallback text matches no expected journal, so a failed call shows up as a mismatch in
    // the comparing test.
    if (RunManagedMethod("Journal", "Take") != "")
        return "no journal";
    return ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult()));
}

// Reads the shared last result, so it has to be called before another RunManagedMethod, which
// resets that result. Callers check for null before they use the object.
Velta::GameObject* ResultGameObject() { return ManagedReferenceTo<Velta::GameObject>(LastManagedResult()); }

// The refusal reports of AddComponent, with their fixed file and line.
std::vector<ScriptingReportCapture::Report> AddComponentReports(const ScriptingReportCapture& capture)
{
    std::vector<ScriptingReportCapture::Report> found;
    for (const ScriptingReportCapture::Report& report : capture.reports)
    {
        // Reports from other source files are skipped, so an unrelated message during the call
        // does not disturb the expected count of refusals.
        if (report.file == "Runtime/Export/GameObjectExport")
            found.push_back(report);
    }
    return found;
}
}

TEST(SceneBindings, NewGameObjectsAreNamedAndHaveATransform) { EXPECT_MANAGED_PASS("SceneTests", "NewGameObjectsAreNamedAndHaveATransform"); }
TEST(SceneBindings, ComponentArraysAreTypedOnlyWhenGeneric) { EXPECT_MANAGED_PASS("SceneTests", "ComponentArraysAreTypedOnlyWhenGeneric"); }
TEST(SceneBindings, ChildrenOfAnInactiveParentAreSearched) { EXPECT_MANAGED_PASS("SceneTests", "ChildrenOfAnInactiveParentAreSearched"); }
TEST(SceneBindings, TagsAreNamesOfDefinedTags) { EXPECT_MANAGED_PASS("SceneTests", "TagsAreNamesOfDefinedTags"); }
TEST(SceneBindings, FindSeesOnlyActiveObjects) { EXPECT_MANAGED_PASS("SceneTests", "FindSeesOnlyActiveObjects"); }

TEST(SceneBindings, TheConstructorWithTypesGoesOnAfterARefusal)
{
    // The capture installs its hook in its constructor, so it has to exist before the managed call
    // that makes the reports.
    ScriptingReportCapture capture;
    ASSERT_EQ("", RunManagedMethod("SceneTests", "ConstructWithTypes"));
    Velta::GameObject* made = ResultGameObject();
    ASSERT_NE(made, nullptr);
    const std::vector<ScriptingReportCapture::Report> refusals = AddComponentReports(capture);
    // This has to be an ASSERT, because the lines below index element 0 and would read past an
    // empty vector.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].mode, (uint32_t)kLogModeLog) << "a plain message";
    EXPECT_EQ(refusals[0].instanceID, made->GetInstanceID()) << "the game object is the context";
    EXPECT_FALSE(refusals[0].message.empty());
    // The object was made by the script, yet the test destroys it so that later tests do not find
    // it in the scene.
    DestroyObjectImmediate(made);
}

TEST(SceneBindings, AddComponentOfAnUnknownNameLogsAndGivesNull)
{
    ScriptingReportCapture capture;
    EXPECT_MANAGED_PASS("SceneTests", "AddComponentOfAnUnknownNameGivesNull");
    const std::vector<ScriptingReportCapture::Report> refusals = AddComponentReports(capture);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].mode, (uint32_t)kLogModeLog);
    // The test holds no pointer to the object the fixture made, so it can only check that some
    // context object was given, not which one.
    EXPECT_NE(refusals[0].instanceID, 0);
}

TEST(SceneBindings, AnUndefinedTagNumberRaises)
{
    Velta::GameObject* tagged = CreateGameObject("undefinedTag", "Transform", nullptr);
    // The number is set natively, without going through a tag name, which puts the object into the
    // state that the managed method then reads.
    tagged->SetTag(1234);
    // The runtime's invoke takes a reference argument as the object pointer itself, not as the
    // address of a variable holding it.
    void* arguments[] = { ObjectToScriptingObject(tagged) };
    EXPECT_EQ("", RunManagedMethod("SceneTests", "UndefinedTagNumbersRaise", arguments));
    DestroyObjectImmediate(tagged);
}

TEST(SceneBindings, AComponentWithoutGameObjectRaisesForItsShortcuts)
{
    // Producing the Transform directly leaves it attached to no game object, unlike
    // CreateGameObject, which builds the object together with its components.
    Object* loose = ProduceObject(Transform::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    void* arguments[] = { ObjectToScriptingObject(loose) };
    EXPECT_EQ("", RunManagedMethod("SceneTests", "ShortcutsOfALooseComponent", arguments));
    DestroyObjectImmediate(loose);
}

TEST(SceneBindings, MessagesReachTheScriptsOfTheirObjects)
{
    // The last send names a method nobody has and requires a receiver.
    ExpectReport missing("SendMessage: object messageChild does not have receiver for function NobodyHasThis!", 1);
    EXPECT_MANAGED_PASS("SceneTests", "MessagesReachScripts");
    // Adjacent literals join into one string, so the order of delivery is checked too: the upward
    // message visits the child before the parent, the broadcast the parent before the child.
    EXPECT_EQ(TakeJournal(), "messageChild:send "
                             "messageChild:up messageParent:up "
                             "messageParent:broadcast messageChild:broadcast "
                             "messageParent:from the component");
}

TEST(SceneBindings, PlayAndStopAnimationOnlyReport)
{
    ExpectReport play("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();", 1);
    ExpectReport stop("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();", 1);
    EXPECT_MANAGED_PASS("SceneTests", "PlayAnimationOnlyReports");
}

TEST(SceneBindings, DisablingABehaviourLeavesTheUpdateListsAtOnce)
{
    // Throws away entries left by earlier tests, so that the comparison below sees only this
    // ticker.
    TakeJournal();
    ASSERT_EQ("", RunManagedMethod("SceneTests", "MakeTicker"));
    // Kept in a local because each later RunManagedMethod overwrites the last result, and Disable
    // needs this wrapper as its argument.
    MonoObject* wrapper = LastManagedResult();
    Velta::GameObject* made = ResultGameObject();
    ASSERT_NE(made, nullptr);
    GetBehaviourManager().Update();
    // One update gives exactly one entry. Taking the journal also empties it, which the comparison
    // with an empty text after the second update relies on.
    EXPECT_EQ(TakeJournal(), "TickT");
    void* arguments[] = { wrapper };
    ASSERT_EQ("", RunManagedMethod("SceneTests", "Disable", arguments));
    // Nothing runs between Disable and this update, so a behaviour still on the update list would
    // write a second entry.
    GetBehaviourManager().Update();
    EXPECT_EQ(TakeJournal(), "");
    DestroyObjectImmediate(made);
}

namespace
{
// The scripts of the fixture classes, made for the test when the script manager has none.
class ScriptObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TakeJournal();
        for (const char* name : { "ScriptObjectLife", "SceneProbe" })
        {
            MonoClass* klass = FixtureClass(name);
            ASSERT_NE(klass, nullptr) << name;
            // Only scripts created here are recorded. A script that the manager already had is
            // left out and so survives TearDown.
            if (GetMonoManager()->FindScriptByClass(klass) == nullptr)
                m_Made.push_back(CreateMonoScriptForClass(klass)->GetInstanceID());
        }
    }

    void TearDown() override
    {
        for (int32_t instanceID : m_Made)
        {
            // Looking up by instance ID instead of keeping pointers lets TearDown skip a script
            // that is already gone.
            if (Object* object = LookupObjectByInstanceID(instanceID))
                DestroyObjectImmediate(object);
        }
        TakeJournal();
    }

    std::vector<int32_t> m_Made;
};
}

TEST_F(ScriptObjectTest, CreateInstanceMakesOnlyScriptObjects)
{
    ExpectReport behaviour("Instance of SceneProbe couldn't be created. The the script class needs to derive from ScriptableObject.", 1);
    ExpectReport none("Instance couldn't be created because type was null.", 1);
    EXPECT_MANAGED_PASS("SceneTests", "ScriptObjectsAreMadeByCreateInstance");
    // The order is part of the check: OnEnable comes before Awake, and OnDisable before OnDestroy.
    EXPECT_EQ(TakeJournal(), "OnEnable Awake OnDisable OnDestroy");
}

TEST_F(ScriptObjectTest, NewReportsAndLinksAnyway)
{
    ExpectReport warned("BindingTests.ScriptObjectLife must be instantiated using the ScriptableObject.CreateInstance method instead of new ScriptObjectLife.", 1);
    ScriptingReportCapture capture;
    EXPECT_MANAGED_PASS("SceneTests", "NewScriptObjectsAreLinkedAnyway");
    // Stops the test before element 0 is read from an empty list.
    ASSERT_FALSE(capture.reports.empty());
    EXPECT_EQ(capture.reports[0].mode, (uint32_t)kLogModeWarning);
}

TEST(AttributeHelper, RequiredComponentsKeepTheirSlotsOnlyRightBelowMonoBehaviour) { EXPECT_MANAGED_PASS("AttributeHelperTests", "RequiredComponentsKeepTheirSlotsOnlyRightBelowMonoBehaviour"); }
TEST(AttributeHelper, EditModeScriptsCarryTheAttributeThemselvesOrInABase) { EXPECT_MANAGED_PASS("AttributeHelperTests", "EditModeScriptsCarryTheAttributeThemselvesOrInABase"); }
