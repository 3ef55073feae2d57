// The script component seen from both sides: its life cycle, per-frame calls, messages, calls by
// name, coroutines and invokes, driven frame by frame from here, with the fixtures of
// Managed/MonoBehaviourTests.cs recording what their scripts were called with.
#include <gtest/gtest.h>
#include <algorithm>
#include "Tests/TestSupport/ManualWWW.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerScriptComponentServices.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Platform/iPhoneWWW.h"
#include "Tests/TestSupport/LoopbackHttpServer.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// Drives script components without a running player and checks them through a text journal the
// managed scripts write. A test builds objects with MakeObject, then Add or Load, steps time with
// Frame, and compares Journal, which also empties the text, so an expectation covers just what
// happened since the previous read. Mono calls made through Run give an empty string on success.
// IDs gathered in m_Created let TearDown destroy what a test leaves behind, and pending delayed
// calls are cleared there because their manager is shared by the tests.
class MonoBehaviourTest : public ::testing::Test
{
protected:
    // Reading the journal empties it, so entries left from before the test cannot slip into its
    // first expectation.
    void SetUp() override { Journal(); }

    void TearDown() override
    {
        // IDs are looked up again instead of keeping pointers, because many tests destroy their
        // objects themselves. Such an ID finds nothing and is skipped, where a stored pointer
        // would dangle.
        for (int32_t instanceID : m_Created)
        {
            if (Object* object = LookupObjectByInstanceID(instanceID))
                DestroyObjectImmediate(object);
        }
        // Cleared after the destruction, so calls still pending at that point are dropped too. The
        // last Journal read then throws away what the destruction itself wrote, such as OnDisable
        // and OnDestroy.
        GetDelayedCallManager().ClearAll();
        Journal();
    }

