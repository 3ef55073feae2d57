// The registry of message identifiers and their numbering by name.
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <cstring>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Holds addresses, not copies, so GetRegisteredMessageIdentifier hands out the registered object
// itself, and a change made through it is seen by all who use that object.
typedef std::vector<MessageIdentifier*, STLAllocator<MessageIdentifier*, kMemPermanent> > IdentifierRegistry;

// The identifiers are static objects of several files: the registry is created by the first one.
IdentifierRegistry*& GetIdentifierRegistryPointer()
{
    // The constant initialiser makes the pointer null before any constructor runs, so it works
    // whichever source file constructs its identifiers first.
    static IdentifierRegistry* registry = nullptr;
    // Returned by reference so that creation and clean-up replace the stored pointer and not a
    // copy of it.
    return registry;
}

// Used by the registering constructor alone. The readers below take the pointer directly, so
// asking for a count or an entry never creates a registry.
IdentifierRegistry& GetIdentifierRegistry()
{
    IdentifierRegistry*& registry = GetIdentifierRegistryPointer();
    if (registry == nullptr)
        registry = new (AllocateWithLabel(sizeof(IdentifierRegistry), 16, kMemPermanent, 0, __FILE__, __LINE__)) IdentifierRegistry();
    return *registry;
}

// Null equals only null, so a missing script parameter type and an empty one count as different.
bool SameText(const char* a, const char* b)
{
    // strcmp has no defined result for a null argument, so nulls are settled before it is called.
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcmp(a, b) == 0;
}
}

// The text pointers are kept without copying and must live as long as the identifier, as string
// literals do. The registry keeps the object's address and no destructor removes it, so a
// registered identifier must stay alive and in place while the registry is read.
MessageIdentifier::MessageIdentifier(const char* name, int options_, int32_t parameterClassID_, const char* scriptParameterName_)
    : messageName(name), scriptParameterName(scriptParameterName_), messageID(-1), parameterClassID(parameterClassID_), options(options_)
{
    GetIdentifierRegistry().push_back(this);
}

