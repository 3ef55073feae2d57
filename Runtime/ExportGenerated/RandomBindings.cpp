// Internal calls of VeltaEngine.Random: draws from the scripts' own generator
// (Runtime/Export/ScriptingRandom.h), one value per call except equal integer bounds.
#include <bit>
#include <cstdint>
#include "Runtime/Export/ScriptingRandom.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Math/Random.h"

// The step of a draw: one unit above 2^-23, so the largest 23-bit value gives exactly 1.
static_assert(std::bit_cast<uint32_t>(1.0f / 8388607.0f) == 0x34000001u);

namespace
{
// static float Random.value { get } -> Rand::GetFloat, in [0, 1] with both ends reachable
float Random_get_value() { return GetScriptingRandom().GetFloat(); }

// static float Random.Range(float min, float max) -> RangedRandom: (1 - t) * max + t * min
float Random_Range(float min, float max) { return RangedRandom(GetScriptingRandom(), min, max); }

// static int Random.RandomRangeInt(int min, int max) -> RandomRangeInt; equal bounds draw nothing
int32_t Random_RandomRangeInt(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    return RandomRangeInt(GetScriptingRandom(), min, max);
}
}

void RegisterRandomBindings(InternalCallList& calls)
{
    calls.Add<&Random_get_value>("VeltaEngine.Random::get_value");
    calls.Add<&Random_Range>("VeltaEngine.Random::Range");
    calls.Add<&Random_RandomRangeInt>("VeltaEngine.Random::RandomRangeInt");
}
