#include "Runtime/Export/ScriptingRandom.h"

#include <ctime>
#include "Runtime/Math/Random.h"

namespace
{
struct ScriptingRandomState
{
    Rand random{ static_cast<uint32_t>(std::time(nullptr)) };
};
ScriptingRandomState g_State;
}

Rand& GetScriptingRandom() { return g_State.random; }

void SetScriptingRandomSeedForTests(uint32_t seed) { g_State.random = Rand(seed); }
