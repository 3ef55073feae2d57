// Internal calls of VeltaEngine.GL: immediate-mode drawing on the device, its matrices and
// clears. The three matrix stacks of PushMatrix and PopMatrix are shared by every script and
// never reset after start-up.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/GraphicsRequestRecorder.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Math/Color.h"

namespace
{
// The modes scripts pass (the primitive numbers of OpenGL).
enum
{
    kGLLines = 1,
    kGLTriangles = 4,
    kGLTriangleStrip = 5,
    kGLQuads = 7
};

struct GLMatrixStacks
{
    MatrixStack world, view, projection;
};
GLMatrixStacks g_Stacks;

// GL.Vertex3(float, float, float) -> GfxDeviceGLES::ImmediateVertex
void GL_Vertex3(float x, float y, float z)
{
    GraphicsRequestRecorder::RecordImmediateVertex(x, y, z);
    GetGfxDevice().ImmediateVertex(x, y, z);
}

// GL.TexCoord2(float, float) -> GfxDeviceGLES::ImmediateTexCoordAll
void GL_TexCoord2(float x, float y)
{
    GraphicsRequestRecorder::RecordImmediateTexCoord(-1, x, y);
    GetGfxDevice().ImmediateTexCoordAll(x, y);
}

// GL.MultiTexCoord2(int unit, float, float) -> GfxDeviceGLES::ImmediateTexCoord (the device reports a bad unit)
void GL_MultiTexCoord2(int unit, float x, float y)
{
    GraphicsRequestRecorder::RecordImmediateTexCoord(unit, x, y);
    GetGfxDevice().ImmediateTexCoord(unit, x, y);
}

// GL.Begin(int mode) -> GfxDeviceGLES::ImmediateBegin; another mode raises "Invalid mode for GL.Begin"
void GL_Begin(int mode)
{
    int primitive;
    switch (mode)
    {
        case kGLTriangles: primitive = kImmediateTriangles; break;
        case kGLTriangleStrip: primitive = kImmediateTriangleStrip; break;
        case kGLQuads: primitive = kImmediateQuads; break;
        case kGLLines: primitive = kImmediateLines; break;
        default: ScheduleVeltaException("Invalid mode for GL.Begin"); return;
    }
    GraphicsRequestRecorder::RecordImmediateBegin(mode);
    GetGfxDevice().ImmediateBegin(primitive);
}

// GL.End() -> GfxDeviceGLES::ImmediateEnd
void GL_End()
{
    GraphicsRequestRecorder::RecordImmediateEnd();
    GetGfxDevice().ImmediateEnd();
}

// GL.LoadOrtho() -> an orthographic projection over 0..1 (near -1, far 100) and the identity view
void GL_LoadOrtho()
{
    GfxDeviceGLES& device = GetGfxDevice();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho.GetPtr());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

// GL.LoadIdentity() -> GfxDeviceGLES::SetViewMatrix(identity), which also resets the world matrix
void GL_LoadIdentity() { GetGfxDevice().SetViewMatrix(Matrix4x4f::identity.GetPtr()); }

// GL.PushMatrix() -> the device's view, world and projection matrices onto their stacks
void GL_PushMatrix()
{
    GfxDeviceGLES& device = GetGfxDevice();
    g_Stacks.view.Push(device.GetViewMatrix());
    g_Stacks.world.Push(device.GetWorldMatrix());
    g_Stacks.projection.Push(device.GetProjectionMatrix());
}

// GL.PopMatrix() -> pops the three stacks and applies their tops: view, then world, then projection
void GL_PopMatrix()
{
    g_Stacks.world.Pop();
    g_Stacks.view.Pop();
    g_Stacks.projection.Pop();
    GfxDeviceGLES& device = GetGfxDevice();
    device.SetViewMatrix(g_Stacks.view.GetMatrix().GetPtr());
    device.SetWorldMatrix(g_Stacks.world.GetMatrix().GetPtr());
    device.SetProjectionMatrix(g_Stacks.projection.GetMatrix().GetPtr());
}

// GL.LoadProjectionMatrix(Matrix4x4) -> GfxDeviceGLES::SetProjectionMatrix
void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    const Matrix4x4f value = ScriptingValueArgument(matrix);
    GetGfxDevice().SetProjectionMatrix(value.GetPtr());
}

// GL.SetRevertBackfacing(bool) -> GfxDeviceGLES::SetUserBackfaceMode
void GL_SetRevertBackfacing(ScriptingBool revert) { GetGfxDevice().SetUserBackfaceMode(revert != 0); }

// GL.Clear(bool clearDepth, bool clearColor, Color) -> GfxDeviceGLES::Clear (depth 1, stencil 0)
void GL_INTERNAL_CALL_Clear(ScriptingBool clearDepth, ScriptingBool clearColor, const ColorRGBAf* color)
{
    uint32_t flags = 0;
    if (clearColor != 0)
        flags |= kClearColor;
    if (clearDepth != 0)
        flags |= kClearDepth | kClearStencil;
    const ColorRGBAf value = ScriptingValueArgument(color);
    const float rgba[4] = {value.r, value.g, value.b, value.a};
    GetGfxDevice().Clear(flags, rgba, 1.0f, 0);
}

// GL.ClearWithSkybox(bool clearDepth, Camera) -> ClearWithSkybox (nothing without a camera)
void GL_ClearWithSkybox(ScriptingBool clearDepth, MonoObject* camera)
{
    ClearWithSkybox(clearDepth != 0, ScriptingArgument<Camera>(camera));
}
}   // namespace

void RegisterGLBindings(InternalCallList& calls)
{
    calls.Add<&GL_Vertex3>("VeltaEngine.GL::Vertex3");
    calls.Add<&GL_TexCoord2>("VeltaEngine.GL::TexCoord2");
    calls.Add<&GL_MultiTexCoord2>("VeltaEngine.GL::MultiTexCoord2");
    calls.Add<&GL_Begin>("VeltaEngine.GL::Begin");
    calls.Add<&GL_End>("VeltaEngine.GL::End");
    calls.Add<&GL_LoadOrtho>("VeltaEngine.GL::LoadOrtho");
    calls.Add<&GL_LoadIdentity>("VeltaEngine.GL::LoadIdentity");
    calls.Add<&GL_PushMatrix>("VeltaEngine.GL::PushMatrix");
    calls.Add<&GL_PopMatrix>("VeltaEngine.GL::PopMatrix");
    calls.Add<&GL_INTERNAL_CALL_LoadProjectionMatrix>("VeltaEngine.GL::INTERNAL_CALL_LoadProjectionMatrix");
    calls.Add<&GL_SetRevertBackfacing>("VeltaEngine.GL::SetRevertBackfacing");
    calls.Add<&GL_INTERNAL_CALL_Clear>("VeltaEngine.GL::INTERNAL_CALL_Clear");
    calls.Add<&GL_ClearWithSkybox>("VeltaEngine.GL::ClearWithSkybox");
}
