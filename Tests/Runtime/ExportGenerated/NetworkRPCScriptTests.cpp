// Script remote calls arriving at a server manager from a kit client on loopback and reaching the
// C# fixtures of Managed/NetworkRPCFixtures.cs: every argument encoding, the refusals with their
// texts, several scripts with one name, a coroutine, and "OnNetworkInstantiate" on a network
// instantiated prefab. Calls are written by hand (Tests/Runtime/Network/RPCTestWriter.h).
#include <gtest/gtest.h>
#include <chrono>
#include <vector>
#include "Kits/Network/NetPeer.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/Runtime/Network/RPCTestWriter.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
std::string TakeCalls()
{
    EXPECT_EQ("", RunManagedMethod("RPCLog", "Take"));
    MonoString* text = reinterpret_cast<MonoString*>(LastManagedResult());
    if (text == nullptr)
        return "";
    char* utf8 = mono_string_to_utf8(text);
    std::string result = utf8;
    mono_free(utf8);
    return result;
}

class NetworkRPCScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager = ObjectCast<NetworkManager>(ProduceObject(149, 0, kMemBaseObject, kCreateObjectDefault));
        m_Previous = GetManagerFromContext(kNetworkManagerSlot);
        SetManagerInContext(kNetworkManagerSlot, m_Manager);
        ASSERT_EQ("", RunManagedMethod("RPCLog", "Clear"));
        ASSERT_TRUE(m_Manager->StartServerForTests(4, 0, 0));
        ASSERT_TRUE(m_Client.Startup(2, 0, "127.0.0.1"));
        ASSERT_TRUE(m_Client.Connect("127.0.0.1", m_Manager->GetInternalPort(), nullptr, 0));
        ASSERT_TRUE(Pump([&] { return m_Accepted; }));
        const uint8_t init[] = {0x83, 0x00, 0x00, 0x00, 0x01};
        ASSERT_TRUE(m_Client.Send(init, sizeof(init), HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_Manager->GetInternalAddress(), false));
        ASSERT_TRUE(Pump([&] { return m_Manager->GetConnectionCount() == 1; }));
    }
    void TearDown() override
    {
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_Client.Shutdown(0);
        SetManagerInContext(kNetworkManagerSlot, m_Previous);
        DestroySingleObject(m_Manager);
    }

    bool Pump(const std::function<bool()>& condition)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_Manager->PerFrameUpdate();
            while (Packet* packet = m_Client.Receive())
            {
                m_Accepted = m_Accepted || packet->data[0] == ID_CONNECTION_REQUEST_ACCEPTED;
                m_Client.DeallocatePacket(packet);
            }
            if (condition())
                return true;
            NetSleep(0);
        }
        return false;
    }

    // A script of the fixture class on a new game object, with a view of that number.
    MonoBehaviour* Receiver(const char* fixture, const char* name, uint32_t number)
    {
        MonoBehaviour* behaviour = AddFixtureBehaviour(fixture, name, m_Created);
        if (behaviour == nullptr)
            return nullptr;
        std::string error;
        NetworkView* view =
            ObjectCast<NetworkView>(AddComponent(behaviour->GetGameObject(), NetworkView::GetClassIDStatic(), nullptr, &error));
        EXPECT_NE(nullptr, view) << error;
        if (view != nullptr)
            view->SetViewIDValue(AllocatedViewID(number));
        return behaviour;
    }
    MonoBehaviour* AddScript(Velta::GameObject& gameObject, const char* fixture)
    {
        MonoScript* script = CreateMonoScriptForClass(FixtureClass(fixture));
        m_Created.push_back(script->GetInstanceID());
        std::string error;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(AddComponent(gameObject, MonoBehaviour::GetClassIDStatic(), script, &error));
        EXPECT_NE(nullptr, behaviour) << error;
        return behaviour;
    }

    // Sends the call and runs frames until the server handled it.
    void Call(const char* name, const NetBitStream& parameters)
    {
        m_Stamp = NetGetTime();
        ASSERT_TRUE(m_Client.RPC(name, &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_Manager->GetInternalAddress(), false, &m_Stamp));
        // A view-ID batch request behind it: once the manager gave out the batch, the call was
        // handled. (Its errors about bad messages are limited per sender: none can mark each call.)
        const size_t batches = m_Manager->GetAllocator().GetBatchOwners().size();
        NetBitStream none;
        ASSERT_TRUE(m_Client.RPC("__RPCRequestViewIDBatch", &none, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_Manager->GetInternalAddress(),
                                 false, nullptr));
        ASSERT_TRUE(Pump([&] { return m_Manager->GetAllocator().GetBatchOwners().size() > batches; }));
    }
    static RPCTestWriter To(uint32_t number) { return RPCTestWriter(AllocatedViewID(number), 0); }
    // The last call's stamp in seconds as the scripts write it (the sender's clock is ours).
    std::string Stamp() const
    {
        char text[32];
        snprintf(text, sizeof(text), "%.15g", (double)m_Stamp / 1000.0);
        return text;
    }
    uint64_t m_Stamp = 0;

    NetworkManager* m_Manager = nullptr;
    GameManager* m_Previous = nullptr;
    NetPeer m_Client;
    bool m_Accepted = false;
    std::vector<int32_t> m_Created;
};

