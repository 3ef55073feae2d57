// Searches over the live game objects: by tag, the main camera, broadcasts, names.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
    // Searches and broadcasts over game objects that each test builds with Make. A handler
    // registered for cameras writes every "OnApplicationPause" it gets into the list returned
    // here, so that tests can compare who was told, in what order and with which value. A second
    // static, the hook, lets a test act in the middle of a broadcast. Questions about script
    // classes go to a fake that a test installs when it needs one. SetUp empties the list and the
    // hook, which are shared by all tests, and TearDown takes the fake away and deletes the
    // objects.
    std::vector<std::string>& Received()
    {
        static std::vector<std::string> received;
        return received;
    }
    // Runs after each recorded message. It is static because the handler is a plain function with
    // no access to the fixture; an empty hook is skipped.
    std::function<void()>& OnReceive()
    {
        static std::function<void()> hook;
        return hook;
    }
    // Cameras answer "OnApplicationPause" here: the receiver's game object name and the value.
    void RecordPause(Object* receiver, int, MessageData* data)
    {
        // The cast holds because the handler is registered for class 20 alone, the cameras.
        Velta::Component* camera = static_cast<Velta::Component*>(receiver);
        Received().push_back(std::string(camera->GetGameObject().GetName()) + (data->GetData<bool>() ? ":1" : ":0"));
        if (OnReceive())
            OnReceive()();
    }

    // The handlers belong to the whole process, so this runs once. RecordPause is registered
    // before InitializeMessageHandlers, which sets up the handlers known by then.
    void EnsureInitialized()
    {
        static bool initialized = false;
        if (initialized)
            return;
        initialized = true;
        EnsureEngineCoreInitialized();
        Velta::GameObject::RegisterMessageHandler(20, kApplicationPause, &RecordPause, kMessageParameterBool);
        Velta::GameObject::InitializeMessageHandlers();
    }

    // Takes any non-null script as having a class, and lets exactly one component, matching, be an
    // instance of it, whichever script is asked about.
    class FakeScripts : public ScriptBehaviourQueries
    {
    public:
        Object* matching = nullptr;
        bool ScriptHasClass(MonoScript* script) override { return script != nullptr; }
        bool IsInstanceOfScriptClass(Velta::Component* behaviour, MonoScript*) override { return behaviour == matching; }
        std::string GetScriptFullClassName(Velta::Component*) override { return "Game.Player"; }
    };

    class GameObjectQueriesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureInitialized();
            Received().clear();
            OnReceive() = nullptr;
        }
        void TearDown() override
        {
            OnReceive() = nullptr;
            // A FakeScripts is a local of its test and is gone by now, so the pointer to it is
            // dropped before any component is deleted.
            SetScriptBehaviourQueries(nullptr);
            for (Velta::GameObject* gameObject : m_GameObjects)
                DeleteComponentsOfGameObject(*gameObject);
        }
        // Adds the components in the order of the list, where a class may occur twice, so a test
        // can rely on their indices. Activation comes last, when name, tag and components are all
        // in place.
        Velta::GameObject* Make(const char* name, uint16_t tag, std::vector<int32_t> components = {}, bool active = true)
        {
            Velta::GameObject* gameObject = static_cast<Velta::GameObject*>(ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault));
            gameObject->SetName(name);
            gameObject->SetTag(tag);
            for (int32_t classID : components)
                gameObject->AddComponentInternal(static_cast<Velta::Component*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault)));
            if (active)
                gameObject->Activate();
            m_GameObjects.push_back(gameObject);
            return gameObject;
        }
        // Raw pointers: a test that deletes one of these objects itself must take it off the list
        // first.
        std::vector<Velta::GameObject*> m_GameObjects;
    };
}

TEST_F(GameObjectQueriesTest, FindByTagSearchesOnlyActiveTaggedObjects)
{
    Make("untagged", kUntagged);
    Make("inactive", 7, {}, false);
    Velta::GameObject* first = Make("first", 7);
    Make("other", 9);
    Velta::GameObject* second = Make("second", 7);

    EXPECT_EQ(first, FindGameObjectWithTag(7));
    // An active object does carry kUntagged, yet a search for that tag finds nothing.
    EXPECT_EQ(nullptr, FindGameObjectWithTag(kUntagged));
    EXPECT_EQ(nullptr, FindGameObjectWithTag(8));
    std::vector<Velta::GameObject*> found;
    FindGameObjectsWithTag(7, found);
    // Both active objects with tag 7, in the order in which they were made; the inactive one is
    // left out.
    EXPECT_EQ((std::vector<Velta::GameObject*>{ first, second }), found);
}

TEST_F(GameObjectQueriesTest, MainCameraIsTheFirstEnabledFirstCamera)
{
    EXPECT_EQ(nullptr, FindMainCamera());
    Velta::GameObject* disabled = Make("disabled", kMainCameraTag, { 4, 20 });
    static_cast<Camera*>(disabled->GetComponentDerivedFrom(20))->SetEnabled(false);
    // Only the first camera of an object counts: the enabled second one here is never found.
    Velta::GameObject* twoCameras = Make("twoCameras", kMainCameraTag, { 20, 20 });
    static_cast<Camera*>(twoCameras->GetComponentAtIndex(0))->SetEnabled(false);
    Make("untaggedCamera", kUntagged, { 20 });
    // Each candidate so far fails on one point: its camera is disabled, its first camera is
    // disabled, or its tag is not the main camera's.
    EXPECT_EQ(nullptr, FindMainCamera());

    Velta::GameObject* main = Make("main", kMainCameraTag, { 20 });
    EXPECT_EQ(main->GetComponentAtIndex(0), FindMainCamera());
}