    static std::string Journal()
    {
        // RunManagedMethod reports failure as text and success as an empty string; the returned
        // object is fetched separately through LastManagedResult. Returning "no journal" on
        // failure matters because many tests expect an empty journal and would otherwise pass.
        if (RunManagedMethod("Journal", "Take") != "")
            return "no journal";
        return ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult()));
    }

    MonoScript* Script(const char* className)
    {
        MonoClass* klass = FixtureClass(className);
        EXPECT_NE(klass, nullptr) << className;
        // A new script object is made on each call, even for a class used before. The execution
        // order test depends on this to give one class two different orders.
        MonoScript* script = CreateMonoScriptForClass(klass);
        m_Created.push_back(script->GetInstanceID());
        return script;
    }

    Velta::GameObject* MakeObject(const char* name, Velta::GameObject* parent = nullptr)
    {
        // The component names form a variable argument list that nullptr ends; leaving it out
        // would make the call read past its arguments.
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
        m_Created.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    // Added at run time, as AddComponent does.
    MonoBehaviour* Add(Velta::GameObject& gameObject, const char* className)
    {
        std::string error;
        // The reason for a refusal comes back in the error string, so a failed Add shows it in the
        // test output. The expectation does not stop the test, and the caller then receives null.
        Velta::Component* component = AddComponent(gameObject, MonoBehaviour::GetClassIDStatic(), Script(className), &error);
        EXPECT_NE(component, nullptr) << error;
        return static_cast<MonoBehaviour*>(component);
    }

    // As a loader integrates an object read from a file: script set, then awake with mode 1.
    MonoBehaviour* Load(Velta::GameObject& gameObject, const char* className)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(ProduceObject(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScript(PPtr<MonoScript>(Script(className)));
        // The component is put into the container by hand and given its game object before
        // AwakeAfterLoad. Going through AddComponent would awake it as a newly created one, as
        // CreatedAtRunTimeAwakesAtOnce shows, and the deferred awake of a loaded behaviour could
        // not be observed.
        Velta::GameObject::ComponentPair pair;
        pair.classID = behaviour->GetClassID();
        pair.component.SetObject(behaviour);
        gameObject.GetComponentContainerInternal().push_back(pair);
        behaviour->SetGameObjectInternal(&gameObject);
        behaviour->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
        return behaviour;
    }

    // One frame in the frame loop's order of passes.
    static void Frame()
    {
        TimeManager& time = GetTimeManager();
        time.Update();
        // The clock is pushed 0.02 seconds beyond what Update gave it, so timed calls come due
        // without the test sleeping. Tests with delays count on this: five frames add at least 0.1
        // seconds.
        time.SetTime(time.GetCurTime() + 0.02);
        DelayedCallManager& calls = GetDelayedCallManager();
        // The order of the passes below is what the expected strings encode. Start-up calls come
        // first so a deferred Awake precedes Start, and the fixed-step calls come before the
        // Update pass, which is why a coroutine waiting for the fixed step gives "F1 Update" and
        // not "Update F1".
        calls.Update(kDelayedCallStartupFrame);
        GetFixedBehaviourManager().Update();
        calls.Update(kDelayedCallFixedStep);
        GetBehaviourManager().Update();
        calls.Update(kDelayedCallDynamicFrame);
        GetLateBehaviourManager().Update();
        // The per-frame delayed calls get a second pass here, after LateUpdate, so a call that
        // came due since the pass after Update is still reached within the same frame.
        calls.Update(kDelayedCallDynamicFrame);
        calls.Update(kDelayedCallEndOfFrame);
    }

    // The frame's passes up to the per-frame delayed calls after Update, without the fixed step.
    static void FrameWithoutFixedStep()
    {
        TimeManager& time = GetTimeManager();
        time.Update();
        time.SetTime(time.GetCurTime() + 0.02);
        GetDelayedCallManager().Update(kDelayedCallStartupFrame);
        GetBehaviourManager().Update();
        // There is one pass of the per-frame calls here, where Frame makes two, so the journal
        // shows what a single pass runs.
        GetDelayedCallManager().Update(kDelayedCallDynamicFrame);
    }

    // Calls a static method of the managed test class. An empty result means success, so tests
    // compare it with "" and a failure prints its text.
    static std::string Run(const char* method, void** arguments) { return RunManagedMethod("MonoBehaviourTests", method, arguments); }

    static MonoObject* Enumerator(MonoBehaviour* behaviour, const char* method, MonoObject* argument = nullptr)
    {
        // FindMethod is asked on the behaviour, so the method belongs to the script's class. For a
        // C# iterator, invoking it just creates the enumerator; the body does not run until the
        // first MoveNext. The first journal entry, such as N0, therefore appears when Start is
        // given the enumerator, not here.
        MonoMethod* found = behaviour->FindMethod(method);
        EXPECT_NE(found, nullptr) << method;
        void* arguments[] = { argument };
        MonoObject* exception = nullptr;
        // A null argument means the method is called with no parameters at all, so this helper
        // cannot pass null to a method that takes one.
        MonoObject* result = mono_runtime_invoke(found, behaviour->GetInstance(), argument != nullptr ? arguments : nullptr, &exception);
        EXPECT_EQ(exception, nullptr);
        return result;
    }

    static bool HasMessage(const ScriptingReportCapture& capture, const std::string& text)
    {
        // Searching for a part of the text lets a test name just the telling words of a longer
        // report.
        for (const ScriptingReportCapture::Report& report : capture.reports)
            if (report.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Instance IDs of the scripts and game objects made by the helpers. Behaviours from Add and
    // Load are not listed and go with their game object; one made without a game object has to be
    // recorded or destroyed by the test itself.
    std::vector<int32_t> m_Created;
};
}

// ---- Life cycle

TEST_F(MonoBehaviourTest, LoadedActiveBehaviourAwakesAndEnablesThenStartsOnceBeforeItsFirstUpdate)
{
    Velta::GameObject* gameObject = MakeObject("Loaded");
    Load(*gameObject, "LifeCycle");
    // LifeCycle has an OnEnable, and that makes Awake run inside AwakeAfterLoad. The next test
    // shows the other case, where a class without OnEnable has its Awake deferred.
    EXPECT_EQ("Awake OnEnable", Journal());
    Frame();
    // Start is still owed when the frame begins, so it runs before the first per-frame call the
    // behaviour gets, which is FixedUpdate because that pass comes first. The second frame shows
    // neither Main nor Start again.
    EXPECT_EQ("Main Start FixedUpdate Update LateUpdate", Journal());
    Frame();
    EXPECT_EQ("FixedUpdate Update LateUpdate", Journal());
}

TEST_F(MonoBehaviourTest, LoadedAwakeWithoutOnEnableRunsFromTheDelayedCallAheadOfStart)
{
    Velta::GameObject* gameObject = MakeObject("Loaded");
    Load(*gameObject, "AwakeAndStart");
    EXPECT_EQ("", Journal());
    bool awakeFirst = false;
    // Just the first pending call is examined, hence the break: the awake must stand at the head
    // of the list to run before Start. With an empty list awakeFirst stays false and the test
    // fails.
    for (const auto& entry : GetDelayedCallManager().GetCalls())
    {
        awakeFirst = entry.second.call == &MonoBehaviour::CallAwakeDelayed;
        EXPECT_EQ(7, entry.second.mode);
        break;
    }
    EXPECT_TRUE(awakeFirst);
    Frame();
    EXPECT_EQ("Awake Start", Journal());
    Frame();
    EXPECT_EQ("", Journal()) << "a class without Update joins no list and starts once";
}

TEST_F(MonoBehaviourTest, InactiveObjectGetsNothingUntilActivated)
{
    Velta::GameObject* gameObject = MakeObject("Inactive");
    // The object is deactivated before the script is loaded, so AwakeAfterLoad meets an inactive
    // object and must hold back Awake as well as Start.
    gameObject->Deactivate(kNormalDeactivate);
    Load(*gameObject, "LifeCycle");
    Frame();
    EXPECT_EQ("", Journal());
    // Activation makes up for what loading held back: Awake and OnEnable run inside this call,
    // while Start waits for the next frame.
    gameObject->Activate();
    EXPECT_EQ("Awake OnEnable", Journal());
    Frame();
    EXPECT_EQ("Main Start FixedUpdate Update LateUpdate", Journal());
}

TEST_F(MonoBehaviourTest, CreatedAtRunTimeAwakesAtOnce)
{
    Velta::GameObject* gameObject = MakeObject("Created");
    Add(*gameObject, "AwakeAndStart");
    // The same class as in the loaded case, but here Awake has already run when AddComponent
    // returns. Start still waits for a frame in both cases.
    EXPECT_EQ("Awake", Journal());
    Frame();
    EXPECT_EQ("Start", Journal());
    Frame();
    EXPECT_EQ("", Journal());

    Add(*gameObject, "LifeCycle");
    EXPECT_EQ("Awake OnEnable", Journal());
}

TEST_F(MonoBehaviourTest, DisablingLeavesTheListsAndDestructionCallsDisableThenDestroy)
{
    Velta::GameObject* gameObject = MakeObject("Destroyed");
    MonoBehaviour* behaviour = Add(*gameObject, "LifeCycle");
    Frame();
    // Drops the entries from awaking and from the first frame, so the next expectation holds just
    // what disabling writes.
    Journal();
    behaviour->SetEnabled(false);
    EXPECT_EQ("OnDisable OnDisableINTERNAL", Journal());
    Frame();
    EXPECT_EQ("", Journal());
    behaviour->SetEnabled(true);
    // Enabling again calls OnEnable alone. Awake and Start are not repeated, since the behaviour
    // has already been through them.
    EXPECT_EQ("OnEnable", Journal());

    // The managed instance is fetched first because the native behaviour is gone after the next
    // line. The managed object outlives it and has its native pointer cleared, which is how later
    // script calls can tell that the behaviour no longer exists.
    MonoObject* instance = behaviour->GetInstance();
    DestroyObjectImmediate(behaviour);
    // The behaviour was enabled when destroyed, so it passes through the disabling calls before
    // OnDestroy.
    EXPECT_EQ("OnDisable OnDisableINTERNAL OnDestroy", Journal());
    EXPECT_EQ(nullptr, GetScriptingObjectFields(instance).nativeObject) << "the instance is unlinked";
    Frame();
    EXPECT_EQ("", Journal());
}

TEST_F(MonoBehaviourTest, DestroyingAgainWhileDestroyingIsReportedAndCallsNothingTwice)
{
    // The expectation lasts until the end of the test body, which is why the object is destroyed
    // inside it: TearDown would run after it has gone, and the repeated message would then be
    // unexpected.
    ExpectReport expected("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour");
    Velta::GameObject* gameObject = MakeObject("Twice");
    MonoBehaviour* behaviour = Add(*gameObject, "DestroysAgain");
    Journal();
    ScriptingReportCapture capture;
    // The destruction step is called directly, twice. The journal holds a single OnDestroy, so the
    // second call is turned away before it reaches the script.
    behaviour->WillDestroyComponent();
    behaviour->WillDestroyComponent();
    EXPECT_EQ("OnDestroy", Journal());
    EXPECT_TRUE(HasMessage(capture, "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour"));
    // Destroying the object ends in the same refusal; it happens here, where it is expected.
    DestroyObjectImmediate(gameObject);
}

TEST_F(MonoBehaviourTest, UpdateListsRunLowerExecutionOrdersFirst)
{
    MonoScript* late = Script("Ticker");
    MonoScript* early = Script("Ticker");
    // The order is kept by the script object, not the class: both scripts name Ticker yet get 5
    // and -5.
    late->SetExecutionOrder(5);
    early->SetExecutionOrder(-5);
    std::string error;
    // The object with the higher order is added first, so running in order of addition would give
    // "TickLate TickEarly" and fail. The expected result can come just from sorting by execution
    // order, -5 before 5.
    AddComponent(*MakeObject("Late"), MonoBehaviour::GetClassIDStatic(), late, &error);
    AddComponent(*MakeObject("Early"), MonoBehaviour::GetClassIDStatic(), early, &error);
    Frame();
    EXPECT_EQ("TickEarly TickLate", Journal());
}

TEST_F(MonoBehaviourTest, AnExceptionIsLoggedAndTheNextFrameCallsAgain)
{
    ExpectReport expected("InvalidOperationException: from Update");
    Velta::GameObject* gameObject = MakeObject("Throws");
    Add(*gameObject, "ThrowingUpdate");
    ConsoleCapture console;
    // Two frames must give two Update entries and two log lines. A single one would mean that the
    // exception had taken the behaviour out of the update list.
    Frame();
    Frame();
    EXPECT_EQ("Update Update", Journal());
    EXPECT_EQ(2, console.Count("InvalidOperationException: from Update"));
}

TEST_F(MonoBehaviourTest, ScriptProblemsWarnWhilePlayingAndLeaveTheBehaviourInert)
{
    ExpectReport expected0("The referenced script on this Behaviour is missing!");
    ExpectReport expected1("The class defined in the script file named 'TrackedRecord' is not derived from MonoBehaviour or ScriptableObject!");
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(ProduceObject(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // This behaviour has no game object that would take it along, so its ID is recorded by hand
    // for TearDown.
    m_Created.push_back(behaviour->GetInstanceID());
    ScriptingReportCapture capture;
    behaviour->SetScript(PPtr<MonoScript>());
    EXPECT_TRUE(HasMessage(capture, "The referenced script on this Behaviour is missing!"));

    // TrackedRecord is a class that exists but derives from neither accepted base. It therefore
    // passes the check for a missing script and fails the later one, and no managed instance is
    // created.
    MonoScript* notDerived = Script("TrackedRecord");
    notDerived->SetName("TrackedRecord");
    behaviour->SetScript(PPtr<MonoScript>(notDerived));
    EXPECT_TRUE(HasMessage(capture, "The class defined in the script file named 'TrackedRecord' is not derived from MonoBehaviour or ScriptableObject!"));
    EXPECT_EQ(nullptr, behaviour->GetInstance());
}

// ---- Messages and calls by name

TEST_F(MonoBehaviourTest, DisabledBehaviourGetsCollisionsButNotRenderMessages)
{
    Velta::GameObject* gameObject = MakeObject("Messages");
    MonoBehaviour* behaviour = Add(*gameObject, "Messages");
    behaviour->SetEnabled(false);
    Journal();
    // The behaviour is disabled at this point. Contact messages still reach it, while the two
    // rendering messages that follow are dropped until it is enabled again.
    gameObject->SendMessage(kEnterContact);
    gameObject->SendMessage(kOnWillRenderObject);
    gameObject->SendMessage(kPreRender);
    EXPECT_EQ("OnCollisionEnter", Journal());
    behaviour->SetEnabled(true);
    gameObject->SendMessage(kOnWillRenderObject);
    gameObject->SendMessage(kPreRender);
    EXPECT_EQ("OnWillRenderObject OnPreRender", Journal());
    // The mask has exactly these two flags although the class also answers OnPreRender, as the
    // line above shows. It is therefore not a full list of the messages a script handles.
    EXPECT_EQ((uint32_t)(kSupportsCollisionEnterExit | kSupportsWillRenderObject), behaviour->GetSupportedMessages());
}

TEST_F(MonoBehaviourTest, MessageReturningAnEnumeratorRunsAsACoroutine)
{
    Velta::GameObject* gameObject = MakeObject("Paused");
    Add(*gameObject, "Messages");
    MessageData data;
    // The message carries the bool as a pointer-sized integer marked with its parameter type; 1
    // arrives in the script as true and gives "PauseTrue".
    data.SetData<intptr_t>(1, kMessageParameterBool);
    gameObject->SendMessage(kApplicationPause, data);
    // The coroutine's first step runs inside SendMessage. The part after its yield appears in the
    // following frame, as with any coroutine started by a script.
    EXPECT_EQ("PauseTrue", Journal());
    Frame();
    EXPECT_EQ("PauseResumed", Journal());
}

TEST_F(MonoBehaviourTest, AllScriptMessagesAreHandledThroughTheOneHandler)
{
    const MessageHandler& handler = GetMessageHandler();
    EXPECT_TRUE(handler.HasMessageCallback(MonoBehaviour::GetClassIDStatic(), kEnterContact.messageID));
    EXPECT_TRUE(handler.HasMessageCallback(MonoBehaviour::GetClassIDStatic(), kPreRender.messageID));
    // A counterexample: a message that scripts do not receive has no callback, so the checks above
    // are not passing for every message there is.
    EXPECT_FALSE(handler.HasMessageCallback(MonoBehaviour::GetClassIDStatic(), kDidAddComponent.messageID));
    Velta::GameObject* gameObject = MakeObject("Handles");
    MonoBehaviour* behaviour = Add(*gameObject, "Messages");
    // The callbacks above are registered for the native class as a whole, but WillHandleMessage
    // goes by the script's own class. Messages has a collision method and no trigger method, so
    // one answer is true and the other false.
    EXPECT_TRUE(gameObject->WillHandleMessage(kEnterContact));
    EXPECT_FALSE(gameObject->WillHandleMessage(kTriggerEnter));
    (void)behaviour;
}

TEST_F(MonoBehaviourTest, CallsByNameConvertTheirArgument)
{
    Velta::GameObject* gameObject = MakeObject("Receiver");
    Add(*gameObject, "Receiver");
    Journal();
    int32_t three = 3;
    MonoObject* boxedInt = mono_value_box(mono_domain_get(), mono_get_int32_class(), &three);
    struct Case
    {
        const char* method;
        MonoObject* argument;
        const char* journal;
    };
    // One boxed int goes to parameters of several types, so each row tests a conversion of the
    // argument, not just the lookup by name. In the last row the method takes nothing and the
    // extra argument is dropped, while a method needing two is refused in the next test.
    const Case cases[] = {
        { "TakesFloat", boxedInt, "Float30" },
        { "TakesInt", boxedInt, "Int3" },
        { "TakesLong", boxedInt, "Long3" },   // through SetupCoroutine.InvokeMember
        { "TakesString", reinterpret_cast<MonoObject*>(ScriptingStringNew("hi")), "Stringhi" },
        { "TakesNothing", boxedInt, "Nothing" },
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(SendMessageToScripts(*gameObject, c.method, c.argument)) << c.method;
        EXPECT_EQ(c.journal, Journal()) << c.method;
    }
}

TEST_F(MonoBehaviourTest, CallsByNameWithTheWrongParameterCountAreReportedAndNotMade)
{
    ExpectReport expected0("Failed to call function TakesTwo of class Receiver");
    ExpectReport expected1("Failed to call function TakesInt of class Receiver");
    Velta::GameObject* gameObject = MakeObject("Receiver");
    Add(*gameObject, "Receiver");
    Journal();
    int32_t three = 3;
    MonoObject* boxedInt = mono_value_box(mono_domain_get(), mono_get_int32_class(), &three);
    ScriptingReportCapture capture;
    // One argument is given where two are needed, and below none where one is needed. Both calls
    // are refused with the counts in the report, and the journal stays empty.
    SendMessageToScripts(*gameObject, "TakesTwo", boxedInt);
    SendMessageToScripts(*gameObject, "TakesInt", nullptr);
    EXPECT_EQ("", Journal());
    // This has to be an ASSERT, since the lines below index into the reports and would read
    // outside the vector if fewer had come.
    ASSERT_EQ(2u, capture.reports.size());
    EXPECT_EQ("Failed to call function TakesTwo of class Receiver\nCalling function TakesTwo with 1 parameter but the function requires 2.", capture.reports[0].message);
    EXPECT_EQ("Failed to call function TakesInt of class Receiver\nCalling function TakesInt with no parameters but the function requires 1.", capture.reports[1].message);
}

TEST_F(MonoBehaviourTest, SendsReachScriptsInComponentOrderBroadcastDepthFirstUpwardsNearestFirst)
{
    // Root has two children, Child and Sibling, and Child has Grand beneath it. Root carries two
    // receivers, so the tests can see that each component is called, not just one for each object.
    Velta::GameObject* root = MakeObject("Root");
    Velta::GameObject* child = MakeObject("Child", root);
    Velta::GameObject* grandchild = MakeObject("Grand", child);
    Velta::GameObject* sibling = MakeObject("Sibling", root);
    Add(*root, "Receiver");
    Add(*root, "Receiver");
    Add(*child, "Receiver");
    Add(*grandchild, "Receiver");
    Add(*sibling, "Receiver");
    Journal();

    EXPECT_TRUE(SendMessageToScripts(*root, "Ping", nullptr));
    EXPECT_EQ("PingRoot PingRoot", Journal());
    EXPECT_TRUE(BroadcastMessageToScripts(*root, "Ping", nullptr));
    // Grand comes before Sibling, so a child's whole subtree is visited before the next child.
    // Going level by level would put Sibling ahead of Grand.
    EXPECT_EQ("PingRoot PingRoot PingChild PingGrand PingSibling", Journal());
    EXPECT_TRUE(SendMessageUpwardsToScripts(*grandchild, "Ping", nullptr));
    // The climb starts with the object itself and ends at the root, calling both of its receivers.
    // Sibling is not on the path and gets nothing.
    EXPECT_EQ("PingGrand PingChild PingRoot PingRoot", Journal());
    EXPECT_FALSE(SendMessageToScripts(*root, "NoSuchMethod", nullptr));

    child->Deactivate(kNormalDeactivate);
    // Child does have Ping, but its object is inactive, so the send finds no receiver and returns
    // false.
    EXPECT_FALSE(SendMessageToScripts(*child, "Ping", nullptr));
    EXPECT_EQ("", Journal());
}

TEST_F(MonoBehaviourTest, AScriptedSendRequiringAReceiverReportsItsAbsenceOnce)
{
    Velta::GameObject* root = MakeObject("Root");
    Velta::GameObject* child = MakeObject("Child", root);
    Add(*root, "Receiver");
    Add(*child, "Receiver");
    Journal();
    MonoString* missing = mono_string_new(mono_domain_get(), "NoSuchMethod");
    MonoString* ping = mono_string_new(mono_domain_get(), "Ping");
    // The same text is expected for the three forms, so broadcasts and upward sends also report as
    // SendMessage and name the object they started from.
    const char* kMissing = "SendMessage: object Root does not have receiver for function NoSuchMethod!";
    struct Case { const char* form; bool (*send)(Velta::GameObject&, MonoString*, MonoObject*, int); };
    // The three functions share one signature, so one loop covers them. The last argument is the
    // option: with 0 a missing receiver is reported, with 1 it passes silently, and both return
    // false.
    const Case cases[] = { { "send", SendMessageFromScripting }, { "broadcast", BroadcastMessageFromScripting }, { "upwards", SendMessageUpwardsFromScripting } };
    for (const Case& c : cases)
    {
        {
            // Exactly one report is expected. Child lacks the method too, so a broadcast reporting
            // for each object it visits would give two. The inner scope ends the expectation
            // before the silent sends below.
            ExpectReport expected(kMissing, 1);
            EXPECT_FALSE(c.send(*root, missing, nullptr, 0)) << c.form;
        }
        EXPECT_FALSE(c.send(*root, missing, nullptr, 1)) << c.form;
        EXPECT_TRUE(c.send(*root, ping, nullptr, 0)) << c.form;
        // Checked within the loop, so a stray report from the silent or the successful send is
        // blamed on the form that caused it.
        VeltaTest::FailOnUnexpectedReports();
    }
    Journal();
}

TEST_F(MonoBehaviourTest, AScriptGetsTheComponentsItRequiresAndKeepsThemWhileItLives)
{
    Velta::GameObject* body = MakeObject("Body");
    MonoBehaviour* needsOne = Add(*body, "NeedsOne");
    Rigidbody* rigidbody = body->QueryComponent<Rigidbody>();
    ASSERT_NE(rigidbody, nullptr) << "a script requiring a body gets one";
    // The required body has the lower index, so it was added before the script and is there by the
    // time the script awakes.
    EXPECT_LT(body->GetComponentIndex(rigidbody), body->GetComponentIndex(needsOne));

    // Requirements of the bases count and what is there is not added twice; the fixtures' own
    // Light is a script the scripting manager does not know, so it is skipped.
    Add(*body, "NeedsMore");
    EXPECT_NE(body->QueryComponent<Camera>(), nullptr);
    EXPECT_EQ(body->QueryComponent<Light>(), nullptr);
    // Both scripts need a body, so counting them shows whether the second Add made another one.
    int bodies = 0;
    for (int i = 0; i < body->GetComponentCount(); i++)
        bodies += body->GetComponentClassIDAtIndex(i) == Rigidbody::GetClassIDStatic() ? 1 : 0;
    EXPECT_EQ(1, bodies);

    std::string error;
    EXPECT_FALSE(CanRemoveComponent(*rigidbody, &error));
    // The refusal names each script that depends on the body, in component order. After NeedsOne
    // is destroyed further down, the same question names NeedsMore alone.
    EXPECT_EQ("Can't remove Rigidbody because NeedsOne (Script), NeedsMore (Script) depends on it", error);
    {
        // Destroying obeys the same rule as CanRemoveComponent: it reports the reason and leaves
        // the component where it is, which the ASSERT below confirms.
        ExpectReport expected("Can't remove Rigidbody because NeedsOne (Script), NeedsMore (Script) depends on it", 1);
        DestroyObjectImmediate(rigidbody);
    }
    ASSERT_EQ(body->QueryComponent<Rigidbody>(), rigidbody);

    // A script nothing requires goes freely; the body stays while another script needs it.
    EXPECT_TRUE(CanRemoveComponent(*needsOne, &error));
    DestroyObjectImmediate(needsOne);
    {
        ExpectReport expected("Can't remove Camera because NeedsMore (Script) depends on it", 1);
        DestroyObjectImmediate(body->QueryComponent<Camera>());
    }
    EXPECT_NE(body->QueryComponent<Camera>(), nullptr);
    EXPECT_FALSE(CanRemoveComponent(*rigidbody, &error));
    EXPECT_EQ("Can't remove Rigidbody because NeedsMore (Script) depends on it", error);
    // Walks from the last index down, because destroying a component moves those behind it forward
    // and an upward loop would skip some. With the scripts gone nothing needs the body any more.
    for (int i = body->GetComponentCount() - 1; i >= 0; i--)
        if (body->GetComponentClassIDAtIndex(i) == MonoBehaviour::GetClassIDStatic())
            DestroyObjectImmediate(body->GetComponentAtIndex(i));
    EXPECT_TRUE(CanRemoveComponent(*rigidbody, &error)) << error;
}

// ---- Coroutines

TEST_F(MonoBehaviourTest, YieldsResumeInTheirPasses)
{
    Velta::GameObject* gameObject = MakeObject("Coroutines");
    MonoBehaviour* behaviour = Add(*gameObject, "Coroutines");
    // The first frame uses up Start and its entries, so the cases below see just the Update entry
    // and what the coroutine writes.
    Frame();
    Journal();
    struct Case
    {
        const char* method;
        const char* started;
        const char* nextFrame;
    };
    // The place of Update in nextFrame tells on which side of the Update pass a coroutine resumed:
    // a fixed-step wait comes before it, the other three after it. Waiting zero seconds still
    // takes until the next frame, as yielding null does.
    const Case cases[] = {
        { "YieldsNull", "N0", "Update N1" },
        { "YieldsZeroSeconds", "S0", "Update S1" },
        { "YieldsFixed", "F0", "F1 Update" },
        { "YieldsEndOfFrame", "E0", "Update E1" },
    };
    for (const Case& c : cases)
    {
        void* arguments[] = { behaviour->GetInstance(), Enumerator(behaviour, c.method), nullptr };
        // The flag is passed by address because Mono takes value-type arguments that way, while
        // object references go in directly. Tests set it to true where the coroutine is left
        // waiting after its first step, and to false where it ends in that step or is not started.
        bool handle = true;
        arguments[2] = &handle;
        ASSERT_EQ("", Run("Start", arguments)) << c.method;
        EXPECT_EQ(c.started, Journal()) << c.method;
        Frame();
        EXPECT_EQ(c.nextFrame, Journal()) << c.method;
    }
}

TEST_F(MonoBehaviourTest, CoroutineFinishingInItsFirstStepGivesNullAndAThrowingOneEnds)
{
    ExpectReport expected("InvalidOperationException: in coroutine");
    Velta::GameObject* gameObject = MakeObject("Coroutines");
    MonoBehaviour* behaviour = Add(*gameObject, "Coroutines");
    bool handle = false;
    void* finishes[] = { behaviour->GetInstance(), Enumerator(behaviour, "Finishes"), &handle };
    ASSERT_EQ("", Run("Start", finishes));
    EXPECT_EQ("Done", Journal());
    // No frame has run since Start, so the record was removed within the starting call itself.
    EXPECT_TRUE(behaviour->GetCoroutines().empty());

    ConsoleCapture console;
    void* throws[] = { behaviour->GetInstance(), Enumerator(behaviour, "Throws"), &handle };
    ASSERT_EQ("", Run("Start", throws));
    // The part before the exception has run and been recorded. The exception is logged once, does
    // not come out of Start, and leaves no record behind to be resumed.
    EXPECT_EQ("T0", Journal());
    EXPECT_EQ(1, console.Count("InvalidOperationException: in coroutine"));
    EXPECT_TRUE(behaviour->GetCoroutines().empty());
}

TEST_F(MonoBehaviourTest, WaitingForACoroutineOneWaiterOnly)
{
    Velta::GameObject* gameObject = MakeObject("Coroutines");
    MonoBehaviour* behaviour = Add(*gameObject, "Coroutines");
    Frame();
    Journal();
    // Starts the coroutine that the Waits methods below wait for, which is why N0 leads the
    // journal.
    void* awaited[] = { behaviour->GetInstance(), Enumerator(behaviour, "YieldsNull") };
    ASSERT_EQ("", Run("SetAwaited", awaited));
    bool handle = true;
    void* first[] = { behaviour->GetInstance(), Enumerator(behaviour, "Waits", reinterpret_cast<MonoObject*>(ScriptingStringNew("A"))), &handle };
    ASSERT_EQ("", Run("Start", first));
    ScriptingReportCapture capture;
    handle = false;   // no continuation: the record ends with its first step
    void* second[] = { behaviour->GetInstance(), Enumerator(behaviour, "Waits", reinterpret_cast<MonoObject*>(ScriptingStringNew("B"))), &handle };
    ASSERT_EQ("", Run("Start", second));
    EXPECT_EQ("N0 A0 B0", Journal());
    EXPECT_TRUE(HasMessage(capture, "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!"));
    Frame();
    // N1 ends the awaited coroutine, and the waiter is resumed from that end instead of through a
    // delayed call of its own, so A1 needs no further frame.
    EXPECT_EQ("Update N1 A1", Journal()) << "the waiter continues in the same step";
    Frame();
    EXPECT_EQ("Update", Journal()) << "the second waiter never resumes";

    // The finished coroutine's handle stays a done value: yielding it continues at once.
    void* third[] = { behaviour->GetInstance(), Enumerator(behaviour, "Waits", reinterpret_cast<MonoObject*>(ScriptingStringNew("C"))), &handle };
    handle = false;
    ASSERT_EQ("", Run("Start", third));
    EXPECT_EQ("C0 C1", Journal());
}

TEST_F(MonoBehaviourTest, StopCoroutineStopsByNameOnATimerOnly)
{
    Velta::GameObject* gameObject = MakeObject("Coroutines");
    MonoBehaviour* behaviour = Add(*gameObject, "Coroutines");
    Frame();
    Journal();
    bool handle = true;
    // Loops is started twice, here by name with "L" and below from an enumerator with "M". Which
    // of the two survives shows that StopCoroutine goes by the name given at the start, not by the
    // method that runs.
    void* named[] = { behaviour->GetInstance(), ScriptingStringNew("Loops"), ScriptingStringNew("L"), &handle };
    ASSERT_EQ("", Run("StartNamed", named));
    void* enumerated[] = { behaviour->GetInstance(), Enumerator(behaviour, "Loops", reinterpret_cast<MonoObject*>(ScriptingStringNew("M"))), &handle };
    ASSERT_EQ("", Run("Start", enumerated));
    void* awaited[] = { behaviour->GetInstance(), Enumerator(behaviour, "YieldsNull") };
    ASSERT_EQ("", Run("SetAwaited", awaited));
    // This one is started by name too, but it waits for another coroutine and has no delayed call
    // pending.
    void* waiting[] = { behaviour->GetInstance(), ScriptingStringNew("Waits"), ScriptingStringNew("W"), &handle };
    ASSERT_EQ("", Run("StartNamed", waiting));
    EXPECT_EQ("L0 M0 N0 W0", Journal());

    behaviour->StopCoroutine("Loops");
    behaviour->StopCoroutine("Waits");
    Frame();
    // L1 is missing, because that coroutine had both a name and a timer. M1 appears since its
    // start carried no name, and W1 appears although "Waits" was stopped, because it was waiting
    // on a coroutine.
    EXPECT_EQ("Update M1 N1 W1", Journal());
}

TEST_F(MonoBehaviourTest, DeactivationStopsAllCoroutinesDisablingNone)
{
    Velta::GameObject* gameObject = MakeObject("Coroutines");
    MonoBehaviour* behaviour = Add(*gameObject, "Coroutines");
    Frame();
    Journal();
    bool handle = true;
    void* loops[] = { behaviour->GetInstance(), Enumerator(behaviour, "Loops", reinterpret_cast<MonoObject*>(ScriptingStringNew("D"))), &handle };
    ASSERT_EQ("", Run("Start", loops));
    // A disabled behaviour loses its Update but not its coroutines: D1 arrives in the next frame
    // with no Update entry beside it.
    behaviour->SetEnabled(false);
    Frame();
    EXPECT_EQ("D0 D1", Journal());
    behaviour->SetEnabled(true);
    // Activating again at once does not bring the loop back. The stop takes effect in Deactivate
    // itself and not in a later frame, which is why just Update follows.
    gameObject->Deactivate(kNormalDeactivate);
    gameObject->Activate();
    Frame();
    EXPECT_EQ("Update", Journal());
    EXPECT_TRUE(behaviour->GetCoroutines().empty());
}

TEST_F(MonoBehaviourTest, StartingOnAnInactiveObjectOrAnUnknownNameIsReported)
{
    ExpectReport expected0("Coroutine 'Nope' couldn't be started!");
    ExpectReport expected1("Coroutine couldn't be started because the the game object 'Sleeping' is inactive!");
    ExpectReport expected2("Coroutine 'YieldsNull' couldn't be started because the the game object 'Sleeping' is inactive!");
    Velta::GameObject* gameObject = MakeObject("Sleeping");
    MonoBehaviour* behaviour = Add(*gameObject, "Coroutines");
    MonoObject* routine = Enumerator(behaviour, "YieldsNull");
    ScriptingReportCapture capture;
    bool handle = false;
    // The unknown name is tried while the object is still active, so its report is about the name.
    // The two starts after Deactivate fail on the inactive object instead, though their method
    // exists.
    void* unknown[] = { behaviour->GetInstance(), ScriptingStringNew("Nope"), nullptr, &handle };
    ASSERT_EQ("", Run("StartNamed", unknown));
    gameObject->Deactivate(kNormalDeactivate);
    void* inactive[] = { behaviour->GetInstance(), routine, &handle };
    ASSERT_EQ("", Run("Start", inactive));
    void* inactiveNamed[] = { behaviour->GetInstance(), ScriptingStringNew("YieldsNull"), nullptr, &handle };
    ASSERT_EQ("", Run("StartNamed", inactiveNamed));
    EXPECT_EQ("", Journal());
    ASSERT_EQ(3u, capture.reports.size());
    EXPECT_EQ("Coroutine 'Nope' couldn't be started!", capture.reports[0].message);
    EXPECT_EQ("Coroutine couldn't be started because the the game object 'Sleeping' is inactive!", capture.reports[1].message);
    EXPECT_EQ("Coroutine 'YieldsNull' couldn't be started because the the game object 'Sleeping' is inactive!", capture.reports[2].message);
}

// These two tests need no fixture, as the managed methods they name do the checking themselves.
TEST(MonoBehaviourBindings, StartCoroutineOfNullThrowsBeforeTheBehaviour) { EXPECT_MANAGED_PASS("MonoBehaviourTests", "StartCoroutineOfNullThrowsBeforeTheBehaviour"); }
TEST(MonoBehaviourBindings, CallsOnAnUnlinkedBehaviourRaiseNullReference) { EXPECT_MANAGED_PASS("MonoBehaviourTests", "CallsOnAnUnlinkedBehaviourRaiseNullReference"); }

namespace
{
// An operation the test finishes by hand.
class ManualOperation : public AsyncOperation
{
public:
    // Setting this wakes nobody. The test also has to call InvokeCoroutineCallback, and so decides
    // the very moment at which a waiting coroutine goes on.
    bool done = false;
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
};
}

TEST_F(MonoBehaviourTest, AnOperationIsYieldedOnceAndResumesWhenDone)
{
    ExpectReport expected("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.");
    Velta::GameObject* gameObject = MakeObject("Coroutines");
    MonoBehaviour* behaviour = Add(*gameObject, "Coroutines");
    Frame();
    Journal();
    ManualOperation* operation = new ManualOperation();
    // The managed wrapper is allocated without running a constructor. The next line writes the
    // native pointer into its first field, which lies behind Mono's object header of two pointers.
    MonoObject* managed = mono_object_new(mono_domain_get(), GetActiveCommonScriptingClasses()->asyncOperation);
    *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + sizeof(void*) * 2) = operation;

    bool handle = true;
    void* first[] = { behaviour->GetInstance(), Enumerator(behaviour, "YieldsValue", managed), &handle };
    ASSERT_EQ("", Run("Start", first));
    EXPECT_TRUE(operation->HasCoroutineCallback());
    ScriptingReportCapture capture;
    // An operation has room for one waiting coroutine. The second is reported and falls back to
    // resuming in the next frame, so its V1 comes while the operation is still unfinished.
    void* second[] = { behaviour->GetInstance(), Enumerator(behaviour, "YieldsValue", managed), &handle };
    ASSERT_EQ("", Run("Start", second));
    EXPECT_TRUE(HasMessage(capture, "This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once."));
    EXPECT_EQ("V0 V0", Journal());
    Frame();
    EXPECT_EQ("Update V1", Journal()) << "the second waiter resumes next frame";

    operation->done = true;
    // The first waiter resumes inside this call, with no frame in between, and its record is gone
    // straight after.
    operation->InvokeCoroutineCallback();
    EXPECT_EQ("V1", Journal());
    EXPECT_TRUE(behaviour->GetCoroutines().empty());

    // The operation is finished before it is yielded here. The coroutine still waits for the next
    // frame, so V1 follows Update.
    void* done[] = { behaviour->GetInstance(), Enumerator(behaviour, "YieldsValue", managed), &handle };
    ASSERT_EQ("", Run("Start", done));
    Frame();
    EXPECT_EQ("V0 Update V1", Journal());
    *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + sizeof(void*) * 2) = nullptr;
    // The wrapper's pointer is cleared first, so the managed object no longer refers to the
    // operation when the test gives up its own reference.
    operation->Release();
}

// Resumed by the operation, the coroutine stops every coroutine of its behaviour from that step
// (by deactivating its game object): the operation's share of the record goes back once, through
// the operation's clean-up. Started by name, no managed Coroutine keeps the record's memory, so
// one release too many would free it under the clean-up; started from a script, the managed
// object keeps it and its count shows.
TEST_F(MonoBehaviourTest, ACoroutineResumedByAnOperationMayStopAllCoroutinesFromThatStep)
{
    for (bool byScript : {false, true})
    {
        Velta::GameObject* gameObject = MakeObject("Coroutines");
        MonoBehaviour* behaviour = Add(*gameObject, "Coroutines");
        Frame();
        Journal();
        ManualOperation* operation = new ManualOperation();
        MonoObject* managed = mono_object_new(mono_domain_get(), GetActiveCommonScriptingClasses()->asyncOperation);
        *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + sizeof(void*) * 2) = operation;
        if (byScript)
        {
            bool handle = true;
            void* arguments[] = { behaviour->GetInstance(), Enumerator(behaviour, "StopsAllOnResume", managed), &handle };
            ASSERT_EQ("", Run("Start", arguments));
        }
        else
            ASSERT_NE(nullptr, behaviour->StartCoroutineByName("StopsAllOnResume", managed));
        ASSERT_EQ(1u, behaviour->GetCoroutines().Size());
        // Taken while the record is still in the list, which will be empty after the callback. The
        // pointer may be read later just in the script case, where the managed object keeps the
        // memory; hence the condition further down.
        Coroutine* record = behaviour->GetCoroutines().begin()->GetData();
        EXPECT_EQ(1, record->refCount) << byScript;
        // One reference is the test's own and the other belongs to the wait. After the callback
        // the count must be back to one, which shows that the wait's share was returned exactly
        // once.
        EXPECT_EQ(2, operation->GetRefCount()) << byScript;

        operation->done = true;
        operation->InvokeCoroutineCallback();
        EXPECT_EQ("A0 A1 A2", Journal()) << byScript;
        EXPECT_TRUE(behaviour->GetCoroutines().empty()) << byScript;
        if (byScript)
        {
            EXPECT_EQ(0, record->refCount);
            EXPECT_TRUE(record->isDone);
        }
        EXPECT_EQ(1, operation->GetRefCount()) << byScript;
        EXPECT_FALSE(gameObject->IsActive()) << byScript;
        Frame();
        // The coroutine deactivated its object, so even Update is missing from this frame.
        EXPECT_EQ("", Journal()) << byScript;
        *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + sizeof(void*) * 2) = nullptr;
        operation->Release();
    }
}

