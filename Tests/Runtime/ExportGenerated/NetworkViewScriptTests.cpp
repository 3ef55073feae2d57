// A network view observing a script: OnSerializeNetworkView gets a stream and the message info,
// (-1, -1, the view's ID) when sending and the sender's values when receiving; its exception is
// logged and the state goes on; through the stream the script packs and unpacks its own fields
// with the view's packer (Managed/NetworkSerializeFixtures.cs).
#include <gtest/gtest.h>
#include <vector>
#include "Kits/Network/NetBitStream.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
const char* const kFixture = "NetworkSerializeFixture";

std::string TakeCalls()
{
    EXPECT_EQ("", RunManagedMethod(kFixture, "Take"));
    MonoString* text = reinterpret_cast<MonoString*>(LastManagedResult());
    if (text == nullptr)
        return "";
    char* utf8 = mono_string_to_utf8(text);
    std::string result = utf8;
    mono_free(utf8);
    return result;
}
}

TEST(NetworkViewScriptTest, TheScriptRoadGetsTheInfoAndSurvivesItsException)
{
    NetworkManager* manager = ObjectCast<NetworkManager>(ProduceObject(149, 0, kMemBaseObject, kCreateObjectDefault));
    GameManager* previous = GetManagerFromContext(kNetworkManagerSlot);
    SetManagerInContext(kNetworkManagerSlot, manager);
    std::vector<int32_t> created;
    ASSERT_EQ("", RunManagedMethod(kFixture, "Clear"));
    MonoBehaviour* behaviour = AddFixtureBehaviour(kFixture, "scripted", created);
    ASSERT_NE(nullptr, behaviour);
    std::string error;
    NetworkView* view = ObjectCast<NetworkView>(AddComponent(behaviour->GetGameObject(), NetworkView::GetClassIDStatic(), nullptr, &error));
    ASSERT_NE(nullptr, view) << error;
    view->SetObserved(behaviour);
    NetworkViewID id;
    id.SetAllocatedID(9);
    view->SetViewIDValue(id);

    NetBitStream stream;
    std::vector<uint8_t> state;
    // The script packs nothing through the stream: nothing changed.
    EXPECT_FALSE(view->PackState(stream, &state, nullptr, 0, ID_STATE_INITIAL));
    EXPECT_EQ("stream -1 -1 AllocatedID: 9;", TakeCalls());

    NetworkMessageInfo info;
    info.timestamp = 2.5;
    info.sender = 3;
    info.viewID = id;
    view->SetStateSynchronization(2);
    NetBitStream incoming;
    view->ReceiveState(incoming, info, ID_STATE_UPDATE);
    EXPECT_EQ("stream 2.5 3 AllocatedID: 9;", TakeCalls());

    ASSERT_EQ("", RunManagedMethod(kFixture, "ThrowNext"));
    {
        ExpectReport thrown("serialize failed on purpose");
        NetBitStream again;
        EXPECT_FALSE(view->PackState(again, nullptr, nullptr, 0, ID_STATE_UPDATE));
    }
    EXPECT_EQ("stream -1 -1 AllocatedID: 9;", TakeCalls());

    for (auto it = created.rbegin(); it != created.rend(); ++it)
        if (Object* object = LookupObjectByInstanceID(*it))
            DestroyObjectImmediate(object);
    SetManagerInContext(kNetworkManagerSlot, previous);
    DestroySingleObject(manager);
}

namespace
{
const char* const kStateFixture = "NetworkStateFixture";

std::string ManagedText(const char* method)
{
    EXPECT_EQ("", RunManagedMethod(kStateFixture, method));
    MonoString* text = reinterpret_cast<MonoString*>(LastManagedResult());
    if (text == nullptr)
        return "";
    char* utf8 = mono_string_to_utf8(text);
    std::string result = utf8;
    mono_free(utf8);
    return result;
}

// [27][64-bit time][message ID][allocated view ID in 16 bits]: the fields start at byte 12.
const size_t kStateHeaderBytes = 12;

std::vector<uint8_t> FieldBytes(const NetBitStream& message)
{
    return std::vector<uint8_t>(message.GetData() + kStateHeaderBytes, message.GetData() + message.GetNumberOfBytesUsed());
}

// A network manager in its slot and one script-observed view with allocated ID 9, undone at the end.
struct ScriptViewFixture
{
    NetworkManager* manager = ObjectCast<NetworkManager>(ProduceObject(149, 0, kMemBaseObject, kCreateObjectDefault));
    GameManager* previous = GetManagerFromContext(kNetworkManagerSlot);
    std::vector<int32_t> created;
    NetworkViewID id;

    ScriptViewFixture() { SetManagerInContext(kNetworkManagerSlot, manager); }
    ~ScriptViewFixture()
    {
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
        SetManagerInContext(kNetworkManagerSlot, previous);
        DestroySingleObject(manager);
    }
    NetworkView* View(const char* name)
    {
        MonoBehaviour* behaviour = AddFixtureBehaviour(kStateFixture, name, created);
        if (behaviour == nullptr)
            return nullptr;
        std::string error;
        NetworkView* view =
            ObjectCast<NetworkView>(AddComponent(behaviour->GetGameObject(), NetworkView::GetClassIDStatic(), nullptr, &error));
        EXPECT_NE(nullptr, view) << error;
        if (view == nullptr)
            return nullptr;
        view->SetObserved(behaviour);
        id.SetAllocatedID(9);
        view->SetViewIDValue(id);
        return view;
    }
};
}

