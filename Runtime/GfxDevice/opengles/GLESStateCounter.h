#pragma once
// Counts the GL calls that change pipeline state (capabilities, blending, depth, culling,
// texture and buffer bindings, texture environments, materials, lights, fog, matrices, vertex
// arrays, viewport and scissor) and reach the driver, that is after the device's own state
// cache. UseCountingGLESDispatch puts a table in front of the one installed now; it stays in
// place until the next SetGLESDispatch. Main thread only.
#include <cstdint>

void UseCountingGLESDispatch();
uint64_t GetGLESStateCalls();
