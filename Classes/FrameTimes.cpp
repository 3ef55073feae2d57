// Frame times are taken from the steady clock whatever clock the host runs on, so a headless run
// on the virtual clock still reports what the frames cost. By default the first 60 frames
// (loading, first uploads, the JIT compiling the scripts) are left out.
#include "Classes/FrameTimes.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/RenderSurface.h"
#include "Kits/Host/HostKit.h"
#include "Runtime/Camera/CameraRenderTimes.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLayers/GUITextureDrawing.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Camera/RenderLoops/RenderLoopCounters.h"
#include "Runtime/GfxDevice/opengles/GLESStateCounter.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct FrameTimeState
{
    bool enabled = false;
    int frame = 0;
    int firstFrame = FrameTimes::kDefaultFirstFrame;
    int lastFrame = FrameTimes::kDefaultLastFrame;
    std::chrono::steady_clock::time_point start;
    std::vector<double> milliseconds;
    // Per frame: draw calls of the frame presented in it, material changes and GL state calls
    // made during it.
    std::vector<double> drawCalls, materialChanges, stateCalls;
    uint64_t materialsBefore = 0, stateCallsBefore = 0;
    // The player loop's step totals at frame 61 and at the last timed frame.
    uint64_t stepsAtStart[kLoopStepCount] = {};
    uint64_t stepsAtEnd[kLoopStepCount] = {};
    // The same for the subsystems inside the steps.
    uint64_t subsystemsAtStart[kLoopSubsystemCount] = {};
    uint64_t subsystemsAtEnd[kLoopSubsystemCount] = {};
    // Each camera's totals over the timed frames.
    std::vector<CameraRenderTime> cameras;
    // The fill floor's frames, timed after the last timed frame.
    std::vector<double> floorMilliseconds;
};
// Frames of the fill floor: enough for a steady median, few beside a scene's.
const int kFloorFrames = 90;
FrameTimeState g_Times;

// The value below which the given fraction of the sorted times lies (nearest rank).
double Percentile(const std::vector<double>& sorted, double fraction)
{
    size_t rank = (size_t)(fraction * (double)sorted.size() + 0.999999);
    rank = std::clamp(rank, (size_t)1, sorted.size());
    return sorted[rank - 1];
}
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return Percentile(values, 0.5);
}

// The least a frame of this resolution costs on this device and core: a clear and one
// full-screen textured quad (the GUI texture material, as a backdrop is drawn), presented and
// finished like a timed frame. Timed right after the scene's frames, in the same process, so
// that a scene's frame can be read as a ratio to it whatever the machine's load did meanwhile.
void TimeFillFloor()
{
    if (!IsGfxDevice())
        return;
    GfxDeviceGLES& device = GetGfxDevice();
    const Rectf window = GetRenderManager().GetWindowRect();
    Texture2D* texture = GetWhiteTexture();
    if (texture == nullptr || window.width <= 0.0f || window.height <= 0.0f)
        return;
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    // The first round shows the scene's last frame, still pending: left out.
    for (int frame = 0; frame <= kFloorFrames; ++frame)
    {
        const auto start = std::chrono::steady_clock::now();
        device.BeginFrame();
        RenderTexture::SetActive(nullptr);
        device.SetViewport(0, 0, (int)window.width, (int)window.height);
        device.Clear(kClearAll, grey, 1.0f, 0);
        const SavedDeviceMatrices saved(device);
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        LoadPixelMatrix(Rectf(0.0f, 0.0f, window.width, window.height), device, true);
        DrawGUITextureSimple(Rectf(0.0f, 0.0f, window.width, window.height), texture, ColorRGBA32(128, 128, 128, 128), nullptr);
        saved.Restore(device);
        device.EndFrame();
        device.PresentFrame();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        if (frame > 0)
            g_Times.floorMilliseconds.push_back(spent.count());
    }
}

