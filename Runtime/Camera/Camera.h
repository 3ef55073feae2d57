#pragma once
// The component that looks at the scene: projection, viewport in its target, clear settings,
// layer mask and depth (its place among cameras), an optional target texture. Its matrices are
// computed lazily from its Transform and settings until a script sets one; it joins the render
// manager while enabled and active. Culling fills its visible list (Camera::CullScene); the
// render sequence draws it. Main thread only.
#include <cstdint>
#include <string>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/BitField.h"
#include "Runtime/Utilities/dynamic_array.h"

class Culler;
class ImageFilters;
class RenderTexture;
class Shader;
struct ImageFilter;
struct RenderLoop;
namespace Velta
{
class Material;
}

struct Ray;

class Camera : public Behaviour
{
    DECLARE_OBJECT_CLASS(Camera, Behaviour, 20)
public:
    enum ClearFlags
    {
        kSkybox = 1,
        kSolidColor = 2,
        kDepthOnly = 3,
        kDontClear = 4
    };
    enum RenderingPath
    {
        kRenderPathDefault = -1,
        kRenderPathVertex = 0,
        kRenderPathForward = 1,
        kRenderPathDeferred = 2
    };
    enum
    {
        kLayerCount = 32,
        kVisibleNodesReserve = 200
    };
    // Render flags of Render; SetupRender also takes kRenderFlagPrepareImageFilters.
    enum RenderFlags
    {
        // Render even when the component is disabled (a script's render).
        kRenderFlagExplicit = 1,
        // Make the render target and viewport current during the set-up.
        kRenderFlagSetRenderTarget = 2,
        kRenderFlagPrepareImageFilters = 4
    };

    Camera(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    // The "OnTransformChanged" handler of class 20 and the former name of "orthographic".
    static void PostInitializeClass();

    virtual void AwakeAfterLoad(int mode) override;
    virtual void CheckConsistency() override;
    // Keeps the culling mask, the target texture and the layer cull distances.
    virtual void Reset() override;
    virtual void AddToManager() override;
    virtual void RemoveFromManager() override;

    // --- Settings (each projection setter dirties projection and clip) ---
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float value);
    float GetNearClipPlane() const { return m_NearClip; }
    void SetNear(float value);
    float GetFarClipPlane() const { return m_FarClip; }
    void SetFar(float value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetAspect() const { return m_Aspect; }
    // Fixes the aspect: it no longer follows the viewport.
    void SetAspect(float value);
    float GetDepth() const { return m_Depth; }
    // Re-sorts a registered camera among the others.
    void SetDepth(float depth);
    UInt32 GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(UInt32 mask) { m_CullingMask.m_Bits = mask; }
    UInt32 GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(UInt32 flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    RenderTexture* GetTargetTexture() const;
    // Moves a registered camera between the screen and off-screen lists.
    void SetTargetTexture(RenderTexture* texture);
    int GetRenderingPathRaw() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    // The player settings' path for -1; forward and deferred are drawn vertex lit here.
    int GetRenderingPath() const;
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kLayerCount]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool value) { m_LayerCullSpherical = value; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool value) { m_HDR = value; }
    // m_HDR and the last set-up found HDR buffers usable.
    bool IsHDRUsable() const { return m_HDR && m_UsingHDR; }
    void SetUsingHDR(bool value) { m_UsingHDR = value; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    // The enabled Skybox component's material, else the render settings'; null for none.
    Velta::Material* GetSkyboxMaterial() const;
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    bool GetUseOcclusionCulling() const { return m_UseOcclusionCulling; }
    // A shader that draws the camera's renderers in place of their own, through the render
    // loop with their own order and batches; with a tag, only materials whose shader carries
    // the tag, each with the replacement's subshader of the same tag value. Set by scripts, not
    // saved.
    void SetReplacementShader(Shader* shader, const std::string& tag);
    void ResetReplacementShader();
    Shader* GetReplacementShader() const;
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // The texture the camera draws into now (an intermediate texture, its target or null for
    // the screen), set by the render sequence.
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }

