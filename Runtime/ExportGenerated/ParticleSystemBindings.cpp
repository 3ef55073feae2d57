// Internal calls of VeltaEngine.ParticleSystem (class 198) and VeltaEngine.ParticleSystemRenderer
// (class 199). The managed particle record is the engine's 80-byte layout.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// void ParticleSystem.Internal_Play() -> ParticleSystem::Play, prewarming allowed
void ParticleSystem_Internal_Play(MonoObject* self)
{
    // The flag is fixed here because the managed method has no parameter for it, so a script
    // cannot ask for a start without prewarming through this call.
    if (ParticleSystem* system = ScriptingSelf<ParticleSystem>(self))
        system->Play(true);
}

// void ParticleSystem.Internal_Stop() -> ParticleSystem::Stop
void ParticleSystem_Internal_Stop(MonoObject* self)
{
    if (ParticleSystem* system = ScriptingSelf<ParticleSystem>(self))
        system->Stop();
}

// void ParticleSystem.Internal_Simulate(float) -> ParticleSystem::Simulate
void ParticleSystem_Internal_Simulate(MonoObject* self, float t)
{
    // The time step is handed on unchanged; zero or negative values are not filtered out at this
    // level.
    if (ParticleSystem* system = ScriptingSelf<ParticleSystem>(self))
        system->Simulate(t);
}

// bool ParticleSystem.isPlaying { get } -> ParticleSystem::IsPlaying
ScriptingBool ParticleSystem_get_isPlaying(MonoObject* self)
{
    ParticleSystem* system = ScriptingSelf<ParticleSystem>(self);
    // The null test must stand on the left: && stops there for a missing system, which then reads
    // as not playing, and IsPlaying is not called through a null pointer.
    return ToScriptingBool(system != nullptr && system->IsPlaying());
}

// int ParticleSystem.particleCount { get } -> ParticleSystem::GetParticleCount
int32_t ParticleSystem_get_particleCount(MonoObject* self)
{
    ParticleSystem* system = ScriptingSelf<ParticleSystem>(self);
    // The count is cast to the signed 32-bit int that the managed property returns. A missing
    // system gives 0, the same number as a system without particles.
    return system != nullptr ? (int32_t)system->GetParticleCount() : 0;
}

// bool ParticleSystem.enableEmission { set } -> ParticleSystem::SetEmissionEnabled
void ParticleSystem_set_enableEmission(MonoObject* self, ScriptingBool enabled)
{
    if (ParticleSystem* system = ScriptingSelf<ParticleSystem>(self))
        system->SetEmissionEnabled(FromScriptingBool(enabled));
}

// float ParticleSystem.emissionRate { get } -> ParticleSystem::GetEmissionRate
float ParticleSystem_get_emissionRate(MonoObject* self)
{
    ParticleSystem* system = ScriptingSelf<ParticleSystem>(self);
    // The 0 for a missing system is only a filler return value, and the caller cannot tell it from
    // a real rate of 0.
    return system != nullptr ? system->GetEmissionRate() : 0.0f;
}

// float ParticleSystem.emissionRate { set } -> ParticleSystem::SetEmissionRate
void ParticleSystem_set_emissionRate(MonoObject* self, float rate)
{
    if (ParticleSystem* system = ScriptingSelf<ParticleSystem>(self))
        system->SetEmissionRate(rate);
}

// void ParticleSystem.INTERNAL_set_startColor(ref Color) -> ParticleSystem::SetStartColor
void ParticleSystem_INTERNAL_set_startColor(MonoObject* self, const ColorRGBAf* color)
{
    // A ref parameter crosses as a pointer, so the colour goes through ScriptingValueArgument to
    // become a value, and only once the system has been found.
    if (ParticleSystem* system = ScriptingSelf<ParticleSystem>(self))
        system->SetStartColor(ScriptingValueArgument(color));
}

