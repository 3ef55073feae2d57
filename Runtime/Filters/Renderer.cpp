#include "Runtime/Filters/Renderer.h"

namespace
{
    RendererInterface g_DefaultRendererInterface;
    RendererInterface* g_RendererInterface = &g_DefaultRendererInterface;
}

RendererInterface& GetRendererInterface() { return *g_RendererInterface; }
void SetRendererInterface(RendererInterface* implementation) { g_RendererInterface = implementation != nullptr ? implementation : &g_DefaultRendererInterface; }
