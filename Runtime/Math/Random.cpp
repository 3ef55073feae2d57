// The engine's numbered random generators and their reseeding.
#include "Runtime/Math/Random.h"

namespace
{
struct EngineGenerators
{
    Rand generators[kEngineRandomGeneratorCount] = { Rand(1), Rand(2), Rand(3), Rand(4), Rand(5) };
};
EngineGenerators g_EngineGenerators;
}

Rand& GetEngineRandomGenerator(int seed)
{
    if (seed < 1 || seed > kEngineRandomGeneratorCount)
        seed = 1;
    return g_EngineGenerators.generators[seed - 1];
}

// Overwrites the array in place, so references handed out by GetEngineRandomGenerator stay valid
// and restart at their own seeds, generator 3 from seed 3.
void ReseedEngineRandomGenerators() { g_EngineGenerators = EngineGenerators(); }