// ---- Invokes

TEST_F(MonoBehaviourTest, InvokesCallParameterlessMethodsByNameEvenWhenDisabled)
{
    Velta::GameObject* gameObject = MakeObject("Invokes");
    MonoBehaviour* behaviour = Add(*gameObject, "InvokeReceiver");
    Journal();
    behaviour->SetEnabled(false);
    // The two numbers are the delay and the repeat interval. Zero for both means one call in the
    // next pass, and the second frame confirms that it does not come back. The unknown name is
    // dropped without an entry or a repeat.
    behaviour->InvokeDelayed("Called", 0.0f, 0.0f);
    behaviour->InvokeDelayed("Once", 0.0f, 0.0f);
    behaviour->InvokeDelayed("NoSuchMethod", 0.0f, 0.0f);
    FrameWithoutFixedStep();
    EXPECT_EQ("BaseCalled Once", Journal());
    FrameWithoutFixedStep();
    EXPECT_EQ("", Journal());
    // Any entry found here is a failure, so the loop passes by having nothing to visit, and
    // otherwise shows the mode of what was left.
    for (const auto& entry : GetDelayedCallManager().GetCalls())
        ADD_FAILURE() << "left pending: mode " << entry.second.mode;

    void* arguments[] = { behaviour->GetInstance() };
    EXPECT_EQ("", Run("InvokeRepeatRateMustBeAboveTheMinimum", arguments));
    EXPECT_TRUE(GetDelayedCallManager().GetCalls().empty());
}

