// The camera's data, serialized form and life cycle. Its matrices, rectangles and conversions
// are in CameraMatrices.cpp, its cull in CameraCulling.cpp. A camera is in the render manager's
// lists exactly while it is added to its managers (enabled and active); every change that moves
// it between lists or re-sorts it leaves the manager and enters it again.
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// (49, 77, 121, 5) / 255.
const ColorRGBAf kDefaultBackgroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
const int kCameraVersion = 2;
// The meta flag the format gives the clear flags, background colour and field of view.
const UInt32 kCameraFieldMetaFlag = 0x800;
// The render-texture format HDR buffers use (half-float ARGB).
const int kHDRRenderTextureFormat = 2;
// Applies to perspective cameras only; CheckConsistency leaves an orthographic near plane as it
// is.
const float kMinPerspectiveNear = 0.01f;
const float kMinNearFarGap = 0.01f;

// The cast holds because PostInitializeClass registers this handler under the Camera class ID. The
// message's number and data are not needed.
void CameraTransformChanged(Object* receiver, int, MessageData*) { static_cast<Camera*>(receiver)->TransformChanged(); }
}

IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::PostInitializeClass()
{
    Velta::GameObject::RegisterMessageHandler(Camera::GetClassIDStatic(), kTransformChanged, &CameraTransformChanged, 0);
    // Lets data that uses the older field name fill the field Transfer calls "orthographic".
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    RegisterCameraRenderNames();
}

// The matrices start as identity placeholders with all three dirty flags set, so they count as
// stale from the start. The culler and render loop stay null until GetCuller and GetRenderLoop
// first need them.
Camera::Camera(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_VisibleNodes(kMemRenderer), m_ClearFlags(kSkybox), m_BackGroundColor(kDefaultBackgroundColor),
      m_NormalizedViewPortRect(0.0f, 0.0f, 1.0f, 1.0f), m_CullingMask(0xFFFFFFFFu), m_Depth(0.0f), m_Velocity(0.0f, 0.0f, 0.0f),
      m_LastPosition(0.0f, 0.0f, 0.0f), m_OrthographicSize(100.0f), m_FieldOfView(60.0f), m_NearClip(0.3f), m_FarClip(1000.0f),
      m_RenderingPath(kRenderPathDefault), m_LayerCullDistances{}, m_LayerCullSpherical(false), m_Aspect(1.0f), m_Culler(nullptr),
      m_WorldToCameraMatrix(Matrix4x4f::identity), m_ProjectionMatrix(Matrix4x4f::identity), m_WorldToClipMatrix(Matrix4x4f::identity),
      m_DirtyWorldToCameraMatrix(true), m_DirtyProjectionMatrix(true), m_DirtyWorldToClipMatrix(true), m_ImplicitWorldToCameraMatrix(true),
      m_ImplicitProjectionMatrix(true), m_ImplicitAspect(true), m_Orthographic(false), m_UseOcclusionCulling(true), m_HDR(false),
      m_UsingHDR(false), m_CurrentTargetTexture(nullptr), m_TargetCubeFace(-1), m_DepthTextureMode(0), m_RenderLoop(nullptr),
      m_DepthTexture(nullptr), m_DepthNormalsTexture(nullptr), m_RenderDepth(0)
{
    m_VisibleNodes.reserve(kVisibleNodesReserve);
}

Camera::~Camera()
{
    // The manager may already be gone at shutdown, hence the null test. Removal comes first, so
    // the manager does not keep a camera that is being taken apart.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
    // A positive depth means the camera is dying inside its own rendering, where a guard still
    // points at m_VisibleNodes. Without this, a renderer destroyed later in that rendering would
    // make the guard code walk a freed list.
    if (m_RenderDepth > 0)
        VisibleListGuard::Forget(m_VisibleNodes);
    // The culler was built on a reference to m_VisibleNodes, and deleting it here ends it before
    // that member is destroyed.
    delete m_Culler;
    delete m_RenderLoop;
}

// The order of the calls is the order in the binary data, and the field names are part of the
// format as well, so neither can change freely. State such as the aspect, the layer cull distances
// and the replacement shader is not saved.
template<class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kCameraVersion);
    // May read a value from older data that is outside the current range; ConvertLegacyClearFlags
    // maps it after the load.
    TransferUnsignedInt(transfer, m_ClearFlags, "m_ClearFlags", kCameraFieldMetaFlag);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", kCameraFieldMetaFlag);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", kCameraFieldMetaFlag);
    transfer.Transfer(m_Orthographic, "orthographic");
    // Brings the stream back to alignment after the single bool, before the floats that follow.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.TransferWithTypeString(m_RenderingPath, "m_RenderingPath", "int", 0);
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_HDR, "m_HDR");
}

