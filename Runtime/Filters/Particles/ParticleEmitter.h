#pragma once
// The legacy emitter: owns its particles and creates new ones every frame while m_Emit is on. The
// ParticleAnimator beside it ages and moves them, the ParticleRenderer draws them. Emitters whose
// game object is active are in one process-wide list that the frame loop walks once per frame.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Utilities/LinkedList.h"

class Rand;

class ParticleEmitter : public Velta::Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(ParticleEmitter, Velta::Component, 88)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef List<ParticleEmitter> UpdateList;

    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode);

    virtual void Reset() override;
    virtual void AwakeAfterLoad(int mode) override;
    // Leaves the update list and forgets that it had emitted; the particles stay.
    virtual void Deactivate(int operation) override;

    // Every listed emitter's frame with the time manager's delta; nothing below 1e-4 s.
    static void UpdateAllEmitters();
    static UpdateList& GetUpdateList();
    // The process-wide generator of emission counts.
    static Rand& GetEmissionRandom();

    void UpdateEmitter(float dt);
    void EmitFrame(float dt);

    void SetEmit(bool emit);
    bool IsEmitting() const { return m_Emit; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    // Stored alone: the positions keep their space until the next reset.
    void SetUseWorldSpace(bool world) { m_UseWorldSpace = world; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    bool IsOneShot() const { return m_OneShot; }
    void SetOneShot(bool oneShot) { m_OneShot = oneShot; }
    void ClearParticles();
    // The particles become the script's records: at most kMaxLegacyParticleCount, those whose
    // energy is not above 0 dropped.
    void SetParticles(const ScriptParticle* particles, size_t count);
    // Both positions to the transform's world position (world space) or zero (local space).
    void ResetEmitterPosition();
    void UpdateListMembership(bool inList);
    bool IsInUpdateList() const { return m_Node.IsInList(); }

    ParticleArray& GetParticles() { return m_Particles; }
    const ParticleArray& GetParticles() const { return m_Particles; }
    EmitterParticleInfo& GetInfo() { return m_PrivateInfo; }
    const EmitterParticleInfo& GetInfo() const { return m_PrivateInfo; }
    float GetEmissionRemainder() const { return m_EmissionFrac; }

    float m_MinSize, m_MaxSize;
    float m_MinEnergy, m_MaxEnergy;
    float m_MinEmission, m_MaxEmission;
    float m_EmitterVelocityScale;
    Vector3f m_WorldVelocity;
    Vector3f m_LocalVelocity;
    Vector3f m_TangentVelocity;
    Vector3f m_RndVelocity;
    bool m_RndRotation;
    float m_RndAngularVelocity;
    float m_AngularVelocity;

protected:
    virtual ~ParticleEmitter() override;
    void SetDefaults();

    // The new particles [firstIndex, size) of particles, with the start velocity and the rotation
    // of the emitter's axes.
    virtual void InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation, size_t firstIndex) = 0;

    void SpawnParticles(size_t count, float inverseDt);
    // The delta of the frame that emits, which the new particles' start values use.
    float GetEmitDeltaTime() const { return m_EmitDeltaTime; }
    void ComputeSpawnVelocityAndRotation(float inverseDt, Vector3f& velocity, Matrix3x3f& rotation);

    Vector3f m_EmitterPos;
    Vector3f m_PreviousEmitterPos;
    ParticleArray m_Particles;
    EmitterParticleInfo m_PrivateInfo;
    float m_EmissionFrac;
    float m_EmitDeltaTime;
    bool m_UseWorldSpace;
    bool m_Enabled;
    bool m_Emit;
    bool m_OneShot;
    bool m_FirstFrame;
    ListNode<ParticleEmitter> m_Node;
};