TEST_F(MonoBehaviourTest, RepeatingInvokesRunUntilTheirComponentIsGone)
{
    Velta::GameObject* gameObject = MakeObject("Repeats");
    MonoBehaviour* behaviour = Add(*gameObject, "InvokeReceiver");
    Journal();
    behaviour->InvokeDelayed("Repeated", 0.0f, 0.05f);
    Frame();
    // Just the first eight letters, the length of "Repeated", are compared, so the test still
    // holds if the clock ran far enough for more than one call in the frame.
    EXPECT_EQ("Repeated", Journal().substr(0, 8));
    // Five frames move the clock by at least 0.1 seconds, which is two intervals of 0.05, so a
    // repeat must fall within them.
    for (int i = 0; i < 5; i++)
        Frame();
    EXPECT_NE("", Journal()) << "it repeats";
    DestroyObjectImmediate(behaviour);
    // Destroying the component does not have to remove the repeating call at once. Running for
    // another 0.1 seconds lets it come due, find its component gone, and be dropped.
    for (int i = 0; i < 5; i++)
        Frame();
    EXPECT_EQ("", Journal());
    EXPECT_TRUE(GetDelayedCallManager().GetCalls().empty()) << "dropped when it came due, its name freed";
}

// ---- Script objects and the remaining calls

