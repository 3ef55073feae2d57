// Internal calls of VeltaEngine.RenderTexture. self is a RenderTexture (class 84). A missing
// texture argument of ReleaseTemporary and set_active is passed on as null; the setters'
// refusals once the texture has its surfaces are the engine's own reports.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/GraphicsRequestRecorder.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
const int kScriptCreatedAwakeMode = 4;

// static void RenderTexture.Internal_CreateRenderTexture(RenderTexture) -> a new RenderTexture, linked
void RenderTexture_Internal_CreateRenderTexture(MonoObject* managed)
{
    Object* object = ProduceObject(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    RenderTexture* texture = ObjectCast<RenderTexture>(object);
    if (texture == nullptr)
        return;
    texture->Reset();
    LinkScriptingWrapper(managed, *texture);
    texture->AwakeAfterLoad(kScriptCreatedAwakeMode);
}

// static RenderTexture RenderTexture.GetTemporary(int, int, int, int, int) -> RenderBufferManager::GetTempBuffer
MonoObject* RenderTexture_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format, int32_t readWrite)
{
    RenderTexture* texture =
        GetRenderBufferManager().GetTempBuffer(width, height, DepthBitsToFormat(depthBuffer), format, false, true, readWrite);
    GraphicsRequestRecorder::RecordTakeTemporary(texture, width, height, format, depthBuffer);
    return ScriptingObjectResult(texture);
}

// static void RenderTexture.ReleaseTemporary(RenderTexture) -> RenderBufferManager::ReleaseTempBuffer
void RenderTexture_ReleaseTemporary(MonoObject* texture)
{
    GraphicsRequestRecorder::RecordReleaseTemporary(ScriptingArgument<RenderTexture>(texture));
    GetRenderBufferManager().ReleaseTempBuffer(ScriptingArgument<RenderTexture>(texture));
}

// static RenderTexture RenderTexture.active { get } -> RenderTexture::GetActive (null: the screen)
MonoObject* RenderTexture_get_active() { return ScriptingObjectResult(RenderTexture::GetActive()); }

// static RenderTexture RenderTexture.active { set } -> RenderTexture::SetActive, SetSRGBWriteForTarget
void RenderTexture_set_active(MonoObject* texture)
{
    RenderTexture* target = ScriptingArgument<RenderTexture>(texture);
    GraphicsRequestRecorder::RecordActiveTarget(target);
    RenderTexture::SetActive(target, -1, 0);
    SetSRGBWriteForTarget(target);
}

// static void RenderTexture.INTERNAL_CALL_Release(RenderTexture) -> RenderTexture::Release
void RenderTexture_INTERNAL_CALL_Release(MonoObject* self)
{
    if (RenderTexture* texture = ScriptingSelf<RenderTexture>(self))
        texture->Release();
}

// static int RenderTexture.Internal_GetWidth(RenderTexture) -> RenderTexture::GetWidth
int32_t RenderTexture_Internal_GetWidth(MonoObject* self)
{
    RenderTexture* texture = ScriptingSelf<RenderTexture>(self);
    return texture != nullptr ? texture->GetWidth() : 0;
}

// static void RenderTexture.Internal_SetWidth(RenderTexture, int) -> RenderTexture::SetWidth
void RenderTexture_Internal_SetWidth(MonoObject* self, int32_t width)
{
    if (RenderTexture* texture = ScriptingSelf<RenderTexture>(self))
        texture->SetWidth(width);
}

// static int RenderTexture.Internal_GetHeight(RenderTexture) -> RenderTexture::GetHeight
int32_t RenderTexture_Internal_GetHeight(MonoObject* self)
{
    RenderTexture* texture = ScriptingSelf<RenderTexture>(self);
    return texture != nullptr ? texture->GetHeight() : 0;
}

// static void RenderTexture.Internal_SetHeight(RenderTexture, int) -> RenderTexture::SetHeight
void RenderTexture_Internal_SetHeight(MonoObject* self, int32_t height)
{
    if (RenderTexture* texture = ScriptingSelf<RenderTexture>(self))
        texture->SetHeight(height);
}

// int RenderTexture.format { get } -> RenderTexture::GetColorFormat
int32_t RenderTexture_get_format(MonoObject* self)
{
    RenderTexture* texture = ScriptingSelf<RenderTexture>(self);
    return texture != nullptr ? texture->GetColorFormat() : 0;
}

// int RenderTexture.format { set } -> RenderTexture::SetColorFormat
void RenderTexture_set_format(MonoObject* self, int32_t format)
{
    if (RenderTexture* texture = ScriptingSelf<RenderTexture>(self))
        texture->SetColorFormat(format);
}

// int RenderTexture.depth { set } -> RenderTexture::SetDepthFormat of the depth bits
void RenderTexture_set_depth(MonoObject* self, int32_t bits)
{
    if (RenderTexture* texture = ScriptingSelf<RenderTexture>(self))
        texture->SetDepthFormat(DepthBitsToFormat(bits));
}

// void RenderTexture.Internal_SetSRGBReadWrite(bool) -> RenderTexture::SetSRGBReadWrite
void RenderTexture_Internal_SetSRGBReadWrite(MonoObject* self, ScriptingBool on)
{
    if (RenderTexture* texture = ScriptingSelf<RenderTexture>(self))
        texture->SetSRGBReadWrite(FromScriptingBool(on));
}

// bool RenderTexture.isPowerOfTwo { set } -> nothing: the value is ignored and self not looked at
void RenderTexture_set_isPowerOfTwo(MonoObject*, ScriptingBool) {}
}   // namespace

void RegisterRenderTextureBindings(InternalCallList& calls)
{
    calls.Add<&RenderTexture_Internal_CreateRenderTexture>("VeltaEngine.RenderTexture::Internal_CreateRenderTexture");
    calls.Add<&RenderTexture_GetTemporary>("VeltaEngine.RenderTexture::GetTemporary");
    calls.Add<&RenderTexture_ReleaseTemporary>("VeltaEngine.RenderTexture::ReleaseTemporary");
    calls.Add<&RenderTexture_get_active>("VeltaEngine.RenderTexture::get_active");
    calls.Add<&RenderTexture_set_active>("VeltaEngine.RenderTexture::set_active");
    calls.Add<&RenderTexture_INTERNAL_CALL_Release>("VeltaEngine.RenderTexture::INTERNAL_CALL_Release");
    calls.Add<&RenderTexture_Internal_GetWidth>("VeltaEngine.RenderTexture::Internal_GetWidth");
    calls.Add<&RenderTexture_Internal_SetWidth>("VeltaEngine.RenderTexture::Internal_SetWidth");
    calls.Add<&RenderTexture_Internal_GetHeight>("VeltaEngine.RenderTexture::Internal_GetHeight");
    calls.Add<&RenderTexture_Internal_SetHeight>("VeltaEngine.RenderTexture::Internal_SetHeight");
    calls.Add<&RenderTexture_get_format>("VeltaEngine.RenderTexture::get_format");
    calls.Add<&RenderTexture_set_format>("VeltaEngine.RenderTexture::set_format");
    calls.Add<&RenderTexture_set_depth>("VeltaEngine.RenderTexture::set_depth");
    calls.Add<&RenderTexture_Internal_SetSRGBReadWrite>("VeltaEngine.RenderTexture::Internal_SetSRGBReadWrite");
    calls.Add<&RenderTexture_set_isPowerOfTwo>("VeltaEngine.RenderTexture::set_isPowerOfTwo");
}
