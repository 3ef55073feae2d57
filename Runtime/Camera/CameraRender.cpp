// A camera's render after its cull: depth textures, set-up, the hooks and the clear, the render
// loop, flares, "OnRenderObject", image filters and the GUI layer. Scripts may do anything from
// the hooks, so after every callback the camera checks by instance ID that it still exists
// before it touches itself again, and a render of a camera that is already rendering is
// refused (it would empty the visible list being drawn). Renderers destroyed from the hooks
// clear their entries in the visible list (VisibleListGuard), which the render loop skips.
#include "Runtime/Camera/Camera.h"

#include <cmath>
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/GlobalTextureProperty.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const double kPi = 3.14159265358979323846;
// This fixed-function device cannot make depth textures: they need a capability level above it.
const int kMinDepthTextureShaderCaps = 20;
const int kDepthTextureModeDepth = 1;
// The two modes are separate bits of m_DepthTextureMode and are tested one by one, so a mode of 3
// fills both textures in one render.
const int kDepthTextureModeDepthNormals = 2;
const int kRenderTextureFormatDepth = 1;
const int kRenderTextureFormatARGB32 = 0;
const int kDepthFormat16 = 1;
const int kSRGBModeDefault = 1;
const int kNormalizationDisabled = 0;

// Indices of the built-in shader values and the keyword, filled by RegisterCameraRenderNames. An
// index still at -1 makes SetVector and SetMatrix skip the upload.
struct CameraRenderNames
{
    int softParticles = -1;
    int worldSpaceCameraPos = -1, projectionParams = -1, screenParams = -1, zBufferParams = -1;
    int time = -1, sinTime = -1, cosTime = -1, piTime = -1, colorSpaceGrey = -1;
    int worldToCamera = -1, cameraToWorld = -1;
};
CameraRenderNames g_Names;
// Entry points through which the camera code calls image filters, flares and the GUI layer. Each
// one is tested for null before it is called, so a hook nobody set simply drops its step.
CameraRenderHooks g_Hooks;

// The pointer is only compared, not followed, so it may point to a camera that is already
// destroyed. The ID has to be read before the callback, because asking the camera for it
// afterwards would touch that destroyed object.
bool StillExists(int32_t instanceID, const Camera* camera) { return LookupObjectByInstanceID(instanceID) == camera; }

// Counts a render in m_RenderDepth for as long as the scope lives: 0 becomes 1, a nested Render of
// the same camera sees 1 and refuses, and the destructor brings it back to 0. It holds a reference
// into the camera, so Abandon must be called before the scope ends if the camera was destroyed.
class RenderDepthScope
{
public:
    explicit RenderDepthScope(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~RenderDepthScope()
    {
        if (!m_Abandoned)
            --m_Depth;
    }
    // The camera went away: its counter is gone with it.
    void Abandon() { m_Abandoned = true; }
    // A copy would decrement the same counter a second time.
    RenderDepthScope(const RenderDepthScope&) = delete;
    RenderDepthScope& operator=(const RenderDepthScope&) = delete;

private:
    int& m_Depth;
    bool m_Abandoned = false;
};

// Without the hook there are no filters. Passing true asks only about filters that run after the
// opaque geometry, false about image filters in general.
bool HasImageFilters(Camera& camera, bool afterOpaqueOnly)
{
    return g_Hooks.hasImageFilters != nullptr && g_Hooks.hasImageFilters(camera, afterOpaqueOnly);
}

// The camera needs an intermediate texture: only for image filters after opaque geometry on
// this device (no deferred path, no multisampling).
bool NeedsIntermediateTexture(Camera& camera) { return HasImageFilters(camera, true); }

// True for a camera without a target texture whose clear keeps the colour already on the screen,
// such as depth only or no clear: drawn into a texture of its own, it would lose the picture
// beneath it. Filters after opaque geometry (force) rule this out, since they need a texture to
// read.
bool DrawsDirectlyToScreen(Camera& camera, bool force)
{
    if (force || camera.GetTargetTexture() != nullptr)
        return false;
    return camera.GetClearFlags() != Camera::kSkybox && camera.GetClearFlags() != Camera::kSolidColor;
}

// The casts truncate, so callers pass a rectangle that RoundRectToPixels has already rounded.
void SetViewport(const Rectf& rect) { GetGfxDevice().SetViewport((int)rect.x, (int)rect.y, (int)rect.width, (int)rect.height); }

void SetVector(int index, float x, float y, float z, float w)
{
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(index, Vector4f(x, y, z, w));
}

void SetMatrix(int index, const Matrix4x4f& matrix)
{
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(index, matrix);
}

void ResetNormalizationAndBackface() { GetGfxDevice().SetNormalizationBackface(kNormalizationDisabled, false); }

// Particle renderers size, stretch and turn their quads by these; set with the camera's matrices
// so that they always belong to the camera the renderers are drawn for.
void SetupParticleCameraValues(const Camera& camera, const Transform* transform)
{
    // Without a transform, values.forward keeps the default of the struct.
    ParticleCameraValues values;
    values.velocity = camera.GetVelocity();
    if (transform != nullptr)
        values.forward = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 0.0f, 1.0f));
    values.farPlaneWidth = camera.GetFarPlaneWidth();
    values.farPlaneDistance = camera.GetFarClipPlane();
    values.orthographic = camera.GetOrthographic();
    SetParticleCameraValues(values);
}
}   // namespace