    // --- Matrices ---
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    Matrix4x4f GetClipToWorldMatrix() const;
    // Script-set matrices stay in force: scripts have no way back to the computed ones.
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    // Back to the projection computed from the field of view or the orthographic size (the
    // screenshot capture's shifted tiles end with it).
    void ResetProjectionMatrix();
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCameraMatrix; }
    bool IsImplicitProjectionMatrix() const { return m_ImplicitProjectionMatrix; }
    bool IsImplicitAspect() const { return m_ImplicitAspect; }
    // Near and far distances of the current projection.
    float GetNear() const;
    float GetFar() const;
    void GetImplicitProjectionWithNearFar(float nearPlane, float farPlane, Matrix4x4f& out) const;
    void GetImplicitProjectionWithNear(float nearPlane, Matrix4x4f& out) const
    {
        GetImplicitProjectionWithNearFar(nearPlane, m_FarClip, out);
    }
    // The "OnTransformChanged" handler's work.
    void TransformChanged();

    // --- Rectangles ---
    // The viewport in pixels of the target, clipped to it.
    Rectf GetScreenViewportRect() const;
    // An intermediate texture's whole rectangle, else the pixel rectangle.
    Rectf GetCurrentTargetRect() const;
    // With an implicit aspect: width / height of the pixel rectangle.
    void UpdateImplicitAspect();

    // --- Conversions (pixel rectangle rounded to whole pixels) ---
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* ok = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    // point.z is the distance in front of the camera; false (and (0, 0, 0)) when it fails.
    Vector3f ScreenToWorldPoint(const Vector3f& point, bool* ok = nullptr) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    // Only x and y of the position are used.
    Ray ScreenPointToRay(const Vector3f& position) const;
    float GetFarPlaneWidth() const;
    Vector3f GetPosition() const;

    // --- Culling ---
    bool IsValidToRender() const;
    // Culls into the visible list; the walk's per-camera step.
    void Cull() { CullScene(false, m_UseOcclusionCulling); }
    // forced culls a camera that is disabled or inactive (a script's Camera.Render).
    void CullScene(bool forced, bool occlusion);
    void CalculateCullingParameters(CullingParameters& parameters, bool occlusion) const;
    Culler& GetCuller();
    const dynamic_array<VisibleNode>& GetVisibleNodes() const { return m_VisibleNodes; }

    // --- Rendering (CameraRender.cpp) ---
    // The whole sequence after the cull: depth textures, set-up, hooks, clear, render loop,
    // flares and "OnRenderObject", image filters, GUI layer. A render of this camera from
    // inside its own render is refused with an error.
    void Render(int renderFlags);
    // Camera.Render: renderers brought up to date, a forced cull, the render, then viewport,
    // target, current camera and matrices as they were.
    void RenderFromScript(int renderFlags = kRenderFlagSetRenderTarget);
    void SetupRender(int setupFlags);
    // The built-in per-camera shader values ("_Time", "_ZBufferParams", ...).
    void SetupShaderParameters();
    // "OnPreRender", the clear, the render loop, "OnPostRender".
    void DoRender();
    // Clear flags 3 clear depth and stencil, 4 nothing, 1 depth and stencil when there is a
    // skybox else everything, other values everything; inside the rounded rectangle only.
    static void Clear(UInt32 clearFlags, const Rectf& rect, const ColorRGBAf& color, bool hasSkybox, float depth, int stencil);
    void RenderDepthTextures();
    void ReleaseDepthTextures();
    void RenderFlaresAndRenderObjects();
    void RenderGUILayer();
    RenderLoop& GetRenderLoop();
    // The filter stack of the camera's render loop ("OnRenderImage" scripts join it while enabled).
    ImageFilters& GetImageFilters();
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    bool IsRendering() const { return m_RenderDepth > 0; }
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }

protected:
    virtual ~Camera() override;

