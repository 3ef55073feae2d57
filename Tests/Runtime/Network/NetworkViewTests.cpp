// Network views: their serialized form, scope, state messages, and a moving transform synced from
// server to client.
#include <gtest/gtest.h>

#include <cmath>
#include "Kits/Network/NetBitStream.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Two lowercase digits for each byte, so a byte offset n lies at text offset 2n.
std::string HexOf(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t b : bytes)
        text += Format("%02x", b);
    return text;
}

// The fixture's own manager plays the server and m_Client the client, both in one process. Which
// of them a new view joins depends on the manager in the context slot at that moment.
class NetworkViewTest : public ::testing::Test, public NetworkManagerFixture
{
protected:
    ~NetworkViewTest() override
    {
        // Objects go in reverse order of creation. They are looked up by instance ID, so one that
        // a test has already destroyed is skipped. The client manager goes last, after the views
        // registered with it.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
        if (m_Client != nullptr)
            DestroyTestObject(m_Client);
    }

    // A game object with a Transform and a view, registered with the given manager.
    NetworkView& ViewObject(const char* name, NetworkManager& owner)
    {
        // The view joins the manager found in the context slot when the component is added, so the
        // owner is put there for the creation and the previous manager is restored afterwards.
        GameManager* before = GetManagerFromContext(kNetworkManagerSlot);
        SetManagerInContext(kNetworkManagerSlot, &owner);
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        // Recorded before the view is added, so the object is cleaned up even if adding the
        // component fails.
        m_Created.push_back(gameObject->GetInstanceID());
        std::string error;
        NetworkView* view = ObjectCast<NetworkView>(AddComponent(*gameObject, NetworkView::GetClassIDStatic(), nullptr, &error));
        SetManagerInContext(kNetworkManagerSlot, before);
        EXPECT_NE(nullptr, view) << error;
        return *view;
    }

    Transform& TransformOf(NetworkView& view) { return *GetTransformOf(view.GetGameObject()); }