namespace FrameTimes
{
void Enable(int firstFrame, int lastFrame)
{
    g_Times = FrameTimeState();
    g_Times.enabled = true;
    g_Times.firstFrame = firstFrame;
    g_Times.lastFrame = lastFrame;
    SetPlayerLoopStepTiming(true);
    SetCameraRenderTiming(true);
    g_Times.milliseconds.reserve((size_t)(lastFrame - firstFrame + 1));
}

bool IsEnabled() { return g_Times.enabled; }

void NoteFirstFrame()
{
    if (!g_Times.enabled)
        return;
    timespec cpu = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    PrintConsole("bench start-up: first frame, cpu %.1f ms\n", (double)cpu.tv_sec * 1e3 + (double)cpu.tv_nsec * 1e-6);
    fflush(stdout);
}

void BeginFrame()
{
    if (!g_Times.enabled)
        return;
    g_Times.materialsBefore = GetRenderLoopMaterialChanges();
    g_Times.stateCallsBefore = GetGLESStateCalls();
    g_Times.start = std::chrono::steady_clock::now();
}

void EndFrame()
{
    if (!g_Times.enabled)
        return;
    // Numbered as --frames counts them: the launch's two come before the first display-link frame.
    g_Times.frame = static_cast<int>(HostKit::FrameCount());
    if (g_Times.frame == g_Times.firstFrame - 1)
    {
        std::copy(PlayerLoopStepNanoseconds(), PlayerLoopStepNanoseconds() + kLoopStepCount, g_Times.stepsAtStart);
        std::copy(PlayerLoopSubsystemNanoseconds(), PlayerLoopSubsystemNanoseconds() + kLoopSubsystemCount, g_Times.subsystemsAtStart);
        ResetCameraRenderTimes();
    }
    if (g_Times.frame < g_Times.firstFrame || g_Times.frame > g_Times.lastFrame)
        return;
    std::copy(PlayerLoopStepNanoseconds(), PlayerLoopStepNanoseconds() + kLoopStepCount, g_Times.stepsAtEnd);
    std::copy(PlayerLoopSubsystemNanoseconds(), PlayerLoopSubsystemNanoseconds() + kLoopSubsystemCount, g_Times.subsystemsAtEnd);
    g_Times.cameras = GetCameraRenderTimes();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - g_Times.start;
    g_Times.milliseconds.push_back(spent.count());
    g_Times.drawCalls.push_back((double)LastPresentedFrameStats().calls);
    g_Times.materialChanges.push_back((double)(GetRenderLoopMaterialChanges() - g_Times.materialsBefore));
    g_Times.stateCalls.push_back((double)(GetGLESStateCalls() - g_Times.stateCallsBefore));
    if (g_Times.frame == g_Times.lastFrame)
        TimeFillFloor();
}

void PrintReport()
{
    if (!g_Times.enabled)
        return;
    std::vector<double> sorted = g_Times.milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0.0 : Percentile(sorted, 0.5);
    const double p90 = sorted.empty() ? 0.0 : Percentile(sorted, 0.9);
    PrintConsole("bench scene: median frame %.2f ms, p90 %.2f ms, %d frames\n", median, p90, (int)sorted.size());
    if (!g_Times.floorMilliseconds.empty())
    {
        std::vector<double> floor = g_Times.floorMilliseconds;
        std::sort(floor.begin(), floor.end());
        PrintConsole("bench floor: median frame %.2f ms, p90 %.2f ms, %d frames (a clear and one full-screen textured quad)\n",
                     Percentile(floor, 0.5), Percentile(floor, 0.9), (int)floor.size());
    }
    PrintConsole("bench scene: per frame (median) %.0f draw calls, %.0f material changes, %.0f GL state changes\n", Median(g_Times.drawCalls),
                 Median(g_Times.materialChanges), Median(g_Times.stateCalls));
    // Where a frame's time goes: each step's mean over the timed frames.
    std::string steps;
    for (int step = 0; step < kLoopStepCount; ++step)
    {
        const double mean = sorted.empty() ? 0.0 : (double)(g_Times.stepsAtEnd[step] - g_Times.stepsAtStart[step]) / 1e6 / (double)sorted.size();
        char part[96];
        std::snprintf(part, sizeof(part), "%s%s %.2f", step == 0 ? "" : ", ", PlayerLoopStepName(step), mean);
        steps += part;
    }
    PrintConsole("bench scene: player loop steps (mean ms) %s\n", steps.c_str());
    // The same frames by subsystem, with each one's share of the mean frame (means against a
    // mean: a few slow frames weigh in both).
    double meanFrame = 0.0;
    for (double ms : sorted)
        meanFrame += ms;
    meanFrame = sorted.empty() ? 0.0 : meanFrame / (double)sorted.size();
    std::string subsystems;
    for (int subsystem = 0; subsystem < kLoopSubsystemCount; ++subsystem)
    {
        const double mean = sorted.empty() ? 0.0
                                           : (double)(g_Times.subsystemsAtEnd[subsystem] - g_Times.subsystemsAtStart[subsystem]) / 1e6 /
                                                 (double)sorted.size();
        char part[96];
        std::snprintf(part, sizeof(part), "%s%s %.2f (%.0f%%)", subsystem == 0 ? "" : ", ", PlayerLoopSubsystemName(subsystem), mean,
                      meanFrame > 0.0 ? 100.0 * mean / meanFrame : 0.0);
        subsystems += part;
    }
    PrintConsole("bench scene: subsystems (mean ms, share of the mean frame) %s\n", subsystems.c_str());
    // Each camera from its cull to its last pixel, in the order the cameras first rendered:
    // where the frame's drawing goes.
    std::string cameras;
    for (const CameraRenderTime& camera : g_Times.cameras)
    {
        const double frames = sorted.empty() ? 1.0 : (double)sorted.size();
        const double mean = (double)camera.nanoseconds / 1e6 / frames;
        char part[160];
        std::snprintf(part, sizeof(part), "%s%s %.2f (%.0f%%, %.0f draws)", cameras.empty() ? "" : ", ", camera.name.c_str(), mean,
                      meanFrame > 0.0 ? 100.0 * mean / meanFrame : 0.0, (double)camera.drawCalls / frames);
        cameras += part;
    }
    PrintConsole("bench scene: cameras (mean ms, share of the mean frame, draw calls) %s\n", cameras.c_str());
}
}
