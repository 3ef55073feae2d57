#pragma once
// The random generator behind VeltaEngine.Random.
#include <cstdint>

class Rand;

// The scripts' random generator: one process-wide Rand drawn from only by the internal calls of
// VeltaEngine.Random. It is seeded once, before main, with the calendar time in whole seconds;
// scripts cannot reseed it. Main thread only.
Rand& GetScriptingRandom();

// A run on the virtual clock (the host's headless and no-graphics runs): restarts the generator
// from a fixed seed before any script runs, so that two runs of one input script draw the same
// values. Main thread, before the scripts start.
void SeedScriptingRandomForRepeatableRun();

// For tests only: restarts the generator from a known seed.
void SetScriptingRandomSeedForTests(uint32_t seed);
