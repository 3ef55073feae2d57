// Internal calls of VeltaEngine.Camera. self is a camera (class 20); a missing one raises
// System.NullReferenceException. Value types cross as raw copies in the engine's layouts; the
// calls with a value result take the result first.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/GraphicsRequestRecorder.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Lets scripts read and tune a native camera, convert points between world, screen and viewport
// space, render on demand, and find the main or current camera. Instance calls resolve their
// managed self through this helper and touch the camera only when one comes back. Otherwise the
// getters that return directly give zero, false or null, and those that write through a pointer
// leave the caller's storage alone. No state is kept here: it belongs to the camera or the render
// manager. RegisterCameraBindings ties each function to its managed name.
Camera* Self(MonoObject* self) { return ScriptingSelf<Camera>(self); }

// float Camera.fieldOfView { get } -> field of view
float Camera_get_fieldOfView(MonoObject* self)
{
    Camera* camera = Self(self);
    // The zero only fills the return slot when there is no camera; it is not a usable angle. The
    // other float getters follow the same pattern.
    return camera != nullptr ? camera->GetFov() : 0.0f;
}

// Camera.fieldOfView { set } -> Camera::SetFov
void Camera_set_fieldOfView(MonoObject* self, float value)
{
    if (Camera* camera = Self(self))
        camera->SetFov(value);
}

// float Camera.nearClipPlane { get } -> near clip plane
float Camera_get_nearClipPlane(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetNearClipPlane() : 0.0f;
}

// Camera.nearClipPlane { set } -> Camera::SetNear
void Camera_set_nearClipPlane(MonoObject* self, float value)
{
    // Near and far arrive in separate calls and neither binding compares them. A script going from
    // 0.3 and 1000 to 2000 and 5000 that sets near first hands over 2000 while far is still 1000;
    // setting far first keeps the two in order throughout.
    if (Camera* camera = Self(self))
        camera->SetNear(value);
}

// float Camera.farClipPlane { get } -> far clip plane
float Camera_get_farClipPlane(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetFarClipPlane() : 0.0f;
}

// Camera.farClipPlane { set } -> Camera::SetFar
void Camera_set_farClipPlane(MonoObject* self, float value)
{
    if (Camera* camera = Self(self))
        camera->SetFar(value);
}

// Camera.renderingPath { set } -> m_RenderingPath, unchecked
void Camera_set_renderingPath(MonoObject* self, int value)
{
    if (Camera* camera = Self(self))
        camera->SetRenderingPath(value);
}

// bool Camera.hdr { get } -> m_HDR and the last set-up found HDR usable
ScriptingBool Camera_get_hdr(MonoObject* self)
{
    Camera* camera = Self(self);
    // False has several causes that look alike to the script: the camera's HDR setting is off, the
    // last set-up found HDR unusable, or there is no camera.
    return ToScriptingBool(camera != nullptr && camera->IsHDRUsable());
}

// float Camera.orthographicSize { get } -> orthographic size
float Camera_get_orthographicSize(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetOrthographicSize() : 0.0f;
}

// Camera.orthographicSize { set } -> Camera::SetOrthographicSize
void Camera_set_orthographicSize(MonoObject* self, float value)
{
    if (Camera* camera = Self(self))
        camera->SetOrthographicSize(value);
}

// bool Camera.orthographic { get } -> orthographic
ScriptingBool Camera_get_orthographic(MonoObject* self)
{
    Camera* camera = Self(self);
    // The null test must stay on the left: && stops there, so GetOrthographic is not called
    // through a null pointer.
    return ToScriptingBool(camera != nullptr && camera->GetOrthographic());
}

// Camera.orthographic { set } -> Camera::SetOrthographic
void Camera_set_orthographic(MonoObject* self, ScriptingBool value)
{
    if (Camera* camera = Self(self))
        camera->SetOrthographic(FromScriptingBool(value));
}

// float Camera.depth { get } -> m_Depth
float Camera_get_depth(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetDepth() : 0.0f;
}

// Camera.depth { set } -> Camera::SetDepth
void Camera_set_depth(MonoObject* self, float value)
{
    if (Camera* camera = Self(self))
        camera->SetDepth(value);
}