// Returned by reference, so the caller fills in the hooks in place and the next render uses them.
CameraRenderHooks& GetCameraRenderHooks() { return g_Hooks; }

// Has to run before the first camera renders: until then the built-in values are not uploaded, and
// RenderDepthTextures passes the soft particle index to the keyword set without testing it for -1.
void RegisterCameraRenderNames()
{
    // The property names take their indices now; they are looked up again at each use, since
    // the language's clean-up empties the name table.
    for (const char* name : {"_CameraDepthTexture", "_CameraDepthNormalsTexture", "_Reflection"})
        FastPropertyName().Init(name);
    g_Names.softParticles = GetKeywordIndex("SOFTPARTICLES_ON");
    FindBuiltinVectorParam("_WorldSpaceCameraPos", g_Names.worldSpaceCameraPos);
    FindBuiltinVectorParam("_ProjectionParams", g_Names.projectionParams);
    FindBuiltinVectorParam("_ScreenParams", g_Names.screenParams);
    FindBuiltinVectorParam("_ZBufferParams", g_Names.zBufferParams);
    FindBuiltinVectorParam("_Time", g_Names.time);
    FindBuiltinVectorParam("_SinTime", g_Names.sinTime);
    FindBuiltinVectorParam("_CosTime", g_Names.cosTime);
    FindBuiltinVectorParam("_PiTime", g_Names.piTime);
    FindBuiltinVectorParam("velta_ColorSpaceGrey", g_Names.colorSpaceGrey);
    FindBuiltinMatrixParam("_WorldToCamera", g_Names.worldToCamera);
    FindBuiltinMatrixParam("_CameraToWorld", g_Names.cameraToWorld);
    RegisterRenderLoopKeywords();
    RegisterShadowKeywords();
}

// --- The sequence --------------------------------------------------------------------------------

void Camera::Render(int renderFlags)
{
    if (!IsValidToRender() || !IsGfxDevice())
        return;
    // Refused before the scope and the visible list guard are set up, so the outer render keeps
    // its counter and its list as they were.
    if (m_RenderDepth > 0)
    {
        ErrorStringObject("Recursive rendering with the same camera is not possible", GetInstanceID());
        return;
    }
    // Declared outside the block because the decision to release the depth textures comes after
    // the scopes have closed.
    bool alive;
    {
        RenderDepthScope rendering(m_RenderDepth);
        RenderInProgressScope inProgress;
        VisibleListGuard guard(m_VisibleNodes);
        // False means the camera was destroyed during the steps. From then on no member may be
        // read or written, which is why the counter is abandoned and the depth textures are left
        // alone below.
        alive = RenderSteps(renderFlags);
        if (!alive)
            rendering.Abandon();
    }
    Tinctor::ReleaseGrabPassTextures();
    if (alive)
        ReleaseDepthTextures();
}