    // The server in the fixture's manager, a client manager connected to it.
    void Connect()
    {
        ASSERT_TRUE(manager->StartServerForTests(8, 0, 0));
        m_Client = ObjectCast<NetworkManager>(ProduceObject(149, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(m_Client->StartClientForTests(0));
        ASSERT_EQ(0, m_Client->Connect("127.0.0.1", manager->GetInternalPort(), ""));
        // Both ends are checked, since the client can know it is connected at a different moment
        // than the server counts it.
        ASSERT_TRUE(Pump([&] { return m_Client->IsClient() && manager->GetConnectionCount() == 1; }));
    }
    // Each check of the condition follows a frame update of the client, so it sees what the client
    // has just received. It needs m_Client, so Connect has to run first.
    bool Pump(const std::function<bool()>& condition)
    {
        return PumpUntil(
            [&] {
                m_Client->PerFrameUpdate();
                return condition();
            },
            {});
    }

    // Instance IDs rather than pointers, so that the destructor can tell whether an object still
    // exists.
    std::vector<int32_t> m_Created;
    // Null until Connect creates it; tests that stay on one manager leave it so.
    NetworkManager* m_Client = nullptr;
};

// Compares each component with an absolute tolerance. A component that is not a number fails the
// comparison, so it is not near anything.
bool Near(const Vector3f& a, const Vector3f& b)
{
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
}
}

TEST_F(NetworkViewTest, SerializesTheBehaviourPartThenModeObservedAndID)
{
    NetworkView& view = ViewObject("Serialized", *manager);
    // Reset observes the game object's Transform.
    view.SetObserved(nullptr);
    // The observed component was cleared just before, so a Transform found afterwards was put
    // there by Reset.
    view.Reset();
    EXPECT_EQ(&TransformOf(view), view.GetObserved());
    EXPECT_EQ(1, view.GetStateSynchronization());

    const TypeTree tree = ObjectTypeTree(view);
    std::vector<const TypeTree*> fields = ChildrenOf(tree);
    ASSERT_GE(fields.size(), 4u);
    // The fields are counted from the end because the behaviour part in front may hold more of
    // them; m_Enabled is its last.
    const TypeTree& mode = *fields[fields.size() - 3];
    const TypeTree& observed = *fields[fields.size() - 2];
    const TypeTree& id = *fields[fields.size() - 1];
    EXPECT_EQ("m_Enabled", fields[fields.size() - 4]->m_Name);
    EXPECT_EQ("m_StateSynchronization", mode.m_Name);
    EXPECT_EQ("int", mode.m_Type);
    EXPECT_EQ("m_Observed", observed.m_Name);
    EXPECT_EQ("PPtr<Component>", observed.m_Type);
    EXPECT_EQ("m_ViewID", id.m_Name);
    EXPECT_EQ("NetworkViewID", id.m_Type);
    EXPECT_EQ(16u, id.m_MetaFlag & 16u);
    std::vector<const TypeTree*> words = ChildrenOf(id);
    ASSERT_EQ(2u, words.size());
    EXPECT_EQ("m_ID", words[0]->m_Name);
    EXPECT_EQ("UInt32", words[0]->m_Type);
    EXPECT_EQ("m_Type", words[1]->m_Name);
    EXPECT_EQ("UInt32", words[1]->m_Type);

    // The level prefix is given a value other than zero so that it would show in the bytes if it
    // were written.
    NetworkViewID sceneID;
    sceneID.SetSceneID(7);
    sceneID.SetLevelPrefix(3);
    view.SetViewIDValue(sceneID);
    view.SetStateSynchronization(2);
    view.SetObserved(nullptr);
    std::string hex = HexOf(WriteObjectBytes(view));
    // Mode 2, no observed component (file 0, path 0), number 7, type 1; the prefix stays out.
    ASSERT_GE(hex.size(), 40u);
    // Five little-endian words of four bytes make 20 bytes, or 40 digits. Only this tail is
    // compared, so the behaviour part in front does not matter.
    EXPECT_EQ("02000000"
              "00000000"
              "00000000"
              "07000000"
              "01000000",
              hex.substr(hex.size() - 40));
}

TEST_F(NetworkViewTest, NewPlayerIndicesAreInScopeWithoutAnInitialState)
{
    NetworkView& view = ViewObject("Scope", *manager);
    // Index 3 has not been mentioned before, and asking about it is enough to find it in scope.
    EXPECT_TRUE(view.CheckScope(3));
    EXPECT_FALSE(view.HasInitialStateSent(3));
    view.SetScope(3, false);
    EXPECT_FALSE(view.CheckScope(3));
    // Setting beyond the set grows it with the new entries out of scope.
    view.SetScope(6, true);
    // Index 5 was never set either, yet it is out of scope where index 3 began in scope: the
    // growth up to 6 has already given it an entry, and that entry is false.
    EXPECT_FALSE(view.CheckScope(5));
    view.SetInitialStateSent(9, false);
    EXPECT_FALSE(view.HasInitialStateSent(9));
    view.SetInitialStateSent(2, true);
    EXPECT_TRUE(view.HasInitialStateSent(2));
    // The reset forgets which players had the initial state, so index 2 goes back to false. An
    // owner address of 0 means that no owner is known.
    view.ResetNetworkState();
    EXPECT_FALSE(view.HasInitialStateSent(2));
    EXPECT_EQ(0u, view.GetOwnerAddress().binaryAddress);
}

TEST_F(NetworkViewTest, StateMessagesCarryTimeIDAndFieldsAndStopOnABadID)
{
    NetworkView& view = ViewObject("Packed", *manager);
    NetworkViewID id;
    id.SetAllocatedID(5);
    view.SetViewIDValue(id);
    TransformOf(view).SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    NetBitStream stream;
    std::vector<uint8_t> state;
    // Without a previous state the fields are compared with zeros. The full state goes into the
    // vector, for use as the previous one in the next call.
    EXPECT_TRUE(view.PackState(stream, &state, nullptr, 0, ID_STATE_INITIAL));
    stream.ResetReadPointer();
    uint8_t byte = 0;
    uint64_t time = 0;
    // The header comes in a fixed order: the timestamp identifier, the 64 bit time, the message
    // identifier and the view ID. The fields start right after it.
    ASSERT_TRUE(stream.Read(byte));
    EXPECT_EQ(ID_TIMESTAMP, byte);
    ASSERT_TRUE(stream.Read(time));
    ASSERT_TRUE(stream.Read(byte));
    EXPECT_EQ(ID_STATE_INITIAL, byte);
    NetworkViewID back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(id, back);
    // Position x, then the unchanged zeros of y and z, the rotation's w 1, and the scale's ones:
    // 3 + 4 + 3 fields behind their flags, 40 state bytes.
    EXPECT_EQ(40u, state.size());
    // Each field costs one flag bit, and 32 more if it differs from the previous state. Five
    // differ from zero here, x, w and the three scales, so 10 + 160 = 170 bits remain.
    EXPECT_EQ(10u + 5u * 32u, stream.GetNumberOfUnreadBits());

    // Nothing moved: a delta pass against that state changes nothing.
    NetBitStream again;
    std::vector<uint8_t> next;
    // The return value tells whether there is anything to send. The new state is filled in
    // completely even when it is false.
    EXPECT_FALSE(view.PackState(again, &next, state.data(), state.size(), ID_STATE_UPDATE));
    EXPECT_EQ(state, next);

    NetworkViewID wide;
    // A number this large does not fit the compact form in which the ID travels, so PackState
    // reports it and returns false.
    wide.SetSceneID(16384);
    view.SetViewIDValue(wide);
    ExpectReport bad("View ID SceneID: 16384 Level Prefix: 0 has no compact form; its state is not sent");
    NetBitStream stopped;
    EXPECT_FALSE(view.PackState(stopped, &next, nullptr, 0, ID_STATE_UPDATE));
}

TEST_F(NetworkViewTest, AViewOnALightReportsAndSendsNothing)
{
    NetworkView& view = ViewObject("Lit", *manager);
    std::string error;
    Velta::Component* light = AddComponent(view.GetGameObject(), Light::GetClassIDStatic(), nullptr, &error);
    ASSERT_NE(nullptr, light) << error;
    view.SetObserved(light);
    // The text has to match exactly, including the two spaces before the class name.
    ExpectReport unsupported("Network View synchronization of  Light is not supported. Pack the state manually from a script.");
    NetBitStream stream;
    std::vector<uint8_t> state;
    EXPECT_FALSE(view.PackState(stream, &state, nullptr, 0, ID_STATE_UPDATE));
}

TEST_F(NetworkViewTest, UpdatesBeforeTheInitialStateAreDroppedOnlyInDeltaMode)
{
    NetworkView& sender = ViewObject("Sender", *manager);
    // Both views belong to one manager and the stream is handed over directly, so no connection is
    // needed. Neither has been given an ID, which is why the report below names number 0.
    NetworkView& receiver = ViewObject("Receiver", *manager);
    TransformOf(sender).SetLocalPosition(Vector3f(0.0f, 4.0f, 0.0f));
    // Mode 1 has to come first: it expects the receiver still at the origin, and the mode 2 pass
    // then moves it.
    for (int mode : {1, 2})
    {
        receiver.SetStateSynchronization(mode);
        sender.SetStateSynchronization(mode);
        NetBitStream stream;
        std::vector<uint8_t> state;
        // Only the delta mode keeps a state to compare with later; mode 2 passes no vector.
        sender.PackState(stream, mode == 1 ? &state : nullptr, nullptr, 0, ID_STATE_UPDATE);
        stream.ResetReadPointer();
        uint8_t byte;
        uint64_t time;
        NetworkViewID id;
        // Takes off the header, as ReceiveState expects the stream to stand at the first field.
        // The second read into byte replaces the timestamp identifier with the message identifier.
        ASSERT_TRUE(stream.Read(byte) && stream.Read(time) && stream.Read(byte) && id.Read(stream));
        NetworkMessageInfo info;
        if (mode == 1)
        {
            ExpectReport dropped(
                "Received state update for view ID AllocatedID: 0 but no initial state has ever been sent. Ignoring message.\n");
            // A delta makes sense only on top of a known state, so without one the message is
            // dropped and the position stays at zero.
            receiver.ReceiveState(stream, info, ID_STATE_UPDATE);
            EXPECT_TRUE(Near(Vector3f(0, 0, 0), TransformOf(receiver).GetLocalPosition()));
        }
        else
        {
            // In mode 2 the message carries all fields, so it applies without an earlier state.
            receiver.ReceiveState(stream, info, ID_STATE_UPDATE);
            EXPECT_TRUE(Near(Vector3f(0, 4, 0), TransformOf(receiver).GetLocalPosition()));
        }
    }
}

TEST_F(NetworkViewTest, CutStatesApplyWhatArrivedAndCountTheRestAsZero)
{
    NetworkView& receiver = ViewObject("Cut", *manager);
    TransformOf(receiver).SetLocalPosition(Vector3f(5.0f, 5.0f, 5.0f));
    // Initial delta state cut after the first position field: x changed to 2, then nothing.
    NetBitStream stream;
    // In delta form a field is a changed bit followed by its value if the bit is set. This is the
    // first of ten fields; the other nine are missing.
    stream.Write(true);
    stream.Write(2.0f);
    NetworkMessageInfo info;
    receiver.ReceiveState(stream, info, ID_STATE_INITIAL);
    EXPECT_TRUE(receiver.HasReceivedInitialState());
    // The kept state has its full size, ten floats of four bytes, although only one value arrived,
    // so a later delta has a complete state to build on.
    EXPECT_EQ(40u, receiver.GetLastReceivedState().size());
    EXPECT_EQ(2.0f, TransformOf(receiver).GetLocalPosition().x);
}

TEST_F(NetworkViewTest, ATransformArrivesAsOneSetWithItsRotationNormalised)
{
    NetworkView& receiver = ViewObject("Turned", *manager);
    receiver.SetStateSynchronization(2);
    NetBitStream stream;
    // Mode 2 writes plain floats without flag bits: three for the position, four for the rotation
    // in the order x, y, z, w, and three for the scale. The rotation has w = 2, which normalises
    // to 1.
    for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 2.0f, 4.0f, 4.0f, 4.0f})
        stream.Write(value);
    NetworkMessageInfo info;
    receiver.ReceiveState(stream, info, ID_STATE_UPDATE);
    Transform& transform = TransformOf(receiver);
    EXPECT_TRUE(Near(Vector3f(1, 2, 3), transform.GetLocalPosition()));
    EXPECT_EQ(1.0f, transform.GetLocalRotation().w);
    EXPECT_TRUE(Near(Vector3f(4, 4, 4), transform.GetLocalScale()));
    // Mode 2 does not compare with an earlier state, so none is kept.
    EXPECT_TRUE(receiver.GetLastReceivedState().empty());
}