// The script's stream is the view's packer: every kind of field goes out as the engine's own
// packer writes it (delta against an empty state), comes back in on the receiving view, and
// unchanged fields leave nothing to send.
TEST(NetworkViewScriptTest, AScriptPacksAndUnpacksEveryKindOfFieldThroughTheViewsPacker)
{
    ScriptViewFixture fixture;
    NetworkView* sender = fixture.View("sender");
    NetworkView* receiver = fixture.View("receiver");
    ASSERT_NE(nullptr, sender);
    ASSERT_NE(nullptr, receiver);

    ASSERT_EQ("", RunManagedMethod(kStateFixture, "SetValues"));
    NetBitStream initial;
    std::vector<uint8_t> sentState;
    EXPECT_TRUE(sender->PackState(initial, &sentState, nullptr, 0, ID_STATE_INITIAL));
    const std::string sent = "True 200 -123456 1.5 (1 -2 0.25) (0 0.6 0 0.8) AllocatedID: 9 7,0,255";
    EXPECT_EQ("writing " + sent, ManagedText("Describe"));

    NetBitStream expected;
    std::vector<uint8_t> expectedState;
    {
        BitstreamPacker packer(expected, &expectedState, nullptr, 0, false);
        bool b = true;
        uint8_t byte = 200;
        int32_t i = -123456;
        float f = 1.5f;
        Vector3f v(1.0f, -2.0f, 0.25f);
        Quaternionf q(0.0f, 0.6f, 0.0f, 0.8f);
        NetworkViewID viewID = fixture.id;
        uint8_t block[3] = {7, 0, 255};
        packer.Serialize(b);
        packer.Serialize(byte);
        packer.Serialize(i);
        packer.Serialize(f, 0.01f);
        packer.Serialize(v, 0.00001f);
        packer.Serialize(q, 0.00001f);
        packer.Serialize(viewID);
        packer.Serialize(block, 3);
    }
    EXPECT_EQ(std::vector<uint8_t>(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed()), FieldBytes(initial));
    EXPECT_EQ(expectedState, sentState);

    // The receiver's script gets every value back.
    ASSERT_EQ("", RunManagedMethod(kStateFixture, "ClearValues"));
    NetworkMessageInfo info;
    info.timestamp = 1.0;
    info.sender = 0;
    info.viewID = fixture.id;
    NetBitStream incoming(initial.GetData(), initial.GetNumberOfBytesUsed(), true);
    incoming.SetReadOffset(kStateHeaderBytes * 8);
    receiver->ReceiveState(incoming, info, ID_STATE_INITIAL);
    EXPECT_EQ("reading " + sent, ManagedText("Describe"));

    // Deltas: nothing moved, then the float and the vector's x by less than their thresholds
    // (0.01 and 0.00001), then by more.
    ASSERT_EQ("", RunManagedMethod(kStateFixture, "SetValues"));
    NetBitStream unchanged;
    std::vector<uint8_t> again;
    EXPECT_FALSE(sender->PackState(unchanged, &again, sentState.data(), sentState.size(), ID_STATE_UPDATE));
    EXPECT_EQ(sentState, again);
    float small = 0.000005f;
    void* nudge[1] = {&small};
    ASSERT_EQ("", RunManagedMethod(kStateFixture, "Nudge", nudge));
    NetBitStream below;
    std::vector<uint8_t> belowState;
    EXPECT_FALSE(sender->PackState(below, &belowState, sentState.data(), sentState.size(), ID_STATE_UPDATE));
    ASSERT_EQ("", RunManagedMethod(kStateFixture, "SetValues"));
    float large = 0.02f;
    nudge[0] = &large;
    ASSERT_EQ("", RunManagedMethod(kStateFixture, "Nudge", nudge));
    NetBitStream moved;
    std::vector<uint8_t> movedState;
    EXPECT_TRUE(sender->PackState(moved, &movedState, sentState.data(), sentState.size(), ID_STATE_UPDATE));
    ManagedText("Describe");

    // The update arrives on top of the initial state: the moved fields change, the rest stay.
    ASSERT_EQ("", RunManagedMethod(kStateFixture, "ClearValues"));
    NetBitStream update(moved.GetData(), moved.GetNumberOfBytesUsed(), true);
    update.SetReadOffset(kStateHeaderBytes * 8);
    receiver->ReceiveState(update, info, ID_STATE_UPDATE);
    EXPECT_EQ("reading True 200 -123456 1.52 (1.02 -2 0.25) (0 0.6 0 0.8) AllocatedID: 9 7,0,255", ManagedText("Describe"));

    // Kept past the call, the stream has no packer: the call raises and leaves the value.
    EXPECT_EQ("VeltaException: The BitStream can only be used during OnSerializeNetworkView 5", ManagedText("UseKeptStream"));
}
