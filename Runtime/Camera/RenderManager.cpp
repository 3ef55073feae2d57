#include "Runtime/Camera/RenderManager.h"

namespace
{
    RenderManagerInterface g_DefaultRenderManagerInterface;
    RenderManagerInterface* g_RenderManagerInterface = &g_DefaultRenderManagerInterface;

    struct WindowRect
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    WindowRect g_WindowRect;
}

void SetRenderManagerWindowRect(int x, int y, int width, int height) { g_WindowRect = WindowRect{x, y, width, height}; }

void GetRenderManagerWindowRect(int& x, int& y, int& width, int& height)
{
    x = g_WindowRect.x;
    y = g_WindowRect.y;
    width = g_WindowRect.width;
    height = g_WindowRect.height;
}

RenderManagerInterface& GetRenderManagerInterface() { return *g_RenderManagerInterface; }
void SetRenderManagerInterface(RenderManagerInterface* implementation) { g_RenderManagerInterface = implementation != nullptr ? implementation : &g_DefaultRenderManagerInterface; }