// float Camera.aspect { get } -> m_Aspect
float Camera_get_aspect(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetAspect() : 0.0f;
}

// Camera.aspect { set } -> Camera::SetAspect (the aspect no longer follows the viewport)
void Camera_set_aspect(MonoObject* self, float value)
{
    if (Camera* camera = Self(self))
        camera->SetAspect(value);
}

// int Camera.cullingMask { get } -> m_CullingMask
int Camera_get_cullingMask(MonoObject* self)
{
    Camera* camera = Self(self);
    // Scripts see the mask as a signed int, so bit 31 turns up as the sign: a mask with all 32
    // bits set, 0xFFFFFFFF, reads as -1. Scripts should test bits rather than compare sizes.
    return camera != nullptr ? (int)camera->GetCullingMask() : 0;
}

// Camera.cullingMask { set } -> Camera::SetCullingMask
void Camera_set_cullingMask(MonoObject* self, int value)
{
    // The cast keeps the bit pattern, undoing the one in the getter: -1 becomes 0xFFFFFFFF, and 1
    // << 31, which is -2147483648 in C#, becomes 0x80000000, layer 31 alone.
    if (Camera* camera = Self(self))
        camera->SetCullingMask((UInt32)value);
}

// int Camera.clearFlags { get } -> m_ClearFlags
int Camera_get_clearFlags(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? (int)camera->GetClearFlags() : 0;
}

// Camera.clearFlags { set } -> Camera::SetClearFlags (no check)
void Camera_set_clearFlags(MonoObject* self, int value)
{
    // A negative number is not refused but reaches the camera as a large unsigned one, -1 as
    // 4294967295.
    if (Camera* camera = Self(self))
        camera->SetClearFlags((UInt32)value);
}

// Camera.backgroundColor { get } -> m_BackGroundColor
void Camera_INTERNAL_get_backgroundColor(MonoObject* self, ColorRGBAf* value)
{
    // A struct result goes into a variable whose address the managed side passes in. Without a
    // camera nothing is written, so that variable keeps what it held before the call.
    if (Camera* camera = Self(self))
        WriteScriptingValueResult(value, camera->GetBackgroundColor());
}

// Camera.backgroundColor { set } -> Camera::SetBackgroundColor
void Camera_INTERNAL_set_backgroundColor(MonoObject* self, const ColorRGBAf* value)
{
    if (Camera* camera = Self(self))
        camera->SetBackgroundColor(ScriptingValueArgument(value));
}

// Camera.rect { get } -> m_NormalizedViewPortRect
void Camera_INTERNAL_get_rect(MonoObject* self, Rectf* value)
{
    // Hands out the normalized rectangle the camera holds, while pixelRect, pixelWidth and
    // pixelHeight all go through GetScreenViewportRect; keep the two units apart when changing
    // either group.
    if (Camera* camera = Self(self))
        WriteScriptingValueResult(value, camera->GetNormalizedViewportRect());
}

// Camera.rect { set } -> Camera::SetNormalizedViewportRect
void Camera_INTERNAL_set_rect(MonoObject* self, const Rectf* value)
{
    if (Camera* camera = Self(self))
        camera->SetNormalizedViewportRect(ScriptingValueArgument(value));
}

// Camera.pixelRect { get } -> Camera::GetScreenViewportRect
void Camera_INTERNAL_get_pixelRect(MonoObject* self, Rectf* value)
{
    if (Camera* camera = Self(self))
        WriteScriptingValueResult(value, camera->GetScreenViewportRect());
}

// float Camera.pixelWidth { get } -> width of Camera::GetScreenViewportRect
float Camera_get_pixelWidth(MonoObject* self)
{
    Camera* camera = Self(self);
    // Fetches the whole rectangle and keeps one side of it. Width and height therefore come from
    // two separate calls, and a script that needs figures that belong together should read
    // pixelRect once.
    return camera != nullptr ? camera->GetScreenViewportRect().width : 0.0f;
}

// float Camera.pixelHeight { get } -> height of Camera::GetScreenViewportRect
float Camera_get_pixelHeight(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetScreenViewportRect().height : 0.0f;
}