const char* const kMismatch = "Failed to invoke arriving RPC method because the parameters didn't match the function declaration.";
}

TEST_F(NetworkRPCScriptTest, ArgumentsArriveByTheirDeclaredTypes)
{
    ASSERT_NE(nullptr, Receiver("RPCReceiverFixture", "Receiver", 60));
    NetworkViewID scene;
    scene.SetSceneID(3);
    Call("AllTypes", To(60)
                         .Bool(true)
                         .Int(-5)
                         .Float(2.5f)
                         .String("h\xC3\xA9llo")
                         .Player(7)
                         .ViewID(scene)
                         .Vector(Vector3f(1.0f, 2.0f, 3.0f))
                         .Rotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f))
                         .Bytes({1, 2, 255})
                         .stream);
    EXPECT_EQ("AllTypes True -5 2.5 h\xC3\xA9llo 7 SceneID: 3 Level Prefix: 0 1,2,3 0,0.6,0,0.8 " + Stamp() +
                  " 1 AllocatedID: 60 01-02-FF;",
              TakeCalls());

    // A byte array of length 0 is empty.
    Call("Bytes", To(60).Bytes({}).stream);
    EXPECT_EQ("Bytes 0;", TakeCalls());

    // The bits are held against what the declaration needs: nothing is invoked.
    struct Row
    {
        const char* name;
        NetBitStream stream;
    };
    const Row mismatches[] = {
        {"AllTypes", To(60).Bool(true).Int(1).stream},
        {"Bytes", To(60).Int(1000).Bits(0, 24).stream},
        {"Bytes", To(60).Int(-1).stream},
        {"Text", To(60).Bits(100, 13).Bits(0x6162, 16).stream},
        // A text is UTF-8: a broken sequence is no string of the declaration.
        {"Text", To(60).Bits(2, 13).Bits(0xC328, 16).stream},
        {"Tint", To(60).Float(1).Float(1).Float(1).Float(1).stream},
        // Bytes handed to an int array would be read four at a time, past their end.
        {"Numbers", To(60).Bytes({9, 8, 7}).stream},
    };
    for (const Row& row : mismatches)
    {
        ExpectReport mismatch(std::string(kMismatch) + " '" + row.name + "' of 'RPCReceiverFixture'.", 1);
        Call(row.name, row.stream);
    }
    EXPECT_EQ("", TakeCalls());

    // A string past the codec's limit arrives as null, and what follows still lines up.
    std::string longText(NetBitStream::kMaxStringLength + 1, 'x');
    NetBitStream tooLong = To(60).Bits(longText.size(), 13).stream;
    tooLong.WriteBytes(longText.data(), longText.size());
    Call("Text", tooLong);
    EXPECT_EQ("Text null;", TakeCalls());
}

TEST_F(NetworkRPCScriptTest, TheMessageInfoNamesAnUnknownSenderMinusOne)
{
    MonoBehaviour* behaviour = Receiver("RPCReceiverFixture", "Receiver", 60);
    ASSERT_NE(nullptr, behaviour);
    NetBitStream arguments = RPCTestWriter(AllocatedViewID(60), 0).String("text").Int(4).stream;
    arguments.IgnoreBits(19);
    SystemAddress stranger("127.0.0.9", 4000);
    NetworkView* view = behaviour->GetGameObject().QueryComponent<NetworkView>();
    EXPECT_TRUE(UnpackAndInvokeRPC(*behaviour, behaviour->FindMethod("Info"), arguments, stranger, AllocatedViewID(60), 2500, view));
    EXPECT_EQ("Info text 4 2.5 -1 AllocatedID: 60;", TakeCalls());
}

