// A network view observing a script: OnSerializeNetworkView gets a stream and the message info,
// (-1, -1, the view's ID) when sending and the sender's values when receiving; its exception is
// logged and the state goes on (Managed/NetworkSerializeFixtures.cs).
#include <gtest/gtest.h>
#include <vector>
#include "Kits/Network/NetBitStream.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkManager.h"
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
