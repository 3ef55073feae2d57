#pragma once
// Shared by the network manager's source files only.
#include "Kits/Network/NetPeer.h"
#include "Kits/Network/NetReportLimiter.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// The manager's log levels: errors unless the debug level is negative, informational texts from
// 1, full detail from 2. The "always" forms report whatever the level. Every text names
// Runtime/Network/NetworkManager as its file.
void NetworkError(const NetworkManager& manager, const char* format, ...) __attribute__((format(printf, 2, 3)));
// An error about a bad message from a peer: the first of a kind (its format) from that sender
// goes out in full, more of it within a second are counted and then reported in one line with
// their count (NetReportLimiter), so a peer's flood cannot fill the log.
void NetworkPeerError(const NetworkManager& manager, const SystemAddress& from, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void NetworkInfo(const NetworkManager& manager, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetworkFull(const NetworkManager& manager, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetworkAlwaysError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NetworkAlways(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Engine messages go with high priority, reliable and ordered, on channel 0.
inline bool SendEngineMessage(NetPeer& peer, const NetBitStream& stream, const SystemAddress& target)
{
    return peer.Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
}