TEST_F(NetworkRPCScriptTest, RefusalsNameTheMethodAndTheNextScriptGetsAFailedCall)
{
    MonoBehaviour* receiver = Receiver("RPCReceiverFixture", "Receiver", 60);
    ASSERT_NE(nullptr, receiver);
    m_Manager->RegisterRPC("NoAttribute");
    m_Manager->RegisterRPC("Missing");
    {
        ExpectReport refused(
            "RPC call failed because the function 'NoAttribute' in 'RPCReceiverFixture' does not have the RPC attribute. You need "
            "to add the RPC attribute in front of the function declaration",
            1);
        Call("NoAttribute", To(60).Int(1).stream);
    }
    {
        ExpectReport missing("RPC call failed because the function 'Missing' does not exist in any script attached to'Receiver'", 1);
        Call("Missing", To(60).stream);
    }

    // A throwing method counts as failed: the next script with the name gets the call.
    MonoBehaviour* thrower = Receiver("RPCThrowingFixture", "Thrower", 61);
    ASSERT_NE(nullptr, thrower);
    AddScript(thrower->GetGameObject(), "RPCSharedFixture");
    {
        ExpectReport thrown("remote call failed on purpose", 1);
        Call("Shared", To(61).Int(5).stream);
    }
    EXPECT_EQ("Shared 5 on Thrower;", TakeCalls());

    // A failing script that destroyed its object ends the delivery there.
    MonoBehaviour* doomed = Receiver("RPCSelfDestroyingFixture", "Doomed", 63);
    ASSERT_NE(nullptr, doomed);
    AddScript(doomed->GetGameObject(), "RPCSharedFixture");
    {
        ExpectReport thrown("gone on purpose", 1);
        Call("Shared", To(63).Int(7).stream);
    }
    EXPECT_EQ("", TakeCalls());

    // A method without the attribute is refused even when a later script has a valid one.
    MonoBehaviour* unmarked = Receiver("RPCUnmarkedFixture", "Unmarked", 62);
    ASSERT_NE(nullptr, unmarked);
    AddScript(unmarked->GetGameObject(), "RPCSharedFixture");
    {
        ExpectReport refused("RPC call failed because the function 'Shared' in 'RPCUnmarkedFixture' does not have the RPC attribute", 1);
        Call("Shared", To(62).Int(6).stream);
    }
    EXPECT_EQ("", TakeCalls());
}

TEST_F(NetworkRPCScriptTest, AReturnedEnumeratorRunsAsACoroutine)
{
    MonoBehaviour* receiver = Receiver("RPCReceiverFixture", "Receiver", 60);
    ASSERT_NE(nullptr, receiver);
    Call("Routine", To(60).Int(3).stream);
    EXPECT_EQ("Routine start 3;", TakeCalls());
    EXPECT_FALSE(receiver->GetCoroutines().empty());
    receiver->StopAllCoroutines();
}

TEST_F(NetworkRPCScriptTest, OnNetworkInstantiateRunsDepthFirstWithTheSendersInfo)
{
    MonoBehaviour* root = Receiver("NetworkInstantiateFixture", "Spawn", 0);
    MonoBehaviour* child = Receiver("NetworkInstantiateFixture", "SpawnChild", 0);
    MonoBehaviour* grandchild = Receiver("NetworkInstantiateFixture", "SpawnGrandchild", 0);
    MonoBehaviour* sibling = Receiver("NetworkInstantiateFixture", "SpawnSibling", 0);
    ASSERT_TRUE(root && child && grandchild && sibling);
    Transform* rootTransform = GetTransformOf(root->GetGameObject());
    GetTransformOf(child->GetGameObject())->SetParent(rootTransform);
    GetTransformOf(grandchild->GetGameObject())->SetParent(GetTransformOf(child->GetGameObject()));
    GetTransformOf(sibling->GetGameObject())->SetParent(rootTransform);
    // A behaviour whose script is missing is reported, the others still told.
    ExpectReport noScript("The referenced script on this Behaviour is missing!", ExpectReport::kAnyTimes);
    MonoBehaviour* scriptless = AddScript(sibling->GetGameObject(), "RPCSharedFixture");
    ASSERT_NE(nullptr, scriptless);
    scriptless->SetScript(PPtr<MonoScript>());
    ExpectReport missing("Network instantiated object, SpawnSibling, has a missing script component attached", 1);
    VeltaGUID guid;
    guid.data[0] = 77;
    NetworkManager::AssetToPrefab prefabs;
    prefabs[guid] = PPtr<Velta::GameObject>(&root->GetGameObject());
    m_Manager->SetAssetToPrefab(prefabs);

    NetBitStream message;
    message.Write((uint32_t)0);
    for (uint32_t word : guid.data)
        message.Write(word);
    message.Write((uint8_t)255);
    for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        message.Write(f);
    message.Write((int32_t)4);
    for (uint32_t number : {70u, 71u, 72u, 73u})
        AllocatedViewID(number).Write(message);
    Call("__RPCNetworkInstantiate", message);
    EXPECT_EQ("Spawn(Clone) " + Stamp() + " 1 AllocatedID: 0;SpawnChild " + Stamp() + " 1 AllocatedID: 0;SpawnGrandchild " + Stamp() +
                  " 1 AllocatedID: 0;"
                  "SpawnSibling " +
                  Stamp() + " 1 AllocatedID: 0;",
              TakeCalls());
    NetworkView* clone = m_Manager->FindView(AllocatedViewID(70));
    ASSERT_NE(nullptr, clone);
    m_Created.push_back(clone->GetGameObject().GetInstanceID());
    // Depth first: the grandchild took the third ID.
    Transform* cloneChild = GetTransformOf(clone->GetGameObject())->GetChild(0);
    EXPECT_EQ(AllocatedViewID(72), cloneChild->GetChild(0)->GetGameObject().QueryComponent<NetworkView>()->GetViewID());
}

