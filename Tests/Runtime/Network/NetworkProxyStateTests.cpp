// View state through the proxy, both ways.
#include <gtest/gtest.h>

#include <cmath>
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/NetworkStandIns.h"

namespace
{
// A server and a client manager that reach each other only through the relay proxy.
class NetworkProxyStateTest : public ::testing::Test, public NetworkManagerFixture
{
protected:
    // The views go first, newest to oldest, and the client manager last, so no view outlives the
    // manager it was made under. Looking each one up by instance ID skips objects that are already
    // gone.
    ~NetworkProxyStateTest() override
    {
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
        if (m_Client != nullptr)
            DestroyTestObject(m_Client);
    }
    // Two managers live in one process but the context has a single network manager slot. The
    // owner sits in that slot while the component is added, so code that looks up the manager
    // there finds the owner; the previous manager is put back before the view is checked.
    NetworkView& ViewObject(const char* name, NetworkManager& owner)
    {
        GameManager* before = GetManagerFromContext(kNetworkManagerSlot);
        SetManagerInContext(kNetworkManagerSlot, &owner);
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        m_Created.push_back(gameObject->GetInstanceID());
        std::string error;
        NetworkView* view = ObjectCast<NetworkView>(AddComponent(*gameObject, NetworkView::GetClassIDStatic(), nullptr, &error));
        SetManagerInContext(kNetworkManagerSlot, before);
        EXPECT_NE(nullptr, view) << error;
        return *view;
    }
    // The client's frame and the proxy advance inside the condition itself, so each evaluation
    // moves both before testing. The client runs with itself in the context slot, and is skipped
    // while it does not exist yet.
    bool Pump(const std::function<bool()>& condition)
    {
        return PumpUntil(
            [&] {
                if (m_Client != nullptr)
                {
                    GameManager* before = GetManagerFromContext(kNetworkManagerSlot);
                    SetManagerInContext(kNetworkManagerSlot, m_Client);
                    m_Client->PerFrameUpdate();
                    SetManagerInContext(kNetworkManagerSlot, before);
                }
                m_Proxy.Pump();
                return condition();
            },
            {});
    }
    void ConnectThroughProxy()
    {
        ASSERT_TRUE(manager->StartServerForTests(8, 0, 0));
        manager->SetProxyForTests(true, m_Proxy.Address(), "");
        ASSERT_TRUE(manager->GetPeer().Connect("127.0.0.1", m_Proxy.Port(), nullptr, 0));
        // The client's attempt has to wait for this: until the relay port is nonzero the server
        // has no port at the proxy.
        ASSERT_TRUE(Pump([&] { return manager->GetRelayPort() != 0; }));
        m_Client = ObjectCast<NetworkManager>(ProduceObject(149, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(m_Client->StartClientForTests(0));
        m_Client->SetProxyForTests(true, m_Proxy.Address(), "");
        // The client is given the server's own port, yet with the proxy set its server address
        // becomes the proxy's, as the test checks.
        ASSERT_EQ(0, m_Client->Connect("127.0.0.1", manager->GetInternalPort(), ""));
        ASSERT_TRUE(Pump([&] { return m_Client->IsClient() && manager->GetConnectionCount() == 1; }));
    }

    StandInProxy m_Proxy;
    std::vector<int32_t> m_Created;
    // Null until ConnectThroughProxy creates it, which Pump and the destructor allow for.
    NetworkManager* m_Client = nullptr;
};
}

TEST_F(NetworkProxyStateTest, StateTravelsBothWaysWrappedForTheProxy)
{
    ConnectThroughProxy();
    ASSERT_EQ(1u, manager->GetPlayerRecords().size());
    EXPECT_TRUE(manager->GetPlayerRecords()[0].relayedThroughProxy);
    EXPECT_EQ(m_Proxy.Address(), m_Client->GetServerAddress());

    // The server's state goes to the proxy as [134][client address][state message].
    NetworkView& server = ViewObject("Relayed", *manager);
    NetworkView& client = ViewObject("Relayed", *m_Client);
    NetworkViewID id;
    id.SetAllocatedID(7);
    // The shared ID is what pairs the two views: state sent for 7 by the server is applied to the
    // client's view 7.
    server.SetViewIDValue(id);
    client.SetViewIDValue(id);
    Transform& target = *GetTransformOf(client.GetGameObject());
    GetTransformOf(server.GetGameObject())->SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
    server.SendToAllButOwner();
    // Nothing here moves the client's object directly, so x reaches 3 only through received state.
    ASSERT_TRUE(Pump([&] { return std::fabs(target.GetLocalPosition().x - 3.0f) < 1e-6f; }));
    const StandInPacket* wrapped = m_Proxy.Find(ID_PROXY_TO_CLIENT, 1);
    ASSERT_NE(nullptr, wrapped);
    ASSERT_GT(wrapped->bytes.size(), 17u);
    NetBitStream header(wrapped->bytes.data(), wrapped->bytes.size(), false);
    SystemAddress destination;
    header.IgnoreBits(8);
    header.Read(destination);
    EXPECT_EQ(manager->GetPlayerRecords()[0].address, destination);
    // One byte of message ID and six of address put the time stamp's ID at 7; that byte and eight
    // of time put the state's ID at 16.
    EXPECT_EQ(ID_TIMESTAMP, wrapped->bytes[7]);
    EXPECT_EQ(ID_STATE_INITIAL, wrapped->bytes[16]);

    // A proxied client's own state starts with [133].
    GameManager* before = GetManagerFromContext(kNetworkManagerSlot);
    // PackState runs outside Pump, so the client has to be put in the slot by hand.
    SetManagerInContext(kNetworkManagerSlot, m_Client);
    NetBitStream stream;
    std::vector<uint8_t> state;
    EXPECT_TRUE(client.PackState(stream, &state, nullptr, 0, ID_STATE_INITIAL));
    SetManagerInContext(kNetworkManagerSlot, before);
    ASSERT_GE(stream.GetNumberOfBytesUsed(), 11u);
    EXPECT_EQ(ID_PROXY_TO_SERVER, stream.GetData()[0]);
    EXPECT_EQ(ID_TIMESTAMP, stream.GetData()[1]);
    // No address follows the leading byte in this direction: 1 + 1 + 8 gives offset 10.
    EXPECT_EQ(ID_STATE_INITIAL, stream.GetData()[10]);
    m_Client->Disconnect(200, true);
}
