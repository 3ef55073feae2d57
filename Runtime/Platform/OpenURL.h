#pragma once
// Implemented by PlatformDependent/iPhonePlayer/OpenURL.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <string>

// Hands a UTF-8 address to the platform, which opens it in the application registered for its
// scheme (the browser for web addresses), usually leaving the game. Nothing tells whether it
// opened: an address that is not one, or a scheme nobody handles, opens nothing, silently.
// Main thread.
void OpenURLInSystem(const std::string& url);