// A peer's state of a transform or an animation with a value that is not a finite number is
// refused as a whole, so the object stays where it was.
TEST_F(NetworkViewTest, StatesWithValuesThatAreNotFiniteAreIgnored)
{
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case
    {
        const char* what;
        std::vector<float> fields;   // position, rotation, scale
    };
    // Each row has one bad value in a different part and good ones elsewhere. If the good parts
    // were applied, the rotation row would move the object to 1, 2, 3.
    const Case transforms[] = {
        {"position", {nan, 2, 3, 0, 0, 0, 1, 1, 1, 1}},
        {"rotation", {1, 2, 3, 0, inf, 0, 1, 1, 1, 1}},
        {"scale", {1, 2, 3, 0, 0, 0, 1, 1, -inf, 1}},
    };
    NetworkView& receiver = ViewObject("Steady", *manager);
    receiver.SetStateSynchronization(2);
    Transform& transform = TransformOf(receiver);
    transform.SetLocalPosition(Vector3f(5, 5, 5));
    for (const Case& c : transforms)
    {
        SCOPED_TRACE(c.what);
        // The report is expected anew in each pass, so all three rows have to raise their own.
        ExpectReport expected("a Transform state with a value that is not a finite number is ignored", 1);
        NetBitStream stream;
        for (float value : c.fields)
            stream.Write(value);
        NetworkMessageInfo info;
        receiver.ReceiveState(stream, info, ID_STATE_UPDATE);
        EXPECT_TRUE(Near(Vector3f(5, 5, 5), transform.GetLocalPosition()));
        // Scale and rotation were not set by the test, so they are compared with their defaults,
        // all ones and no turn.
        EXPECT_TRUE(Near(Vector3f(1, 1, 1), transform.GetLocalScale()));
        EXPECT_EQ(1.0f, transform.GetLocalRotation().w);
    }

    AnimationWorld world;
    NetworkView& animated = ViewObject("Runner", *manager);
    animated.SetStateSynchronization(2);
    Animation& animation = world.Animated(animated.GetGameObject(), {&world.Clip("run")});
    animated.SetObserved(&animation);
    // The states have to be built before at(0) can find one.
    animation.BuildAnimationStates();
    AnimationState& state = *animation.GetStates().at(0);
    state.SetWeight(0.5f);
    state.SetTime(0.25f);
    // First a bad weight with a good time, then a good weight with a bad time. In the second case
    // the weight must stay at 0.5 although the 1 that arrived is valid.
    for (const std::vector<float>& fields : {std::vector<float>{nan, 1}, std::vector<float>{1, inf}})
    {
        ExpectReport expected("an Animation state with a value that is not a finite number is ignored", 1);
        NetBitStream stream;
        // The enabled bit comes first, then weight and time as plain floats, since the view is in
        // mode 2.
        stream.Write(true);
        for (float value : fields)
            stream.Write(value);
        NetworkMessageInfo info;
        animated.ReceiveState(stream, info, ID_STATE_UPDATE);
        EXPECT_EQ(0.5f, state.GetWeight());
        EXPECT_NEAR(0.25, state.GetTime(), 1e-6);
    }
}

