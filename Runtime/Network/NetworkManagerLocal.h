#pragma once
// Shared by the network manager's source files only.
#include "Kits/Network/NetPeer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// The manager's log levels: errors unless the debug level is negative, informational texts from
// 1, full detail from 2. The "always" forms report whatever the level. Every text names
// Runtime/Network/NetworkManager as its file.
void NetworkError(const NetworkManager& manager, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetworkInfo(const NetworkManager& manager, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetworkFull(const NetworkManager& manager, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetworkAlwaysError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NetworkAlways(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Engine messages go with high priority, reliable and ordered, on channel 0.
inline bool SendEngineMessage(NetPeer& peer, const NetBitStream& stream, const SystemAddress& target)
{
    return peer.Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
}