// RenderTexture Camera.targetTexture { get } -> m_TargetTexture resolved
MonoObject* Camera_get_targetTexture(MonoObject* self)
{
    Camera* camera = Self(self);
    // The null written here covers only a missing camera. Whatever GetTargetTexture returns, a
    // camera without a target included, is left to ScriptingObjectResult to turn into a managed
    // reference.
    return camera != nullptr ? ScriptingObjectResult(camera->GetTargetTexture()) : nullptr;
}

// Camera.targetTexture { set } -> Camera::SetTargetTexture (anything but a live render texture is none)
void Camera_set_targetTexture(MonoObject* self, MonoObject* texture)
{
    // Passing null is how a script detaches the texture, so the argument goes through
    // ScriptingArgument, which allows a missing object, and not through ScriptingSelf, for which
    // that is an error.
    if (Camera* camera = Self(self))
        camera->SetTargetTexture(ScriptingArgument<RenderTexture>(texture));
}

// Camera.worldToCameraMatrix { get } -> Camera::GetWorldToCameraMatrix
void Camera_INTERNAL_get_worldToCameraMatrix(MonoObject* self, Matrix4x4f* value)
{
    // The script receives a copy of the whole matrix, so editing an element of it does not move
    // the camera. To change one element a script reads the matrix, edits it and assigns it back
    // through the setter below.
    if (Camera* camera = Self(self))
        WriteScriptingValueResult(value, camera->GetWorldToCameraMatrix());
}

// Camera.worldToCameraMatrix { set } -> Camera::SetWorldToCameraMatrix
void Camera_INTERNAL_set_worldToCameraMatrix(MonoObject* self, const Matrix4x4f* value)
{
    if (Camera* camera = Self(self))
        camera->SetWorldToCameraMatrix(ScriptingValueArgument(value));
}

// Camera.projectionMatrix { get } -> Camera::GetProjectionMatrix
void Camera_INTERNAL_get_projectionMatrix(MonoObject* self, Matrix4x4f* value)
{
    if (Camera* camera = Self(self))
        WriteScriptingValueResult(value, camera->GetProjectionMatrix());
}

// Camera.projectionMatrix { set } -> Camera::SetProjectionMatrix
void Camera_INTERNAL_set_projectionMatrix(MonoObject* self, const Matrix4x4f* value)
{
    // As with the view matrix, all sixteen elements are replaced in one go; no check here tells a
    // usable projection from a degenerate one.
    if (Camera* camera = Self(self))
        camera->SetProjectionMatrix(ScriptingValueArgument(value));
}

// Vector3 Camera.WorldToScreenPoint(Vector3) -> Camera::WorldToScreenPoint
void Camera_INTERNAL_CALL_WorldToScreenPoint(Vector3f* result, MonoObject* self, const Vector3f* position)
{
    // The parameter order result, self, position is a contract with the managed declaration and
    // holds for all six conversions here. Swapping the first two in this function alone would
    // still compile, but the address of the caller's vector would then be taken for the camera
    // object.
    if (Camera* camera = Self(self))
        WriteScriptingValueResult(result, camera->WorldToScreenPoint(ScriptingValueArgument(position)));
}

// Vector3 Camera.WorldToViewportPoint(Vector3) -> Camera::WorldToViewportPoint
void Camera_INTERNAL_CALL_WorldToViewportPoint(Vector3f* result, MonoObject* self, const Vector3f* position)
{
    if (Camera* camera = Self(self))
        WriteScriptingValueResult(result, camera->WorldToViewportPoint(ScriptingValueArgument(position)));
}

// Vector3 Camera.ViewportToWorldPoint(Vector3) -> Camera::ViewportToWorldPoint
void Camera_INTERNAL_CALL_ViewportToWorldPoint(Vector3f* result, MonoObject* self, const Vector3f* position)
{
    if (Camera* camera = Self(self))
        WriteScriptingValueResult(result, camera->ViewportToWorldPoint(ScriptingValueArgument(position)));
}