TEST_F(NetworkViewTest, AnimationStatesTravelAsEnabledWeightAndTime)
{
    AnimationWorld world;
    NetworkView& sender = ViewObject("Runner", *manager);
    NetworkView& receiver = ViewObject("Runner", *manager);
    // Both animations get the same clip, so the state sent for it has a counterpart on the
    // receiving side.
    AnimationClip& clip = world.Clip("run");
    Animation& source = world.Animated(sender.GetGameObject(), {&clip});
    Animation& target = world.Animated(receiver.GetGameObject(), {&clip});
    sender.SetObserved(&source);
    receiver.SetObserved(&target);
    source.BuildAnimationStates();
    AnimationState& state = *source.GetStates().at(0);
    state.SetEnabled(true);
    state.SetWeight(0.5f);
    state.SetTime(0.25f);

    NetBitStream stream;
    std::vector<uint8_t> sent;
    EXPECT_TRUE(sender.PackState(stream, &sent, nullptr, 0, ID_STATE_INITIAL));
    // One state: the enabled bit, then weight and time behind their flags; 9 state bytes.
    EXPECT_EQ(9u, sent.size());
    stream.ResetReadPointer();
    uint8_t byte;
    uint64_t time;
    NetworkViewID id;
    ASSERT_TRUE(stream.Read(byte) && stream.Read(time) && stream.Read(byte) && id.Read(stream));
    // The enabled bit has no changed flag of its own; weight and time take one flag and 32 bits
    // each, so 1 + 33 + 33 = 67 bits.
    EXPECT_EQ(1u + 33u + 33u, stream.GetNumberOfUnreadBits());
    NetworkMessageInfo info;
    receiver.ReceiveState(stream, info, ID_STATE_INITIAL);
    ASSERT_EQ(1u, target.GetStates().size());
    AnimationState& arrived = *target.GetStates()[0];
    EXPECT_TRUE(arrived.GetEnabled());
    EXPECT_EQ(0.5f, arrived.GetWeight());
    EXPECT_NEAR(0.25, arrived.GetTime(), 1e-6);

    // A weight moved by less than 0.01 does not go out.
    state.SetWeight(0.505f);
    NetBitStream again;
    std::vector<uint8_t> next;
    // The weight differs from the sent one by 0.005, below the threshold, and time and enabled are
    // unchanged, so there is nothing to send.
    EXPECT_FALSE(sender.PackState(again, &next, sent.data(), sent.size(), ID_STATE_UPDATE));
}