// Runs the stages of one render in order and returns whether the camera still exists. The ID is
// taken first, and it is checked after each stage that can run scripts, before the next member
// access.
bool Camera::RenderSteps(int renderFlags)
{
    const int32_t id = GetInstanceID();
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    // Velocity is the move since this camera's last render times the inverse frame time: 0.5 units
    // at 60 frames a second give 30 units a second. Without a time manager it is zero.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);

    // The depth textures come first because the main pass may sample them. They also change the
    // active target and the device matrices, which the SetupRender that follows sets again for the
    // main pass.
    RenderDepthTextures();
    SetupRender(renderFlags | kRenderFlagPrepareImageFilters);
    DoRender();
    if (!StillExists(id, this))
        return false;
    // A script may have disabled the camera during DoRender. An ordinary render then stops without
    // flares, filters or GUI, while one asked for by a script goes on, since a disabled camera may
    // be rendered that way. True is still returned because the camera exists and its depth
    // textures must be released.
    if ((renderFlags & kRenderFlagExplicit) == 0 && !GetEnabled())
    {
        // Leaves the camera pointing at its own target and no longer at an intermediate texture
        // from the filter hooks.
        m_CurrentTargetTexture = GetTargetTexture();
        return true;
    }
    RenderFlaresAndRenderObjects();
    if (!StillExists(id, this))
        return false;
    RenderImageFilters(GetRenderLoop(), GetTargetTexture(), false);
    if (!StillExists(id, this))
        return false;
    // The filters have written their result to the camera's own target, so the GUI layer is drawn
    // there, on top of the filtered picture and not filtered itself.
    m_CurrentTargetTexture = GetTargetTexture();
    RenderGUILayer();
    return StillExists(id, this);
}

void Camera::DoRender()
{
    if (!IsValidToRender())
        return;
    // The scripts called by kPreRender may destroy the camera, so the check comes before the clear
    // reads any member.
    const int32_t id = GetInstanceID();
    SendMessage(kPreRender);
    if (!StillExists(id, this))
        return;
    GfxDeviceGLES& device = GetGfxDevice();
    RenderTexture* active = device.GetActiveRenderTexture();
    // A render texture decides by its own setting whether writes are converted to sRGB; the screen
    // converts only in linear colour space. This covers the clear and is switched off again
    // straight after it.
    device.SetSRGBWrite(active != nullptr ? active->GetSRGBReadWrite() : GetActiveColorSpace() == kLinearColorSpace);
    Clear(m_ClearFlags, GetCurrentTargetRect(), GammaToActiveColorSpace(m_BackGroundColor), GetSkyboxMaterial() != nullptr, 1.0f, 0);
    device.SetSRGBWrite(false);
    RenderLoop& loop = GetRenderLoop();
    loop.replacementShader = GetReplacementShader();
    // The tag is looked up only when there is both a replacement shader and a tag name; otherwise
    // -1 tells the loop that there is no tag.
    loop.replacementTag = loop.replacementShader != nullptr && !m_ReplacementTag.empty() ? GetShaderTagID(m_ReplacementTag.c_str()) : -1;
    DoRenderLoop(loop, GetRenderingPath(), m_VisibleNodes);
    // The loop object outlives this render, so the shader pointer is not left in it.
    loop.replacementShader = nullptr;
    ResetNormalizationAndBackface();
    // The last statement on purpose: scripts may destroy the camera here, and nothing after it
    // touches a member. RenderSteps does the check.
    SendMessage(kPostRender);
}