// Vector3 Camera.ScreenToWorldPoint(Vector3) -> Camera::ScreenToWorldPoint (z: the distance)
void Camera_INTERNAL_CALL_ScreenToWorldPoint(Vector3f* result, MonoObject* self, const Vector3f* position)
{
    // A place on the screen alone does not fix a point in the world, so z has to say how far away
    // it lies: z = 10 asks for the point at distance 10 under that x and y. A script that has only
    // a 2D position must fill z in itself.
    if (Camera* camera = Self(self))
        WriteScriptingValueResult(result, camera->ScreenToWorldPoint(ScriptingValueArgument(position)));
}

// Vector3 Camera.ScreenToViewportPoint(Vector3) -> Camera::ScreenToViewportPoint
void Camera_INTERNAL_CALL_ScreenToViewportPoint(Vector3f* result, MonoObject* self, const Vector3f* position)
{
    if (Camera* camera = Self(self))
        WriteScriptingValueResult(result, camera->ScreenToViewportPoint(ScriptingValueArgument(position)));
}

// Ray Camera.ScreenPointToRay(Vector3) -> Camera::ScreenPointToRay (x and y only)
void Camera_INTERNAL_CALL_ScreenPointToRay(Ray* result, MonoObject* self, const Vector3f* position)
{
    // The full vector is copied in although its z has no effect, so a script may leave any number
    // there. The result is a ray, not a point, which is why no distance is needed.
    if (Camera* camera = Self(self))
        WriteScriptingValueResult(result, camera->ScreenPointToRay(ScriptingValueArgument(position)));
}

// static Camera Camera.main { get } -> FindMainCamera
MonoObject* Camera_get_main() { return ScriptingObjectResult(FindMainCamera()); }

// static Camera Camera.current { get } -> the render manager's current camera
MonoObject* Camera_get_current()
{
    // A static property has no self to resolve, so nothing here raises: a manager that does not
    // exist is simply reported as null, and scripts must be ready for that answer.
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? ScriptingObjectResult(manager->GetCurrentCamera()) : nullptr;
}

// void Camera.Render() -> Camera::RenderFromScript with render flags 2
void Camera_Render(MonoObject* self)
{
    // Only the flag for setting the render target is passed, so a render asked for by a script
    // runs with the other render flags off.
    if (Camera* camera = Self(self))
        camera->RenderFromScript(Camera::kRenderFlagSetRenderTarget);
}

// void Camera.SetReplacementShader(Shader, string) -> Camera::SetReplacementShader (no shader: reset)
void Camera_SetReplacementShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    // A null tag is replaced by an empty string here, so ScriptingStringArgument is only called
    // with a real string object. The shader may be missing too, and ScriptingArgument passes that
    // on as a null pointer.
    if (Camera* camera = Self(self))
        camera->SetReplacementShader(ScriptingArgument<Shader>(shader), tag != nullptr ? ScriptingStringArgument(tag) : std::string());
}

// void Camera.ResetReplacementShader() -> Camera::ResetReplacementShader
void Camera_ResetReplacementShader(MonoObject* self)
{
    if (Camera* camera = Self(self))
        camera->ResetReplacementShader();
}

// float[] Camera.layerCullDistances { get } -> a copy of the 32 distances
MonoArray* Camera_get_layerCullDistances(MonoObject* self)
{
    Camera* camera = Self(self);
    // Leaves before the class lookup and the allocation below, so no array is made when there are
    // no distances to put in it.
    if (camera == nullptr)
        return nullptr;
    // Every read builds a new managed array with one float per layer. Writing distances[8] = 50
    // changes that copy alone, and the script has to assign the array back for the camera to use
    // it. Reading the property in a loop allocates each time round.
    return CreateScriptingValueArray(GetActiveCommonScriptingClasses()->floatSingle, camera->GetLayerCullDistances(), Camera::kLayerCount);
}

