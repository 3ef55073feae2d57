// The native-to-script message queue delivered into scripts (here, since delivery needs the
// script runtime this test process starts).
#include <gtest/gtest.h>
#include <thread>
#include "Runtime/Platform/ScriptMessageQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// static void Requeues.QueueScriptMessage(string objectName, string methodName, string text)
void Requeues_QueueScriptMessage(MonoString* objectName, MonoString* methodName, MonoString* text)
{
    // The converted strings are temporaries that live until the end of this statement, which
    // covers the whole call that receives their pointers.
    QueueScriptMessage(ScriptingStringToCpp(objectName).c_str(), ScriptingStringToCpp(methodName).c_str(), ScriptingStringToCpp(text).c_str());
}

// The lambda captures nothing, so it converts to the plain function pointer that
// BindingTestNatives takes.
const BindingTestNatives g_ScriptMessageQueueNatives([] {
    mono_add_internal_call("BindingTests.Requeues::QueueScriptMessage", reinterpret_cast<const void*>(&Requeues_QueueScriptMessage));
});

class ScriptMessageQueueTest : public ::testing::Test
{
protected:
    // The result is dropped on purpose: taking the journal empties it of what earlier tests wrote.
    void SetUp() override { Journal(); }
    void TearDown() override
    {
        // Goes through instance IDs because an object on the list may already be gone, in which
        // case the lookup gives null and the entry is skipped.
        for (int32_t instanceID : m_Created)
            if (Object* object = LookupObjectByInstanceID(instanceID))
                DestroyObjectImmediate(object);
    }

    static std::string Journal()
    {
        if (RunManagedMethod("Journal", "Take") != "")
            return "no journal";
        return ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult()));
    }

    // Builds a game object with a Transform, optionally below a parent and optionally with a
    // script of the named fixture class. The object and its script are both recorded for TearDown,
    // so callers own nothing they get back.
    Velta::GameObject* Make(const char* name, const char* scriptClass, Velta::GameObject* parent = nullptr)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        // Recorded right after creation, so the object is cleaned up even when adding the script
        // fails further down.
        m_Created.push_back(gameObject->GetInstanceID());
        if (parent != nullptr)
            gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
        if (scriptClass != nullptr)
        {
            MonoScript* script = CreateMonoScriptForClass(FixtureClass(scriptClass));
            m_Created.push_back(script->GetInstanceID());
            std::string error;
            // A failed add is reported as a test failure with its error text, but the game object
            // is still returned.
            EXPECT_NE(nullptr, AddComponent(*gameObject, MonoBehaviour::GetClassIDStatic(), script, &error)) << error;
        }
        return gameObject;
    }

    std::vector<int32_t> m_Created;
};
}

// Queues six messages and drains them once. Three arrive, by plain name, by rooted path and with
// null text, and the other three each produce one console line, in the order they were queued.
TEST_F(ScriptMessageQueueTest, MessagesReachTheNamedObjectOrAreReported)
{
    Velta::GameObject* root = Make("QueueRoot", nullptr);
    Make("QueueChild", "Receiver", root);
    Make("Mute", nullptr);
    ConsoleCapture console;
    QueueScriptMessage("QueueChild", "TakesString", "plain");
    QueueScriptMessage("/QueueRoot/QueueChild", "TakesString", "rooted");
    // The leading slash makes this a path from a root object. QueueChild sits below QueueRoot, so
    // nothing is found.
    QueueScriptMessage("/QueueChild", "TakesString", "not a root");
    // Null text still reaches the receiver, as an empty string: the last journal entry is "String"
    // with nothing after it.
    QueueScriptMessage("QueueChild", "TakesString", nullptr);
    QueueScriptMessage("Nowhere", "TakesString", "x");
    // The object exists but carries no script, so the complaint is about the missing receiver and
    // not about the object.
    QueueScriptMessage("Mute", "TakesString", "x");
    DispatchQueuedScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ("Stringplain Stringrooted String", Journal());
    EXPECT_EQ("SendMessage: object /QueueChild not found!\n"
              "SendMessage: object Nowhere not found!\n"
              "SendMessage: object Mute does not have receiver for function TakesString!\n",
              console.str());
    // Messages that could not be delivered are removed from the queue as well.
    EXPECT_EQ(0, GetScriptMessageQueue().GetCount());
}

TEST_F(ScriptMessageQueueTest, AMessageQueuedDuringTheDrainArrivesInIt)
{
    Make("Requeuer", "Requeues");
    QueueScriptMessage("Requeuer", "Requeue", "first");
    // A single dispatch has to deliver both messages: the script queues "second" while it handles
    // "first", and the drain goes on until nothing is left.
    DispatchQueuedScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ("Requeuefirst Requeuesecond", Journal());
    EXPECT_EQ(0, GetScriptMessageQueue().GetCount());
}

TEST_F(ScriptMessageQueueTest, ProducersOnOtherThreadsQueueInOrder)
{
    Make("Threaded", "Receiver");
    std::thread producer([] {
        for (int i = 0; i < 3; i++)
            QueueScriptMessage("Threaded", "TakesString", std::to_string(i).c_str());
    });
    // Joining before the dispatch makes sure that all three messages are queued. Delivery then
    // happens on this thread, in the order 0, 1, 2.
    producer.join();
    DispatchQueuedScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ("String0 String1 String2", Journal());
}

TEST(ScriptMessageValue, ConvertsByKindAndCutsNestingDeeperThanTen)
{
    ScriptMessageValue integer;
    integer.kind = ScriptMessageValue::kInteger;
    integer.integerValue = 7;
    MonoObject* boxed = integer.ToManaged();
    ASSERT_NE(nullptr, boxed);
    EXPECT_EQ(mono_get_int32_class(), mono_object_get_class(boxed));
    EXPECT_EQ(7, *static_cast<int32_t*>(mono_object_unbox(boxed)));

    ScriptMessageValue number;
    number.kind = ScriptMessageValue::kFloat;
    number.floatValue = 2.5f;
    EXPECT_EQ(2.5f, *static_cast<float*>(mono_object_unbox(number.ToManaged())));
    ScriptMessageValue none;
    // A value whose kind was not set converts to null, and so does one with an unknown kind such
    // as 99 below.
    EXPECT_EQ(nullptr, none.ToManaged());
    none.kind = 99;
    EXPECT_EQ(nullptr, none.ToManaged());

    // Eleven arrays, one inside the next, holding an integer.
    ScriptMessageValue nested = integer;
    for (int i = 0; i < 11; i++)
    {
        ScriptMessageValue outer;
        outer.kind = ScriptMessageValue::kArray;
        // The array takes a copy of the value built so far, which is why nested can be overwritten
        // with the new outer array right after.
        outer.array.push_back(nested);
        nested = outer;
    }
    MonoObject* level = nested.ToManaged();
    int depth = 0;
    // Walks inwards and ends at null or at a boxed integer. With the limit of ten, the tenth array
    // holds null and depth is 10. Without it, the walk would end at the integer with depth 11.
    while (level != nullptr && mono_object_get_class(level) != mono_get_int32_class())
    {
        MonoArray* array = reinterpret_cast<MonoArray*>(level);
        ASSERT_EQ(1u, mono_array_length(array));
        level = mono_array_get(array, MonoObject*, 0);
        depth++;
    }
    EXPECT_EQ(nullptr, level) << "the eleventh level is cut off";
    EXPECT_EQ(10, depth);
}
