// The input script's network lines, for tests that run this player as a second peer.
#include "Classes/NetworkTestPeer.h"

#include "Kits/Host/HostKit.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Carries out one network line of the input script. Nothing is returned: a failure is logged with
// its script line number, and success is printed to the console.
void RunNetworkCommand(const HostKit::InputEvent& event)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
    {
        ErrorString(Format("input line %d: the player has no network manager", event.line));
        return;
    }
    switch (event.kind)
    {
        case HostKit::InputEventKind::kNetworkServer:
            // A server starts only from the disconnected state, so a second server line, or one
            // after a connect line, reports an error and leaves the running peer alone.
            if (manager->GetPeerType() != kDisconnected)
                ErrorString(Format("input line %d: the network peer is already running", event.line));
            else if (!manager->StartServerForTests(32, (uint16_t)event.value, 0))
                ErrorString(Format("input line %d: the server could not listen on port %d", event.line, event.value));
            else
                PrintConsole("Network server listening on port %d\n", event.value);
            break;
        case HostKit::InputEventKind::kNetworkConnect:
        {
            if (manager->GetPeerType() != kDisconnected)
            {
                ErrorString(Format("input line %d: the network peer is already running", event.line));
                break;
            }
            // The client's peer listens on a port of the system's choosing.
            if (!manager->StartClientForTests(0))
            {
                ErrorString(Format("input line %d: the client's peer could not start", event.line));
                break;
            }
            // Zero means the attempt was accepted, hence "connecting" in the message rather than
            // "connected".
            const int result = manager->Connect(event.text, event.value, "");
            if (result != 0)
                ErrorString(Format("input line %d: connecting to %s:%d failed (%d)", event.line, event.text.c_str(), event.value, result));
            else
                PrintConsole("Network connecting to %s:%d\n", event.text.c_str(), event.value);
            break;
        }
        case HostKit::InputEventKind::kNetworkDisconnect:
            // The peer's state is not checked here, so the message appears even when no peer was
            // running.
            manager->Disconnect(200);
            PrintConsole("Network disconnected\n");
            break;
        default: break;
    }
}
}

// Script network lines reach RunNetworkCommand only after this call.
void InstallNetworkTestPeer() { HostKit::SetNetworkCommandHandler(RunNetworkCommand); }
