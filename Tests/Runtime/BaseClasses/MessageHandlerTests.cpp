// The message handler: numbering by name, the handler matrix, wrong parameters, delivery.
#include <gtest/gtest.h>
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

using Velta::GameObject;

namespace
{
typedef std::vector<std::string> Events;
}

// Tests share one event list, TestEvents(), so SetUp empties it and a test clears it again once
// its components are in place. Members are destroyed in reverse order of declaration: objects goes
// first, and the components that the game objects refer to go afterwards.
class MessageHandlerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureGameObjectEngineInitialized(); }
    void SetUp() override { TestEvents().clear(); }

    GameObject* NewGameObject()
    {
        GameObject* go = static_cast<GameObject*>(objects.Produce(1));
        go->Reset();
        return go;
    }
    FakeComponent* NewComponent(int32_t classID, const char* label)
    {
        FakeComponent* component = FakeComponent::Create(classID, label);
        components.push_back(component);
        return component;
    }
    struct Owned
    {
        // Whatever is pushed here is destroyed with the fixture, so a test must not destroy a
        // component from NewComponent itself. Removing a game object leaves its components to this
        // list.
        std::vector<Object*> list;
        ~Owned() { for (Object* o : list) DestroySingleObject(o); }
        void push_back(Object* o) { list.push_back(o); }
    } components;
    ObjectScope objects;
};

TEST_F(MessageHandlerTest, MessagesAreNumberedByNameInByteOrder)
{
    // The IDs follow the message's string name, not the constant's name: kEnterContact is
    // "OnCollisionEnter" and kDidDelete is "OnDidModifyMeshDelete", which explains their places at
    // 6 and 14. A new message whose name sorts into the middle moves the ID of every message after
    // it, so this table has to be renumbered with it.
    const struct { const MessageIdentifier* message; int id; } table[] = {
        {&kForceRecreateCollider, 0}, {&kApplicationFocus, 1}, {&kApplicationPause, 2}, {&kApplicationQuit, 3},
        {&kBecameInvisible, 4}, {&kBecameVisible, 5}, {&kEnterContact, 6}, {&kExitContact, 7}, {&kStayContact, 8},
        {&kConnectedToServer, 9}, {&kControllerColliderHit, 10}, {&kDidAddComponent, 11}, {&kDidModifyMesh, 12},
        {&kDidModifyBounds, 13}, {&kDidDelete, 14}, {&kDidModifyValidity, 15}, {&kDisconnectedFromMasterServer, 16},
        {&kDisconnectedFromServer, 17}, {&kFailedToConnect, 18}, {&kFailedToConnectToMasterServer, 19},
        {&kJointBreak, 20}, {&kLayersChanged, 21}, {&kLevelWasLoaded, 22}, {&kMasterServerEvent, 23},
        {&kParticleCollisionEvent, 24}, {&kPlayerConnected, 25}, {&kPlayerDisconnected, 26}, {&kPostRender, 27},
        {&kPreCull, 28}, {&kPreRender, 29}, {&kServerInitialized, 30}, {&kTerrainChanged, 31},
        {&kTransformChanged, 32}, {&kTriggerEnter, 33}, {&kTriggerExit, 34}, {&kTriggerStay, 35},
        {&kOnWillRenderObject, 36}, {&kSetLightmapIndex, 37}, {&kShiftLightmapIndex, 38}};
    const MessageHandler& handler = GetMessageHandler();
    ASSERT_EQ(39, handler.GetMessageCount());
    for (const auto& row : table)
    {
        EXPECT_EQ(row.id, row.message->messageID) << row.message->messageName;
        EXPECT_STREQ(row.message->messageName, handler.GetMessageName(row.id));
        EXPECT_EQ(row.message->parameterClassID, handler.GetMessageParameterClassID(row.id));
    }
    // This name belongs to the notifications, which GetSortedMessageIdentifiers returns
    // separately, so the handler gives it no number.
    EXPECT_EQ(-1, handler.MessageNameToIndex("OnDestroyedComponent"));
    EXPECT_STREQ("NetworkPlayer", handler.GetMessageIdentifier(30).scriptParameterName);
    // With 39 messages the valid IDs are 0 to 38. An ID outside that range yields an identifier
    // with a null name and ID -1, whereas GetMessageName turns the missing name into an empty
    // string that can be printed.
    EXPECT_EQ(nullptr, handler.GetMessageIdentifier(39).messageName);
    EXPECT_EQ(-1, handler.GetMessageIdentifier(-1).messageID);
    EXPECT_STREQ("", handler.GetMessageName(39));
}

