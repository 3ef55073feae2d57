// Instance-ID lookups through the engine against a bare hash map of the same keys, and the cost
// of producing and destroying objects. Game objects get their behaviour in a later subsystem; the
// creation benchmark produces the registered class 1 (GameObject) through ProduceObject and
// destroys it through DestroySingleObject.
#include <benchmark/benchmark.h>
#include "bench/BenchRatios.h"
#include <vector>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMapStorage.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Live objects the lookups run over.
struct LiveObjects
{
    // Fills two parallel arrays: ids[i] is the ID of objects[i], a pairing the bare map benchmark
    // relies on when it inserts by index.
    explicit LiveObjects(int count)
    {
        for (int i = 0; i < count; i++)
        {
            Object* o = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
            objects.push_back(o);
            // The ID is read back from the finished object rather than chosen here, so the keys
            // are whatever the engine gave out.
            ids.push_back(o->GetInstanceID());
        }
    }
    // The objects are held by raw pointer and destroyed here, so the struct must not be copied:
    // two copies would destroy the same objects twice.
    ~LiveObjects()
    {
        for (Object* o : objects)
            DestroySingleObject(o);
    }
    std::vector<Object*> objects;
    std::vector<int32_t> ids;
};

void BM_LookupThroughEngine(benchmark::State& state)
{
    // Built before the timed loop and torn down after it, so creating the objects does not count
    // towards the lookups.
    LiveObjects live((int)state.range(0));
    for (auto _ : state)
        for (int32_t id : live.ids)
            benchmark::DoNotOptimize(LookupObjectByInstanceID(id));
    state.SetItemsProcessed(state.iterations() * (int64_t)live.ids.size());
}

void BM_DereferencePPtr(benchmark::State& state)
{
    LiveObjects live((int)state.range(0));
    std::vector<PPtr<Object> > pointers;
    // The pointers are made from IDs ahead of the timing, which leaves only Get in the measured
    // loop.
    for (int32_t id : live.ids)
        pointers.push_back(PPtr<Object>::FromInstanceID(id));
    for (auto _ : state)
        for (const PPtr<Object>& p : pointers)
            benchmark::DoNotOptimize(p.Get());
    state.SetItemsProcessed(state.iterations() * (int64_t)pointers.size());
}

void BM_LookupBareDenseHashMap(benchmark::State& state)
{
    LiveObjects live((int)state.range(0));
    google::dense_hash_map<int32_t, Object*, InstanceIDHashFunctor> bare(kInstanceIDMapExpectedItems);
    // A dense_hash_map must have its empty key set before the first insert, so configuring has to
    // stay ahead of the filling loop.
    ConfigureInstanceIDMap(bare);
    for (size_t i = 0; i < live.ids.size(); i++)
        bare.insert(std::make_pair(live.ids[i], live.objects[i]));
    for (auto _ : state)
        for (int32_t id : live.ids)
        {
            auto i = bare.find(id);
            benchmark::DoNotOptimize(i != bare.end() ? i->second : nullptr);
        }
    state.SetItemsProcessed(state.iterations() * (int64_t)live.ids.size());
}

void BM_ProduceAndDestroyGameObjects(benchmark::State& state)
{
    const int count = (int)state.range(0);
    std::vector<Object*> objects((size_t)count);
    for (auto _ : state)
    {
        // All count objects are alive before the first is destroyed, so a block freed in this
        // round cannot serve the next object of the same round.
        for (int i = 0; i < count; i++)
            objects[(size_t)i] = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
        for (int i = 0; i < count; i++)
            DestroySingleObject(objects[(size_t)i]);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Baseline of producing and destroying: the general allocator's new and delete of blocks of
// a game object's size, and nothing else.
void BM_BareNewDelete(benchmark::State& state)
{
    const int count = (int)state.range(0);
    const size_t size = sizeof(Velta::GameObject);
    std::vector<char*> blocks((size_t)count);
    for (auto _ : state)
    {
        for (int i = 0; i < count; i++)
            blocks[(size_t)i] = new char[size];
        // Letting the pointers escape keeps the compiler from removing the paired new and delete,
        // whose blocks are never read.
        benchmark::DoNotOptimize(blocks.data());
        for (int i = 0; i < count; i++)
            delete[] blocks[(size_t)i];
    }
    state.SetItemsProcessed(state.iterations() * count);
}
}

// Each Arg becomes a suffix of the row's name, such as BM_LookupThroughEngine/1000, and main
// spells out the same names; change both together.
BENCHMARK(BM_LookupThroughEngine)->Arg(1000)->Arg(50000);
BENCHMARK(BM_DereferencePPtr)->Arg(1000)->Arg(50000);
BENCHMARK(BM_LookupBareDenseHashMap)->Arg(1000)->Arg(50000);
BENCHMARK(BM_ProduceAndDestroyGameObjects)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareNewDelete)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set-up comes before any benchmark runs, since their bodies call ProduceObject.
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    RegisterAllClasses();
    InitializeAllClasses();
    RatioReporter reporter;
    for (const char* count : { "1000", "50000" })
    {
        reporter.AddRatio(std::string("BM_LookupThroughEngine/") + count, std::string("BM_LookupBareDenseHashMap/") + count);
        reporter.AddRatio(std::string("BM_DereferencePPtr/") + count, std::string("BM_LookupBareDenseHashMap/") + count);
    }
    reporter.AddRatio("BM_ProduceAndDestroyGameObjects/100000", "BM_BareNewDelete/100000");
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
