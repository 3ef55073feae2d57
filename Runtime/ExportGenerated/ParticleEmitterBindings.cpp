// Internal calls of VeltaEngine.ParticleEmitter (class 88) and VeltaEngine.ParticleRenderer
// (class 26). The managed Particle record is the engine's 60-byte ScriptParticle layout.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// void ParticleEmitter.particles { set } -> ParticleEmitter::SetParticles; a null array has none
void ParticleEmitter_set_particles(MonoObject* self, MonoArray* particles)
{
    // Self is resolved before the array is looked at, the reverse of ParticleRenderer_set_uvTiles,
    // so a missing emitter ends the call whatever the array holds.
    ParticleEmitter* emitter = ScriptingSelf<ParticleEmitter>(self);
    if (emitter == nullptr)
        return;
    // The length is asked only of a real array. A null array gets count 0, so it ends in the same
    // call as an empty one: SetParticles(nullptr, 0).
    const size_t count = particles != nullptr ? (size_t)GetScriptingArraySize(particles) : 0;
    // The pointer leads straight into the managed array, with no copy made here, so ScriptParticle
    // has to keep the managed record's layout. With 60 bytes a record, an array of 3 is read as
    // 180 bytes in a row.
    const ScriptParticle* records = count != 0 ? ScriptingArrayElements<ScriptParticle>(particles) : nullptr;
    emitter->SetParticles(records, count);
}

// bool ParticleEmitter.useWorldSpace { set } -> "Simulate in Worldspace?", no position reset
void ParticleEmitter_set_useWorldSpace(MonoObject* self, ScriptingBool world)
{
    if (ParticleEmitter* emitter = ScriptingSelf<ParticleEmitter>(self))
        emitter->SetUseWorldSpace(FromScriptingBool(world));
}

// bool ParticleEmitter.emit { set } -> ParticleEmitter::SetEmit
void ParticleEmitter_set_emit(MonoObject* self, ScriptingBool emit)
{
    if (ParticleEmitter* emitter = ScriptingSelf<ParticleEmitter>(self))
        emitter->SetEmit(FromScriptingBool(emit));
}

// Rect[] ParticleRenderer.uvTiles { set } -> ParticleRenderer::SetUVFrames; the array is checked
// before self
void ParticleRenderer_set_uvTiles(MonoObject* self, MonoArray* tiles)
{
    // Null is an error here, whereas ParticleEmitter_set_particles takes it as no elements. As
    // this test comes first, a call with both a null array and a missing renderer reports the
    // array.
    if (tiles == nullptr)
    {
        ScheduleNullException("(null)");
        // Without this return the code below would go on to ask a null array for its size.
        return;
    }
    ParticleRenderer* renderer = ScriptingSelf<ParticleRenderer>(self);
    if (renderer == nullptr)
        return;
    // Null is ruled out by now, so the size needs no guard. An empty array is still accepted and
    // arrives as a null pointer with count 0; an array of 4 arrives as a pointer to its first
    // Rectf with count 4.
    const size_t count = (size_t)GetScriptingArraySize(tiles);
    renderer->SetUVFrames(count != 0 ? ScriptingArrayElements<Rectf>(tiles) : nullptr, count);
}

// float ParticleRenderer.uvAnimationCycles { set } -> ParticleRenderer::SetUVAnimationCycles
void ParticleRenderer_set_uvAnimationCycles(MonoObject* self, float cycles)
{
    if (ParticleRenderer* renderer = ScriptingSelf<ParticleRenderer>(self))
        renderer->SetUVAnimationCycles(cycles);
}

// int ParticleRenderer.uvAnimationXTile { set } -> ParticleRenderer::SetUVAnimationXTile
void ParticleRenderer_set_uvAnimationXTile(MonoObject* self, int32_t tiles)
{
    // The X and Y tile counts come in separate calls and are not checked against each other or
    // against uvTiles here. Zero and negative numbers are handed on as they are.
    if (ParticleRenderer* renderer = ScriptingSelf<ParticleRenderer>(self))
        renderer->SetUVAnimationXTile(tiles);
}

// int ParticleRenderer.uvAnimationYTile { set } -> ParticleRenderer::SetUVAnimationYTile
void ParticleRenderer_set_uvAnimationYTile(MonoObject* self, int32_t tiles)
{
    if (ParticleRenderer* renderer = ScriptingSelf<ParticleRenderer>(self))
        renderer->SetUVAnimationYTile(tiles);
}

// float ParticleRenderer.maxParticleSize { set } -> m_MaxParticleSize, unclamped
void ParticleRenderer_set_maxParticleSize(MonoObject* self, float size)
{
    if (ParticleRenderer* renderer = ScriptingSelf<ParticleRenderer>(self))
        renderer->SetMaxParticleSize(size);
}

// int ParticleRenderer.particleRenderMode { set } -> m_StretchParticles, unchecked
void ParticleRenderer_set_particleRenderMode(MonoObject* self, int32_t mode)
{
    if (ParticleRenderer* renderer = ScriptingSelf<ParticleRenderer>(self))
        renderer->SetRenderMode(mode);
}
}

// Ties each managed method name to its function above. The functions have internal linkage, so
// this table is how they are reached from outside. The names are plain strings: the compiler does
// not notice one that differs from the managed declaration.
void RegisterParticleEmitterBindings(InternalCallList& calls)
{
    calls.Add<&ParticleEmitter_set_particles>("VeltaEngine.ParticleEmitter::set_particles");
    calls.Add<&ParticleEmitter_set_useWorldSpace>("VeltaEngine.ParticleEmitter::set_useWorldSpace");
    calls.Add<&ParticleEmitter_set_emit>("VeltaEngine.ParticleEmitter::set_emit");
    calls.Add<&ParticleRenderer_set_uvTiles>("VeltaEngine.ParticleRenderer::set_uvTiles");
    calls.Add<&ParticleRenderer_set_uvAnimationCycles>("VeltaEngine.ParticleRenderer::set_uvAnimationCycles");
    calls.Add<&ParticleRenderer_set_uvAnimationXTile>("VeltaEngine.ParticleRenderer::set_uvAnimationXTile");
    calls.Add<&ParticleRenderer_set_uvAnimationYTile>("VeltaEngine.ParticleRenderer::set_uvAnimationYTile");
    calls.Add<&ParticleRenderer_set_maxParticleSize>("VeltaEngine.ParticleRenderer::set_maxParticleSize");
    calls.Add<&ParticleRenderer_set_particleRenderMode>("VeltaEngine.ParticleRenderer::set_particleRenderMode");
}
