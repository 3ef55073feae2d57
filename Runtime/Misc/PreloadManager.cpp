#include "Runtime/Misc/PreloadManager.h"

namespace
{
    PreloadManagerInterface g_DefaultPreloadManagerInterface;
    PreloadManagerInterface* g_PreloadManagerInterface = &g_DefaultPreloadManagerInterface;
}

PreloadManagerInterface& GetPreloadManagerInterface() { return *g_PreloadManagerInterface; }
void SetPreloadManagerInterface(PreloadManagerInterface* implementation) { g_PreloadManagerInterface = implementation != nullptr ? implementation : &g_DefaultPreloadManagerInterface; }