// Constructed in this order before main; numbered by name at start-up.
MessageIdentifier kTriggerEnter("OnTriggerEnter", MessageIdentifier::kSendToScripts, 56);
// The parameter class 56 is the ID that PlaceholderClasses.h declares for Collider.
MessageIdentifier kTriggerExit("OnTriggerExit", MessageIdentifier::kSendToScripts, 56);
MessageIdentifier kTriggerStay("OnTriggerStay", MessageIdentifier::kSendToScripts, 56);
MessageIdentifier kEnterContact("OnCollisionEnter", MessageIdentifier::kSendToScripts, kMessageParameterCollision);
MessageIdentifier kExitContact("OnCollisionExit", MessageIdentifier::kSendToScripts, kMessageParameterCollision);
MessageIdentifier kStayContact("OnCollisionStay", MessageIdentifier::kSendToScripts, kMessageParameterCollision);
MessageIdentifier kJointBreak("OnJointBreak", MessageIdentifier::kSendToScripts, kMessageParameterFloat);
MessageIdentifier kTransformChanged("OnTransformChanged", MessageIdentifier::kNoOptions, kMessageParameterInt);
MessageIdentifier kParticleCollisionEvent("OnParticleCollision", MessageIdentifier::kSendToScripts, 1);
// The defaults apply: options 0 and parameter class 0, so the message carries no parameter and is
// not marked for scripts.
MessageIdentifier kDidModifyValidity("OnDidModifyMeshValidity");
MessageIdentifier kDidDelete("OnDidModifyMeshDelete");
MessageIdentifier kDidModifyBounds("OnDidModifyMeshBounds");
MessageIdentifier kDidModifyMesh("OnDidModifyMesh");
MessageIdentifier kLayersChanged("OnLayersChanged");
// The notification bit puts this one in the group returned for true; a call with false leaves it
// out.
MessageIdentifier kDestroyedComponent("OnDestroyedComponent", MessageIdentifier::kUseNotificationManager);
MessageIdentifier kDidAddComponent("OnDidAddComponent", MessageIdentifier::kNoOptions, 2);
MessageIdentifier kBecameVisible("OnBecameVisible", MessageIdentifier::kSendToScripts);
MessageIdentifier kBecameInvisible("OnBecameInvisible", MessageIdentifier::kSendToScripts);
// The combined option is 1 | 4 = 5: sent to scripts, but not to disabled ones.
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", MessageIdentifier::kSendToScriptsDontSendToDisabled);
MessageIdentifier kPreCull("OnPreCull", MessageIdentifier::kSendToScriptsDontSendToDisabled);
MessageIdentifier kPostRender("OnPostRender", MessageIdentifier::kSendToScriptsDontSendToDisabled);
MessageIdentifier kPreRender("OnPreRender", MessageIdentifier::kSendToScriptsDontSendToDisabled);
MessageIdentifier kControllerColliderHit("OnControllerColliderHit", MessageIdentifier::kSendToScripts, kMessageParameterScriptObject);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider");
MessageIdentifier kShiftLightmapIndex("ShiftLightmapIndex", MessageIdentifier::kSendToScripts, kMessageParameterInt);
// The value travels as an integer, while the last argument names the type that the script side
// sees.
MessageIdentifier kServerInitialized("OnServerInitialized", MessageIdentifier::kSendToScripts, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kPlayerConnected("OnPlayerConnected", MessageIdentifier::kSendToScripts, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kConnectedToServer("OnConnectedToServer", MessageIdentifier::kSendToScripts);
MessageIdentifier kPlayerDisconnected("OnPlayerDisconnected", MessageIdentifier::kSendToScripts, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kDisconnectedFromServer("OnDisconnectedFromServer", MessageIdentifier::kSendToScripts, kMessageParameterInt, "NetworkDisconnection");
MessageIdentifier kFailedToConnect("OnFailedToConnect", MessageIdentifier::kSendToScripts, kMessageParameterInt, "NetworkConnectionError");
MessageIdentifier kFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", MessageIdentifier::kSendToScripts, kMessageParameterInt, "NetworkConnectionError");
MessageIdentifier kDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", MessageIdentifier::kSendToScripts, kMessageParameterInt, "NetworkDisconnection");
MessageIdentifier kMasterServerEvent("OnMasterServerEvent", MessageIdentifier::kSendToScripts, kMessageParameterInt, "MasterServerEvent");
MessageIdentifier kLevelWasLoaded("OnLevelWasLoaded", MessageIdentifier::kSendToScripts, kMessageParameterInt);
MessageIdentifier kApplicationPause("OnApplicationPause", MessageIdentifier::kSendToScripts, kMessageParameterBool);
MessageIdentifier kApplicationFocus("OnApplicationFocus", MessageIdentifier::kSendToScripts, kMessageParameterBool);
MessageIdentifier kApplicationQuit("OnApplicationQuit", MessageIdentifier::kSendToScripts);
MessageIdentifier kTerrainChanged("OnTerrainChanged", MessageIdentifier::kSendToScripts, kMessageParameterInt, "TerrainChangedFlags");
MessageIdentifier kSetLightmapIndex("SetLightmapIndex", MessageIdentifier::kSendToScripts, kMessageParameterInt);

// Gives 0 before the first registration and again after clean-up.
size_t GetRegisteredMessageIdentifierCount()
{
    return GetIdentifierRegistryPointer() ? GetIdentifierRegistryPointer()->size() : 0;
}

// An index at or past the count gives null, as does a registry that does not exist.
MessageIdentifier* GetRegisteredMessageIdentifier(size_t index)
{
    IdentifierRegistry* registry = GetIdentifierRegistryPointer();
    return registry && index < registry->size() ? (*registry)[index] : nullptr;
}

// Byte order decides the numbering: "ForceRecreateCollider" sorts before the "On" names, and
// "OnTriggerEnter" before "OnTriggerExit" because n is less than x. A new name therefore shifts
// the number of each name sorted after it.
SortedMessageIdentifiers GetSortedMessageIdentifiers(bool notificationGroup)
{
    SortedMessageIdentifiers sorted;
    IdentifierRegistry* registry = GetIdentifierRegistryPointer();
    if (registry == nullptr)
        return sorted;
    for (MessageIdentifier* identifier : *registry)
    {
        const bool isNotification = (identifier->options & MessageIdentifier::kUseNotificationManager) != 0;
        // A null name must be skipped here, since the std::string built below cannot be made from
        // null.
        if (isNotification != notificationGroup || identifier->messageName == nullptr)
            continue;
        // The map receives a copy of the identifier as it is now, so a message ID set in the
        // result does not reach the registered object. insert leaves an existing entry unchanged.
        std::pair<SortedMessageIdentifiers::iterator, bool> inserted = sorted.insert(std::make_pair(std::string(identifier->messageName), *identifier));
        if (inserted.second)
            continue;
        // Later duplicates are compared with the first one, not with each other: parameter classes
        // 0, 5 and 5 under one name give two reports.
        const MessageIdentifier& first = inserted.first->second;
        if (first.parameterClassID != identifier->parameterClassID)
            ErrorString(std::string("There are conflicting definitions of the message: ") + identifier->messageName);
        if (!SameText(first.scriptParameterName, identifier->scriptParameterName))
            ErrorString(std::string("There are conflicting definitions of the message: ") + identifier->messageName);
        // The three tests are independent, so one duplicate can cause three reports. Two
        // identifiers that differ in the notification bit fall into different groups and are never
        // compared here.
        if (first.options != identifier->options)
            ErrorString(std::string("There are conflicting options of the message: ") + identifier->messageName);
    }
    return sorted;
}

void CleanupMessageIdentifiers()
{
    IdentifierRegistry*& registry = GetIdentifierRegistryPointer();
    if (registry == nullptr)
        return;
    // Placement new built the vector in labelled memory, so it is destroyed explicitly and then
    // freed under the same label. The identifiers themselves are not touched.
    registry->~IdentifierRegistry();
    FreeWithLabel(registry, kMemPermanent);
    // Clearing the static pointer makes a second clean-up do nothing and lets a later registration
    // start an empty registry.
    registry = nullptr;
}
