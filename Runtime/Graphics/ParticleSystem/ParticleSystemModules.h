#pragma once
// The twelve optional modules: fields, transfers, validation, their answer on the procedural
// path and their per-particle arithmetic. All are disabled by default. The simulation modules
// run inside the system's job over a range [from, to) of its store; the render-value modules
// only read the store and write the caller's arrays.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTraits.h"

class Transform;
class ParticleSystem;
struct ParticleSystemParticles;


// What the renderer draws per particle: colour, size and, with the sheet module, the position in
// the frame sequence (null otherwise). Owned by the caller, one entry per particle.
struct ParticleRenderValues
{
    ColorRGBA32* color = nullptr;
    float* size = nullptr;
    float* sheetPosition = nullptr;
};

// The turn that takes a module's vectors into the simulation space, when the two differ.
struct ParticleModuleSpace
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    bool convert = false;
    // The system's localToWorld and whether it simulates in world space (not moveWithTransform).
    static ParticleModuleSpace Make(const Matrix4x4f& localToWorld, bool simulationInWorldSpace, bool moduleInWorldSpace);
};

// (randomValue, two draws from a generator seeded with randomValue's bits): the same particle
// always gets the same triple.
void ParticleRandomTriple(float randomValue, float& rx, float& ry, float& rz);

struct SizeModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(SizeModule)
    SizeModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    // Particles [from, to) only; size is indexed as the store.
    void Apply(const ParticleSystemParticles& ps, float* size, size_t from, size_t to) const;
    void Apply(const ParticleSystemParticles& ps, float* size) const;
    MinMaxCurve curve;
};

struct RotationModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(RotationModule)
    RotationModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    bool SupportsProceduralPath() const override { return curve.isOptimized; }
    void Update(ParticleSystemParticles& ps, size_t from, size_t to) const;
    MinMaxCurve curve;
};

struct ColorModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(ColorModule)
    ColorModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    // Particles [from, to) only; color is indexed as the store.
    void Apply(const ParticleSystemParticles& ps, ColorRGBA32* color, size_t from, size_t to) const;
    void Apply(const ParticleSystemParticles& ps, ColorRGBA32* color) const;
    MinMaxGradient gradient;
};

struct UVModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(UVModule)
    UVModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    // Type 0 or 1, at least one tile each way, whole cycles (at least one), the row inside the
    // sheet, the frame curve's scalar within 0..1.
    void ValidateAfterTransfer() override;
    // Particles [from, to) only; sheetPosition is indexed as the store.
    void Apply(const ParticleSystemParticles& ps, float* sheetPosition, size_t from, size_t to) const;
    void Apply(const ParticleSystemParticles& ps, float* sheetPosition) const;
    MinMaxCurve frameOverTime;
    int tilesX = 1;
    int tilesY = 1;
    int animationType = 0;
    int rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
};

struct VelocityModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(VelocityModule)
    VelocityModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    bool SupportsProceduralPath() const override { return x.isOptimized && y.isOptimized && z.isOptimized; }
    void Update(const ParticleModuleSpace& space, ParticleSystemParticles& ps, size_t from, size_t to) const;
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
};

struct ForceModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(ForceModule)
    ForceModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    bool SupportsProceduralPath() const override { return !randomizePerFrame && x.isOptimized && y.isOptimized && z.isOptimized; }
    // Advances the module's own generator when randomizePerFrame.
    void Update(const ParticleModuleSpace& space, ParticleSystemParticles& ps, size_t from, size_t to, float dt);
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    Rand rand;
};

struct ClampVelocityModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(ClampVelocityModule)
    ClampVelocityModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    bool SupportsProceduralPath() const override { return false; }
    // dampen within 0..1, the limits not below 0.
    void ValidateAfterTransfer() override;
    void Update(ParticleSystemParticles& ps, size_t from, size_t to) const;
    MinMaxCurve x, y, z, magnitude;
    bool separateAxis = false;
    float dampen = 1.0f;
};

struct SizeBySpeedModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(SizeBySpeedModule)
    SizeBySpeedModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    void ValidateAfterTransfer() override;
    // Particles [from, to) only; size is indexed as the store.
    void Apply(const ParticleSystemParticles& ps, float* size, size_t from, size_t to) const;
    void Apply(const ParticleSystemParticles& ps, float* size) const;
    MinMaxCurve curve;
    Vector2f range = Vector2f(0.0f, 1.0f);
};

struct RotationBySpeedModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(RotationBySpeedModule)
    RotationBySpeedModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    bool SupportsProceduralPath() const override { return false; }
    void ValidateAfterTransfer() override;
    void Update(ParticleSystemParticles& ps, size_t from, size_t to) const;
    MinMaxCurve curve;
    Vector2f range = Vector2f(0.0f, 1.0f);
};

struct ColorBySpeedModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(ColorBySpeedModule)
    ColorBySpeedModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    void ValidateAfterTransfer() override;
    // Particles [from, to) only; color is indexed as the store.
    void Apply(const ParticleSystemParticles& ps, ColorRGBA32* color, size_t from, size_t to) const;
    void Apply(const ParticleSystemParticles& ps, ColorRGBA32* color) const;
    MinMaxGradient gradient;
    Vector2f range = Vector2f(0.0f, 1.0f);
};

struct CollisionModule : ParticleSystemModule
{
    static constexpr int kMaxNumPlanes = 6;
    DECLARE_SERIALIZE(CollisionModule)
    CollisionModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    bool SupportsProceduralPath() const override { return false; }
    // dampen and bounce within 0..2, the energy loss within 0..1.
    void ValidateAfterTransfer() override;
    // The frame's planes from the plane transforms (main thread), in the simulation space.
    void PrepareFrame(const Matrix4x4f& localToWorld, bool simulationInWorldSpace);
    // Reflects the particles of [from, to) that crossed a plane during the step dt; the system
    // queues collision events and kills particles through its own operations. to shrinks with
    // kills.
    void Update(ParticleSystem& system, ParticleSystemParticles& ps, size_t from, size_t& to, float dt) const;
    int type = 0;
    PPtr<Transform> planes[kMaxNumPlanes];
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    // Rebuilt every frame by PrepareFrame; never serialized.
    Plane framePlanes[kMaxNumPlanes];
    int framePlaneCount = 0;
};

struct SubModule : ParticleSystemModule
{
    enum
    {
        kBirth = 0,
        kDeath = 1,
        kCollision = 2,
        kSlotCount = 3
    };
    DECLARE_SERIALIZE(SubModule)
    SubModule() : ParticleSystemModule(false) {}
    const char* GetName() const override { return GetTypeString(); }
    bool SupportsProceduralPath() const override { return false; }
    // The system a slot names, or null (empty slot, missing or destroyed object). Main thread.
    ParticleSystem* ResolveSlot(int slot) const;
    void GetSubEmitters(ParticleSystem* out[kSlotCount]) const;
    // For each pair of slots i < j naming the same system, slot i is cleared.
    static void RemoveDuplicates(ParticleSystem* systems[kSlotCount]);
    // Birth events of [from, to) for the sub-step dt.
    void Update(ParticleSystem& system, ParticleSystemParticles& ps, size_t from, size_t to, float dt) const;
    PPtr<ParticleSystem> subEmitters[kSlotCount];
};
