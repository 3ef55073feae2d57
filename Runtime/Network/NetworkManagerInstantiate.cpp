// Network instantiation and destruction as they arrive: the two internal remote procedures the
// manager registers with its peer. An instantiation clones a prefab listed in m_AssetToPrefab,
// gives its views the IDs of the message in hierarchy order and tells its scripts; a server then
// forwards it and keeps it for players who join later. A destruction removes a view's game object
// and is forwarded, never buffered. Main thread, inside the packet loop.
//
// Both are outside input. The view-ID count of an instantiation is held against the bits left
// before the scratch array is made, and a client's instantiation or destruction is taken only
// when that client owns every view concerned (the server's own calls are always taken).
#include <cmath>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManagerLocal.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
constexpr uint8_t kInstantiateMode = 6;   // every player, buffered
// Stands in the component-index byte for the game object itself, so component indexes on the wire
// run from 0 to 254.
constexpr uint8_t kWholePrefab = 255;
// The shortest compact view ID.
constexpr size_t kMinViewIDBits = 16;

// One instantiation message in wire order. The group has to stay first, because
// RPCNetworkInstantiate reads it alone before parsing the rest. The ID count is not kept, since
// the size of viewIDs carries it.
struct InstantiateFields
{
    int32_t group = 0;
    VeltaGUID guid;
    uint8_t componentIndex = 0;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    std::vector<NetworkViewID> viewIDs;
};

// Every field in order; false with the reason when the message does not hold them.
bool ReadInstantiateFields(NetBitStream& stream, InstantiateFields& fields, std::string& error)
{
    // The packer reads here, and its failures are looked at in batches: IsOk is asked once after
    // the fixed fields and once after the IDs. No field may be relied on before the check that
    // follows it.
    BitstreamPacker packer(stream, true);
    packer.Serialize(fields.group);
    for (uint32_t& word : fields.guid.data)
    {
        // The packer is given a signed value, so each GUID word passes through a temporary, and
        // the cast back keeps its bit pattern.
        int32_t value = 0;
        packer.Serialize(value);
        word = (uint32_t)value;
    }
    packer.Serialize(fields.componentIndex);
    packer.Serialize(fields.position, 0.0f);
    packer.Serialize(fields.rotation, 0.0f);
    int32_t count = 0;
    packer.Serialize(count);
    if (!packer.IsOk())
    {
        error = "Network.Instantiate message is cut short";
        return false;
    }
    // The clone's place comes from a peer: only finite numbers put it in the world.
    const Vector3f& p = fields.position;
    const Quaternionf& q = fields.rotation;
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.x) && std::isfinite(q.y) &&
          std::isfinite(q.z) && std::isfinite(q.w)))
    {
        error = "Network.Instantiate position or rotation is not a finite number";
        return false;
    }
    // With 40 bits left, a count of 2 passes (32 bits at least) and 3 is refused (48). The product
    // is taken in 64 bits because a count of 268435456 times 16 would wrap to 0 in 32 bits and
    // pass. Negative counts are refused first, as resize below would take them for huge sizes.
    if (count < 0 || (uint64_t)count * kMinViewIDBits > stream.GetNumberOfUnreadBits())
    {
        error = Format("Network.Instantiate received %d view IDs, more than the message can hold", (int)count);
        return false;
    }
    fields.viewIDs.resize((size_t)count);
    for (NetworkViewID& id : fields.viewIDs)
        packer.Serialize(id);
    // The count was held only against the shortest form of an ID, so longer ones can still run
    // past the end of the message.
    if (!packer.IsOk())
    {
        error = "Network.Instantiate message is cut short in its view IDs";
        return false;
    }
    return true;
}

// Copies exactly the call's bits, which need not fill whole bytes, into a stream of its own. The
// handlers can then rewind it, read it several times and pass it on whole.
NetBitStream CallStream(const RPCParameters& call)
{
    NetBitStream stream;
    stream.WriteBitsFrom(call.input, 0, call.numberOfBitsOfData);
    return stream;
}

Transform* TransformOf(Velta::GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.GetComponentExactClass(Transform::GetClassIDStatic()));
}
}