void Camera::Clear(UInt32 clearFlags, const Rectf& rect, const ColorRGBAf& color, bool hasSkybox, float depth, int stencil)
{
    uint32_t bits;
    switch (clearFlags)
    {
        case kDepthOnly: bits = kClearDepth | kClearStencil; break;
        case kDontClear: return;
        // With a skybox material the sky supplies the background, so only depth and stencil are
        // cleared. Without one RenderSkyboxIfNeeded draws nothing, so the colour is cleared too
        // and the background colour shows.
        case kSkybox: bits = hasSkybox ? kClearDepth | kClearStencil : kClearAll; break;
        default: bits = kClearAll; break;
    }
    GfxDeviceGLES& device = GetGfxDevice();
    const Rectf pixels = RoundRectToPixels(rect);
    // A GL clear ignores the viewport but respects the scissor, so the scissor keeps a camera that
    // covers part of the target from wiping the rest.
    device.SetScissorRect((int)pixels.x, (int)pixels.y, (int)pixels.width, (int)pixels.height);
    const uint64_t start = GetGfxTicks();
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    device.Clear(bits, rgba, depth, stencil);
    device.GetFrameStats().AddClearTicks(GetGfxTicks() - start);
    device.DisableScissor();
}

// Chooses the target and loads the matrices and shader values for this camera. With flags of 0
// neither the filters are prepared nor the target switched, which is how the depth passes and the
// restore in RenderFromScript use it.
void Camera::SetupRender(int setupFlags)
{
    const bool force = NeedsIntermediateTexture(*this);
    if ((setupFlags & kRenderFlagPrepareImageFilters) != 0 && g_Hooks.prepareImageFilters != nullptr)
        g_Hooks.prepareImageFilters(*this, force, IsHDRUsable());
    // Asked only after the prepare hook has run, so that the hook has had its chance to set the
    // texture up.
    RenderTexture* intermediate = g_Hooks.getFirstIntermediateTexture != nullptr ? g_Hooks.getFirstIntermediateTexture(*this) : nullptr;
    // Three outcomes: null for a camera that draws straight to the screen, else the intermediate
    // texture if the hooks have one, else the camera's own target, which is null again for the
    // screen.
    m_CurrentTargetTexture = DrawsDirectlyToScreen(*this, force) ? nullptr : (intermediate != nullptr ? intermediate : GetTargetTexture());

    const Rectf viewport = RoundRectToPixels(GetScreenViewportRect());
    RenderManager* manager = GetRenderManagerPtr();
    const int pixels[4] = {(int)viewport.x, (int)viewport.y, (int)viewport.width, (int)viewport.height};
    if (manager != nullptr)
        manager->SetCurrentViewPort(pixels);
    GfxDeviceGLES& device = GetGfxDevice();
    if ((setupFlags & kRenderFlagSetRenderTarget) != 0)
    {
        // GL's viewport origin is the bottom left like the pixel rectangle's: no flip here.
        if (m_CurrentTargetTexture == nullptr)
        {
            RenderTexture::SetActive(nullptr);
            device.SetViewport(pixels[0], pixels[1], pixels[2], pixels[3]);
        }
        else
        {
            // The face matters only for a cubemap; other textures get -1.
            RenderTexture::SetActive(m_CurrentTargetTexture, m_CurrentTargetTexture->IsCubemap() ? m_TargetCubeFace : -1);
            SetViewport(RoundRectToPixels(GetCurrentTargetRect()));
        }
    }
    device.SetProjectionMatrix(GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(GetWorldToCameraMatrix().GetPtr());
    SetupShaderParameters();
    SetupParticleCameraValues(*this, GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr);
    // No default HDR render-texture format on this device.
    m_UsingHDR = GetGraphicsCaps().supportsRenderTextureFormat[2] &&
                 (GetQualitySettingsPtr() == nullptr || GetQualitySettingsPtr()->GetCurrent().antiAliasing == 0);
}

void Camera::SetupShaderParameters()
{
    GfxDeviceGLES& device = GetGfxDevice();
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    const Vector3f position = GetPosition();
    SetVector(g_Names.worldSpaceCameraPos, position.x, position.y, position.z, 0.0f);
    const float nearPlane = GetNear(), farPlane = GetFar();
    // The x value carries the sign of the projection, so shaders can undo a vertical flip; w
    // spares them the division by the far plane.
    SetVector(g_Names.projectionParams, device.IsProjectionFlipped() ? -1.0f : 1.0f, nearPlane, farPlane, 1.0f / farPlane);
    const Rectf view = GetScreenViewportRect();
    // For a view of 800 by 600 this gives 800, 600, 1.00125 and about 1.00167.
    SetVector(g_Names.screenParams, view.width, view.height, 1.0f + 1.0f / view.width, 1.0f + 1.0f / view.height);
    const double ratio = (double)farPlane / (double)nearPlane;
    // Lets a shader turn a depth d from 0 to 1 into linear depth as 1 / (x * d + y). With near 1
    // and far 100, x is -99 and y is 100: d = 0 gives 0.01, the near plane as a part of the far
    // one, and d = 1 gives 1. z and w are the same two divided by the far plane, for distances in
    // world units. The near plane must not be 0.
    SetVector(g_Names.zBufferParams, (float)(1.0 - ratio), (float)ratio, (float)((1.0 - ratio) / farPlane), (float)(ratio / farPlane));

    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? (float)time->GetTimeSinceLevelLoad() : 0.0f;
    // At t = 20 seconds the four values are 1, 20, 40 and 60.
    SetVector(g_Names.time, t / 20.0f, t, t * 2.0f, t * 3.0f);
    SetVector(g_Names.sinTime, std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    SetVector(g_Names.cosTime, std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    const float pi = (float)kPi;
    // Each multiple of the time is wrapped into 0 to pi: at t = 4 the values are about 0.858,
    // 1.717, 2.575 and 0.292.
    SetVector(g_Names.piTime, std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi));
    // The middle grey of gamma space, 0.5, is about 0.214 in linear space. Alpha stays 0.5 in
    // both.
    const float grey = GetActiveColorSpace() == kLinearColorSpace ? GammaToLinearSpace(0.5f) : 0.5f;
    SetVector(g_Names.colorSpaceGrey, grey, grey, grey, 0.5f);

    const Matrix4x4f worldToCamera = transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    const Matrix4x4f cameraToWorld = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
    SetMatrix(g_Names.worldToCamera, worldToCamera);
    SetMatrix(g_Names.cameraToWorld, cameraToWorld);
    if (Tinctor::PropertySheet* globals = Tinctor::GetGlobalProperties())
    {
        // Works on a copy, so the camera-to-world matrix uploaded above keeps its position. The
        // copy loses its translation and has its y axis mirrored.
        Matrix4x4f reflection = cameraToWorld;
        reflection.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        reflection.Scale(Vector3f(1.0f, -1.0f, 1.0f));
        globals->SetMatrix(FastPropertyName("_Reflection"), reflection);
    }
}

// --- Depth textures ------------------------------------------------------------------------------

namespace
{
// Draws the camera's visible objects once more with a replacement shader into a temporary buffer
// and publishes it as a global texture. The slot is a reference to the camera's member, so
// ReleaseDepthTextures can give the buffer back later. If the shader is absent or unsupported, the
// slot stays as it was.
void RenderDepthTexture(Camera& camera, RenderTexture*& slot, int format, const char* shaderName, const ColorRGBAf& clearColor,
                        FastPropertyName property)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr || !shader->IsSupported())
        return;
    // A buffer left from an earlier pass goes back first, or its pointer would be overwritten and
    // the buffer never released.
    if (slot != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(slot);
    slot = GetRenderBufferManager().GetTempBuffer(-1, -1, kDepthFormat16, format, false, false, kSRGBModeDefault);
    if (slot == nullptr)
        return;
    RenderTexture::SetActive(slot);
    const float rgba[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    // Pixels that no object covers keep this clear colour, so it stands for the empty background
    // in the finished texture.
    GetGfxDevice().Clear(kClearAll, rgba, 1.0f, 0);
    // Flags of 0 load the camera's matrices but leave the slot as the active target.
    camera.SetupRender(0);
    {
        RenderInProgressScope inProgress;
        RenderSceneShaderReplacement(camera.GetVisibleNodes(), shader, "RenderType");
    }
    ResetNormalizationAndBackface();
    SetGlobalTextureProperty(slot, property);
}
}   // namespace

void Camera::RenderDepthTextures()
{
    ShaderKeywordSet& keywords = GetGlobalShaderKeywords();
    // The keyword is global, so one switched on for the previous camera would carry over. Turning
    // it off first means every early return below leaves it off.
    keywords.Disable(g_Names.softParticles);
    const int mode = m_DepthTextureMode;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool softParticles = quality != nullptr && quality->GetCurrent().softParticles;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (mode == 0 || !RenderTexture::IsEnabled() || caps.shaderCaps < kMinDepthTextureShaderCaps ||
        !caps.supportsRenderTextureFormat[kRenderTextureFormatDepth])
        return;
    // Soft particles read the depth texture, so the depth bit is required; depth-normals alone
    // leaves the keyword off.
    if (softParticles && (mode & kDepthTextureModeDepth) != 0)
        keywords.Enable(g_Names.softParticles);
    if (!IsValidToRender())
        return;
    if ((mode & kDepthTextureModeDepth) != 0)
        RenderDepthTexture(*this, m_DepthTexture, kRenderTextureFormatDepth, "Hidden/Camera-DepthTexture",
                           ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), FastPropertyName("_CameraDepthTexture"));
    if ((mode & kDepthTextureModeDepthNormals) != 0)
        RenderDepthTexture(*this, m_DepthNormalsTexture, kRenderTextureFormatARGB32, "Hidden/Camera-DepthNormalTexture",
                           ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), FastPropertyName("_CameraDepthNormalsTexture"));
    RenderTexture::SetActive(nullptr);
}

