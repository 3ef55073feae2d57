#pragma once
// The receiving side of script remote calls: the registration hook of the script method cache,
// the delivery to a game object's scripts and the decoding of the arguments by the method's
// declared parameter types. Main thread (the kit calls the handler inside the packet loop).
#include <cstdint>
#include "Kits/Network/NetTypes.h"
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Network/NetworkViewID.h"

class MonoBehaviour;
class NetBitStream;
class NetworkManager;
class NetworkView;
namespace Velta
{
class Component;
class GameObject;
}

// Called by the script method cache for every method carrying the "RPC" attribute. The name is
// remembered for managers made later and registered with the current manager's peer.
void RegisterRPCHook(const char* methodName);
// Registers every name the hook has seen with this manager's peer.
void RegisterKnownScriptRPCs(NetworkManager& manager);

enum RPCMethodLookup
{
    kRPCMethodFound,
    kRPCMethodNotHere,
    kRPCMethodFailed
};
// The method of that name on the behaviour; failed (reported with the view as context) when the
// component is no script, its script did not load or the method lacks the attribute.
RPCMethodLookup FindRPCMethod(Velta::Component& component, const char* name, NetworkView* view, MonoMethod** method);

// Decodes the arguments from the stream's read position and invokes the method; false
// (reported) when the parameters do not match what arrived or the method threw. A returned
// enumerator runs as a coroutine. The view may be null (no context for the reports).
bool UnpackAndInvokeRPC(MonoBehaviour& behaviour, MonoMethod* method, NetBitStream& stream, const SystemAddress& sender,
                        const NetworkViewID& viewID, uint64_t timestamp, NetworkView* view);

// Offers the call to the game object's scripts in component order until one takes it.
void InvokeRPC(Velta::GameObject& gameObject, const char* name, NetBitStream& stream, const SystemAddress& sender,
               const NetworkViewID& viewID, uint64_t timestamp, NetworkView* view);
