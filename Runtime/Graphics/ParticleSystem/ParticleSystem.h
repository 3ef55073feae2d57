#pragma once
// The modular particle system: main settings, fifteen modules, a particle store and a run-time
// state. Every frame each system in the update list is prepared on the main thread, simulated by
// one job of its own on the job workers (a job touches only its own system and its own slice of
// the frame's event buffer), and finished on the main thread after the wait. Script operations,
// transfers and the frame's preparation and finish run on the main thread.
#include <cstddef>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ParticleSystem/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemTiming.h"
#include "Runtime/Graphics/ParticleSystem/ShapeModule.h"
#include "Runtime/Utilities/LinkedList.h"

class JobScheduler;
struct SizeModule;
struct RotationModule;
struct ColorModule;
struct UVModule;
struct VelocityModule;
struct ForceModule;
struct ClampVelocityModule;
struct SizeBySpeedModule;
struct RotationBySpeedModule;
struct ColorBySpeedModule;
struct CollisionModule;
struct SubModule;
struct ParticleRenderValues;

class ParticleSystem : public Velta::Component
{
    DECLARE_OBJECT_CLASS(ParticleSystem, Velta::Component, 198)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef List<ParticleSystem> UpdateList;

    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);

    // Seeds, the mesh table, the sheet tiles and size limit of the modules, then joins the update list (playing first when the world plays and
    // playOnAwake is set) when the game object is active.
    virtual void AwakeAfterLoad(int mode) override;
    // Adds a ParticleSystemRenderer with the default particle material when there is none.
    virtual void ResetFromAttachedData() override;
    // Leaves the update list.
    virtual void Deactivate(int operation) override;

    // --- Script operations
    // Does nothing on a sub-emitter. While a restart is pending the cycle starts again at 0 (the
    // live particles stay); otherwise a paused or playing system resumes.
    void Play(bool autoPrewarm = true);
    // No more emission by time; the system leaves the update list once it is empty.
    void Stop();
    // Runs t seconds at once in fixed steps and leaves the system paused there.
    void Simulate(float t);
    bool IsPlaying() const { return m_State->playing; }
    size_t GetParticleCount() const { return m_Particles.array_size(); }
    // The store becomes the records without those of negative remaining lifetime.
    void SetParticles(const ParticleSystemParticle* records, size_t count);
    void SetStartColor(const ColorRGBAf& color);
    float GetEmissionRate() const { return m_EmissionModule.rate.scalar; }
    void SetEmissionRate(float rate);
    void SetEmissionEnabled(bool enabled) { m_EmissionModule.enabled = enabled; }

    // --- The frame
    // One update of every system in the list. Below 1e-4 s nothing is simulated: the systems
    // are prepared and hand their stored bounds to their renderers.
    static void UpdateAll(UpdateList& list, float dt, bool fixedStep);
    // The systems visited every frame.
    static UpdateList& GetUpdateList();
    // The scheduler the jobs run on; null for the player's. Tests pick their worker counts.
    static void SetJobScheduler(JobScheduler* scheduler);
    // The scheduler set, else the player's (null when there is none).
    static JobScheduler* GetJobScheduler();

    // --- For the renderer and tests
    ParticleSystemParticles& GetParticles() { return m_Particles; }
    const ParticleSystemParticles& GetParticles() const { return m_Particles; }
    ParticleSystemMainSettings& GetSettings() { return *m_Settings; }
    ParticleSystemRuntimeState& GetState() { return *m_State; }
    const ParticleSystemRuntimeState& GetState() const { return *m_State; }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    const UVModule& GetUVModule() const { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }
    bool IsInUpdateList() const { return m_Node.IsInList(); }
    // out.color and out.size (and out.sheetPosition, when not null) have room for every particle
    // of ps: the start values through the colour, size and sheet modules. Reads only.
    void ComputeRenderValues(const ParticleSystemParticles& ps, ParticleRenderValues& out) const;
    // The same for particles [from, to) of ps only (the arrays are still indexed as ps), so
    // ranges can be computed at once on several threads.
    void ComputeRenderValues(const ParticleSystemParticles& ps, ParticleRenderValues& out, size_t from, size_t to) const;
    bool SimulatesInWorldSpace() const { return !m_Settings->moveWithTransform; }

    // The mesh messages of the shape module's mesh.
    static void OnMeshDeleted(Object* receiver, int messageID, MessageData* data);
    static void OnMeshChanged(Object* receiver, int messageID, MessageData* data);
    static void PostInitializeClass();

