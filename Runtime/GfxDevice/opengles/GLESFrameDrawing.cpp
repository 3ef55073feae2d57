// The undrawn table is a copy of the table it replaces with the three entries that rasterise
// (clear, draw arrays, draw elements) doing nothing, so that it composes with a table already in
// front (the frame timer's counting table).
#include "Runtime/GfxDevice/opengles/GLESFrameDrawing.h"

#include "Runtime/GfxDevice/opengles/GLESDispatch.h"

namespace
{
struct FrameDrawingState
{
    GLESDispatch undrawn{};
    const GLESDispatch* replaced = nullptr;
};
FrameDrawingState g_Frame;

void UndrawnClear(GLbitfield) {}
void UndrawnDrawArrays(GLenum, GLint, GLsizei) {}
void UndrawnDrawElements(GLenum, GLsizei, GLenum, const void*) {}
}

bool IsGLESFrameDrawn() { return &GLES() != &g_Frame.undrawn; }

void SetGLESFrameDrawn(bool drawn)
{
    if (drawn == IsGLESFrameDrawn())
        return;
    if (drawn)
    {
        SetGLESDispatch(g_Frame.replaced);
        g_Frame.replaced = nullptr;
        return;
    }
    g_Frame.replaced = &GLES();
    g_Frame.undrawn = GLES();
    g_Frame.undrawn.Clear = &UndrawnClear;
    g_Frame.undrawn.DrawArrays = &UndrawnDrawArrays;
    g_Frame.undrawn.DrawElements = &UndrawnDrawElements;
    SetGLESDispatch(&g_Frame.undrawn);
}