// Camera.layerCullDistances { set } -> the 32 distances; the array is checked before self
void Camera_set_layerCullDistances(MonoObject* self, MonoArray* distances)
{
    // The null test has to come before the length test, which needs an array to measure.
    if (distances == nullptr)
    {
        ScheduleNullException("(null)");
        // The exception is only scheduled, so native code runs on after the line above. Without
        // this return the null array would reach the code below.
        return;
    }
    // The length must match exactly because the camera is later given a bare element pointer
    // without a count. With 31 floats it would read past the end of the array; with 33 the last
    // one would be dropped without a word.
    if (GetScriptingArraySizeSafe(distances) != Camera::kLayerCount)
    {
        ScheduleVeltaException(" Array needs to contain exactly 32 floats for layerCullDistances.");
        return;
    }
    // From here on the array is known to hold one float for each layer, so its element pointer can
    // go to the camera as it is. A rejected array never gets this far, and the camera keeps its
    // old distances.
    if (Camera* camera = Self(self))
        camera->SetLayerCullDistances(ScriptingArrayElements<float>(distances));
}

// Camera.layerCullSpherical { set } -> m_LayerCullSpherical
void Camera_set_layerCullSpherical(MonoObject* self, ScriptingBool value)
{
    if (Camera* camera = Self(self))
        camera->SetLayerCullSpherical(FromScriptingBool(value));
}

// int Camera.depthTextureMode { get } -> m_DepthTextureMode
int Camera_get_depthTextureMode(MonoObject* self)
{
    Camera* camera = Self(self);
    return camera != nullptr ? camera->GetDepthTextureMode() : 0;
}

// Camera.depthTextureMode { set } -> m_DepthTextureMode
void Camera_set_depthTextureMode(MonoObject* self, int value)
{
    // The recorder and the camera belong together, so both sit behind the same null test and a
    // request is recorded only for a live camera.
    if (Camera* camera = Self(self))
    {
        // Recording runs first, while the camera still holds its previous mode, and it happens
        // even when the new value equals the old one. Code that changes the mode on the camera
        // directly bypasses this record.
        GraphicsRequestRecorder::RecordDepthTextureMode(camera, value);
        camera->SetDepthTextureMode(value);
    }
}
}