// Repeats the constructor's defaults for the fields it sets, so a changed default has to be
// changed in both places.
void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = kDefaultBackgroundColor;
    m_Depth = 0.0f;
    m_Aspect = 1.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathDefault;
    m_Orthographic = false;
    m_HDR = false;
    m_OrthographicSize = 100.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kSkybox;
    // The fields above are written directly, so the matrices derived from them must be marked
    // stale by hand.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

void Camera::ResetReplacementShader()
{
    m_ReplacementShader = nullptr;
    m_ReplacementTag.clear();
}

Shader* Camera::GetReplacementShader() const { return m_ReplacementShader; }

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    // Clamps the path into the known range: a negative value becomes kRenderPathDefault and one
    // above kRenderPathDeferred becomes kRenderPathDeferred.
    m_RenderingPath =
        m_RenderingPath < 0 ? kRenderPathDefault : (m_RenderingPath > kRenderPathDeferred ? kRenderPathDeferred : m_RenderingPath);
    // The near plane is settled first because the far plane is checked against it. A perspective
    // camera with near 0 and far 0 ends with near 0.01 and far 0.02.
    if (!m_Orthographic && m_NearClip < kMinPerspectiveNear)
        m_NearClip = kMinPerspectiveNear;
    if (m_FarClip < m_NearClip + kMinNearFarGap)
        m_FarClip = m_NearClip + kMinNearFarGap;
}

void Camera::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // A camera changed by anything but a load may sit at its old depth or in the wrong list.
    if ((mode & kAwakeDidLoadFromFileBit) == 0 && IsAddedToManager())
        ReRegister();
    // A load or an outside edit changes the fields without going through setters, so no cached
    // matrix can be relied on.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    UpdateImplicitAspect();
    ConvertLegacyClearFlags();
    if (m_HDR)
        CheckHDRSupport();
}

// Maps out-of-range clear flags to the current values. The results are in range, so a repeated
// call changes nothing.
void Camera::ConvertLegacyClearFlags()
{
    if (m_ClearFlags >= kSkybox && m_ClearFlags <= kDontClear)
        return;
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Skybox* skybox = gameObject != nullptr ? gameObject->QueryComponent<Skybox>() : nullptr;
    RenderSettings* settings = GetRenderSettingsPtr();
    // Tested before the numeric cases, so an old value of 0x100 also becomes kSkybox when an
    // enabled skybox component, a skybox material in the render settings and a perspective view
    // come together. Without them, 0x100 gives kDepthOnly, 0x4100 gives kSolidColor, and an
    // unrecognised value still ends as kSkybox.
    if (skybox != nullptr && skybox->GetEnabled() && settings != nullptr && settings->GetSkyboxMaterial() != nullptr && !m_Orthographic)
        m_ClearFlags = kSkybox;
    else if (m_ClearFlags == 0x100)
        m_ClearFlags = kDepthOnly;
    else if (m_ClearFlags == 0x4000 || m_ClearFlags == 0x4100)
        m_ClearFlags = kSolidColor;
    else if (m_ClearFlags == 0)
        m_ClearFlags = kDontClear;
    else
        m_ClearFlags = kSkybox;
}