protected:
    virtual ~ParticleSystem() override;

private:
    friend struct ParticleSystemFrame;
    friend struct CollisionModule;
    friend struct SubModule;

    // The frame's phases (main thread, job, main thread).
    bool BeginUpdate(float dt);
    size_t EstimateSubEmitterEvents(float dt, bool fixedStep);
    void UpdateSystem(float dt, bool fixedStep);
    void EndUpdate();
    static uint32_t UpdateJob(void* system);

    // Inside the job.
    void UpdateSubSteps(float step);
    void EmitInterval(float t0, float t1, float step, bool emit);
    size_t GrowStorage(int count);
    void SpawnParticles(size_t start, const Vector3f& velocity, const Matrix4x4f& matrix, const EmissionAccumulator& accumulator,
                        float step, float t1, int timedCount);
    void UpdateParticles(size_t from, float dt);
    // UpdateParticles' modules and integration spread over this thread and the split
    // scheduler's workers (ParticleParallelFor), the dead then removed here in the order the
    // plain loop removes them; false when the update is too small or a module needs the
    // particles in order (nothing was done then).
    bool UpdateParticlesSplit(size_t from, float dt);
    // One block of it: the over-lifetime modules, then lifetimes and motion; counts its dead.
    void UpdateRange(size_t from, size_t to, float dt, size_t& dead);
    void UpdateMaxSize();
    void UpdateOverLifetimeModules(size_t from, size_t to, float dt);
    void UpdateEventModules(size_t from, size_t to, float dt);
    // Queues a death event when there is a death sub-emitter and room, then removes particle i.
    void KillParticle(size_t i, size_t& count);
    // Appends an event when the slot's emission gives particles over (t0, t0 + step) and the
    // array has room; the accumulator carries the fraction.
    void QueueSubEmitterEvent(int slot, size_t i, float t0, float step, float duration, EmissionAccumulator& accumulator);
    // Main thread, after the wait: the queued events become particles of the sub-emitters.
    void ProcessSubEmitterEvents(bool fixedStep);
    void StartAsSubEmitter();

    bool PrepareSimulationWindow(float t, float& window);
    float LongestLifetimeChain(float base) const;
    void JoinUpdateList();

    ParticleSystemParticles m_Particles;
    ParticleSystemMainSettings* m_Settings;
    ParticleSystemRuntimeState* m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule* m_SizeModule;
    RotationModule* m_RotationModule;
    ColorModule* m_ColorModule;
    UVModule* m_UVModule;
    VelocityModule* m_VelocityModule;
    ForceModule* m_ForceModule;
    ClampVelocityModule* m_ClampVelocityModule;
    SizeBySpeedModule* m_SizeBySpeedModule;
    RotationBySpeedModule* m_RotationBySpeedModule;
    ColorBySpeedModule* m_ColorBySpeedModule;
    CollisionModule* m_CollisionModule;
    SubModule* m_SubModule;
    float m_JobDeltaTime = 1.0f;
    bool m_JobFixedStep = false;
    // Set while this system's update runs on the thread that waits for the frame's jobs: its
    // particle loops may then spread over the scheduler's workers. Null elsewhere.
    JobScheduler* m_SplitScheduler = nullptr;
    ListNode<ParticleSystem> m_Node;
};

// The frame loop's entry: ParticleSystem::UpdateAll over the update list with the frame's delta
// time, nothing below 1e-4 s.
void UpdateParticleSystems(float deltaTime);

// The store of the system, and those of its sub-emitters (and theirs) that have no renderer of
// their own, keep rotation axes: mesh particles are drawn with them.
void EnableRotationAxesRecursive(ParticleSystem& system);
