#include "Runtime/Camera/RenderManager.h"

namespace
{
    RenderManagerInterface g_DefaultRenderManagerInterface;
    RenderManagerInterface* g_RenderManagerInterface = &g_DefaultRenderManagerInterface;
}

RenderManagerInterface& GetRenderManagerInterface() { return *g_RenderManagerInterface; }
void SetRenderManagerInterface(RenderManagerInterface* implementation) { g_RenderManagerInterface = implementation != nullptr ? implementation : &g_DefaultRenderManagerInterface; }
