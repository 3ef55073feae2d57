// The particle loops' parallel run: shares and blocks over the calling thread and the workers.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParallel.h"

#include <algorithm>
#include <atomic>
#include "Runtime/Threads/JobScheduler.h"

namespace
{
// Threads of one loop, and shares of one loop (threads times segments); a longer range is cut
// into fewer, longer segments.
const size_t kMaxThreads = 64;
const size_t kMaxShares = 256;
const int16_t kParallelJobPriority = 1;

struct alignas(64) Share
{
    std::atomic<size_t> next;
    size_t end;
};

struct Loop
{
    Share shares[kMaxShares];
    size_t threads;
    size_t segments;
    ParticleParallelFor::Body body;
    void* context;
};

// A worker's place among the workers of the scheduler it last ran a loop for: 1 to the worker
// count, in the order they first come, the same from then on.
struct WorkerPlace
{
    const JobScheduler* scheduler = nullptr;
    size_t place = 0;
};
thread_local WorkerPlace t_Place;
std::atomic<size_t> g_NextPlace{0};

size_t PlaceOfThisWorker(const JobScheduler& scheduler)
{
    if (t_Place.scheduler != &scheduler)
    {
        t_Place.scheduler = &scheduler;
        const size_t workers = (size_t)std::max(1, scheduler.GetWorkerCount());
        t_Place.place = 1 + g_NextPlace.fetch_add(1, std::memory_order_relaxed) % workers;
    }
    return t_Place.place;
}

void RunShare(Loop& loop, Share& share)
{
    for (;;)
    {
        const size_t from = share.next.fetch_add(ParticleParallelFor::kBlockParticles, std::memory_order_relaxed);
        if (from >= share.end)
            return;
        loop.body(loop.context, from, std::min(from + ParticleParallelFor::kBlockParticles, share.end));
    }
}

// The thread's own share of every segment, then the others' in turn.
void RunFrom(Loop& loop, size_t own)
{
    for (size_t s = 0; s < loop.segments; ++s)
        RunShare(loop, loop.shares[s * loop.threads + own]);
    for (size_t k = 1; k < loop.threads; ++k)
        for (size_t s = 0; s < loop.segments; ++s)
            RunShare(loop, loop.shares[s * loop.threads + (own + k) % loop.threads]);
}

struct Helper
{
    Loop* loop;
    const JobScheduler* scheduler;
};

uint32_t HelperJob(void* data)
{
    Helper& helper = *static_cast<Helper*>(data);
    RunFrom(*helper.loop, PlaceOfThisWorker(*helper.scheduler) % helper.loop->threads);
    return 0;
}
}

void ParticleParallelFor::Run(JobScheduler* scheduler, size_t first, size_t count, size_t segmentLength, Body body, void* context)
{
    size_t threads = scheduler != nullptr ? (size_t)scheduler->GetWorkerCount() + 1 : 1;
    // As many threads as a segment has shares worth one: the same for a system's update as for
    // its full chunks of quads, so that both cut alike.
    threads = std::min(std::min(threads, kMaxThreads), std::min(count, segmentLength != 0 ? segmentLength : count) / kMinShareParticles);
    const JobScheduler::JobGroupID group = threads > 1 ? scheduler->BeginGroup(kParallelJobPriority) : -1;
    if (group < 0)
    {
        // In blocks all the same: what a block's first pass writes is still in the cache for
        // the next.
        for (size_t from = first; from < first + count; from += kBlockParticles)
            body(context, from, std::min(from + kBlockParticles, first + count));
        return;
    }
    Loop loop;
    loop.threads = threads;
    if (segmentLength == 0 || segmentLength >= count)
        segmentLength = count;
    loop.segments = (count + segmentLength - 1) / segmentLength;
    if (loop.segments * threads > kMaxShares)
    {
        loop.segments = 1;
        segmentLength = count;
    }
    loop.body = body;
    loop.context = context;
    for (size_t s = 0; s < loop.segments; ++s)
    {
        const size_t begin = first + s * segmentLength;
        const size_t length = std::min(segmentLength, first + count - begin);
        for (size_t k = 0; k < threads; ++k)
        {
            Share& share = loop.shares[s * threads + k];
            share.next.store(begin + length * k / threads, std::memory_order_relaxed);
            share.end = begin + length * (k + 1) / threads;
        }
    }
    Helper helper{&loop, scheduler};
    // The submission publishes the shares to the workers (it takes the job mutex).
    for (size_t k = 1; k < threads; ++k)
        if (!scheduler->SubmitJob(group, &HelperJob, &helper, nullptr))
            break;
    RunFrom(loop, 0);
    scheduler->WaitForGroup(group);
}