TEST_F(GameObjectQueriesTest, BroadcastGoesInInstanceIDOrderAndSkipsObjectsDeactivatedOnTheWay)
{
    // Static so that the hook below can use it without a capture.
    static Velta::GameObject* older;
    older = Make("older", kUntagged, { 20 });
    Make("inactive", kUntagged, { 20 }, false);
    Make("newer", 3, { 20 });
    MessageData data;
    data.SetData<bool>(true, kMessageParameterBool);
    // Run-time IDs count down: the newest object comes first.
    SendMessageToAllActiveGameObjects(kApplicationPause, data);
    EXPECT_EQ((std::vector<std::string>{ "newer:1", "older:1" }), Received());

    Received().clear();
    // The hook fires while "newer" is being told, so "older" is inactive before its turn comes and
    // must be passed over, although it was active when the broadcast began.
    OnReceive() = [] { older->Deactivate(kNormalDeactivate); };
    SendMessageToAllActiveGameObjects(kApplicationPause, data);
    EXPECT_EQ((std::vector<std::string>{ "newer:1" }), Received());
}

TEST_F(GameObjectQueriesTest, PlayerInterfaceSendsTheRegisteredMessageWithItsValue)
{
    Make("listener", kUntagged, { 20 });
    GameObjectUtilityInterface world;
    EXPECT_TRUE(world.IsWorldPlaying());
    world.SendMessageToAllActiveGameObjects("OnApplicationPause", kMessageParameterBool, 0);
    world.SendMessageToAllActiveGameObjects("OnApplicationPause", kMessageParameterBool, 1);
    // A name that no message has is ignored: the list below holds only the two pauses.
    world.SendMessageToAllActiveGameObjects("NoSuchMessage", 0, 0);
    EXPECT_EQ((std::vector<std::string>{ "listener:0", "listener:1" }), Received());
}

TEST_F(GameObjectQueriesTest, ObjectToStringNamesTheEngineOrScriptType)
{
    Velta::GameObject* arm = Make("Arm", kUntagged, { 4, 114 });
    EXPECT_EQ("null", ObjectToString(nullptr));
    EXPECT_EQ("Arm (VeltaEngine.Transform)", ObjectToString(arm->GetComponentAtIndex(0)));
    EXPECT_EQ("Arm (VeltaEngine.GameObject)", ObjectToString(arm));
    // Nobody answers for script classes yet, so the type between the brackets stays empty; with
    // the fake installed the same component gets its full class name.
    EXPECT_EQ("Arm ()", ObjectToString(arm->GetComponentAtIndex(1)));
    FakeScripts scripts;
    SetScriptBehaviourQueries(&scripts);
    EXPECT_EQ("Arm (Game.Player)", ObjectToString(arm->GetComponentAtIndex(1)));
}

TEST_F(GameObjectQueriesTest, ComponentWithScriptClass)
{
    Velta::GameObject* gameObject = Make("g", kUntagged, { 4, 114, 20, 114 });
    MonoScript* script = static_cast<MonoScript*>(ProduceObject(115, 0, kMemBaseObject, kCreateObjectDefault));
    // The indices are 0 Transform, 1 script behaviour, 2 camera, 3 script behaviour. Class 20
    // gives index 2; class 8 matches the script behaviours as a base class and gives the first,
    // index 1; class 108 matches nothing.
    EXPECT_EQ(gameObject->GetComponentAtIndex(2), GetComponentWithScriptClass(*gameObject, 20, nullptr));
    EXPECT_EQ(gameObject->GetComponentAtIndex(1), GetComponentWithScriptClass(*gameObject, 8, nullptr));
    EXPECT_EQ(nullptr, GetComponentWithScriptClass(*gameObject, 108, nullptr));
    // Without scripting answers no script behaviour matches.
    EXPECT_EQ(nullptr, GetComponentWithScriptClass(*gameObject, 114, script));

    FakeScripts scripts;
    // Only the second script behaviour matches, so the search must go on past index 1 instead of
    // stopping at the first of class 114.
    scripts.matching = gameObject->GetComponentAtIndex(3);
    SetScriptBehaviourQueries(&scripts);
    // A search for class 114 itself needs a script; null finds nothing even with the fake in
    // place.
    EXPECT_EQ(nullptr, GetComponentWithScriptClass(*gameObject, 114, nullptr));
    EXPECT_EQ(gameObject->GetComponentAtIndex(3), GetComponentWithScriptClass(*gameObject, 114, script));
    // The script is not a component of the game object, so TearDown would not reach it.
    DestroySingleObject(script);
}

TEST_F(GameObjectQueriesTest, DeleteComponentsOfGameObjectDeletesWhatIsLoaded)
{
    Velta::GameObject* gameObject = Make("g", kUntagged, { 4, 20 });
    // This test deletes the object itself; left on the list, its pointer would be used again in
    // TearDown.
    m_GameObjects.pop_back();
    // Taken before the deletion, since afterwards the pointers can no longer be asked.
    const int32_t ids[] = { gameObject->GetInstanceID(), gameObject->GetComponentAtIndex(0)->GetInstanceID(),
                            gameObject->GetComponentAtIndex(1)->GetInstanceID() };
    // A component held by an ID that is not loaded is skipped, never loaded.
    Velta::GameObject::ComponentPair missing;
    missing.classID = 20;
    missing.component.SetInstanceID(123456);
    gameObject->GetComponentContainerInternal().push_back(missing);
    DeleteComponentsOfGameObject(*gameObject);
    for (int32_t id : ids)
        EXPECT_EQ(nullptr, LookupObjectByInstanceID(id));
}