private:
    void SetProjectionDirty()
    {
        m_DirtyProjectionMatrix = true;
        m_DirtyWorldToClipMatrix = true;
    }
    void ConvertLegacyClearFlags();
    // Camera::Render's steps inside its scopes; false when a callback destroyed the camera.
    bool RenderSteps(int renderFlags);
    void CheckHDRSupport();
    void ReRegister();

    dynamic_array<VisibleNode> m_VisibleNodes;
    UInt32 m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    BitField m_CullingMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_FieldOfView;
    float m_NearClip;
    float m_FarClip;
    SInt32 m_RenderingPath;
    float m_LayerCullDistances[kLayerCount];
    bool m_LayerCullSpherical;
    float m_Aspect;
    Culler* m_Culler;
    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable bool m_DirtyWorldToCameraMatrix;
    mutable bool m_DirtyProjectionMatrix;
    mutable bool m_DirtyWorldToClipMatrix;
    bool m_ImplicitWorldToCameraMatrix;
    bool m_ImplicitProjectionMatrix;
    bool m_ImplicitAspect;
    bool m_Orthographic;
    bool m_UseOcclusionCulling;
    PPtr<RenderTexture> m_TargetTexture;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    bool m_HDR;
    bool m_UsingHDR;
    RenderTexture* m_CurrentTargetTexture;
    SInt32 m_TargetCubeFace;
    SInt32 m_DepthTextureMode;
    RenderLoop* m_RenderLoop;
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
    int m_RenderDepth;
};

// The skybox after the opaque objects, when the camera clears with a skybox and has one.
void RenderSkyboxIfNeeded(Camera& camera);
// GL.ClearWithSkybox: nothing without a camera or a skybox material.
void ClearWithSkybox(bool clearDepth, Camera* camera);
// The camera's image filters (all, or only those after opaque geometry) onto finalTarget.
void RenderImageFilters(RenderLoop& loop, RenderTexture* finalTarget, bool opaqueOnly);

// The camera side of its image filters (ImageFilters.cpp): the defaults of the seams below.
bool CameraHasImageFilters(Camera& camera, bool afterOpaqueOnly);
void PrepareCameraImageFilters(Camera& camera, bool forceIntermediate, bool hdr);
RenderTexture* GetCameraFirstIntermediateTexture(Camera& camera);
RenderTexture* GetCameraImageFilterSource(Camera& camera, bool forceIntermediate, bool grabbed);
void RenderCameraImageFilters(Camera& camera, RenderTexture* finalTarget, bool forceIntermediate, bool opaqueOnly, bool grabbed,
                              bool hdr);

// What the render sequence reaches through seams: the image filters by default, the flare layer
// and the GUI layer once they install themselves (no flares, no GUI layer until then). Tests
// put recorders here; assigning a default-made value gives the defaults back.
struct CameraRenderHooks
{
    // Whether the camera has image filters: all of them, or only those after opaque geometry.
    bool (*hasImageFilters)(Camera& camera, bool afterOpaqueOnly) = &CameraHasImageFilters;
    void (*prepareImageFilters)(Camera& camera, bool forceIntermediate, bool hdr) = &PrepareCameraImageFilters;
    RenderTexture* (*getFirstIntermediateTexture)(Camera& camera) = &GetCameraFirstIntermediateTexture;
    RenderTexture* (*getImageFilterSource)(Camera& camera, bool forceIntermediate, bool grabbed) = &GetCameraImageFilterSource;
    void (*renderImageFilters)(Camera& camera, RenderTexture* finalTarget, bool forceIntermediate, bool opaqueOnly, bool grabbed,
                               bool hdr) = &RenderCameraImageFilters;
    // Lens flares, when the camera's game object has an enabled flare layer.
    void (*renderFlares)(Camera& camera) = nullptr;
    // The GUI elements, when the camera's game object has an enabled GUI layer.
    void (*renderGUILayer)(Camera& camera) = nullptr;
};
CameraRenderHooks& GetCameraRenderHooks();
// The property names and keywords of the render sequence, the render loop and the shadow code,
// in their order (Camera::PostInitializeClass).
void RegisterCameraRenderNames();
