#pragma once
// The bench report's time of each camera: while on, the render manager times every camera of
// its walks from its cull to the end of its drawing, and has the device finish the camera's
// commands before the clock stops, so that the pixels a camera fills count for that camera and
// not for the present. Totals are kept by camera name (the camera's GameObject, with a target
// texture's size after it), in the order the cameras first rendered. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

struct CameraRenderTime
{
    std::string name;
    uint64_t nanoseconds = 0;
    uint32_t renders = 0;
    uint64_t drawCalls = 0;
};

void SetCameraRenderTiming(bool on);
bool IsCameraRenderTimingOn();
// Empties the totals (timing stays as it is).
void ResetCameraRenderTimes();
const std::vector<CameraRenderTime>& GetCameraRenderTimes();
// Adds a timed piece of drawing that is not a camera (the immediate-mode GUI's repaint) under a
// name of its own.
void AddCameraRenderTime(const char* name, uint64_t nanoseconds, uint64_t drawCalls);