// The client side: a client manager gets the instantiation and a call through the server; its
// scripts see the server as the sender (player 0) and the original time stamp.
TEST_F(NetworkRPCScriptTest, AClientManagerRunsForwardedInstantiationsAndCallsWithTheServerAsSender)
{
    MonoBehaviour* root = Receiver("NetworkInstantiateFixture", "Spawn", 0);
    ASSERT_NE(nullptr, root);
    ASSERT_NE(nullptr, AddScript(root->GetGameObject(), "RPCSharedFixture"));
    // The prefab is a live object of the server here, unlike one stored in an asset: as a
    // synchronised view, any state round once the client manager joined would send it a state of
    // a view it does not have (ID 0). The clone inherits the mode; its state is not what this
    // test is about.
    root->GetGameObject().QueryComponent<NetworkView>()->SetStateSynchronization(NetworkView::kNoStateSynchronization);
    VeltaGUID guid;
    guid.data[0] = 78;
    NetworkManager::AssetToPrefab prefabs;
    prefabs[guid] = PPtr<Velta::GameObject>(&root->GetGameObject());
    m_Manager->SetAssetToPrefab(prefabs);

    NetworkManager* client = ObjectCast<NetworkManager>(ProduceObject(149, 0, kMemBaseObject, kCreateObjectDefault));
    client->SetAssetToPrefab(prefabs);
    RegisterKnownScriptRPCs(*client);
    auto clientFrame = [&] {
        GameManager* before = GetManagerFromContext(kNetworkManagerSlot);
        SetManagerInContext(kNetworkManagerSlot, client);
        client->PerFrameUpdate();
        SetManagerInContext(kNetworkManagerSlot, before);
    };
    ASSERT_TRUE(client->StartClientForTests(0));
    ASSERT_EQ(0, client->Connect("127.0.0.1", m_Manager->GetInternalPort(), ""));
    ASSERT_TRUE(Pump([&] {
        clientFrame();
        return client->IsClient();
    }));

    NetBitStream message;
    message.Write((uint32_t)0);
    for (uint32_t word : guid.data)
        message.Write(word);
    message.Write((uint8_t)255);
    for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        message.Write(f);
    message.Write((int32_t)1);
    AllocatedViewID(80).Write(message);
    Call("__RPCNetworkInstantiate", message);
    EXPECT_EQ("Spawn(Clone) " + Stamp() + " 1 AllocatedID: 0;", TakeCalls());
    auto clientCalls = [&] {
        std::string seen;
        EXPECT_TRUE(Pump([&] {
            clientFrame();
            seen += TakeCalls();
            return !seen.empty();
        }));
        return seen;
    };
    EXPECT_EQ("Spawn(Clone) " + Stamp() + " 0 AllocatedID: 0;", clientCalls());
    Call("Shared", RPCTestWriter(AllocatedViewID(80), 1).Int(9).stream);
    EXPECT_EQ("Shared 9 on Spawn(Clone);", TakeCalls());
    EXPECT_EQ("Shared 9 on Spawn(Clone);", clientCalls());

    for (NetworkManager* manager : {m_Manager, client})
    {
        GameManager* before = GetManagerFromContext(kNetworkManagerSlot);
        SetManagerInContext(kNetworkManagerSlot, manager);
        NetworkView* clone = manager->FindView(AllocatedViewID(80));
        SetManagerInContext(kNetworkManagerSlot, before);
        ASSERT_NE(nullptr, clone);
        m_Created.push_back(clone->GetGameObject().GetInstanceID());
    }
    client->Disconnect(0, true);
    DestroySingleObject(client);
}
