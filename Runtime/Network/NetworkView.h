#pragma once
#include "Kits/Network/NetTypes.h"
#include "Runtime/BaseClasses/DynamicBitSet.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/LinkedList.h"

class NetBitStream;
struct NetworkMessageInfo;

// A game object's identity among the peers. What the network manager keeps of it: its ID, its
// group, its owner, the per-player scope and initial-state bits, and its two list memberships
// (every loaded view; the synchronized or the non-synchronized enabled views). Main thread.
class NetworkView : public Behaviour
{
    DECLARE_OBJECT_CLASS(NetworkView, Behaviour, 148)
public:
    NetworkView(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_AllNode(this), m_EnabledNode(this) {}

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewIDValue(const NetworkViewID& id) { m_ViewID = id; }
    uint32_t GetGroup() const { return m_Group; }
    const SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const SystemAddress& address) { m_OwnerAddress = address; }

    // Player indices: whether the player is in this view's scope, and whether its initial state
    // went to the player. An index beyond the scope set grows it (new entries out of scope).
    void SetScope(int index, bool inScope);
    bool GetScope(int index) const { return m_Scope.test((size_t)index); }
    // Beyond the set, true grows it and false changes nothing.
    void SetInitialStateSent(int index, bool sent);
    bool HasInitialStateSent(int index) const { return m_InitialStateSent.test((size_t)index); }
    // After a disconnect: no initial state sent to anyone, no owner.
    void ResetNetworkState();

    // The state exchange of synchronized views: sending to the players, and applying a received
    // state with the stream just behind the view ID. Nothing is packed yet.
    void SendState(const SystemAddress& address, bool broadcast) {}
    void SendToAllButOwner() { SendState(m_OwnerAddress, true); }
    void ReceiveState(NetBitStream& stream, const NetworkMessageInfo& info, uint8_t messageID) {}

    ListNode<NetworkView>& GetAllNode() { return m_AllNode; }
    ListNode<NetworkView>& GetEnabledNode() { return m_EnabledNode; }

protected:
    virtual ~NetworkView() override {}

private:
    NetworkViewID m_ViewID;
    uint32_t m_Group = 0;
    // Address 0: no owner.
    SystemAddress m_OwnerAddress = NoOwner();
    static SystemAddress NoOwner()
    {
        SystemAddress none;
        none.binaryAddress = 0;
        none.port = 0;
        return none;
    }
    DynamicBitSet m_Scope;
    DynamicBitSet m_InitialStateSent;
    ListNode<NetworkView> m_AllNode;
    ListNode<NetworkView> m_EnabledNode;
};
