#pragma once

// Native records that managed objects stand for (coroutines, operations, downloads, styles,
// curves, keyboards, leaderboards) are released when their managed object is finalized. The
// runtime runs finalizers on its own finalizer thread, where engine state must not be touched:
// such releases go into one queue that the main thread drains once per frame.

typedef void (*FinalizerRelease)(void* record);

// On the main thread the release runs at once; on any other thread it is queued. A null
// release is ignored.
void ReleaseFromFinalizer(FinalizerRelease release, void* record);

// Main thread: runs the queued releases in the order they were queued, each once. Releases
// queued meanwhile (by another finalizer) wait for the next drain.
void DrainFinalizerReleases();

// The number of releases waiting (any thread).
int CountQueuedFinalizerReleases();
