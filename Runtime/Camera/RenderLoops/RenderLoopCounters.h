#pragma once
// Running totals of the vertex-lit render loop, read by the player's frame report: a material
// change is a pass set up for another material than the pass before it (the first of each
// camera's walk counts). Main thread only.
#include <cstdint>

uint64_t GetRenderLoopMaterialChanges();
