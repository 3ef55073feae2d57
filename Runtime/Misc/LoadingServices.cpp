#include "Runtime/Misc/LoadingServices.h"

namespace
{
    LoadingServicesInterface g_DefaultLoadingServices;
    LoadingServicesInterface* g_LoadingServices = &g_DefaultLoadingServices;
}

LoadingServicesInterface& GetLoadingServicesInterface() { return *g_LoadingServices; }
void SetLoadingServicesInterface(LoadingServicesInterface* implementation)
{
    g_LoadingServices = implementation != nullptr ? implementation : &g_DefaultLoadingServices;
}
