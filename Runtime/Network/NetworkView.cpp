// The network view: its ID and scope per player, its observed component's state sent and received,
// and script state through OnSerializeNetworkView.
#include "Runtime/Network/NetworkView.h"

#include <cmath>
#include <cstdarg>
#include "Kits/Network/NetBitStream.h"
#include "Kits/Network/NetPeer.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManagerLocal.h"

namespace
{
// Serialize passes these with each value in both directions. Animation weights and times use a
// much coarser one than positions and rotations.
constexpr float kPositionThreshold = 0.00001f;
constexpr float kRotationThreshold = 0.0001f;
constexpr float kAnimationThreshold = 0.01f;

// A peer's state may carry any float (not-a-number travels like any value); the components get
// only finite ones, so a hostile state cannot put a body or a transform out of the world.
bool Finite(float value) { return std::isfinite(value); }
bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternionf& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// The managed BitStream's first field: the native packer, set for the duration of one call.
BitstreamPacker*& ManagedPackerField(MonoObject* object)
{
    // A Mono object starts with two pointer-sized header words, so its first field lies at offset
    // 16 in a 64-bit process. The packer must stay the first field of the managed class.
    return *reinterpret_cast<BitstreamPacker**>(reinterpret_cast<char*>(object) + sizeof(void*) * 2);
}

// The script's OnSerializeNetworkView with a BitStream over the packer and the message info
// (laid out as the managed value: time stamp, sender, the three words of the view ID). An
// exception is logged and otherwise ignored. Answers the packer's changed flag.
static_assert(sizeof(NetworkMessageInfo) == 24, "the managed NetworkMessageInfo is a double, an int and three words");

bool SerializeScriptState(MonoBehaviour& behaviour, BitstreamPacker& packer, const NetworkMessageInfo& info)
{
    // Each early exit answers false, meaning that nothing was written or changed.
    if (!behaviour.IsGameObjectActive() || behaviour.GetInstance() == nullptr)
        return false;
    MonoMethod* method = behaviour.GetMethod(kScriptOnSerializeNetworkView);
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    if (method == nullptr || common == nullptr || common->bitStream == nullptr)
        return false;
    MonoObject* stream = mono_object_new(mono_domain_get(), common->bitStream);
    if (stream == nullptr)
        return false;
    ManagedPackerField(stream) = &packer;
    // A copy, because the script receives the address of the value and info is const. Mono takes a
    // value type argument by pointer and a reference type as the object itself, hence the two
    // different entries in the array below.
    NetworkMessageInfo value = info;
    void* arguments[2] = {stream, &value};
    MonoObject* exception = nullptr;
    // Read before the call because the script may destroy its own behaviour, and the ID is still
    // needed to log the exception.
    const int32_t behaviourID = behaviour.GetInstanceID();
    mono_runtime_invoke(method, behaviour.GetInstance(), arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, behaviourID);
    // The packer lives only as long as the caller's frame, while a script may keep the BitStream.
    // Clearing the field, also after an exception, keeps such a kept object from pointing at a
    // dead packer.
    ManagedPackerField(stream) = nullptr;
    return packer.HasChanged();
}

// The views' operations that need a manager run inside its frame or on its request.
NetworkManager& GetNetworkManager() { return *GetNetworkManagerPtr(); }
}

// Both list nodes are built with this view as their data, which is what the manager's loops get
// back from GetData.
NetworkView::NetworkView(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_AllNode(this), m_EnabledNode(this) {}

NetworkView::~NetworkView()
{
    // The lists link to nodes inside this object, so both must be unlinked before its memory goes
    // away.
    m_AllNode.RemoveFromList();
    m_EnabledNode.RemoveFromList();
}

template<class TransferFunction> void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_StateSynchronization, "m_StateSynchronization", "int");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", 16);
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

void NetworkView::Error(const char* format, ...) const
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // A debug level below 0 silences the views' errors. Without a manager there is no level to
    // ask, and the error is reported.
    if (manager != nullptr && manager->GetDebugLevel() < 0)
        return;
    va_list args;
    va_start(args, format);
    ErrorStringObject(VFormat(format, args), GetInstanceID());
    va_end(args);
}