TEST_F(NetworkViewTest, AssignedIDsNameTheirOwnerAndPutEverySlotInScope)
{
    Connect();
    NetworkView& view = ViewObject("Owned", *manager);
    NetworkViewID mine, theirs, client;
    // Scene IDs belong to the server; the first number its batches gave to the client.
    uint32_t given = 0;
    // Looks for the first number that the server assigns to player 1. The upper limit ends the
    // search if there is none, and given then stays 0 and fails the check below.
    for (uint32_t number = 1; number < 2000 && given == 0; ++number)
        if (manager->GetViewIDOwner(number, 0) == 1)
            given = number;
    ASSERT_NE(0u, given);
    mine.SetSceneID(3);
    theirs.SetAllocatedID(given);
    // SetViewID also works out the owner's address from the manager and puts the player slots in
    // scope, which the checks below rely on.
    view.SetViewID(mine);
    EXPECT_EQ(mine, view.GetViewID());
    EXPECT_EQ(manager->GetInternalAddress(), view.GetOwnerAddress());
    view.SetViewID(theirs);
    EXPECT_EQ(manager->GetPlayerAddress(1), view.GetOwnerAddress());
    EXPECT_NE(0u, view.GetOwnerAddress().binaryAddress);
    for (size_t slot = 0; slot < manager->GetPlayerSlots().size(); ++slot)
        EXPECT_TRUE(view.GetScope((int)slot)) << slot;

    // A client owns only what its own batches gave out.
    NetworkView& remote = ViewObject("Owned", *m_Client);
    // ViewObject has put the server's manager back in the slot. SetViewID asks the manager found
    // there for the owner, so the client's has to be in place for the next calls.
    GameManager* before = GetManagerFromContext(kNetworkManagerSlot);
    SetManagerInContext(kNetworkManagerSlot, m_Client);
    remote.SetViewID(mine);
    // The scene ID belongs to the server, and the client leaves the owner at 0 instead of naming
    // it.
    EXPECT_EQ(0u, remote.GetOwnerAddress().binaryAddress);
    client.SetAllocatedID(given);
    remote.SetViewID(client);
    // The same number that named player 1 on the server names the client itself here.
    EXPECT_EQ(m_Client->GetInternalAddress(), remote.GetOwnerAddress());
    SetManagerInContext(kNetworkManagerSlot, before);
    m_Client->Disconnect(200, true);
}

