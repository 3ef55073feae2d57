#pragma once
// The particle system renderer: the draw device it draws through, the camera values it reads, and
// the walks over a system's sub-systems.
#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

class ChannelAssigns;
class DynamicVBO;
class Mesh;
class RendererPropertyOverrides;
class ParticleSystem;
struct ParticleSystemParticles;
struct ParticleRenderParameters;

// What a particle draw needs of the graphics device: the streaming buffer and the view matrix.
// The default is the installed graphics device; tests install recording ones.
class ParticleDrawDevice
{
public:
    virtual ~ParticleDrawDevice() {}
    // Null: there is nothing to draw into.
    virtual DynamicVBO* GetDynamicVBO() = 0;
    virtual Matrix4x4f GetViewMatrix() const = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    // A renderer's own property overrides for its next draw; the installed device hands them to
    // the graphics device.
    virtual void SetRendererProperties(const RendererPropertyOverrides* /*overrides*/) {}
};
ParticleDrawDevice& GetParticleDrawDevice();
// Null reinstalls the default.
void SetParticleDrawDevice(ParticleDrawDevice* device);

// The values of the camera being rendered that particle drawing reads. A camera's render set-up
// fills them (and a script render puts the previous camera's back), so renderers read the camera
// being drawn.
struct ParticleCameraValues
{
    Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
    // The camera transform's rotation applied to (0, 0, 1).
    Vector3f forward = Vector3f(0.0f, 0.0f, 1.0f);
    float farPlaneWidth = 1.0f;
    float farPlaneDistance = 1.0f;
    bool orthographic = false;
};
void SetParticleCameraValues(const ParticleCameraValues& values);
const ParticleCameraValues& GetParticleCameraValues();

// Draws the particles of the ParticleSystem on its game object: camera-facing quads (four
// modes) or mesh copies, written into the streaming buffer each time it is asked to draw. It
// owns no particles; it keeps the bounds the system hands over and its mesh's indices.
class ParticleSystemRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer, 199)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kRenderModeBillboard = 0,
        kRenderModeStretched = 1,
        kRenderModeHorizontal = 2,
        kRenderModeVertical = 3,
        kRenderModeMesh = 4
    };
    enum
    {
        kSortNone = 0,
        kSortByDistance = 1
    };

    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    virtual void Reset() override;
    // m_MaxParticleSize becomes 0 unless it is greater than 0.
    virtual void CheckConsistency() override;
    virtual void AwakeAfterLoad(int mode) override;

    // One material slot's draw (the slot itself is not used); the channel assignments go to the
    // streaming buffer's draw call. Nothing is drawn without a particle system or particles.
    virtual void Render(int materialSlot, const ChannelAssigns& channels) override;
    // With a particle system beside it: shown and its bounds marked changed; without one only
    // taken off the update list. Then the scene registration of every renderer.
    virtual void UpdateRenderer() override;
    // The matrix and local bounds as every renderer keeps them; the world bounds are the
    // system's own, not the local ones carried back out through a scaled matrix.
    virtual void UpdateTransformInfo() override;
    // The local bounds are ComputeLocalAABB.
    virtual void UpdateLocalAABB() override;

    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = mode; }
    int GetRenderMode() const { return m_RenderMode; }
    // Stored unchanged: modes outside 0..4 draw nothing.
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    // Stored unchanged; only loading clamps it.
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    virtual float GetSortingFudge() const override { return m_SortingFudge; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    // The mesh drawn in mode 4 and its triangle-list indices; taken at load only.
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    const dynamic_array<uint16_t>& GetCachedIndices() const { return m_CachedIndices; }

    // The system's world bounds of this frame; the renderer's scene data is refreshed at the
    // next drain of the update list.
    void SetCachedWorldAABB(const AABB& bounds);
    const AABB& GetCachedWorldAABB() const { return m_CachedWorldAABB; }
    // The world bounds in the frame of the transform (position and rotation, not scale).
    AABB ComputeLocalAABB() const;

    // One store drawn with one system's render values (main thread; chunks of 1536 particles or
    // more are filled by jobs).
    static void RenderParticles(const ParticleSystem& system, const ParticleRenderParameters& parameters, const ParticleSystemParticles& ps,
                                const ChannelAssigns& channels);

protected:
    virtual ~ParticleSystemRenderer() override {}

private:
    void RenderSystemAndSubEmitters(ParticleSystem& root, const ParticleRenderParameters& parameters, const ChannelAssigns& channels);

    int m_RenderMode = kRenderModeBillboard;
    int m_SortMode = kSortNone;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    dynamic_array<uint16_t> m_CachedIndices;
    AABB m_CachedWorldAABB = AABB::zero;
};

// The systems one draw covers: the root, then depth first in slot order each distinct
// sub-emitter without a renderer of its own (and theirs). A system met again through
// sub-emitters naming each other is not walked twice.
void CollectRenderedSystems(ParticleSystem& root, dynamic_array<ParticleSystem*>& out);
size_t CountParticlesRecursive(ParticleSystem& root);
// Copies the particles of the collected systems one after the other into destination, which has
// room for CountParticlesRecursive particles.
void CopyParticlesRecursive(ParticleSystem& root, ParticleSystemParticles& destination);