void NetworkView::Reset()
{
    Super::Reset();
    Velta::GameObject* gameObject = GetGameObjectPtr();
    // Only an empty reference is filled, with the object's own Transform; a component already
    // chosen is kept.
    if (m_Observed.Get() == nullptr && gameObject != nullptr)
        m_Observed = gameObject->GetComponentExactClass(Transform::GetClassIDStatic());
}

void NetworkView::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // Awake can run more than once for a view, and the node must not be added to the list a second
    // time.
    if (!m_AllNode.IsInList())
        manager->AddNetworkView(m_AllNode);
    if (IsGameObjectActive())
        SetupSceneViewID();
    // Comes after SetupSceneViewID, which may replace the ID: a prefix set earlier would be lost
    // with the old one.
    if ((mode & kAwakeDidLoadFromFileBit) != 0 && m_ViewID.IsSceneID())
        m_ViewID.SetLevelPrefix((uint32_t)manager->GetLevelPrefix());
}

void NetworkView::SetupSceneViewID()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Scene IDs are given out and repaired only while the world is not playing. During play the ID
    // stays as it was loaded or assigned.
    if (IsWorldPlaying() || manager == nullptr)
        return;
    // A default ID means that none was assigned yet. Any other is checked, so a duplicated object
    // that came with its original's ID 5 gets a new number once the original is listed.
    if (m_ViewID == NetworkViewID())
    {
        NetworkInfo(*manager, "Allocating scene view ID to new object");
        m_ViewID = manager->AllocateSceneViewID();
    }
    else
        m_ViewID = manager->ValidateSceneViewID(this, m_ViewID);
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // Leaves the current list first, which lets SetStateSynchronization call this again to move
    // the view between lists.
    m_EnabledNode.RemoveFromList();
    // Remembers which list was joined, because the mode can change later while the node is still
    // in the old list.
    m_ListedAsSynchronized = m_StateSynchronization != kNoStateSynchronization;
    if (m_ListedAsSynchronized)
        manager->AddSyncView(m_EnabledNode);
    else
        manager->AddNonSyncView(m_EnabledNode);
}

void NetworkView::RemoveFromManager() { m_EnabledNode.RemoveFromList(); }

