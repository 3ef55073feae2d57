#pragma once
// The front-end tests' scene loads: for this program the engine's loader is replaced by one that
// records each load (registered once, in SceneLoadRecorder.cpp): the scene's name and whether the
// load completes at the next frame (the load by name) or in the background. Nothing is loaded.
#include <functional>
#include <string>
#include <vector>

// "<scene> next frame" or "<scene> background", in order.
std::vector<std::string>& RecordedSceneLoads();

// One ordered log of the engine calls a test follows: each load adds "load <scene> next frame" or
// "load <scene> background", and a test's own recorders add their calls.
std::vector<std::string>& RecordedEngineCalls();

// Called with the scene's name as each load is asked for (empty: nothing), so that a test sees
// what was in place at that moment.
std::function<void(const std::string&)>& SceneLoadHook();
