// A script remote call's bits as a peer sends them, taken as the kit hands a call whose name a
// script declared to the network's handler (NetworkView::ReceiveRPC): the view ID, the mode bits
// (with the relay bit and the chosen player for target 3) and the arguments, which the receiver
// decodes by the declared parameter types of the script method it finds, then invokes. The
// first byte picks the method of Managed/RPCReceiver.cs (every argument type, alone and
// together, and types the encoding refuses); the rest is the call's bits. The script runtime
// starts once, before the first input, with the engine's assembly and the receiver's; the
// receiver is a script on a game object whose view is the allocated ID 60, on a server that a
// client of the network kit joined, and the calls come from that client (a server takes calls
// only from its players). A frame of the server and the client's traffic follows each call, so
// what the server relays or forwards goes out.
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"
#include "Tests/Runtime/Network/RPCTestWriter.h"

namespace
{
NetworkManagerFixture* g_Network = nullptr;
NetPeer* g_Client = nullptr;
const char* const kMethods[] = {"AllTypes", "Texts", "Blocks", "Values", "Numbers", "Info", "Nothing", "Refused", "Routine", "Missing"};

// A frame of the server, and what reached the client given back.
void Frame()
{
    g_Network->manager->PerFrameUpdate();
    while (Packet* packet = g_Client->Receive())
        g_Client->DeallocatePacket(packet);
}

void Join()
{
    NetworkManager& server = *g_Network->manager;
    if (!server.StartServerForTests(8, 0, 0))
        std::abort();
    g_Client = new NetPeer();
    if (!g_Client->Startup(2, 0, "127.0.0.1") || !g_Client->Connect("127.0.0.1", server.GetInternalPort(), nullptr, 0))
        std::abort();
    static const uint8_t kClientInit[] = {0x83, 0x00, 0x00, 0x00, 0x01};
    bool sent = false;
    for (int frame = 0; frame < 5000 && server.GetConnectionCount() == 0; frame++)
    {
        Frame();
        if (!sent && g_Client->NumberOfConnections() == 1)
            sent = g_Client->Send(kClientInit, sizeof kClientInit, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalAddress(), false);
        NetSleep(1);
    }
    if (server.GetConnectionCount() != 1)
        std::abort();
}

void StartScripts()
{
    const std::string folder = VELTA_FUZZ_SCRIPTS_DIR;
    SetScriptingBaseFolder(folder);
    if (!InitializeMonoRuntime({folder + "/Managed"}, ""))
        std::abort();
    MonoManager* manager = static_cast<MonoManager*>(ProduceObject(MonoManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (manager == nullptr)
        std::abort();
    manager->GetAssemblyNames() = {"VeltaEngine.dll", "Unused.dll", "FuzzScripts.dll"};
    if (manager->ReloadAssembly(manager->GetAvailableAssemblies()) != MonoManager::kEverythingLoaded)
        std::abort();
    MonoClass* receiver = mono_class_from_name(manager->GetAssemblyImage(2), "FuzzScripts", "RPCReceiver");
    if (receiver == nullptr)
        std::abort();
    MonoScript* script = CreateMonoScriptForClass(receiver);
    Velta::GameObject* gameObject = CreateGameObject("Receiver", "Transform", nullptr);
    std::string error;
    if (AddComponent(*gameObject, MonoBehaviour::GetClassIDStatic(), script, &error) == nullptr)
        std::abort();
    NetworkView* view = ObjectCast<NetworkView>(AddComponent(*gameObject, NetworkView::GetClassIDStatic(), nullptr, &error));
    if (view == nullptr)
        std::abort();
    view->SetViewIDValue(AllocatedViewID(60));
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    EnsureEngineCoreInitialized();
    CallPostInitializeClassFunctions();
    Velta::GameObject::InitializeMessageHandlers();
    // A remote call that returns an enumerator runs on as a coroutine, on the game clock.
    SetManagerInContext(kTimeManagerSlot, CreateGameManager(5));
    SetManagerInContext(kDelayedCallManagerSlot, CreateGameManager(98));
    g_Network = new NetworkManagerFixture();
    Join();
    StartScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size - 1 > 0x1FFFFFFF)
        return 0;
    RPCParameters call;
    call.input = data + 1;
    call.numberOfBitsOfData = (uint32_t)((size - 1) * 8);
    call.sender = g_Client->GetInternalID();
    call.recipient = &g_Network->manager->GetPeer();
    call.remoteTimestamp = 2500;
    call.functionName = kMethods[data[0] % (sizeof kMethods / sizeof kMethods[0])];
    NetworkView::ReceiveRPC(&call);
    // Coroutines the call started resume and end.
    static_cast<DelayedCallManager*>(GetManagerFromContext(kDelayedCallManagerSlot))->Update(2);
    Frame();
    g_Network->recording.messages.clear();
    return 0;
}
