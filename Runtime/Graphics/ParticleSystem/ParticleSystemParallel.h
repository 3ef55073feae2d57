#pragma once
// Runs a particle loop over [first, first + count) on the calling thread and on the scheduler's
// workers. The range is cut into segments of segmentLength particles (counted from first), each
// segment into one share per thread, each share into small blocks. A thread runs the blocks of
// its own shares first, then whatever blocks of the other shares nobody has reached yet:
// - the caller starts at once and a worker that comes late finds little or nothing left, so the
//   caller never waits for work that has not started, only for the last blocks in hand;
// - a thread's share is the same from call to call (the caller's is share 0, a worker's follows
//   its place among the workers), and a system's update and its quads cut their particles the
//   same way when the update's segments are the quads' chunks: a thread mostly writes the quads
//   of the particles it has just moved, and the same part of the streaming buffer every chunk,
//   which stay in its own cache instead of crossing between cores.
// body is called for disjoint ranges in no particular order and on any of the threads, so it
// must give the same results however the range is cut.
#include <cstddef>

class JobScheduler;

class ParticleParallelFor
{
public:
    typedef void (*Body)(void* context, size_t from, size_t to);
    // segmentLength 0 is one segment. A segment gets one share per thread (the caller and the
    // workers) as long as each share has kMinShareParticles. Without a scheduler, workers or a
    // free job group, or for a short range, body runs here over the blocks in order.
    static void Run(JobScheduler* scheduler, size_t first, size_t count, size_t segmentLength, Body body, void* context);

    template<class F> static void Run(JobScheduler* scheduler, size_t first, size_t count, size_t segmentLength, F& f)
    {
        Run(scheduler, first, count, segmentLength, [](void* context, size_t from, size_t to) { (*static_cast<F*>(context))(from, to); }, &f);
    }

    // Particles per block, and the fewest particles a thread's share is worth.
    static const size_t kBlockParticles = 256;
    static const size_t kMinShareParticles = 512;
};