TEST_F(MonoBehaviourTest, ScriptObjectWithoutGameObjectEnablesAndAwakesAtOnce)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(ProduceObject(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScript(PPtr<MonoScript>(Script("ScriptObjectLife")));
    EXPECT_EQ((int)kScriptTypeScriptableObjectDerived, behaviour->GetScriptType());
    behaviour->SetName("Settings");
    EXPECT_STREQ("Settings", behaviour->GetName());
    behaviour->AwakeAfterLoad(kAwakeFromDataCopy);
    // The order is the reverse of a behaviour on a game object, where Awake comes before OnEnable.
    // Both run inside AwakeAfterLoad, without waiting for a frame.
    EXPECT_EQ("OnEnable Awake", Journal());
    behaviour->AwakeAfterLoad(kAwakeFromDataCopy);
    EXPECT_EQ("", Journal()) << "once";
    DestroyObjectImmediate(behaviour);
    EXPECT_EQ("OnDisable OnDestroy", Journal());
}

// The collection of unused assets reaches script behaviours through the script component's
// answers: a script object it unloads is disabled first, a behaviour it keeps whose instance the
// runtime collected gets a new one.
TEST_F(MonoBehaviourTest, TheUnusedAssetCollectionDisablesWhatItUnloadsAndRecreatesWhatItKeeps)
{
    UnusedAssetCollectionInterface& collection = GetUnusedAssetCollectionInterface();
    MonoBehaviour* settings = static_cast<MonoBehaviour*>(ProduceObject(MonoBehaviour::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Created.push_back(settings->GetInstanceID());
    settings->SetScript(PPtr<MonoScript>(Script("ScriptObjectLife")));
    settings->AwakeAfterLoad(kAwakeFromDataCopy);
    Journal();
    EXPECT_TRUE(collection.CallDisableMethods(*settings));
    // Preparing a script object for unloading calls OnDisable but not OnDestroy, while the direct
    // destruction in the test above calls both.
    EXPECT_EQ("OnDisable", Journal());

    Velta::GameObject* gameObject = MakeObject("Kept");
    MonoBehaviour* kept = Add(*gameObject, "Receiver");
    // The handle is a strong one and keeps the old instance alive. Without it the old object could
    // be collected and the new one placed at the same address, and the comparison of the two would
    // mean nothing.
    const uint32_t before = mono_gchandle_new(kept->GetInstance(), false);
    collection.CreateScriptInstance(*kept);
    ASSERT_NE(kept->GetInstance(), nullptr);
    EXPECT_NE(kept->GetInstance(), mono_gchandle_get_target(before));
    mono_gchandle_free(before);
    Journal();
}

TEST_F(MonoBehaviourTest, UseGUILayoutIsSetFromScripts)
{
    MonoBehaviour* behaviour = Add(*MakeObject("GUI"), "Receiver");
    EXPECT_TRUE(behaviour->GetUseGUILayout());
    bool value = false;
    void* arguments[] = { behaviour->GetInstance(), &value };
    ASSERT_EQ("", Run("SetUseGUILayout", arguments));
    EXPECT_FALSE(behaviour->GetUseGUILayout());
}

TEST_F(MonoBehaviourTest, DestroyingTheBehaviourStopsItsCoroutines)
{
    Velta::GameObject* gameObject = MakeObject("Coroutines");
    MonoBehaviour* behaviour = Add(*gameObject, "Coroutines");
    bool handle = true;
    void* loops[] = { behaviour->GetInstance(), Enumerator(behaviour, "Loops", reinterpret_cast<MonoObject*>(ScriptingStringNew("X"))), &handle };
    ASSERT_EQ("", Run("Start", loops));
    // Drops the entry of the coroutine's first step, so anything found later comes from a resume
    // after the destruction.
    Journal();
    DestroyObjectImmediate(behaviour);
    // Checked before any frame runs: destroying the behaviour removes the pending resume of its
    // coroutine at once, whereas a repeating invoke may stay listed until it comes due.
    EXPECT_TRUE(GetDelayedCallManager().GetCalls().empty());
    Frame();
    EXPECT_EQ("", Journal());
}

namespace
{
// Records what the script components join and leave.
class RecordingServices : public ScriptComponentServices
{
public:
    // Installs itself for its own lifetime. As a local of the test it is gone before TearDown, so
    // what should be logged at destruction has to be destroyed within the test body.
    RecordingServices() { SetScriptComponentServices(this); }
    ~RecordingServices() override { SetScriptComponentServices(nullptr); }

    void AddGUIScript(MonoBehaviour&) override { log += "AddGUI "; }
    void RemoveGUIScript(MonoBehaviour&) override { log += "RemoveGUI "; }
    void AddRenderObjectScript(MonoBehaviour&) override { log += "AddRenderObject "; }
    void RemoveRenderObjectScript(MonoBehaviour&) override { log += "RemoveRenderObject "; }
    void AddImageFilter(Velta::Component& camera, MonoBehaviour&, ScriptImageFilterCallback added, bool opaque, bool transformsToLDR) override
    {
        // A flag that is off prints as nothing between the commas, so an opaque filter without the
        // other flag reads "AddImageFilter(Camera,opaque,)". Each entry ends in a space, as do the
        // expected strings.
        log += std::string("AddImageFilter(") + camera.GetClassName() + "," + (opaque ? "opaque" : "") + "," + (transformsToLDR ? "LDR" : "") + ") ";
        callback = added;
    }
    void RemoveImageFilter(Velta::Component&, MonoBehaviour&, ScriptImageFilterCallback) override { log += "RemoveImageFilter "; }
    // The address of a member serves as the filter pointer: it is not null and stays valid as long
    // as this object does.
    void* CreateAudioFilter(MonoBehaviour&) override { log += "CreateAudioFilter "; return &filter; }
    void SetAudioFilterBypass(void*, bool bypass) override { log += bypass ? "Bypass " : "NoBypass "; }
    void DestroyAudioFilter(void*) override { log += "DestroyAudioFilter "; }

    std::string log;
    ScriptImageFilterCallback callback = nullptr;
    int filter = 0;
};
}

TEST_F(MonoBehaviourTest, GUIRenderObjectImageFilterAndAudioFilterAreJoinedForTheirCallbacks)
{
    RecordingServices services;
    Velta::GameObject* gameObject = CreateGameObject("Effects", "Transform", "Camera", nullptr);
    m_Created.push_back(gameObject->GetInstanceID());
    MonoBehaviour* behaviour = Add(*gameObject, "Effects");
    // Joining begins by leaving the GUI and render object lists, so a behaviour that was already
    // in one would not be entered twice. The filters are joined in the same call, without any
    // frame having run.
    EXPECT_EQ("RemoveGUI RemoveRenderObject AddRenderObject AddImageFilter(Camera,opaque,) AddGUI CreateAudioFilter NoBypass ", services.log);
    services.log.clear();

    ASSERT_NE(nullptr, services.callback);
    Journal();
    // No frame has run since the script was added, so Start is still owed when the camera's
    // callback arrives and is made up for before OnRenderImage.
    services.callback(behaviour, nullptr, nullptr);
    EXPECT_EQ("Start OnRenderImageTrueTrue", Journal()) << "the start methods run first";
    behaviour->CallOnRenderObject();
    EXPECT_EQ("OnRenderObject", Journal());

    behaviour->SetEnabled(false);
    // Disabling bypasses the audio filter instead of destroying it. The filter lives as long as
    // the component, so DestroyAudioFilter is looked for after the object is destroyed.
    EXPECT_EQ("RemoveGUI RemoveRenderObject RemoveImageFilter Bypass ", services.log);
    services.log.clear();
    DestroyObjectImmediate(gameObject);
    EXPECT_NE(std::string::npos, services.log.find("DestroyAudioFilter")) << services.log;
}

TEST_F(MonoBehaviourTest, AnOnRenderImageBehaviourIsInItsCamerasFilterListWhileEnabled)
{
    // Installs the player's own services for the length of this test and removes them on leaving,
    // so the lists checked below are the camera's real ones and not a recording.
    struct PlayerServices
    {
        PlayerServices() { SetScriptComponentServices(&GetPlayerScriptComponentServices()); }
        ~PlayerServices() { SetScriptComponentServices(nullptr); }
    } services;
    Velta::GameObject* gameObject = CreateGameObject("Effects", "Transform", "Camera", nullptr);
    m_Created.push_back(gameObject->GetInstanceID());
    Camera* camera = gameObject->QueryComponent<Camera>();
    MonoBehaviour* behaviour = Add(*gameObject, "Effects");
    // The script's OnRenderImage carries the opaque attribute.
    ASSERT_EQ(camera->GetImageFilters().GetOpaqueFilters().size(), 1u);
    // Copied out of the list, so the entry stays usable whatever later happens to the list. It is
    // called below as the camera would call it, with the behaviour as its object.
    const ImageFilter filter = camera->GetImageFilters().GetOpaqueFilters()[0];
    EXPECT_EQ(filter.object, behaviour);
    EXPECT_FALSE(filter.transformsToLDR);
    Journal();
    filter.function(filter.object, nullptr, nullptr);
    EXPECT_EQ("Start OnRenderImageTrueTrue", Journal());

    behaviour->SetEnabled(false);
    EXPECT_TRUE(camera->GetImageFilters().GetOpaqueFilters().empty());
    behaviour->SetEnabled(true);
    EXPECT_EQ(camera->GetImageFilters().GetOpaqueFilters().size(), 1u);
    DestroyObjectImmediate(behaviour);
    EXPECT_TRUE(camera->GetImageFilters().GetOpaqueFilters().empty());
}

namespace
{
// The player's GUI manager with its join installed; the dispatch records whose OnGUI it reaches.
class PlayerGUIList : public GUIDispatchCalls
{
public:
    PlayerGUIList()
    {
        // The manager is created before the services and the dispatch that lead to it are
        // installed. The destructor goes the opposite way, so nothing is routed to the manager any
        // more when it is destroyed.
        GUIManager::Create();
        SetScriptComponentServices(&GetPlayerScriptComponentServices());
        SetGUIDispatchCalls(this);
    }
    ~PlayerGUIList() override
    {
        SetGUIDispatchCalls(nullptr);
        SetScriptComponentServices(nullptr);
        GUIManager::Destroy();
    }
    bool DoGUI(MonoBehaviour& behaviour, InputEvent&, int, int, bool, int) override
    {
        // Only the arrival is recorded, and no OnGUI is run. One repaint may come here several
        // times for the same behaviour, which Repaint evens out.
        reached.push_back(&behaviour);
        return false;
    }
    // The behaviours one repaint reaches, each once.
    std::vector<MonoBehaviour*> Repaint()
    {
        reached.clear();
        GetGUIManager()->Repaint();
        // Keeps the order in which the behaviours were first reached, so the result can be
        // compared with an exact list.
        std::vector<MonoBehaviour*> unique;
        for (MonoBehaviour* behaviour : reached)
            if (std::find(unique.begin(), unique.end(), behaviour) == unique.end())
                unique.push_back(behaviour);
        return unique;
    }
    std::vector<MonoBehaviour*> reached;
};
}

TEST_F(MonoBehaviourTest, AnOnGUIBehaviourIsInTheGUIManagersListWhileEnabledAndAlive)
{
    PlayerGUIList gui;
    MonoBehaviour* effects = Add(*MakeObject("GUI"), "Effects");
    // Ticker has no OnGUI. Its presence in the scene shows that the list takes scripts by their
    // methods and not every script that is added.
    Add(*MakeObject("NoGUI"), "Ticker");
    using List = std::vector<MonoBehaviour*>;
    EXPECT_EQ(List{effects}, gui.Repaint()) << "only the class with OnGUI joins";

    effects->SetEnabled(false);
    EXPECT_EQ(List{}, gui.Repaint()) << "disabling leaves";
    effects->SetEnabled(true);
    EXPECT_EQ(List{effects}, gui.Repaint()) << "enabling joins once again";

    DestroyObjectImmediate(effects);
    EXPECT_EQ(List{}, gui.Repaint()) << "destruction leaves";
}

TEST_F(MonoBehaviourTest, ADownloadYieldResumesOnceTheDownloadIsDone)
{
    Velta::GameObject* gameObject = MakeObject("Coroutines");
    MonoBehaviour* behaviour = Add(*gameObject, "Coroutines");
    Frame();
    Journal();
    ManualWWW download;
    MonoObject* managed = mono_object_new(mono_domain_get(), GetActiveCommonScriptingClasses()->www);
    *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + sizeof(void*) * 2) = &download;
    bool handle = true;
    void* arguments[] = { behaviour->GetInstance(), Enumerator(behaviour, "YieldsValue", managed), &handle };
    ASSERT_EQ("", Run("Start", arguments));
    // One reference is the test's and one the wait's. The count must fall back to one afterwards,
    // since the download is a local variable that nobody else may still hold when the test ends.
    EXPECT_EQ(2, download.references) << "the wait holds the download";
    Frame();
    Frame();
    EXPECT_EQ("V0 Update Update", Journal());
    // Setting the flag is enough here, unlike for the manual operation: the wait looks at the
    // download in each frame, and the next Frame resumes the coroutine without a callback.
    download.done = true;
    Frame();
    EXPECT_EQ("Update V1", Journal());
    EXPECT_EQ(1, download.references);
    EXPECT_TRUE(behaviour->GetCoroutines().empty());

    // A download without its engine side gives no continuation.
    *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + sizeof(void*) * 2) = nullptr;
    // With no native download there is nothing to wait for, so V0 is written and V1 does not
    // follow, even after a frame.
    handle = false;
    void* none[] = { behaviour->GetInstance(), Enumerator(behaviour, "YieldsValue", managed), &handle };
    ASSERT_EQ("", Run("Start", none));
    Frame();
    EXPECT_EQ("V0 Update", Journal());
}

TEST_F(MonoBehaviourTest, ACoroutineYieldingATransferResumesWhenItIsDone)
{
    Velta::GameObject* gameObject = MakeObject("Coroutines");
    MonoBehaviour* behaviour = Add(*gameObject, "Coroutines");
    Frame();
    Journal();
    LoopbackHttpServer server([](const LoopbackRequest&, LoopbackHttpServer&, int socket) {
        // The declared length of 4 matches the four letters of "body", so the client can tell that
        // the response is complete.
        LoopbackHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody");
        return false;
    });
    iPhoneWWW* transfer = CreateWWW(server.Url("/").c_str(), nullptr, -1, {}, false, 0);
    // This reference is the test's own. Together with the one the wait takes it makes the count of
    // two below, and it keeps the transfer readable after the coroutine has let go of it.
    transfer->Retain();
    MonoObject* managed = mono_object_new(mono_domain_get(), GetActiveCommonScriptingClasses()->www);
    *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + sizeof(void*) * 2) = transfer;
    bool handle = true;
    void* arguments[] = { behaviour->GetInstance(), Enumerator(behaviour, "YieldsValue", managed), &handle };
    ASSERT_EQ("", Run("Start", arguments));
    EXPECT_EQ(2, transfer->GetReferenceCount()) << "the wait holds the transfer";
    std::string journal = Journal();
    // A real transfer takes an unknown number of rounds, so frames run until it is done. The limit
    // of 2000 makes a stalled transfer fail the test instead of hanging it.
    for (int i = 0; i < 2000 && !transfer->IsDone(); ++i)
    {
        PollWWWTransfers(0.01);
        Frame();
        journal += " " + Journal();
    }
    // The loop stops as soon as the transfer is done, possibly before a frame has seen that. One
    // more frame gives the coroutine its chance to resume.
    Frame();
    journal += " " + Journal();
    // The number of Update entries depends on how long the transfer took, so the journal is
    // searched for V1 and not compared as a whole.
    EXPECT_NE(std::string::npos, journal.find("V1")) << journal;
    EXPECT_EQ(1, transfer->GetReferenceCount());
    *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + sizeof(void*) * 2) = nullptr;
    transfer->Release();
}