// The server's rounds send the views of its synchronised list; a view's mode decides its list
// also when it changes after the view joined the manager.
TEST_F(NetworkViewTest, AModeSetAfterJoiningDecidesWhetherTheRoundsSendTheView)
{
    Connect();
    struct Pair
    {
        const char* name;
        NetworkView* server;
        NetworkView* client;
    };
    // Only the names are given; the two view pointers are null until the loop fills them.
    Pair pairs[] = {{"Stopped"}, {"Started"}, {"Disabled"}};
    for (uint32_t i = 0; i < 3; ++i)
    {
        pairs[i].server = &ViewObject(pairs[i].name, *manager);
        pairs[i].client = &ViewObject(pairs[i].name, *m_Client);
        NetworkViewID id;
        // Both ends of a pair share one number, 20 to 22, which is how a state finds its view on
        // the client.
        id.SetAllocatedID(20 + i);
        pairs[i].server->SetViewIDValue(id);
        pairs[i].client->SetViewIDValue(id);
        // The server's objects stand at x = 1, 2 and 3 while the client's stay at the origin, so a
        // position that arrives can be told from one that was not sent.
        TransformOf(*pairs[i].server).SetLocalPosition(Vector3f(1.0f + (float)i, 0.0f, 0.0f));
    }
    NetworkView& stopped = *pairs[0].server;
    NetworkView& started = *pairs[1].server;
    NetworkView& disabled = *pairs[2].server;
    // Joined synchronised, then none.
    stopped.SetStateSynchronization(NetworkView::kNoStateSynchronization);
    // Joined with none, then unreliable.
    started.SetEnabled(false);
    // The mode changes while the view is disabled, so enabling it makes it join with no
    // synchronisation. The change to unreliable then has to move it to the list the rounds send.
    started.SetStateSynchronization(NetworkView::kNoStateSynchronization);
    started.SetEnabled(true);
    started.SetStateSynchronization(NetworkView::kUnreliable);
    // A disabled view is in neither list whatever its mode.
    disabled.SetEnabled(false);
    // The mode is changed twice while the view is disabled, and neither change may put it in a
    // list. It ends in a mode that would be sent, so only being disabled keeps it out.
    disabled.SetStateSynchronization(NetworkView::kNoStateSynchronization);
    disabled.SetStateSynchronization(NetworkView::kReliableDeltaCompressed);
    // A receiver reads a state by its own mode.
    for (Pair& pair : pairs)
        pair.client->SetStateSynchronization(pair.server->GetStateSynchronization());

    // The rounds at the send rate: once the started view arrived, the others, listed before it,
    // would have come first on the same ordered channel.
    EXPECT_TRUE(Pump([&] { return Near(Vector3f(2, 0, 0), TransformOf(*pairs[1].client).GetLocalPosition()); }));
    // A client object still at the origin shows that its server view was not sent, as that one
    // stands at x = 1.
    EXPECT_TRUE(Near(Vector3f(0, 0, 0), TransformOf(*pairs[0].client).GetLocalPosition()));
    EXPECT_TRUE(Near(Vector3f(0, 0, 0), TransformOf(*pairs[2].client).GetLocalPosition()));
    // The initial state flags are kept by player index, so the index is read from the record of
    // the one connected client.
    const int index = manager->GetPlayerRecords().at(0).playerIndex;
    EXPECT_TRUE(started.HasInitialStateSent(index));
    EXPECT_FALSE(stopped.HasInitialStateSent(index));
    EXPECT_FALSE(disabled.HasInitialStateSent(index));
    // A view that is not synchronised is still known to the manager and can be found by its ID.
    EXPECT_EQ(&stopped, manager->FindView(stopped.GetViewID()));
    m_Client->Disconnect(200, true);
}

