// Opening a URL through the host kit.
#include "Runtime/Platform/OpenURL.h"
#include "Kits/Host/HostKit.h"

void OpenURLInSystem(const std::string& url) { HostKit::OpenURL(url); }