TEST_F(MonoBehaviourTest, StartWrittenAsACoroutineRunsAsOneAfterMain)
{
    Velta::GameObject* gameObject = MakeObject("StartCoroutine");
    MonoBehaviour* behaviour = Add(*gameObject, "StartCoroutineScript");
    Journal();
    FrameWithoutFixedStep();
    // The first step runs where a plain Start would, after Main and before the first Update. Its
    // continuation is not picked up by the delayed calls of the same frame and follows Update in
    // the next one.
    EXPECT_EQ("Main Start0 Update", Journal());
    FrameWithoutFixedStep();
    EXPECT_EQ("Update Start1", Journal());
    EXPECT_TRUE(behaviour->GetCoroutines().empty());
    EXPECT_TRUE(behaviour->DidStart());
}

TEST_F(MonoBehaviourTest, ScriptsThatCannotBeAddedAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* className;
        const char* error;
    };
    const Case cases[] = {
        { "AbstractBehaviour", "Can't add script behaviour AbstractBehaviour. The script class can't be abstract!" },
        { "TrackedRecord", "Can't add script behaviour TrackedRecord. The script needs to derive from MonoBehaviour!" },
        { "GenericBehaviour`1", "Can't add script behaviour 'GenericBehaviour`1'. Generic MonoBehaviours are not supported." },
    };
    Velta::GameObject* gameObject = MakeObject("Refuses");
    for (const Case& c : cases)
    {
        MonoScript* script = Script(c.className);
        script->SetName(c.className);
        std::string error;
        // Each class is refused for its own reason, and the null result comes with that reason in
        // the error string. The last call below passes no script at all.
        EXPECT_EQ(nullptr, AddComponent(*gameObject, MonoBehaviour::GetClassIDStatic(), script, &error)) << c.className;
        EXPECT_EQ(c.error, error);
    }
    std::string error;
    EXPECT_EQ(nullptr, AddComponent(*gameObject, MonoBehaviour::GetClassIDStatic(), nullptr, &error));
    EXPECT_EQ("Can't add script behaviour because the script couldn't be found.", error);
    // The one component left is the Transform the object was made with, so none of the refused
    // attempts leaves a half-added component behind.
    EXPECT_EQ(1, gameObject->GetComponentCount());
}
