#pragma once

// For tests only: lets the input script's network lines start a server or a client in the
// player, or end the connection (see Kits/Host/README.md). The game itself never starts a peer;
// this is how a test drives a second engine process against its own.
void InstallNetworkTestPeer();
