// The stored form of a particle system: the component's base fields, the main settings and the
// fifteen modules in their fixed order. One routine runs under all four transfer kinds; after
// every kind the main settings are clamped, every module validates itself and the procedural
// flag is worked out again. The modules' field routines are only used from here.
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// Each module routine in this file calls this first, so the enabled flag leads every module's
// stored fields. The Align belongs to it: the flag is a lone bool, and without the padding the
// curve or int that follows would begin at an unaligned offset.
template<class TransferFunction> void TransferEnabled(TransferFunction& transfer, ParticleSystemModule& module)
{
    transfer.Transfer(module.enabled, "enabled");
    transfer.Align();
}

// Takes the value by int reference and states the type name "int" outright, so counts and mode
// selectors such as type or placementMode are all described the same way in the stored form.
template<class TransferFunction> void TransferInt(TransferFunction& transfer, int& value, const char* name)
{
    transfer.TransferWithTypeString(value, name, "int");
}

// The velocity, force and clamp modules share this, which keeps their three curves in the same
// order and under the same names. A change here alters the stored form of all three.
template<class TransferFunction> void TransferAxes(TransferFunction& transfer, MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
}
}

template<class TransferFunction> void InitialModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(gravityModifier, "gravityModifier");
    transfer.Transfer(inheritVelocity, "inheritVelocity");
    TransferInt(transfer, maxNumParticles, "maxNumParticles");
}

// Only settings are stored. The resolved mesh pointer, the triangle table and the generator are
// left out, because ShapeModule::AwakeAfterLoad makes them again from m_Mesh and the random seed.
template<class TransferFunction> void ShapeModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    TransferInt(transfer, type, "type");
    transfer.Transfer(radius, "radius");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(boxX, "boxX");
    transfer.Transfer(boxY, "boxY");
    transfer.Transfer(boxZ, "boxZ");
    TransferInt(transfer, placementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(randomDirection, "randomDirection");
    // Pads after the trailing bool so that whatever module follows starts aligned. The other
    // routines that end in flags do the same.
    transfer.Align();
}

template<class TransferFunction> void EmissionModule::Transfer(TransferFunction& transfer)
{
    // Each burst slot is a separate named field rather than an array element, so these strings are
    // part of the stored form. If kMaxNumBursts grows, names must be added with it: missing
    // initialisers would be null pointers, and extra ones do not compile.
    static const char* const kCountNames[kMaxNumBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kTimeNames[kMaxNumBursts] = {"time0", "time1", "time2", "time3"};
    TransferEnabled(transfer, *this);
    TransferInt(transfer, m_Type, "m_Type");
    transfer.Transfer(rate, "rate");
    // All slots are transferred whatever m_BurstCount says, so the module's layout has the same
    // number of fields for no bursts as for four.
    for (int i = 0; i < kMaxNumBursts; ++i)
        transfer.Transfer(cnt[i], kCountNames[i]);
    // A second loop, not a second line in the first one: the order is cnt0 to cnt3 and then time0
    // to time3. Pairing each count with its time would change the stored order.
    for (int i = 0; i < kMaxNumBursts; ++i)
        transfer.Transfer(time[i], kTimeNames[i]);
    transfer.Transfer(m_BurstCount, "m_BurstCount");
    transfer.Align();
}

template<class TransferFunction> void SizeModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    transfer.Transfer(curve, "curve");
}

template<class TransferFunction> void RotationModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    transfer.Transfer(curve, "curve");
}

template<class TransferFunction> void ColorModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    transfer.Transfer(gradient, "gradient");
}

template<class TransferFunction> void UVModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    transfer.Transfer(frameOverTime, "frameOverTime");
    TransferInt(transfer, tilesX, "tilesX");
    TransferInt(transfer, tilesY, "tilesY");
    TransferInt(transfer, animationType, "animationType");
    TransferInt(transfer, rowIndex, "rowIndex");
    transfer.Transfer(cycles, "cycles");
    transfer.Transfer(randomRow, "randomRow");
    // One Align serves the flag above it; cycles before it needs none, so a new bool belongs next
    // to randomRow, ahead of this call.
    transfer.Align();
}

template<class TransferFunction> void VelocityModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    TransferAxes(transfer, x, y, z);
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
}

template<class TransferFunction> void ForceModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    TransferAxes(transfer, x, y, z);
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Transfer(randomizePerFrame, "randomizePerFrame");
    // The two flags are stored side by side and padded once. An Align between them would move
    // randomizePerFrame.
    transfer.Align();
}

template<class TransferFunction> void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    TransferAxes(transfer, x, y, z);
    transfer.Transfer(magnitude, "magnitude");
    transfer.Transfer(separateAxis, "separateAxis");
    // The padding has to come here and not at the end, because dampen still follows the flag.
    transfer.Align();
    transfer.Transfer(dampen, "dampen");
}

template<class TransferFunction> void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    transfer.Transfer(curve, "curve");
    transfer.Transfer(range, "range");
}

template<class TransferFunction> void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    transfer.Transfer(curve, "curve");
    transfer.Transfer(range, "range");
}

template<class TransferFunction> void ColorBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    transfer.Transfer(gradient, "gradient");
    transfer.Transfer(range, "range");
}

