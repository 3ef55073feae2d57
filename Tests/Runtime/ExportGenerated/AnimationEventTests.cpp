// Animation events handed to scripts: the receivers of Managed/AnimationEventTests.cs record
// what they were called with.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Stands for the animation state firing the event; only its address is handed on.
int g_StateMarker;
// Points at an int, so it may be compared but must not be dereferenced as an AnimationState.
AnimationState* const kState = reinterpret_cast<AnimationState*>(&g_StateMarker);

// static string AnimationEventNative.Describe(AnimationEvent e): the native event and its sender.
MonoString* AnimationEventNative_Describe(MonoObject* managed)
{
    // The two early results keep apart a script that got no event object ("null") and one whose
    // event object has lost its native event ("detached").
    if (managed == nullptr)
        return ScriptingStringNew("null");
    AnimationEvent* native = ScriptingAnimationEventPointer(managed);
    if (native == nullptr)
        return ScriptingStringNew("detached");
    return ScriptingStringNewFromCpp(native->functionName + (native->stateSender == kState ? "/sender" : "/nosender"));
}

void RegisterNatives()
{
    // The string has to match the namespace, class and method of the managed declaration, or the
    // runtime can't resolve the call.
    mono_add_internal_call("BindingTests.AnimationEventNative::Describe", reinterpret_cast<const void*>(&AnimationEventNative_Describe));
}
BindingTestNatives g_Natives(&RegisterNatives);

class AnimationEventTest : public ::testing::Test
{
protected:
    // The script manager comes first because reading the journal already calls managed code. That
    // read throws away what an earlier test left behind. EventReceiver is added before
    // SecondEventReceiver, and the expected "A... B..." order rests on this.
    void SetUp() override
    {
        TestScriptManager();
        Journal();
        m_GameObject = CreateGameObject("Animated", "Transform", nullptr);
        m_Created.push_back(m_GameObject->GetInstanceID());
        m_First = Add("EventReceiver");
        m_Second = Add("SecondEventReceiver");
    }

    void TearDown() override
    {
        // Goes backwards, so the scripts are destroyed before the game object they were added to.
        // Ids are looked up instead of keeping pointers, so an object that is already gone is
        // skipped.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
        // Drops calls that are still pending, so that they can't run during a later test.
        GetDelayedCallManager().ClearAll();
        Journal();
    }

    // Returns the entries made since the last call, as taking them empties the journal.
    // RunManagedMethod gives an error text, where "" means success; the string itself is then
    // fetched as the last managed result.
    static std::string Journal()
    {
        if (RunManagedMethod("Journal", "Take") != "")
            return "no journal";
        return ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult()));
    }

    // Records the id of the script but not of the component, which goes away with the game object.
    MonoBehaviour* Add(const char* className)
    {
        MonoScript* script = CreateMonoScriptForClass(FixtureClass(className));
        m_Created.push_back(script->GetInstanceID());
        std::string error;
        Velta::Component* component = AddComponent(*m_GameObject, MonoBehaviour::GetClassIDStatic(), script, &error);
        EXPECT_NE(component, nullptr) << error;
        return static_cast<MonoBehaviour*>(component);
    }

    // A Transform stands in for the animation component: FireEvent takes a plain component, and
    // the events reach the scripts on its game object.
    Velta::Component& Animation() { return *m_GameObject->QueryComponent<Transform>(); }

    // Expects true even when no script has the method or the signature is refused; those cases
    // show up as an empty journal.
    std::string Fire(AnimationEvent& event)
    {
        EXPECT_TRUE(FireEvent(event, kState, Animation()));
        return Journal();
    }

    // Fills the parameters with values that can be told apart, so the journal shows which one a
    // signature picked. The object reference stays unset for the tests to fill in.
    static AnimationEvent Event(const char* name)
    {
        AnimationEvent event;
        event.functionName = name;
        event.intParameter = 2;
        event.floatParameter = 1.5f;
        event.data = "text";
        return event;
    }

    Velta::GameObject* m_GameObject = nullptr;
    MonoBehaviour* m_First = nullptr;
    MonoBehaviour* m_Second = nullptr;
    std::vector<int32_t> m_Created;
};
}

