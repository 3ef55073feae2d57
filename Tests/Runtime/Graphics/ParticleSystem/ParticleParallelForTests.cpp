// The particle loops' parallel run over workers, segments, shares and blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParallel.h"
#include "Runtime/Threads/JobScheduler.h"

// Every particle of the range is visited exactly once, whatever the workers, the segments and
// the share and block edges; nothing outside the range is touched.
TEST(ParticleParallelFor, EveryParticleOfTheRangeOnceOnAnyNumberOfWorkers)
{
    struct Case
    {
        int workers;
        size_t first, count, segment;
    };
    const Case cases[] = {
        {0, 0, 10000, 5333}, {1, 0, 10000, 5333}, {3, 7, 12001, 5333}, {3, 0, 1023, 0},  {7, 100, 100000, 5333},
        {7, 0, 100000, 100}, {2, 5, 513, 0},      {15, 0, 9999, 4096},  {1, 0, 0, 5333}, {3, 3, 4096, 4096},
    };
    for (const Case& c : cases)
    {
        JobScheduler scheduler(c.workers);
        std::vector<std::atomic<int>> visits(c.first + c.count + 8);
        for (std::atomic<int>& v : visits)
            v.store(0);
        auto body = [&](size_t from, size_t to) {
            ASSERT_LT(from, to);
            for (size_t i = from; i < to; ++i)
                visits[i].fetch_add(1);
        };
        // Twice: the second call meets workers that already have their places.
        for (int round = 0; round < 2; ++round)
            ParticleParallelFor::Run(&scheduler, c.first, c.count, c.segment, body);
        for (size_t i = 0; i < visits.size(); ++i)
        {
            const int expected = i >= c.first && i < c.first + c.count ? 2 : 0;
            ASSERT_EQ(expected, visits[i].load()) << "workers " << c.workers << " count " << c.count << " index " << i;
        }
    }
}