TEST_F(MessageHandlerTest, DuplicateNamesKeepTheFirstAndReportEachDifference)
{
    // Constructing an identifier is enough for GetSortedMessageIdentifiers to find it, as nothing
    // here passes these on. Being static, they stay valid after the test ends, when a later walk
    // over the identifiers could still come across them.
    static MessageIdentifier first("ZzTestConflict", MessageIdentifier::kNoOptions, 100000, "NetworkPlayer");
    static MessageIdentifier second("ZzTestConflict", MessageIdentifier::kNoOptions, 100001, "MasterServerEvent");
    static MessageIdentifier same("ZzTestConflict", MessageIdentifier::kNoOptions, 100000, "NetworkPlayer");
    static MessageIdentifier optionsA("ZzTestOptions", MessageIdentifier::kSendToScripts);
    static MessageIdentifier optionsB("ZzTestOptions", MessageIdentifier::kDontSendToDisabled);
    // The second definition differs from the first in two fields, the parameter class (100001
    // against 100000) and the script parameter name, and each difference gives its own report. The
    // third definition equals the kept one and adds none.
    ExpectReport conflicting("There are conflicting definitions of the message: ZzTestConflict", 2);
    ExpectReport options("There are conflicting options of the message: ZzTestOptions", 1);
    ReportCapture capture;
    SortedMessageIdentifiers sorted = GetSortedMessageIdentifiers(false);

    EXPECT_EQ("ForceRecreateCollider", sorted.begin()->first);
    // The 39 numbered messages plus the two names made here. The size is taken before the lookups
    // with operator[] below, because operator[] would insert a missing name and change it.
    EXPECT_EQ(41u, sorted.size());
    EXPECT_EQ(100000, sorted["ZzTestConflict"].parameterClassID);
    EXPECT_EQ(MessageIdentifier::kSendToScripts, sorted["ZzTestOptions"].options);
    // count() is used because it leaves the map as it is when the name is absent.
    EXPECT_EQ(0u, sorted.count("OnDestroyedComponent"));
    const std::string& text = capture.GetText();
    size_t definitions = 0;
    // The search resumes one character after the last hit, so repeated reports of the same text
    // are counted separately.
    for (size_t at = text.find("There are conflicting definitions of the message: ZzTestConflict"); at != std::string::npos;
         at = text.find("There are conflicting definitions of the message: ZzTestConflict", at + 1))
        definitions++;
    EXPECT_EQ(2u, definitions);
    EXPECT_NE(std::string::npos, text.find("There are conflicting options of the message: ZzTestOptions"));
    // Two definition reports and one options report make three errors; a further report of another
    // kind would lengthen this list and fail the test.
    EXPECT_EQ(std::vector<uint32_t>(3, kLogModeError), capture.GetModes());

    SortedMessageIdentifiers notifications = GetSortedMessageIdentifiers(true);
    ASSERT_EQ(1u, notifications.size());
    EXPECT_EQ("OnDestroyedComponent", notifications.begin()->first);
}