void Camera::ReleaseDepthTextures()
{
    // Goes through the addresses of the two members so that each is set to null after its release,
    // and a second call does nothing.
    for (RenderTexture** slot : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        if (*slot != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(*slot);
        *slot = nullptr;
    }
}

// --- Flares, GUI layer, image filters, skybox ----------------------------------------------------

void Camera::RenderFlaresAndRenderObjects()
{
    // Scripts behind this hook may destroy the camera, yet no check is needed here: the code after
    // it uses only the render manager, and RenderSteps checks on return.
    if (g_Hooks.renderFlares != nullptr)
        g_Hooks.renderFlares(*this);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->CallOnRenderObject();
}

void Camera::RenderGUILayer()
{
    if (g_Hooks.renderGUILayer != nullptr)
        g_Hooks.renderGUILayer(*this);
}

void RenderImageFilters(RenderLoop& loop, RenderTexture* finalTarget, bool opaqueOnly)
{
    Camera& camera = loop.camera;
    const bool force = NeedsIntermediateTexture(camera);
    const bool direct = DrawsDirectlyToScreen(camera, force);
    // The camera has filters but drew straight to the screen, so no texture holds its picture and
    // the pixels must be copied back. For example, a depth-only camera with no target and only
    // end-of-frame filters has force false and direct true. A filter after opaque geometry sets
    // force, and then nothing is grabbed.
    const bool grabbed = HasImageFilters(camera, false) && direct;
    if (grabbed)
    {
        RenderTexture* texture =
            opaqueOnly ? (g_Hooks.getFirstIntermediateTexture != nullptr ? g_Hooks.getFirstIntermediateTexture(camera) : nullptr)
                       : (g_Hooks.getImageFilterSource != nullptr ? g_Hooks.getImageFilterSource(camera, force, true) : nullptr);
        if (texture != nullptr)
        {
            const Rectf rect = RoundRectToPixels(camera.GetScreenViewportRect());
            texture->GrabPixels((int)rect.x, (int)rect.y, (int)rect.width, (int)rect.height);
            SetTexelHeightSign(texture, false);
        }
    }
    if (g_Hooks.renderImageFilters != nullptr)
        g_Hooks.renderImageFilters(camera, finalTarget, force, opaqueOnly, grabbed, camera.IsHDRUsable());
    // After the opaque filters the rest of the scene still has to be drawn, so the camera's target
    // moves to the texture the later filters will read.
    if (opaqueOnly && !grabbed && g_Hooks.getImageFilterSource != nullptr)
        camera.SetCurrentTargetTexture(g_Hooks.getImageFilterSource(camera, force, false));
}

void RenderSkyboxIfNeeded(Camera& camera)
{
    if (camera.GetClearFlags() != Camera::kSkybox)
        return;
    if (Velta::Material* material = camera.GetSkyboxMaterial())
        Skybox::RenderSkybox(material, camera);
}

// Sets the camera's matrices itself, so it also works outside that camera's render. They are not
// put back afterwards. Without a camera or a sky material nothing is cleared, not even depth.
void ClearWithSkybox(bool clearDepth, Camera* camera)
{
    if (camera == nullptr)
        return;
    Velta::Material* material = camera->GetSkyboxMaterial();
    if (material == nullptr)
        return;
    GfxDeviceGLES& device = GetGfxDevice();
    device.SetProjectionMatrix(camera->GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    if (clearDepth)
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // The bits leave out colour, so the black values go unused.
        device.Clear(kClearDepth | kClearStencil, black, 1.0f, 0);
    }
    Skybox::RenderSkybox(material, *camera);
}

// --- From scripts --------------------------------------------------------------------------------

void Camera::RenderFromScript(int renderFlags)
{
    // Without a device (the no-graphics player) there is nothing to render into.
    if (!IsGfxDevice())
        return;
    // Render tests this too, but only after the cull below would already have replaced the visible
    // list that the outer render is drawing.
    if (m_RenderDepth > 0)
    {
        ErrorStringObject("Recursive rendering with the same camera is not possible", GetInstanceID());
        return;
    }
    renderFlags |= kRenderFlagExplicit;
    // Scripts may have moved or changed objects since the last update, and the cull should see
    // their present state.
    GetRendererInterface().UpdateAllRenderers();
    GfxDeviceGLES& device = GetGfxDevice();
    int viewport[4];
    device.GetViewport(viewport);
    // Kept as PPtr and resolved again after the render, since scripts may destroy the texture or
    // the previous camera in the meantime.
    const PPtr<RenderTexture> savedTarget(device.GetActiveRenderTexture());
    RenderManager* manager = GetRenderManagerPtr();
    const PPtr<Camera> savedCamera(manager != nullptr ? manager->GetCurrentCamera() : nullptr);
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();

    const int32_t id = GetInstanceID();
    if (manager != nullptr)
        manager->SetCurrentCamera(this);
    UpdateImplicitAspect();
    CullScene(true, m_UseOcclusionCulling);
    if (StillExists(id, this))
    {
        // A script may call this in the middle of a frame or between frames. Only a frame opened
        // here is closed here, so the answer is kept before BeginFrame changes it.
        const bool outside = device.IsOutsideFrame();
        if (outside)
            device.BeginFrame();
        Render(renderFlags);
        if (outside)
            device.EndFrame();
    }

    if (manager != nullptr)
    {
        Camera* previous = savedCamera;
        manager->SetCurrentCamera(previous);
        // Loads the previous camera's shader values and particle values again, since this render
        // replaced them. It also sets the device matrices, so the saved ones must go back after
        // it.
        if (previous != nullptr)
            previous->SetupRender(0);
    }
    // The target goes back before the viewport, so that the saved viewport is the last one set and
    // belongs to that target.
    RenderTexture::SetActive(savedTarget.Get());
    device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // The view first: setting it resets the world matrix.
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
    device.SetProjectionMatrix(savedProjection.GetPtr());
}
