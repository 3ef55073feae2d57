#pragma once
// Shared by the master-server interface's source files only.
#include "Kits/Network/NetDatabase.h"
#include "Kits/Network/NetPeer.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"

// Errors of the interface (whatever the debug level), with Runtime/Network/MasterServerInterface
// as their file.
void MasterServerError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Plain messages at the network manager's debug level minLevel and above (none without it).
void MasterServerLog(int minLevel, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A plain message whatever the level.
void MasterServerMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The script events of "OnMasterServerEvent".
enum MasterServerEvent
{
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4
};