void NetworkView::SetStateSynchronization(int mode)
{
    // Stored first because AddToManager picks the list from it. Changing between two synchronizing
    // modes leaves the view where it is, since both use the same list.
    m_StateSynchronization = mode;
    // Joining again picks the list of the new mode; a view in neither list stays out.
    if (IsAddedToManager() && m_EnabledNode.IsInList() && m_ListedAsSynchronized != (mode != kNoStateSynchronization))
        AddToManager();
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    NetworkManager& manager = GetNetworkManager();
    NetworkFull(manager, "Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(), id.ToString().c_str());
    // The owner's address follows from who allocated the ID. This peer's own IDs get its own
    // address; a server looks up the player who holds the batch, which gives the unassigned
    // address if that player is not in the table; a client records no owner for IDs that are not
    // its own.
    if (manager.WasViewIDAllocatedByMe(id.m_ID, id.m_Type))
        m_OwnerAddress = manager.GetInternalAddress();
    else if (manager.IsServer())
        m_OwnerAddress = manager.GetPlayerAddress(manager.GetViewIDOwner(id.m_ID, id.m_Type));
    else
        m_OwnerAddress = NoOwner();
    // Players already in the table start in scope for this view. With 2 scope bits and 4 slots,
    // bits 2 and 3 are added as true and the first two keep their values.
    size_t slots = manager.GetPlayerSlots().size();
    if (m_Scope.size() < slots)
        m_Scope.resize(slots, true);
    m_ViewID = id;
}

void NetworkView::SetScope(int index, bool inScope)
{
    if (index < 0)
        return;
    bool grown = (size_t)index >= m_Scope.size();
    // Growing fills the gap with out of scope. From size 1, setting index 3 leaves 1 and 2 out of
    // scope and gives only 3 the requested value.
    if (grown)
        m_Scope.resize((size_t)index + 1, false);
    m_Scope.set((size_t)index, inScope);
    if (NetworkManager* manager = GetNetworkManagerPtr())
        NetworkInfo(*manager, grown ? "New scope index %d is now %s scope for %s" : "Scope index %d is now %s scope for %s", index,
                    inScope ? "in" : "out of", m_ViewID.ToString().c_str());
}

// An index not seen before counts as in scope, and asking about it records that through SetScope.
// The call can therefore change the view.
bool NetworkView::CheckScope(int index)
{
    if (index < 0)
        return false;
    if ((size_t)index < m_Scope.size())
        return m_Scope.test((size_t)index);
    SetScope(index, true);
    return true;
}

void NetworkView::SetInitialStateSent(int index, bool sent)
{
    if (index < 0)
        return;
    if ((size_t)index >= m_InitialStateSent.size())
    {
        // Past the end there is no bit to clear, so the set does not grow for it.
        if (!sent)
            return;
        m_InitialStateSent.resize((size_t)index + 1, false);
    }
    m_InitialStateSent.set((size_t)index, sent);
    if (NetworkManager* manager = GetNetworkManagerPtr())
        NetworkInfo(*manager, "Initial state being sent to index %d", index);
}

void NetworkView::ResetNetworkState()
{
    // With the bits dropped, no player is marked as having the initial state, so the next
    // SendState starts each of them afresh.
    m_InitialStateSent.resize(0);
    m_OwnerAddress = NoOwner();
}

// One routine serves both directions. The locals start with the component's present values; a
// writing packer sends them, a reading one replaces them, and only then are they applied. The
// order of the packer calls is the wire format, so sender and receiver must agree on it. False
// means the component's type is not supported.
bool NetworkView::Serialize(BitstreamPacker& packer, Velta::Component& observed, const NetworkMessageInfo& info)
{
    if (Rigidbody* body = ObjectCast<Rigidbody>(&observed))
    {
        Vector3f position = body->GetPosition();
        Quaternionf rotation = body->GetRotation();
        Vector3f velocity = body->GetVelocity();
        Vector3f angularVelocity = body->GetAngularVelocity();
        packer.Serialize(position, kPositionThreshold);
        packer.Serialize(rotation, kRotationThreshold);
        packer.Serialize(velocity, kPositionThreshold);
        packer.Serialize(angularVelocity, kPositionThreshold);
        // Checked only after all four values are read, so the read position is the same whether or
        // not the state is applied. One bad value discards the whole state, and the body is not
        // left half updated.
        if (packer.IsReading() && !(Finite(position) && Finite(rotation) && Finite(velocity) && Finite(angularVelocity)))
            Error("View ID %s: a Rigidbody state with a value that is not a finite number is ignored", m_ViewID.ToString().c_str());
        else if (packer.IsReading())
        {
            body->SetPosition(position);
            body->SetRotation(rotation);
            body->SetVelocity(velocity);
            body->SetAngularVelocity(angularVelocity);
        }
        return true;
    }
    if (Transform* transform = ObjectCast<Transform>(&observed))
    {
        // These values are relative to the parent, unlike the body's position above. The object
        // ends up in the same place on both peers only if its parent stands in the same place
        // there.
        Vector3f position = transform->GetLocalPosition();
        Quaternionf rotation = transform->GetLocalRotation();
        Vector3f scale = transform->GetLocalScale();
        packer.Serialize(position, kPositionThreshold);
        packer.Serialize(rotation, kRotationThreshold);
        packer.Serialize(scale, kPositionThreshold);
        if (packer.IsReading() && !(Finite(position) && Finite(rotation) && Finite(scale)))
            Error("View ID %s: a Transform state with a value that is not a finite number is ignored", m_ViewID.ToString().c_str());
        else if (packer.IsReading())
            transform->SetLocalTRS(position, rotation, scale);
        return true;
    }
    if (Animation* animation = ObjectCast<Animation>(&observed))
    {
        // The states must exist before they are walked. Neither their names nor their number are
        // sent, so both peers need the same states in the same order, or values would land on the
        // wrong ones.
        animation->BuildAnimationStates();
        for (AnimationState* state : animation->GetStates())
        {
            bool enabled = state->GetEnabled();
            float weight = state->GetWeight();
            float time = (float)state->GetTime();
            packer.Serialize(enabled);
            packer.Serialize(weight, kAnimationThreshold);
            packer.Serialize(time, kAnimationThreshold);
            // A bad state is skipped alone. The loop has to go on, because the values of the
            // states behind it still follow in the stream.
            if (packer.IsReading() && !(Finite(weight) && Finite(time)))
                Error("View ID %s: an Animation state with a value that is not a finite number is ignored", m_ViewID.ToString().c_str());
            else if (packer.IsReading())
            {
                state->SetEnabled(enabled);
                state->SetWeight(weight);
                state->SetTime(time);
            }
        }
        return true;
    }
    if (MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(&observed))
    {
        // The returned flag is not needed here, since PackState asks the packer itself. A script
        // without the callback still counts as supported; it just writes nothing.
        SerializeScriptState(*behaviour, packer, info);
        return true;
    }
    return false;
}

// Builds one complete message: an optional proxy byte, the time stamp, the message ID, the view ID
// and the state. The answer tells whether the state changed, and m_PackFailed tells an unchanged
// state from one that could not be packed. SendState needs the difference, because an initial
// state goes out even when nothing changed.
bool NetworkView::PackState(NetBitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous, size_t previousLength,
                            uint8_t messageID)
{
    m_PackFailed = false;
    NetworkManager& manager = GetNetworkManager();
    // A client behind the proxy puts this byte first. Relaying from the server to a client is
    // wrapped later, in SendToRecords, since it depends on the receiving player.
    if (manager.IsClient() && manager.GetUseProxy())
        stream.Write((uint8_t)ID_PROXY_TO_SERVER);
    stream.Write((uint8_t)ID_TIMESTAMP);
    stream.Write((uint64_t)NetGetTime());
    stream.Write(messageID);
    // A view ID that fits no compact form would shift every field behind it: nothing goes out.
    if (!m_ViewID.Write(stream))
    {
        Error("View ID %s has no compact form; its state is not sent", m_ViewID.ToString().c_str());
        m_PackFailed = true;
        return false;
    }
    Velta::Component* observed = m_Observed.Get();
    if (observed == nullptr)
    {
        m_PackFailed = true;
        return false;
    }
    // With newState the packer works against the previous state and collects the new one for the
    // next comparison; without it the values are written with no baseline.
    BitstreamPacker packer =
        newState != nullptr ? BitstreamPacker(stream, newState, previous, previousLength, false) : BitstreamPacker(stream, false);
    // Sending: no time stamp, no sender.
    NetworkMessageInfo info;
    info.timestamp = -1.0;
    info.sender = -1;
    info.viewID = m_ViewID;
    if (!Serialize(packer, *observed, info))
    {
        Error("Network View synchronization of  %s is not supported. Pack the state manually from a script.", observed->GetClassName());
        m_PackFailed = true;
        return false;
    }
    return packer.HasChanged();
}

void NetworkView::SendToRecords(const std::vector<int>& records, const NetBitStream& message, bool initial)
{
    NetworkManager& manager = GetNetworkManager();
    std::vector<PlayerRecord> players = manager.GetPlayerRecords();
    // The initial state must arrive because later updates build on it, and each delta needs the
    // one before, so both go reliable and ordered. Otherwise a lost update is made good by the
    // next one, and sequencing drops those that arrive late.
    PacketReliability reliability = initial || m_StateSynchronization == kReliableDeltaCompressed ? RELIABLE_ORDERED : UNRELIABLE_SEQUENCED;
    for (int index : records)
    {
        const PlayerRecord& record = players[(size_t)index];
        if (record.relayedThroughProxy)
        {
            // The proxy gets the destination address in front of the unchanged message. The
            // message is copied by its bit count and not by bytes, so no padding is added at its
            // end.
            NetBitStream relayed;
            relayed.Write((uint8_t)ID_PROXY_TO_CLIENT);
            relayed.Write(record.address);
            relayed.WriteBitsFrom(message.GetData(), 0, message.GetNumberOfBitsUsed());
            if (!manager.GetPeer().Send(&relayed, HIGH_PRIORITY, reliability, 0, manager.GetProxyAddress(), false))
                Error(initial ? "Failed to send relayed initial update" : "Failed to send relayed state update");
            NetworkFull(manager,
                        initial ? "Sending initial state relay message through proxy, destination is %s"
                                : "Sending state update relay message through proxy, destination is %s",
                        record.address.ToString().c_str());
        }
        else if (!manager.GetPeer().Send(&message, HIGH_PRIORITY, reliability, 0, record.address, false))
            Error(initial ? "Failed to send initial update" : "Failed to send state update");
    }
}

// Sorts the players into those who get an update and those who still need the initial state, then
// packs at most one message for each group. All players of a group receive the same bytes.
void NetworkView::SendState(const SystemAddress& address, bool broadcast)
{
    NetworkManager& manager = GetNetworkManager();
    std::vector<PlayerRecord> players = manager.GetPlayerRecords();
    std::vector<int> updates, initials;
    for (size_t i = 0; i < players.size(); ++i)
    {
        const PlayerRecord& record = players[i];
        // With broadcast on, the address is the one to leave out; with it off, the only one to
        // serve. On a client neither the address nor the groups are looked at.
        bool addressPasses = broadcast ? record.address != address : record.address == address;
        bool qualifies = manager.IsClient() || (addressPasses && manager.IsSendingEnabledFor(record.address, (int)m_Group));
        // Scope is asked last because CheckScope records an index it has not seen, which should
        // happen only for players who qualify.
        if (!qualifies || !CheckScope(record.playerIndex))
            continue;
        if (HasInitialStateSent(record.playerIndex))
            updates.push_back((int)i);
        else
        {
            initials.push_back((int)i);
            SetInitialStateSent(record.playerIndex, true);
        }
    }
    bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    if (!updates.empty())
    {
        NetBitStream message;
        std::vector<uint8_t> newState;
        // Compares with what was last sent. If nothing changed, no update goes out and
        // m_LastSentState stays as it is, so it keeps matching what the receivers hold.
        bool changed = PackState(message, delta ? &newState : nullptr, m_LastSentState.data(), m_LastSentState.size(), ID_STATE_UPDATE);
        if (changed)
        {
            SendToRecords(updates, message, false);
            NetworkFull(manager, "Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                        m_ViewID.ToString().c_str());
            // The state just sent becomes the baseline of the next delta. Outside delta mode
            // newState is empty and no baseline is kept.
            m_LastSentState.swap(newState);
        }
    }
    // Runs after the updates on purpose. Packing the initial state first would replace
    // m_LastSentState with the present values; the update would then find no change, and the
    // players already served would miss it.
    if (!initials.empty())
    {
        NetBitStream message;
        std::vector<uint8_t> newState;
        // Packed without a previous state, so a newcomer who has no baseline gets every value. The
        // changed flag is ignored and only m_PackFailed can stop the message.
        PackState(message, delta ? &newState : nullptr, nullptr, 0, ID_STATE_INITIAL);
        if (!m_PackFailed)
        {
            SendToRecords(initials, message, true);
            NetworkFull(manager, "Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                        m_ViewID.ToString().c_str());
            m_LastSentState.swap(newState);
        }
    }
}

void NetworkView::ReceiveState(NetBitStream& stream, const NetworkMessageInfo& info, uint8_t messageID)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // An initial state starts the view afresh: the old baseline is dropped, matching the sender,
    // who packed this message without one.
    if (messageID == ID_STATE_INITIAL)
    {
        m_InitialStateReceived = true;
        m_LastReceivedState.clear();
    }
    else if (delta && !m_InitialStateReceived)
    {
        // A delta holds differences from a state this peer does not have, so it cannot be decoded
        // and is dropped. Without delta compression an update stands alone and is accepted even
        // before an initial state.
        if (manager == nullptr || manager->GetDebugLevel() >= 0)
            ErrorString(Format("Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                               m_ViewID.ToString().c_str()));
        return;
    }
    std::vector<uint8_t> newState;
    newState.reserve(m_LastReceivedState.size());
    // The local mode decides how the bits are read, so both peers must have the same
    // synchronization mode set on this view.
    BitstreamPacker packer = delta ? BitstreamPacker(stream, &newState, m_LastReceivedState.data(), m_LastReceivedState.size(), true)
                                   : BitstreamPacker(stream, true);
    // The observed component may have been destroyed while its view lives on; the state is then
    // reported and not applied.
    Velta::Component* observed = m_Observed.Get();
    if (observed == nullptr)
        VELTA_REPORT("Receiving state for an object whose network view exists but the observed object no longer exists", kLogModeLog,
                     GetInstanceID());
    else if (!Serialize(packer, *observed, info))
        ErrorStringObject(
            "Network View synchronization error. Received packet but the observed class is not supported as a synchronization type",
            GetInstanceID());
    if (manager != nullptr)
        NetworkFull(*manager, "Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    // What was just read becomes the baseline for the next delta, the counterpart of
    // m_LastSentState on the sending side.
    m_LastReceivedState.swap(newState);
}
