#pragma once
// The player's --bench report: the real time of every display-link frame (input, the player
// loop with its rendering, present) from the 61st to the 360th (or the frames --bench-frames
// names; numbered as --frames counts them, the launch's two frames first), and at the end of
// the run one line with the median and the 90th percentile. Main thread only.
namespace FrameTimes
{
const int kDefaultFirstFrame = 61;
const int kDefaultLastFrame = 360;
// Frames are counted from 1 and the first display-link frame is the third; first is at least 4
// (frame first - 1 starts the step totals) and last at least first.
void Enable(int firstFrame = kDefaultFirstFrame, int lastFrame = kDefaultLastFrame);
bool IsEnabled();
// After the first frame of the run: "bench start-up: first frame, cpu X ms" (the process's
// processor time so far), flushed at once, so that a program running the player can time its
// start-up to the first frame.
void NoteFirstFrame();
// Around one display-link frame.
void BeginFrame();
void EndFrame();
// "bench scene: median frame X.XX ms, p90 Y.YY ms, N frames", then the median draw calls,
// material changes and GL state changes (after the device's cache) of those frames; nothing
// when not enabled, the mean time of each player-loop step, and the mean time of each timed
// subsystem with its share of the mean frame, then each camera's mean time (from its cull to its
// last pixel: the device finishes after each camera while the report is on) with its share and
// draw calls. Enable before the device starts,
// so that its GL calls are counted.
void PrintReport();
}
