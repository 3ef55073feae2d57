#pragma once
// Implemented by PlatformDependent/iPhonePlayer/BundlePath.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <string>

// Two process-wide texts of the device layer: the folder of the application bundle (the folder
// that holds "Data"), asked from the platform once and kept, and the system copy buffer behind
// the GUI's copy and paste, which is held here and never reaches a platform clipboard.

// A copy of the bundle path; asks the platform on first use, and again while it answered empty.
std::string GetBundlePath();

// The platform's answer to "where is the bundle": on Linux the player's shell tells it (the
// parent of its data folder); without one, the folder of the running executable. Installing a
// query forgets the kept path.
typedef std::string (*BundlePathQuery)();
void SetBundlePathQuery(BundlePathQuery query);

std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
