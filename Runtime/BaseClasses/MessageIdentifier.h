#pragma once
// The message identifiers: the messages engine code sends to components.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

// A message engine code sends to the components of a game object. One static object per message;
// start-up numbers them by name.
class MessageIdentifier
{
public:
    enum Options
    {
        kNoOptions = 0,
        kSendToScripts = 1 << 0,              // script behaviours receive it through their all-messages handler
        kUseNotificationManager = 1 << 1,     // a notification, delivered by the notification manager
        kDontSendToDisabled = 1 << 2,         // not delivered to a disabled script behaviour
        kSendToScriptsDontSendToDisabled = kSendToScripts | kDontSendToDisabled
    };

    // Registers the identifier (message ID -1 until numbered).
    MessageIdentifier(const char* name, int options = kNoOptions, int32_t parameterClassID = 0, const char* scriptParameterName = nullptr);
    // An empty record, not registered (copies are not registered either).
    MessageIdentifier() : messageName(nullptr), scriptParameterName(nullptr), messageID(-1), parameterClassID(0), options(0) {}
    MessageIdentifier(const MessageIdentifier&) = default;
    MessageIdentifier& operator=(const MessageIdentifier&) = default;

    const char* messageName;
    const char* scriptParameterName;   // the script-side type of the parameter, or null
    int32_t messageID;
    int32_t parameterClassID;          // a class ID, a pseudo class ID below, or 0 for none
    int32_t options;
};

// Parameter types that are no objects.
enum
{
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterScriptObject = 100003,
    kMessageParameterCollision = 100004
};

// The record sent with every message: the value's type (parameter class, 0 for none), then the
// value (an object address, or the bits of an integer, bool or float).
struct MessageData
{
    int32_t type = 0;
    intptr_t data = 0;

    MessageData() {}
    template<class T> void SetData(T value, int32_t classID)
    {
        type = classID;
        data = 0;
        static_assert(sizeof(T) <= sizeof(intptr_t), "the value must fit the data word");
        std::memcpy(&data, &value, sizeof(T));
    }
    template<class T> T GetData() const
    {
        T value;
        std::memcpy(&value, &data, sizeof(T));
        return value;
    }
};

// The built-in messages, in construction order.
extern MessageIdentifier kTriggerEnter, kTriggerExit, kTriggerStay;
extern MessageIdentifier kEnterContact, kExitContact, kStayContact;
extern MessageIdentifier kJointBreak;
extern MessageIdentifier kTransformChanged;
extern MessageIdentifier kParticleCollisionEvent;
extern MessageIdentifier kDidModifyValidity, kDidDelete, kDidModifyBounds, kDidModifyMesh;
extern MessageIdentifier kLayersChanged;
extern MessageIdentifier kDestroyedComponent;
extern MessageIdentifier kDidAddComponent;
extern MessageIdentifier kBecameVisible, kBecameInvisible;
extern MessageIdentifier kOnWillRenderObject, kPreCull, kPostRender, kPreRender;
extern MessageIdentifier kControllerColliderHit;
extern MessageIdentifier kForceRecreateCollider;
extern MessageIdentifier kShiftLightmapIndex;
extern MessageIdentifier kServerInitialized, kPlayerConnected, kConnectedToServer, kPlayerDisconnected;
extern MessageIdentifier kDisconnectedFromServer, kFailedToConnect, kFailedToConnectToMasterServer;
extern MessageIdentifier kDisconnectedFromMasterServer, kMasterServerEvent;
extern MessageIdentifier kLevelWasLoaded;
extern MessageIdentifier kApplicationPause, kApplicationFocus, kApplicationQuit;
extern MessageIdentifier kTerrainChanged;
extern MessageIdentifier kSetLightmapIndex;

typedef std::map<std::string, MessageIdentifier> SortedMessageIdentifiers;

// The registered identifiers whose notification bit equals the group, by name in ascending byte
// order. Of several with one name only the first registered enters; conflicting definitions and
// options are reported.
SortedMessageIdentifiers GetSortedMessageIdentifiers(bool notificationGroup);

// Every constructed identifier, in construction order.
size_t GetRegisteredMessageIdentifierCount();
MessageIdentifier* GetRegisteredMessageIdentifier(size_t index);

// Frees the identifier registry (shut-down).
void CleanupMessageIdentifiers();