// Goes over one copy of the message several times: the group alone, then all fields as a check,
// then the instantiation, then the forwarding. Each pass needs the read pointer back at the start.
// Any early return also skips PerformRPC, so a dropped message is neither forwarded nor buffered.
void NetworkManager::RPCNetworkInstantiate(RPCParameters* call)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Being static, the handler has to look the manager up, and it silently ignores calls that
    // arrived through a peer other than the manager's own.
    if (manager == nullptr || call == nullptr || call->recipient != manager->m_Peer.get())
        return;
    NetBitStream stream = CallStream(*call);
    uint32_t group = 0;
    if (!stream.Read(group))
    {
        NetworkPeerError(*manager, call->sender, "Network.Instantiate message from %s is cut short", call->sender.ToString().c_str());
        return;
    }
    if (!manager->IsReceivingEnabledFrom(call->sender, (int)group))
    {
        NetworkInfo(*manager, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    stream.ResetReadPointer();
    InstantiateFields fields;
    std::string error;
    if (!ReadInstantiateFields(stream, fields, error))
    {
        NetworkPeerError(*manager, call->sender, "%s (from %s)", error.c_str(), call->sender.ToString().c_str());
        return;
    }
    // Must come before anything is cloned, so that a refused message leaves no object behind. A
    // client skips the test.
    if (manager->IsServer() && !manager->SenderOwnsViewIDs(call->sender, fields.viewIDs.data(), fields.viewIDs.size()))
    {
        NetworkPeerError(*manager, call->sender,
                         "Network.Instantiate from player %d (%s) names view IDs the player does not own; it was dropped",
                         manager->GetPlayerID(call->sender), call->sender.ToString().c_str());
        return;
    }
    stream.ResetReadPointer();
    manager->InstantiateFromMessage(stream, call->sender, call->remoteTimestamp);
    // The instantiation has moved the read pointer, and PerformRPC wants the whole parameter
    // stream. Its result is not tested: the call goes on to PerformRPC even when no clone was made
    // here. The all-zero view ID marks the call as tied to no view.
    stream.ResetReadPointer();
    manager->PerformRPC("__RPCNetworkInstantiate", kInstantiateMode, NetworkViewID(), group, call->remoteTimestamp, call->sender, stream);
}

// Parses the message again from the group on, so the caller must have rewound the stream. The
// order after that matters: clone, hand out view IDs, awake the clones, then tell the scripts.
Object* NetworkManager::InstantiateFromMessage(NetBitStream& stream, const SystemAddress& sender, uint64_t timestamp)
{
    InstantiateFields fields;
    std::string error;
    if (!ReadInstantiateFields(stream, fields, error))
    {
        NetworkError(*this, "%s", error.c_str());
        return nullptr;
    }
    AssetToPrefab::const_iterator found = m_AssetToPrefab.find(fields.guid);
    if (found == m_AssetToPrefab.end())
    {
        NetworkError(*this, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    Velta::GameObject* prefab = found->second.Get();
    if (prefab == nullptr)
    {
        NetworkError(*this, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* original = prefab;
    // For a prefab with 3 components, indexes 0 to 2 clone that component, 3 is refused and 255
    // clones the game object.
    if (fields.componentIndex != kWholePrefab)
    {
        if ((int)fields.componentIndex >= prefab->GetComponentCount())
        {
            NetworkError(*this, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        original = prefab->GetComponentAtIndex(fields.componentIndex);
    }
    // Filled by the cloning and handed to AwakeClonedObjects below, which needs it to know what to
    // awake.
    TempRemapTable clones;
    Object* clone = CloneObjectAtPosition(*original, fields.position, fields.rotation, clones);
    // The clone is a component when the message named one, so the hierarchy root is then reached
    // through that component's game object.
    Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(clone);
    if (gameObject == nullptr)
        if (Velta::Component* component = ObjectCast<Velta::Component>(clone))
            gameObject = component->GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? TransformOf(*gameObject) : nullptr;
    if (root != nullptr)
    {
        const NetworkViewID* cursor = fields.viewIDs.data();
        int count = (int)fields.viewIDs.size();
        // The count comes back as what is left over: 3 IDs for 2 views leave 1, 2 IDs for 3 views
        // give -1, and an exact match gives 0. A mismatch is only reported, and the clone is kept.
        AssignViewIDs(*root, cursor, count, true);
        if (count != 0)
            NetworkError(*this, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    }
    // Awaking waits until the IDs are set, so the views do not awake with the IDs copied from the
    // prefab.
    AwakeClonedObjects(clones);
    if (root != nullptr)
        CallOnNetworkInstantiate(*root, timestamp, sender);
    return clone;
}

// IDs and views are paired by position alone, so changing the walk order here would give views the
// wrong IDs. The cursor and count are references shared by the whole recursion. Without assign the
// count goes up and the cursor is not touched.
void NetworkManager::AssignViewIDs(Transform& transform, const NetworkViewID*& cursor, int& count, bool assign)
{
    if (Velta::GameObject* gameObject = transform.GetGameObjectPtr())
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            NetworkView* view = ObjectCast<NetworkView>(gameObject->GetComponentAtIndex(i));
            if (view == nullptr)
                continue;
            if (!assign)
            {
                ++count;
                continue;
            }
            // Both 0 and -1 land here, so once the IDs run out the count stays -1 through the rest
            // of the walk. The break leaves only this object's components; the children are still
            // visited, but their views keep the IDs they have.
            if (count < 1)
            {
                count = -1;
                break;
            }
            view->SetViewID(*cursor++);
            --count;
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            AssignViewIDs(*child, cursor, count, assign);
}

void NetworkManager::CallOnNetworkInstantiate(Transform& transform, uint64_t timestamp, const SystemAddress& sender)
{
    Velta::GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // Scripts may change or destroy the object: it is looked up again each turn, counts are read
    // again, the transform kept by ID.
    const int32_t transformID = transform.GetInstanceID();
    const int32_t gameObjectID = gameObject->GetInstanceID();
    // The lookup stands before the use of the pointer in the condition, so an object destroyed by
    // the previous script ends the loop without being touched.
    for (int i = 0; LookupObjectByInstanceID(gameObjectID) == gameObject && i < gameObject->GetComponentCount(); ++i)
    {
        MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(gameObject->GetComponentAtIndex(i));
        if (behaviour == nullptr)
            continue;
        // A missing script is reported and passed over, so the object's other behaviours still get
        // their call.
        if (behaviour->GetInstance() == nullptr)
        {
            NetworkError(*this, "Network instantiated object, %s, has a missing script component attached", gameObject->GetName());
            continue;
        }
        if (MonoMethod* method = behaviour->GetMethod(kScriptOnNetworkInstantiate))
        {
            // The message's own parameters are not handed to the script; the sender and timestamp
            // travel beside an empty stream.
            NetBitStream empty;
            UnpackAndInvokeRPC(*behaviour, method, empty, sender, NetworkViewID(), timestamp, nullptr);
        }
    }
    // If a script destroyed the transform, its children are not visited.
    Transform* self = ObjectCast<Transform>(LookupObjectByInstanceID(transformID));
    if (self == nullptr)
        return;
    for (int i = 0; i < self->GetChildrenCount(); ++i)
        if (Transform* child = self->GetChild(i))
            CallOnNetworkInstantiate(*child, timestamp, sender);
}

// Reads a single view ID, checks on a server that the sender owns it, destroys the view's game
// object and forwards the message.
void NetworkManager::RPCNetworkDestroy(RPCParameters* call)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || call == nullptr || call->recipient != manager->m_Peer.get())
        return;
    NetBitStream stream = CallStream(*call);
    NetworkViewID viewID;
    if (!viewID.Read(stream))
    {
        NetworkPeerError(*manager, call->sender, "Network.Destroy message from %s is cut short", call->sender.ToString().c_str());
        return;
    }
    NetworkFull(*manager, "Network destroying view ID '%s'", viewID.ToString().c_str());
    if (manager->IsServer() && !manager->SenderOwnsViewIDs(call->sender, &viewID, 1))
    {
        NetworkPeerError(*manager, call->sender,
                         "Network.Destroy from player %d (%s) of view ID '%s', which the player does not own; it was dropped",
                         manager->GetPlayerID(call->sender), call->sender.ToString().c_str(), viewID.ToString().c_str());
        return;
    }
    // Stays 0 when the view is not found. A server still forwards the destruction then, under
    // group 0.
    uint32_t group = 0;
    if (NetworkView* view = manager->FindView(viewID))
    {
        // Taken before the destruction, because the view belongs to the object being destroyed and
        // the broadcast below still needs its group.
        group = view->GetGroup();
        if (Velta::GameObject* gameObject = view->GetGameObjectPtr())
            DestroyObjectFromScripting(gameObject->GetInstanceID(), -1.0f);
    }
    else
        NetworkPeerError(*manager, call->sender,
                         "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                         viewID.ToString().c_str());
    // Rewound so that the receivers get the view ID too. The sender is left out of the broadcast,
    // and a client forwards nothing.
    stream.ResetReadPointer();
    if (manager->IsServer())
        manager->BroadcastRPC("__RPCNetworkDestroy", stream, HIGH_PRIORITY, call->sender, nullptr, group);
}