TEST_F(MessageHandlerTest, TheMatrixFollowsOwnInheritedAndScriptHandlers)
{
    const MessageHandler& handler = GetMessageHandler();
    // The matrix has rows for class IDs 0 to 205, which makes 206 the first ID outside it in the
    // loop below.
    EXPECT_EQ(206, handler.GetClassCount());
    EXPECT_TRUE(handler.HasMessageCallback(65, kLayersChanged.messageID)) << "BoxCollider through Collider";
    // Class 64 has this handler on its own, on top of what it inherits from Collider. Class 65
    // shares the base but not the handler, so its cell stays off.
    EXPECT_TRUE(handler.HasMessageCallback(64, kDidDelete.messageID));
    EXPECT_TRUE(handler.HasMessageCallback(64, kLayersChanged.messageID)) << "MeshCollider through Collider";
    EXPECT_FALSE(handler.HasMessageCallback(65, kDidDelete.messageID));
    EXPECT_TRUE(handler.HasMessageCallback(20, kTransformChanged.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(4, kTransformChanged.messageID));
    // Class 114 takes messages through the script route: its cells are on for messages meant for
    // scripts and off for engine messages such as kTransformChanged.
    EXPECT_TRUE(handler.HasMessageCallback(114, kEnterContact.messageID));
    EXPECT_TRUE(handler.HasMessageCallback(114, kApplicationQuit.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(114, kDidAddComponent.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(114, kTransformChanged.messageID));

    // IDs that come from data are checked before they index the matrix.
    for (int32_t classID : {-1, 206, 100000})
        EXPECT_FALSE(handler.HasMessageCallback(classID, kLayersChanged.messageID)) << classID;
    for (int32_t messageID : {-1, 39, 1000})
        EXPECT_FALSE(handler.HasMessageCallback(65, messageID)) << messageID;
}

TEST_F(MessageHandlerTest, SwitchingAMessageChangesOnlyThatClassAndIgnoresIDsOutsideTheMatrix)
{
    MessageHandler& handler = GetMessageHandler();
    // The handler is shared by the whole process, so the original state is kept and written back
    // at the end of the switching; otherwise later tests would see a changed matrix.
    const bool before = handler.HasMessageCallback(143, kTransformChanged.messageID);
    handler.SetMessageEnabled(143, kTransformChanged, false);
    EXPECT_FALSE(handler.HasMessageCallback(143, kTransformChanged.messageID));
    EXPECT_TRUE(handler.HasMessageCallback(20, kTransformChanged.messageID)) << "another class keeps it";
    EXPECT_TRUE(handler.HasMessageCallback(143, kLayersChanged.messageID)) << "another message keeps it";
    handler.SetMessageEnabled(143, kTransformChanged, true);
    EXPECT_TRUE(handler.HasMessageCallback(143, kTransformChanged.messageID));
    handler.SetMessageEnabled(143, kTransformChanged, before);

    // A message never numbered and classes outside the matrix change no bit.
    const MessageIdentifier unnumbered;
    handler.SetMessageEnabled(4, unnumbered, true);
    for (int32_t classID : {-1, 206, 100000})
        handler.SetMessageEnabled(classID, kLayersChanged, true);
    EXPECT_FALSE(handler.HasMessageCallback(4, kTransformChanged.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(65, kDidDelete.messageID));
}

TEST_F(MessageHandlerTest, AHandlerWithTheWrongParameterIsReportedAndNeverCalled)
{
    // The matrix is built during set-up, before a capture in this test could see it, so the
    // reports come from the saved text. The first number is the type the handler declares, the
    // second the type the message carries.
    EXPECT_NE(std::string::npos, MatrixBuildReports().find(
        "The message: OnTransformChanged in the class with classID: 108 uses a parameter type that is different from the message's parameter type: 100001 != 100000."));
    EXPECT_FALSE(GetMessageHandler().HasMessageCallback(108, kTransformChanged.messageID));

    GameObject* go = NewGameObject();
    go->AddComponentInternal(NewComponent(108, "light"));
    go->AddComponentInternal(NewComponent(20, "camera"));
    TestEvents().clear();
    MessageData data;
    data.SetData(7, kMessageParameterInt);
    // The light comes first in the list and has a handler, yet its cell was left off when the
    // types disagreed. The send therefore passes it by and goes on to the camera, so a handler
    // does not read data of a type it did not declare.
    go->SendMessage(kTransformChanged, data);
    EXPECT_EQ((Events{"camera:OnTransformChanged"}), TestEvents());
}

TEST_F(MessageHandlerTest, AMatrixBuiltFromHandRecordsReportsTheMismatchOnce)
{
    SortedMessageIdentifiers sorted;
    sorted["OnLayersChanged"] = kLayersChanged;
    sorted["OnTransformChanged"] = kTransformChanged;
    MessageHandler local;
    // Numbering has to come before the matrix is built, because the handler lists below are
    // indexed by message number. Here OnLayersChanged becomes 0 and OnTransformChanged 1, unlike
    // their numbers 21 and 32 in the shared handler.
    local.InitializeMessageIdentifiers(sorted);
    // Three classes cover three cases: 0 has no handler, 1 has a handler for both messages with a
    // wrong type declared for the second, and 2 has just the catch-all handler.
    MessageForwarders forwarders(3);
    forwarders[1].handlers = {&RecordMessage, &RecordMessage};
    forwarders[1].declaredParameters = {0, kMessageParameterFloat};
    forwarders[2].allMessagesHandler = &RecordMessage;

    ExpectReport mismatch("The message: OnTransformChanged in the class with classID: 1 uses a parameter type that is different", 1);
    ReportCapture capture;
    local.BuildHandlerMatrix(forwarders);
    // Comparing the position with 0 asks for more than presence: the captured text must begin with
    // this report.
    EXPECT_EQ(0u, capture.GetText().find("The message: OnTransformChanged in the class with classID: 1 uses a parameter type that is different from the message's parameter type: 100002 != 100000."))
        << capture.GetText();
    EXPECT_EQ(std::vector<uint32_t>{kLogModeError}, capture.GetModes());
    EXPECT_EQ(3, local.GetClassCount());
    EXPECT_EQ(2, local.GetMessageCount());
    EXPECT_TRUE(local.HasMessageCallback(1, 0));
    EXPECT_FALSE(local.HasMessageCallback(1, 1));
    EXPECT_FALSE(local.HasMessageCallback(2, 0)) << "neither message is for scripts";
    EXPECT_FALSE(local.HasMessageCallback(0, 0));
}

TEST_F(MessageHandlerTest, AMessageReachesExactlyTheHandlingComponentsInListOrder)
{
    GameObject* go = NewGameObject();
    go->AddComponentInternal(NewComponent(4, "transform"));
    go->AddComponentInternal(NewComponent(65, "box"));
    go->AddComponentInternal(NewComponent(33, "filter"));
    go->AddComponentInternal(NewComponent(64, "mesh"));
    go->AddComponentInternal(NewComponent(114, "script"));
    TestEvents().clear();

    go->SendMessage(kLayersChanged);
    EXPECT_EQ((Events{"box:OnLayersChanged", "mesh:OnLayersChanged"}), TestEvents());
    TestEvents().clear();
    go->SendMessage(kEnterContact);
    EXPECT_EQ((Events{"script:OnCollisionEnter"}), TestEvents());
    TestEvents().clear();
    // Index 1 is the box, which has no handler for this message, yet the mesh receives it. A send
    // on a component thus goes to the components of its game object.
    go->GetComponentAtIndex(1)->SendMessage(kDidDelete);
    EXPECT_EQ((Events{"mesh:OnDidModifyMeshDelete"}), TestEvents());

    TestEvents().clear();
    MessageData none;
    // SendMessageToObject addresses one object. The transform has no handler and its sibling
    // script is not called in its place, so one event remains from these calls; the null target
    // and the unnumbered message add nothing.
    SendMessageToObject(go->GetComponentAtIndex(4), kApplicationQuit, none);
    SendMessageToObject(go->GetComponentAtIndex(0), kApplicationQuit, none);
    SendMessageToObject(nullptr, kApplicationQuit, none);
    MessageIdentifier unnumbered;
    go->SendMessage(unnumbered);
    EXPECT_EQ((Events{"script:OnApplicationQuit"}), TestEvents());
}

TEST_F(MessageHandlerTest, ComponentsAddedByAHandlerAreReachedByTheSameSend)
{
    GameObject* go = NewGameObject();
    go->AddComponentInternal(NewComponent(65, "first"));
    FakeComponent* late = NewComponent(65, "late");
    TestEvents().clear();
    // The first handler appends a component (once); the send reads the count again.
    MessageHook() = [go, late]() { go->GetComponentContainerInternal().push_back(GameObject::ComponentPair{65, TaggedObjectPtr<Velta::Component>(late)}); };
    // The hook must run for the first handler alone. If late's handler ran it too, it would append
    // late again, and a send that rereads the count would not come to an end.
    go->SendMessage(kLayersChanged);
    // The hook is global and its lambda holds pointers to this test's objects, so it is cleared
    // before they are destroyed.
    MessageHook() = nullptr;
    EXPECT_EQ((Events{"first:OnLayersChanged", "late:OnLayersChanged"}), TestEvents());
}

TEST_F(MessageHandlerTest, AHandlerDestroyingItsGameObjectEndsTheSend)
{
    GameObject* go = NewGameObject();
    go->AddComponentInternal(NewComponent(65, "first"));
    go->AddComponentInternal(NewComponent(64, "second"));
    TestEvents().clear();
    // The first handler destroys the game object at once; the send must not read it again.
    MessageHook() = [this, go]() { objects.Destroy(go); };
    // The second component outlives the game object and handles this message too, so a send that
    // carried on would show up as a second event.
    go->SendMessage(kLayersChanged);
    MessageHook() = nullptr;
    EXPECT_EQ((Events{"first:OnLayersChanged"}), TestEvents());
}

TEST_F(MessageHandlerTest, WillHandleMessageAsksScriptsWhetherTheyHaveTheMethod)
{
    GameObject* withCamera = NewGameObject();
    withCamera->AddComponentInternal(NewComponent(4, "t"));
    withCamera->AddComponentInternal(NewComponent(20, "c"));
    EXPECT_TRUE(withCamera->WillHandleMessage(kTransformChanged));

    GameObject* plain = NewGameObject();
    plain->AddComponentInternal(NewComponent(4, "t"));
    plain->AddComponentInternal(NewComponent(33, "f"));
    EXPECT_FALSE(plain->WillHandleMessage(kTransformChanged));

    GameObject* scripted = NewGameObject();
    scripted->AddComponentInternal(NewComponent(114, "s"));
    // Two answers are combined: the matrix must have the cell on for class 114, and the script
    // must then have the method. kEnterContact passes both, kExitContact fails at the script, and
    // kDidAddComponent already fails at the matrix.
    EXPECT_TRUE(scripted->WillHandleMessage(kEnterContact));
    EXPECT_FALSE(scripted->WillHandleMessage(kExitContact)) << "in the matrix, but the script has no method";
    EXPECT_FALSE(scripted->WillHandleMessage(kDidAddComponent));
}
