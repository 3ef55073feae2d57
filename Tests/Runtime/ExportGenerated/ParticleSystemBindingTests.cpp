// VeltaEngine.ParticleSystem and VeltaEngine.ParticleSystemRenderer seen from scripts:
// Managed/ParticleSystemTests.cs.
#include <gtest/gtest.h>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// static float ParticleNative.MaxParticleSize(ParticleSystemRenderer)
float ParticleNative_MaxParticleSize(MonoObject* renderer)
{
    // A reference that yields no engine renderer answers 0 instead of being dereferenced.
    ParticleSystemRenderer* r = ScriptingArgument<ParticleSystemRenderer>(renderer);
    return r != nullptr ? r->GetMaxParticleSize() : 0.0f;
}

// static int ParticleNative.RenderMode(ParticleSystemRenderer)
int32_t ParticleNative_RenderMode(MonoObject* renderer)
{
    ParticleSystemRenderer* r = ScriptingArgument<ParticleSystemRenderer>(renderer);
    // The mode of a missing renderer is reported as -1.
    return r != nullptr ? r->GetRenderMode() : -1;
}

// static float ParticleNative.StoredRotation(ParticleSystem, int)
float ParticleNative_StoredRotation(MonoObject* system, int32_t index)
{
    ParticleSystem* s = ScriptingArgument<ParticleSystem>(system);
    // The sign is tested before the cast to size_t, so the second comparison only sees real
    // positions. With 3 particles, indices 0 to 2 are read, while -1 and 3 both give -1.0.
    if (s == nullptr || index < 0 || (size_t)index >= s->GetParticleCount())
        return -1.0f;
    // Rotations sit in an array of their own, indexed by particle, and the value is returned as
    // stored, without conversion.
    return s->GetParticles().rotation[(size_t)index];
}

// Each string must match the namespace, class and method of the managed declaration, because Mono
// binds an internal call by that name.
void RegisterParticleSystemNatives()
{
    mono_add_internal_call("BindingTests.ParticleNative::MaxParticleSize", reinterpret_cast<const void*>(&ParticleNative_MaxParticleSize));
    mono_add_internal_call("BindingTests.ParticleNative::RenderMode", reinterpret_cast<const void*>(&ParticleNative_RenderMode));
    mono_add_internal_call("BindingTests.ParticleNative::StoredRotation", reinterpret_cast<const void*>(&ParticleNative_StoredRotation));
}
// A global, so that its constructor receives the registration function during static
// initialisation, before the tests run.
BindingTestNatives g_ParticleSystemNatives(&RegisterParticleSystemNatives);
}

TEST(ParticleSystemBindings, SetParticlesTakesTheSizeOrTheWholeArray) { EXPECT_MANAGED_PASS("ParticleSystemTests", "SetParticlesTakesTheSizeOrTheWholeArray"); }
TEST(ParticleSystemBindings, PlayAndStopWithChildrenSkipBelowAChildWithoutOne) { EXPECT_MANAGED_PASS("ParticleSystemTests", "PlayAndStopWithChildrenSkipBelowAChildWithoutOne"); }
TEST(ParticleSystemBindings, SettersReachTheComponents) { EXPECT_MANAGED_PASS("ParticleSystemTests", "SettersReachTheComponents"); }
TEST(ParticleSystemBindings, ADestroyedSystemRaises) { EXPECT_MANAGED_PASS("ParticleSystemTests", "ADestroyedSystemRaises"); }
