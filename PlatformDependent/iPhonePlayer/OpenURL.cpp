#include "Runtime/Platform/OpenURL.h"
#include "Kits/Host/HostKit.h"

void OpenURLInSystem(const std::string& url) { HostKit::OpenURL(url); }