TEST_F(AnimationEventTest, EveryScriptIsCalledInComponentOrderDisabledOnesToo)
{
    m_First->SetEnabled(false);
    AnimationEvent event = Event("Hit");
    EXPECT_EQ(Fire(event), "A.Hit B.Hit");
    // An event that no script handles is passed over without a report.
    AnimationEvent missing = Event("Nobody");
    EXPECT_EQ(Fire(missing), "");
}

TEST_F(AnimationEventTest, TheArgumentFollowsTheSignature)
{
    struct Case
    {
        const char* method;
        const char* journal;
    } cases[] = {
        {"WithInt", "A.int:2"},
        {"WithFloat", "A.float:1.5"},
        {"WithString", "A.string:text"},
        {"WithEnum", "A.enum:Third"},
        {"WithObject", "A.object:Animated"},
        {"WithEvent", "A.event:WithEvent/sender"},
    };
    for (const Case& c : cases)
    {
        AnimationEvent event = Event(c.method);
        // Set for all the signatures, so that the method's parameter type alone decides what is
        // handed over.
        event.objectReferenceParameter = PPtr<Object>(m_GameObject);
        EXPECT_EQ(Fire(event), c.journal) << c.method;
        // The sender is there only during the call: WithEvent sees "/sender", yet the field is
        // null again afterwards.
        EXPECT_EQ(event.stateSender, nullptr) << c.method;
    }
    // After the call the script object no longer refers to the clip's event.
    ASSERT_EQ(RunManagedMethod("EventReceiver", "LastEventDescription"), "");
    EXPECT_EQ(ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult())), "detached");

    // Without an object the method is still called, with null as its argument.
    AnimationEvent none = Event("WithObject");
    EXPECT_EQ(Fire(none), "A.object:null");
}

TEST_F(AnimationEventTest, UnsupportedSignaturesAreRefusedPerComponent)
{
    for (const char* method : {"WithDouble", "WithTwo"})
    {
        // Made anew in each round, so the count of one covers a single event. The report names
        // m_First, and SecondEventReceiver adds none.
        ScriptingReportCapture capture;
        ExpectReport expected(std::string("Failed to call AnimationEvent ") + method + " of class EventReceiver.\nThe function must have either 0 or 1 "
                              "parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent.");
        AnimationEvent event = Event(method);
        EXPECT_EQ(Fire(event), "") << method;
        ASSERT_EQ(capture.reports.size(), 1u);
        EXPECT_EQ(capture.reports[0].mode, (uint32_t)kLogModeError);
        EXPECT_EQ(capture.reports[0].file, "Runtime/Animation/AnimationEvent");
        EXPECT_EQ(capture.reports[0].instanceID, m_First->GetInstanceID());
    }
}

TEST_F(AnimationEventTest, ReturnedEnumeratorsRunAsCoroutinesAndExceptionsAreLogged)
{
    AnimationEvent routine = Event("Routine");
    EXPECT_EQ(Fire(routine), "A.routine");
    // The coroutine is still listed after the event returns, so it has started but not finished.
    EXPECT_EQ(m_First->GetCoroutines().Size(), 1u);

    ExpectReport expected("from the event");
    AnimationEvent throws = Event("Throws");
    AnimationEvent hit = Event("Hit");
    // The result is ignored, but Fire still empties the journal, so the next check sees just the
    // entries of "Hit". That both scripts answer it shows that the exception doesn't block later
    // events.
    Fire(throws);
    EXPECT_EQ(Fire(hit), "A.Hit B.Hit");
}

TEST_F(AnimationEventTest, AnInactiveGameObjectCallsNothing)
{
    m_GameObject->Deactivate(kNormalDeactivate);
    AnimationEvent event = Event("Hit");
    // Calls FireEvent directly because Fire expects true.
    EXPECT_FALSE(FireEvent(event, kState, Animation()));
    EXPECT_EQ(Journal(), "");
}