// void ParticleSystem.SetParticles(Particle[], int) -> ParticleSystem::SetParticles. The count is
// worked out before self is reached: the size, or the array's length when the size is negative
// or larger; a null array has none.
void ParticleSystem_SetParticles(MonoObject* self, MonoArray* particles, int32_t size)
{
    // A null array counts as length 0, which makes the next line choose 0 for every size: a size
    // of 5 is larger than 0 and falls back to the length.
    const uintptr_t length = particles != nullptr ? GetScriptingArraySize(particles) : 0;
    // With an array of 10, size 4 gives 4, size 0 gives 0, and both 25 and -1 give 10. The sign is
    // tested before the cast to unsigned, so the comparison with the length only deals with sizes
    // of zero or more. The result never exceeds the length, which keeps the read below inside the
    // array.
    const size_t count = size < 0 || (uintptr_t)size > length ? (size_t)length : (size_t)size;
    ParticleSystem* system = ScriptingSelf<ParticleSystem>(self);
    if (system == nullptr)
        return;
    // The test is on count, not on the array, and covers two cases: a null array, whose count is
    // 0, and a real array passed with size 0. Otherwise the pointer leads into the managed array
    // itself, so ParticleSystemParticle has to match the managed record; 4 records take up 320
    // bytes.
    const ParticleSystemParticle* records = count != 0 ? ScriptingArrayElements<ParticleSystemParticle>(particles) : nullptr;
    // A count of 0 is still passed on, with a null pointer, rather than ending the call early.
    system->SetParticles(records, count);
}

// int ParticleSystemRenderer.renderMode { set } -> ParticleSystemRenderer::SetRenderMode, unchecked
void ParticleSystemRenderer_set_renderMode(MonoObject* self, int32_t mode)
{
    // The mode stays a bare integer all the way, so a number that names no render mode gets as far
    // as SetRenderMode.
    if (ParticleSystemRenderer* renderer = ScriptingSelf<ParticleSystemRenderer>(self))
        renderer->SetRenderMode(mode);
}

// float ParticleSystemRenderer.maxParticleSize { set } -> ParticleSystemRenderer::SetMaxParticleSize, unclamped
void ParticleSystemRenderer_set_maxParticleSize(MonoObject* self, float size)
{
    if (ParticleSystemRenderer* renderer = ScriptingSelf<ParticleSystemRenderer>(self))
        renderer->SetMaxParticleSize(size);
}
}

// Binds the functions above, for both the system and its renderer, to their managed names. A new
// internal call needs its function and a line here, with the class and method spelled as in the
// managed declaration. Property accessors carry the get_ or set_ prefix.
void RegisterParticleSystemBindings(InternalCallList& calls)
{
    calls.Add<&ParticleSystem_get_isPlaying>("VeltaEngine.ParticleSystem::get_isPlaying");
    calls.Add<&ParticleSystem_get_particleCount>("VeltaEngine.ParticleSystem::get_particleCount");
    calls.Add<&ParticleSystem_set_enableEmission>("VeltaEngine.ParticleSystem::set_enableEmission");
    calls.Add<&ParticleSystem_get_emissionRate>("VeltaEngine.ParticleSystem::get_emissionRate");
    calls.Add<&ParticleSystem_set_emissionRate>("VeltaEngine.ParticleSystem::set_emissionRate");
    calls.Add<&ParticleSystem_INTERNAL_set_startColor>("VeltaEngine.ParticleSystem::INTERNAL_set_startColor");
    calls.Add<&ParticleSystem_SetParticles>("VeltaEngine.ParticleSystem::SetParticles");
    calls.Add<&ParticleSystem_Internal_Simulate>("VeltaEngine.ParticleSystem::Internal_Simulate");
    calls.Add<&ParticleSystem_Internal_Play>("VeltaEngine.ParticleSystem::Internal_Play");
    calls.Add<&ParticleSystem_Internal_Stop>("VeltaEngine.ParticleSystem::Internal_Stop");
    calls.Add<&ParticleSystemRenderer_set_renderMode>("VeltaEngine.ParticleSystemRenderer::set_renderMode");
    calls.Add<&ParticleSystemRenderer_set_maxParticleSize>("VeltaEngine.ParticleSystemRenderer::set_maxParticleSize");
}