// Only reports. m_HDR keeps its value, so the stored choice is not lost on a device that cannot
// honour it.
void Camera::CheckHDRSupport()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    if (quality != nullptr && quality->GetCurrent().antiAliasing > 0 && GetRenderingPath() == kRenderPathForward)
        WarningStringObject("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render "
                            "without HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.",
                            GetInstanceID());
    if (!GetGraphicsCaps().supportsRenderTextureFormat[kHDRRenderTextureFormat])
        WarningStringObject("HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.",
                            GetInstanceID());
}

int Camera::GetRenderingPath() const
{
    int path = m_RenderingPath;
    // The default defers to the player settings, or to the vertex path when there are none. The
    // resolved path is only returned and m_RenderingPath is unchanged, so a camera set to forward
    // is still saved as forward while this gives kRenderPathVertex.
    if (path == kRenderPathDefault)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings != nullptr ? settings->m_RenderingPath : kRenderPathVertex;
    }
    // Only the vertex-lit path exists on this device.
    return path == kRenderPathForward || path == kRenderPathDeferred ? kRenderPathVertex : path;
}

// Talks to the manager directly and not through RemoveFromManager and AddToManager, so the culler
// is not flushed and the velocity and last position survive. Callers first check IsAddedToManager;
// otherwise a disabled camera would enter the lists.
void Camera::ReRegister()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    manager->RemoveCamera(this);
    manager->AddCamera(this);
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    UpdateImplicitAspect();
    // Starting from the present position with zero velocity keeps a move made while the camera was
    // disabled from counting as motion.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
}

void Camera::RemoveFromManager()
{
    // The culler exists only once GetCuller has been called, so it may be null here.
    if (m_Culler != nullptr)
        m_Culler->Flush();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    // A camera outside the lists only stores the depth, which is then in place when AddToManager
    // enters it.
    if (IsAddedToManager())
        ReRegister();
}

RenderTexture* Camera::GetTargetTexture() const { return m_TargetTexture.Get(); }

void Camera::SetTargetTexture(RenderTexture* texture)
{
    // Compares instance IDs, with 0 for no texture, so setting the same target again does not
    // disturb the manager's lists.
    if (m_TargetTexture.GetInstanceID() == (texture != nullptr ? texture->GetInstanceID() : 0))
        return;
    RenderManager* manager = GetRenderManagerPtr();
    // This and the next value must be read before the change: the assignment replaces the old
    // texture, and re-registering takes the camera out of the manager for a moment.
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCamera() == this;
    const bool hadTexture = GetTargetTexture() != nullptr;
    m_TargetTexture = texture;
    if (IsAddedToManager())
        ReRegister();
    // Makes the camera current again only when one texture replaces another; a switch to or from
    // no texture does not do so.
    if (manager != nullptr && wasCurrent && hadTexture && texture != nullptr)
        manager->SetCurrentCamera(this);
}

// The parameter is really a pointer, so the caller must supply kLayerCount values; they are copied
// and the array need not outlive the call.
void Camera::SetLayerCullDistances(const float distances[kLayerCount])
{
    for (int i = 0; i < kLayerCount; i++)
        m_LayerCullDistances[i] = distances[i];
}

// Created on first use and owned by the camera. It works on m_VisibleNodes itself, so its results
// appear in the camera's own list.
Culler& Camera::GetCuller()
{
    if (m_Culler == nullptr)
        m_Culler = new Culler(m_VisibleNodes);
    return *m_Culler;
}

RenderLoop& Camera::GetRenderLoop()
{
    // Also created once and kept until the destructor; it is tied to this camera by reference.
    if (m_RenderLoop == nullptr)
        m_RenderLoop = new RenderLoop(*this);
    return *m_RenderLoop;
}

Vector3f Camera::GetPosition() const
{
    // A camera without a game object or Transform reports the origin, so callers need no check of
    // their own.
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}
