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
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
std::string TakeJournal()
{
    if (RunManagedMethod("Journal", "Take") != "")
        return "no journal";
    return ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult()));
}

Velta::GameObject* ResultGameObject() { return ManagedReferenceTo<Velta::GameObject>(LastManagedResult()); }

// The refusal reports of AddComponent, with their fixed file and line.
std::vector<ScriptingReportCapture::Report> AddComponentReports(const ScriptingReportCapture& capture)
{
    std::vector<ScriptingReportCapture::Report> found;
    for (const ScriptingReportCapture::Report& report : capture.reports)
    {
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
    ScriptingReportCapture capture;
    ASSERT_EQ("", RunManagedMethod("SceneTests", "ConstructWithTypes"));
    Velta::GameObject* made = ResultGameObject();
    ASSERT_NE(made, nullptr);
    const std::vector<ScriptingReportCapture::Report> refusals = AddComponentReports(capture);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].mode, (uint32_t)kLogModeLog) << "a plain message";
    EXPECT_EQ(refusals[0].instanceID, made->GetInstanceID()) << "the game object is the context";
    EXPECT_FALSE(refusals[0].message.empty());
    DestroyObjectImmediate(made);
}

TEST(SceneBindings, AddComponentOfAnUnknownNameLogsAndGivesNull)
{
    ScriptingReportCapture capture;
    EXPECT_MANAGED_PASS("SceneTests", "AddComponentOfAnUnknownNameGivesNull");
    const std::vector<ScriptingReportCapture::Report> refusals = AddComponentReports(capture);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].mode, (uint32_t)kLogModeLog);
    EXPECT_NE(refusals[0].instanceID, 0);
}

TEST(SceneBindings, AnUndefinedTagNumberRaises)
{
    Velta::GameObject* tagged = CreateGameObject("undefinedTag", "Transform", nullptr);
    tagged->SetTag(1234);
    void* arguments[] = { ObjectToScriptingObject(tagged) };
    EXPECT_EQ("", RunManagedMethod("SceneTests", "UndefinedTagNumbersRaise", arguments));
    DestroyObjectImmediate(tagged);
}

TEST(SceneBindings, AComponentWithoutGameObjectRaisesForItsShortcuts)
{
    Object* loose = ProduceObject(Transform::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    void* arguments[] = { ObjectToScriptingObject(loose) };
    EXPECT_EQ("", RunManagedMethod("SceneTests", "ShortcutsOfALooseComponent", arguments));
    DestroyObjectImmediate(loose);
}

TEST(SceneBindings, MessagesReachTheScriptsOfTheirObjects)
{
    EXPECT_MANAGED_PASS("SceneTests", "MessagesReachScripts");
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
    TakeJournal();
    ASSERT_EQ("", RunManagedMethod("SceneTests", "MakeTicker"));
    MonoObject* wrapper = LastManagedResult();
    Velta::GameObject* made = ResultGameObject();
    ASSERT_NE(made, nullptr);
    GetBehaviourManager().Update();
    EXPECT_EQ(TakeJournal(), "TickT");
    void* arguments[] = { wrapper };
    ASSERT_EQ("", RunManagedMethod("SceneTests", "Disable", arguments));
    GetBehaviourManager().Update();
    EXPECT_EQ(TakeJournal(), "");
    DestroyObjectImmediate(made);
}