template<class TransferFunction> void CollisionModule::Transfer(TransferFunction& transfer)
{
    // As with the bursts, every plane slot has its own stored name, and the list must keep pace
    // with kMaxNumPlanes.
    static const char* const kPlaneNames[kMaxNumPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    TransferEnabled(transfer, *this);
    TransferInt(transfer, type, "type");
    // Unused plane slots are transferred too, so the fields after the planes keep their place
    // however many are assigned.
    for (int i = 0; i < kMaxNumPlanes; ++i)
        transfer.Transfer(planes[i], kPlaneNames[i]);
    transfer.Transfer(dampen, "dampen");
    transfer.Transfer(bounce, "bounce");
    transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
}

template<class TransferFunction> void SubModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer, *this);
    // The array is indexed by the event constants but stored by name. Renumbering kBirth, kDeath
    // or kCollision would move slots in memory without changing which reference belongs to which
    // name.
    transfer.Transfer(subEmitters[kBirth], "subEmitterBirth");
    transfer.Transfer(subEmitters[kDeath], "subEmitterDeath");
    transfer.Transfer(subEmitters[kCollision], "subEmitterCollision");
}

// Transfers the module under its own name and validates it; an enabled module then has its say
// on the procedural path, as long as no earlier module has said no.
template<class TransferFunction, class Module> void TransferValidated(TransferFunction& transfer, Module& module, bool& procedural)
{
    // The module is nested under the string GetName returns, which makes that string part of the
    // stored form; renaming a module there changes the field name used here.
    transfer.Transfer(module, module.GetName());
    // Validation comes before the question below, so SupportsProceduralPath judges the corrected
    // values and not the raw ones just read.
    module.ValidateAfterTransfer();
    if (module.enabled && procedural)
        procedural = module.SupportsProceduralPath();
}

// The order of the calls is the stored order, so new fields or modules cannot be slipped in
// without changing the format. m_Settings, m_State and the twelve modules held by pointer are
// dereferenced unchecked and must exist before any transfer, reading included.
template<class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    ParticleSystemMainSettings& settings = *m_Settings;
    transfer.Transfer(settings.lengthInSec, "lengthInSec");
    transfer.Transfer(settings.startDelay, "startDelay");
    transfer.Transfer(settings.speed, "speed");
    transfer.Transfer(settings.randomSeed, "randomSeed");
    // Four bools in a row are transferred with no Align after them, unlike the flags in the
    // modules. Adding or removing one here would shift the alignment of everything that follows.
    transfer.Transfer(settings.looping, "looping");
    transfer.Transfer(settings.prewarm, "prewarm");
    transfer.Transfer(settings.playOnAwake, "playOnAwake");
    transfer.Transfer(settings.moveWithTransform, "moveWithTransform");
    // Runs after the fields are transferred and for a write as well, so even a writing transfer
    // can change the live settings.
    settings.Validate();

    // Starts from yes and can only be turned to no: each module consulted later is asked only
    // while the flag is still true.
    bool procedural = true;
    // The initial module always runs, so it is always stored as enabled.
    m_InitialModule.enabled = true;
    transfer.Transfer(m_InitialModule, m_InitialModule.GetName());
    m_InitialModule.ValidateAfterTransfer();
    // A plain assignment is enough, since this is the first module consulted and there is no
    // earlier refusal to preserve.
    if (m_InitialModule.enabled)
        procedural = m_InitialModule.SupportsProceduralPath();

    // The shape module is transferred and validated but not asked about the procedural path, so no
    // shape setting affects the flag. That is why it does not go through TransferValidated.
    transfer.Transfer(m_ShapeModule, m_ShapeModule.GetName());
    m_ShapeModule.ValidateAfterTransfer();

    transfer.Transfer(m_EmissionModule, m_EmissionModule.GetName());
    m_EmissionModule.ValidateAfterTransfer();
    // Emission is judged by its type alone: an enabled module that emits by distance rules the
    // procedural path out, while any other type leaves the flag as it was.
    if (m_EmissionModule.enabled && procedural)
        procedural = m_EmissionModule.m_Type != EmissionModule::kEmissionTypeDistance;

    // A refusal does not cut the sequence short. If the enabled velocity module says no, the seven
    // modules after it are still transferred and validated, and only their say on the flag is
    // skipped.
    TransferValidated(transfer, *m_SizeModule, procedural);
    TransferValidated(transfer, *m_RotationModule, procedural);
    TransferValidated(transfer, *m_ColorModule, procedural);
    TransferValidated(transfer, *m_UVModule, procedural);
    TransferValidated(transfer, *m_VelocityModule, procedural);
    TransferValidated(transfer, *m_ForceModule, procedural);
    TransferValidated(transfer, *m_ClampVelocityModule, procedural);
    TransferValidated(transfer, *m_SizeBySpeedModule, procedural);
    TransferValidated(transfer, *m_RotationBySpeedModule, procedural);
    TransferValidated(transfer, *m_ColorBySpeedModule, procedural);
    TransferValidated(transfer, *m_CollisionModule, procedural);
    TransferValidated(transfer, *m_SubModule, procedural);
    // Stored once, after the last module, so the state never holds a half-decided answer.
    m_State->proceduralCapable = procedural;
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)