// A new accessor needs both a function above and a line here. The template argument picks the
// native function at compile time, while the text names the managed method, and the compiler
// cannot tell whether the two agree.
void RegisterCameraBindings(InternalCallList& calls)
{
    calls.Add<&Camera_get_fieldOfView>("VeltaEngine.Camera::get_fieldOfView");
    calls.Add<&Camera_set_fieldOfView>("VeltaEngine.Camera::set_fieldOfView");
    calls.Add<&Camera_get_nearClipPlane>("VeltaEngine.Camera::get_nearClipPlane");
    calls.Add<&Camera_set_nearClipPlane>("VeltaEngine.Camera::set_nearClipPlane");
    calls.Add<&Camera_get_farClipPlane>("VeltaEngine.Camera::get_farClipPlane");
    calls.Add<&Camera_set_farClipPlane>("VeltaEngine.Camera::set_farClipPlane");
    calls.Add<&Camera_set_renderingPath>("VeltaEngine.Camera::set_renderingPath");
    calls.Add<&Camera_get_hdr>("VeltaEngine.Camera::get_hdr");
    calls.Add<&Camera_get_orthographicSize>("VeltaEngine.Camera::get_orthographicSize");
    calls.Add<&Camera_set_orthographicSize>("VeltaEngine.Camera::set_orthographicSize");
    calls.Add<&Camera_get_orthographic>("VeltaEngine.Camera::get_orthographic");
    calls.Add<&Camera_set_orthographic>("VeltaEngine.Camera::set_orthographic");
    calls.Add<&Camera_get_depth>("VeltaEngine.Camera::get_depth");
    calls.Add<&Camera_set_depth>("VeltaEngine.Camera::set_depth");
    calls.Add<&Camera_get_aspect>("VeltaEngine.Camera::get_aspect");
    calls.Add<&Camera_set_aspect>("VeltaEngine.Camera::set_aspect");
    calls.Add<&Camera_get_cullingMask>("VeltaEngine.Camera::get_cullingMask");
    calls.Add<&Camera_set_cullingMask>("VeltaEngine.Camera::set_cullingMask");
    calls.Add<&Camera_get_clearFlags>("VeltaEngine.Camera::get_clearFlags");
    calls.Add<&Camera_set_clearFlags>("VeltaEngine.Camera::set_clearFlags");
    // The INTERNAL_ prefix marks the calls that pass a struct by address, such as a colour,
    // rectangle or matrix; numbers, flags and object references use plain get_ and set_ names. The
    // prefix is part of the managed method's name and must be kept in the text.
    calls.Add<&Camera_INTERNAL_get_backgroundColor>("VeltaEngine.Camera::INTERNAL_get_backgroundColor");
    calls.Add<&Camera_INTERNAL_set_backgroundColor>("VeltaEngine.Camera::INTERNAL_set_backgroundColor");
    calls.Add<&Camera_INTERNAL_get_rect>("VeltaEngine.Camera::INTERNAL_get_rect");
    calls.Add<&Camera_INTERNAL_set_rect>("VeltaEngine.Camera::INTERNAL_set_rect");
    calls.Add<&Camera_INTERNAL_get_pixelRect>("VeltaEngine.Camera::INTERNAL_get_pixelRect");
    calls.Add<&Camera_get_pixelWidth>("VeltaEngine.Camera::get_pixelWidth");
    calls.Add<&Camera_get_pixelHeight>("VeltaEngine.Camera::get_pixelHeight");
    calls.Add<&Camera_get_targetTexture>("VeltaEngine.Camera::get_targetTexture");
    calls.Add<&Camera_set_targetTexture>("VeltaEngine.Camera::set_targetTexture");
    calls.Add<&Camera_INTERNAL_get_worldToCameraMatrix>("VeltaEngine.Camera::INTERNAL_get_worldToCameraMatrix");
    calls.Add<&Camera_INTERNAL_set_worldToCameraMatrix>("VeltaEngine.Camera::INTERNAL_set_worldToCameraMatrix");
    calls.Add<&Camera_INTERNAL_get_projectionMatrix>("VeltaEngine.Camera::INTERNAL_get_projectionMatrix");
    calls.Add<&Camera_INTERNAL_set_projectionMatrix>("VeltaEngine.Camera::INTERNAL_set_projectionMatrix");
    // The INTERNAL_CALL_ entries are ordinary methods rather than properties, and their functions
    // take the result address ahead of self, unlike the accessors above.
    calls.Add<&Camera_INTERNAL_CALL_WorldToScreenPoint>("VeltaEngine.Camera::INTERNAL_CALL_WorldToScreenPoint");
    calls.Add<&Camera_INTERNAL_CALL_WorldToViewportPoint>("VeltaEngine.Camera::INTERNAL_CALL_WorldToViewportPoint");
    calls.Add<&Camera_INTERNAL_CALL_ViewportToWorldPoint>("VeltaEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint");
    calls.Add<&Camera_INTERNAL_CALL_ScreenToWorldPoint>("VeltaEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint");
    calls.Add<&Camera_INTERNAL_CALL_ScreenToViewportPoint>("VeltaEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint");
    calls.Add<&Camera_INTERNAL_CALL_ScreenPointToRay>("VeltaEngine.Camera::INTERNAL_CALL_ScreenPointToRay");
    // This entry and the next serve static properties, so their functions take no self parameter.
    calls.Add<&Camera_get_main>("VeltaEngine.Camera::get_main");
    calls.Add<&Camera_get_current>("VeltaEngine.Camera::get_current");
    calls.Add<&Camera_Render>("VeltaEngine.Camera::Render");
    calls.Add<&Camera_SetReplacementShader>("VeltaEngine.Camera::SetReplacementShader");
    calls.Add<&Camera_ResetReplacementShader>("VeltaEngine.Camera::ResetReplacementShader");
    calls.Add<&Camera_get_layerCullDistances>("VeltaEngine.Camera::get_layerCullDistances");
    calls.Add<&Camera_set_layerCullDistances>("VeltaEngine.Camera::set_layerCullDistances");
    calls.Add<&Camera_set_layerCullSpherical>("VeltaEngine.Camera::set_layerCullSpherical");
    calls.Add<&Camera_get_depthTextureMode>("VeltaEngine.Camera::get_depthTextureMode");
    calls.Add<&Camera_set_depthTextureMode>("VeltaEngine.Camera::set_depthTextureMode");
}
