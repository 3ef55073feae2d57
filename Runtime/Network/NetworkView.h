#pragma once
// A game object's identity among the peers, keeping one other component of the object (the
// observed one) in step between them. Mode 1 sends reliable deltas against the previous state,
// any other non-zero mode unreliable full states; new players always get a reliable initial
// state first. Main thread.
#include <vector>
#include "Kits/Network/NetTypes.h"
#include "Runtime/BaseClasses/DynamicBitSet.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/LinkedList.h"

class BitstreamPacker;
class NetBitStream;
class NetworkManager;
struct NetworkMessageInfo;

class NetworkView : public Behaviour
{
    DECLARE_OBJECT_CLASS(NetworkView, Behaviour, 148)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kNoStateSynchronization = 0,
        kReliableDeltaCompressed = 1,
        kUnreliable = 2
    };

    NetworkView(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    virtual void Reset() override;
    virtual void Update() override {}
    virtual void AddToManager() override;
    virtual void RemoveFromManager() override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    // Stores the ID alone (the manager's renumbering); SetViewID also settles the owner.
    void SetViewIDValue(const NetworkViewID& id) { m_ViewID = id; }
    void SetViewID(const NetworkViewID& id);
    // Scene views: a fresh ID when there is none, else the manager's check against duplicates.
    // Only outside play mode.
    void SetupSceneViewID();
    uint32_t GetGroup() const { return m_Group; }
    const SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const SystemAddress& address) { m_OwnerAddress = address; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    // A view in the manager's lists moves to the one of its new mode: only the synchronised list
    // is sent in state rounds.
    void SetStateSynchronization(int mode);
    Velta::Component* GetObserved() const { return m_Observed.Get(); }
    void SetObserved(Velta::Component* component) { m_Observed = component; }

    // Player indices: whether the player is in this view's scope, and whether its initial state
    // went to the player. Setting an index beyond the scope set grows it (new entries out of
    // scope); checking one beyond it grows it with the index in scope.
    void SetScope(int index, bool inScope);
    bool CheckScope(int index);
    bool GetScope(int index) const { return index >= 0 && (size_t)index < m_Scope.size() && m_Scope.test((size_t)index); }
    // Beyond the set, true grows it and false changes nothing.
    void SetInitialStateSent(int index, bool sent);
    bool HasInitialStateSent(int index) const
    {
        return index >= 0 && (size_t)index < m_InitialStateSent.size() && m_InitialStateSent.test((size_t)index);
    }
    // After a disconnect: no initial state sent to anyone, no owner.
    void ResetNetworkState();

    // One state message: [133 on a proxied client][27][64-bit time][message ID][view ID][fields].
    // Answers the packer's changed flag; false (nothing worth sending) also when the view ID
    // fits no compact form or the observed component cannot be packed.
    bool PackState(NetBitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous, size_t previousLength, uint8_t messageID);
    // To every qualifying player but the one at the address (broadcast), or only to it.
    void SendState(const SystemAddress& address, bool broadcast);
    void SendToAllButOwner() { SendState(m_OwnerAddress, true); }
    // The stream stands just behind the view ID; message ID 127 (update) or 128 (initial).
    void ReceiveState(NetBitStream& stream, const NetworkMessageInfo& info, uint8_t messageID);

    // The kit's handler of every script remote call (NetworkViewRPC.cpp).
    static void ReceiveRPC(RPCParameters* call);

    bool HasReceivedInitialState() const { return m_InitialStateReceived; }
    const std::vector<uint8_t>& GetLastSentState() const { return m_LastSentState; }
    const std::vector<uint8_t>& GetLastReceivedState() const { return m_LastReceivedState; }

    ListNode<NetworkView>& GetAllNode() { return m_AllNode; }
    ListNode<NetworkView>& GetEnabledNode() { return m_EnabledNode; }

protected:
    virtual ~NetworkView() override;

private:
    // The observed component's fields through the packer; false when its kind is not packed.
    bool Serialize(BitstreamPacker& packer, Velta::Component& observed, const NetworkMessageInfo& info);
    void SendToRecords(const std::vector<int>& records, const NetBitStream& message, bool initial);
    void Error(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    int m_StateSynchronization = kReliableDeltaCompressed;
    PPtr<Velta::Component> m_Observed;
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
    std::vector<uint8_t> m_LastSentState;
    std::vector<uint8_t> m_LastReceivedState;
    DynamicBitSet m_Scope;
    DynamicBitSet m_InitialStateSent;
    bool m_InitialStateReceived = false;
    // Set by PackState when the message could not be built at all.
    bool m_PackFailed = false;
    ListNode<NetworkView> m_AllNode;
    ListNode<NetworkView> m_EnabledNode;
    // The list m_EnabledNode joined: the synchronised one (true) or the other.
    bool m_ListedAsSynchronized = false;
};
