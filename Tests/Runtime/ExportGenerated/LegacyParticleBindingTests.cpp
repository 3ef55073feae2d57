// VeltaEngine.ParticleEmitter, VeltaEngine.ParticleRenderer and VeltaEngine.Particle seen from
// scripts: Managed/LegacyParticleTests.cs.
#include <gtest/gtest.h>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// static GameObject LegacyParticleNative.MakeSystem(string): an ellipsoid emitter and a renderer
MonoObject* LegacyParticleNative_MakeSystem(MonoString* name)
{
    // Kept in a local string so that the pointer passed on the next line stays valid for the whole
    // call.
    const std::string text = ScriptingStringArgument(name);
    // The component names form a variable argument list, and the null pointer at its end marks
    // where it stops.
    return ScriptingObjectResult(CreateGameObject(text.c_str(), "Transform", "EllipsoidParticleEmitter", "ParticleRenderer", nullptr));
}

// Turns the managed object into its native one. The result can be null, so each function below
// checks it and answers with a value that a script can tell from a real one.
ParticleEmitter* Emitter(MonoObject* emitter) { return ScriptingArgument<ParticleEmitter>(emitter); }
ParticleRenderer* Renderer(MonoObject* renderer) { return ScriptingArgument<ParticleRenderer>(renderer); }

// static int LegacyParticleNative.Count(ParticleEmitter)
int32_t LegacyParticleNative_Count(MonoObject* emitter)
{
    ParticleEmitter* e = Emitter(emitter);
    // -1 means no emitter, which keeps it apart from 0, an emitter without particles.
    return e != nullptr ? (int32_t)e->GetParticles().size() : -1;
}

// static float LegacyParticleNative.Rotation(ParticleEmitter, int): the stored radians
float LegacyParticleNative_Rotation(MonoObject* emitter, int32_t index)
{
    ParticleEmitter* e = Emitter(emitter);
    // The order matters: the emitter is checked before its particles are read, and a negative
    // index is refused before the cast, which would turn -1 into a huge unsigned number.
    if (e == nullptr || index < 0 || (size_t)index >= e->GetParticles().size())
        return -1.0f;
    return e->GetParticles()[(size_t)index].rotation;
}

// static int LegacyParticleNative.Flags(ParticleEmitter): 1 emitting, 2 world space
int32_t LegacyParticleNative_Flags(MonoObject* emitter)
{
    ParticleEmitter* e = Emitter(emitter);
    // The two switches are separate bits, so emitting in world space gives 3 and neither gives 0.
    // No valid combination is negative, which leaves -1 for a missing emitter.
    return e != nullptr ? (e->IsEmitting() ? 1 : 0) | (e->GetUseWorldSpace() ? 2 : 0) : -1;
}

// static int LegacyParticleNative.FrameCount(ParticleRenderer)
int32_t LegacyParticleNative_FrameCount(MonoObject* renderer)
{
    ParticleRenderer* r = Renderer(renderer);
    // As with the particle count, -1 stands for no renderer and 0 for a renderer without frames.
    return r != nullptr ? r->GetUVFrameCount() : -1;
}

// static float LegacyParticleNative.Setting(ParticleRenderer, int): 0 mode, 1 max size, 2 x
// tiles, 3 cycles, 4 the first frame's u
float LegacyParticleNative_Setting(MonoObject* renderer, int32_t which)
{
    ParticleRenderer* r = Renderer(renderer);
    // Uses -100 because -1 is already the answer of the last case below for a renderer without
    // frames.
    if (r == nullptr)
        return -100.0f;
    switch (which)
    {
        // One function serves several settings, so the whole numbers are converted to the common
        // float result.
        case 0: return (float)r->GetRenderMode();
        case 1: return r->GetMaxParticleSize();
        case 2: return (float)r->GetUVAnimation().xTile;
        case 3: return r->GetUVAnimation().cycles;
        // Every number other than 0 to 3 ends up here. The count is checked before the first frame
        // is read, since there may be no frames at all, as after a script clears its tiles.
        default: return r->GetUVFrameCount() != 0 ? r->GetUVFrames()[0].x : -1.0f;
    }
}

void RegisterLegacyParticleNatives()
{
    // The part after the colons is the managed method name, while the C++ functions carry the
    // class name as a prefix.
    mono_add_internal_call("BindingTests.LegacyParticleNative::MakeSystem",
                           reinterpret_cast<const void*>(&LegacyParticleNative_MakeSystem));
    mono_add_internal_call("BindingTests.LegacyParticleNative::Count", reinterpret_cast<const void*>(&LegacyParticleNative_Count));
    mono_add_internal_call("BindingTests.LegacyParticleNative::Rotation", reinterpret_cast<const void*>(&LegacyParticleNative_Rotation));
    mono_add_internal_call("BindingTests.LegacyParticleNative::Flags", reinterpret_cast<const void*>(&LegacyParticleNative_Flags));
    mono_add_internal_call("BindingTests.LegacyParticleNative::FrameCount",
                           reinterpret_cast<const void*>(&LegacyParticleNative_FrameCount));
    mono_add_internal_call("BindingTests.LegacyParticleNative::Setting", reinterpret_cast<const void*>(&LegacyParticleNative_Setting));
}
// A static object passes the registration function on, so neither test below has to call it.
BindingTestNatives g_LegacyParticleNatives(&RegisterLegacyParticleNatives);
}

// Needs no fixture: the script makes its own system through MakeSystem and reads the native state
// back through the other calls.
TEST(LegacyParticleBindings, TheEmitterTakesScriptParticlesAndItsSwitches)
{
    EXPECT_MANAGED_PASS("LegacyParticleTests", "TheEmitterTakesScriptParticlesAndItsSwitches");
}
TEST(LegacyParticleBindings, TheRendererSettersAndANullTileArray)
{
    EXPECT_MANAGED_PASS("LegacyParticleTests", "TheRendererSettersAndANullTileArray");
}