// The parameter is the synchronisation mode, set on both ends because the receiver reads a state
// by its own mode.
class NetworkViewSyncTest : public NetworkViewTest, public ::testing::WithParamInterface<int>
{};

TEST_P(NetworkViewSyncTest, TheServersMovingTransformArrivesAtTheClient)
{
    const int mode = GetParam();
    Connect();
    NetworkView& server = ViewObject("Mover", *manager);
    NetworkView& client = ViewObject("Mover", *m_Client);
    NetworkViewID id;
    id.SetAllocatedID(7);
    server.SetViewIDValue(id);
    client.SetViewIDValue(id);
    server.SetStateSynchronization(mode);
    client.SetStateSynchronization(mode);
    Transform& source = TransformOf(server);
    Transform& target = TransformOf(client);
    // Set once before the first send and not changed again. In delta mode it therefore travels
    // only with the initial state, and the client must still have it after the later steps.
    source.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));

    // The length is 1, as 0.36 + 0.64 = 1, so normalising on arrival leaves the values as they
    // are.
    const Quaternionf turned(0.0f, 0.6f, 0.0f, 0.8f);
    for (int step = 1; step <= 3; ++step)
    {
        Vector3f position((float)step, 0.5f, -1.0f);
        source.SetLocalPosition(position);
        // The rotation changes only in the last step, so the earlier ones move nothing but the
        // position.
        source.SetLocalRotation(step == 3 ? turned : Quaternionf(0, 0, 0, 1));
        server.SendToAllButOwner();
        // Waiting for each position before the next is set makes every step arrive by itself, not
        // just the last.
        ASSERT_TRUE(Pump([&] { return Near(target.GetLocalPosition(), position); })) << "step " << step;
    }
    EXPECT_TRUE(client.HasReceivedInitialState());
    EXPECT_TRUE(Near(Vector3f(2, 2, 2), target.GetLocalScale()));
    // Only the position was waited for, but a transform is applied as one set, so the turn from
    // step 3 is there as well.
    EXPECT_NEAR(0.6f, target.GetLocalRotation().y, 1e-5f);
    EXPECT_NEAR(0.8f, target.GetLocalRotation().w, 1e-5f);
    if (mode == 1)
    {
        // Nothing moved: the previous sent state stays.
        std::vector<uint8_t> before = server.GetLastSentState();
        server.SendToAllButOwner();
        // A send without changes must leave the stored state alone, since the next delta is
        // compared with it.
        EXPECT_EQ(before, server.GetLastSentState());
    }
    else
        EXPECT_TRUE(server.GetLastSentState().empty());
    m_Client->Disconnect(200, true);
}

// Runs the test once with deltas, mode 1, and once with full states, mode 2.
INSTANTIATE_TEST_SUITE_P(Modes, NetworkViewSyncTest, ::testing::Values(1, 2));
