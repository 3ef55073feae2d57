// The Network classes' object-model side: factories and registration.
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkView.h"

IMPLEMENT_OBJECT_CLASS(NetworkView)
IMPLEMENT_OBJECT_CLASS(NetworkManager)
IMPLEMENT_OBJECT_CLASS(MasterServerInterface)

void RegisterNetworkClasses()
{
    RegisterClass_NetworkView();
    // Script methods marked as remote calls reach the peer from now on.
    SetScriptRPCRegistration(RegisterRPCHook);
    RegisterClass_NetworkManager();
    RegisterClass_MasterServerInterface();
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return ObjectCast<MasterServerInterface>(GetManagerFromContext(kMasterServerInterfaceSlot));
}
