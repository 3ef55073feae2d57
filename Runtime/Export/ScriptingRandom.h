#pragma once
#include <cstdint>

class Rand;

// The scripts' random generator: one process-wide Rand drawn from only by the internal calls of
// VeltaEngine.Random. It is seeded once, before main, with the calendar time in whole seconds;
// scripts cannot reseed it. Main thread only.
Rand& GetScriptingRandom();

// For tests only: restarts the generator from a known seed.
void SetScriptingRandomSeedForTests(uint32_t seed);
