// The scripts' random generator and its seeding.
#include "Runtime/Export/ScriptingRandom.h"

#include <ctime>
#include "Runtime/Math/Random.h"

namespace
{
// Any fixed value does; this one is the engine generators' own first seed.
const uint32_t kRepeatableRunSeed = 1;

struct ScriptingRandomState
{
    Rand random{ static_cast<uint32_t>(std::time(nullptr)) };
};
ScriptingRandomState g_State;
}

Rand& GetScriptingRandom() { return g_State.random; }

void SeedScriptingRandomForRepeatableRun() { g_State.random = Rand(kRepeatableRunSeed); }

void SetScriptingRandomSeedForTests(uint32_t seed) { g_State.random = Rand(seed); }
