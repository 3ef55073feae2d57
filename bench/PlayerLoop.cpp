// The cost of one PlayerLoop iteration whose behaviours do nothing, with every other subsystem
// on its default. The behaviours sit in the real update lists: each list walks its members and
// makes one virtual call per member. Baseline: a bare frame on the same objects: the clock and
// the time manager's step, then the three calls of every behaviour from a plain array.
#include <benchmark/benchmark.h>
#include "bench/BenchRatios.h"
#include <vector>

#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Threads/Thread.h"

namespace
{
    class EmptyBehaviour : public Behaviour
    {
    public:
        EmptyBehaviour() : Behaviour(kMemBaseObject, kCreateObjectDefault), m_Update(this), m_Fixed(this), m_Late(this)
        {
            GetBehaviourManager().AddBehaviour(m_Update, 0);
            GetFixedBehaviourManager().AddBehaviour(m_Fixed, 0);
            GetLateBehaviourManager().AddBehaviour(m_Late, 0);
        }
        virtual ~EmptyBehaviour() override {}
        // Not inlined away: each call is a real call through the table.
        virtual void Update() override { benchmark::ClobberMemory(); }
        virtual void FixedUpdate() override { benchmark::ClobberMemory(); }
        virtual void LateUpdate() override { benchmark::ClobberMemory(); }

    private:
        BehaviourListNode m_Update;
        BehaviourListNode m_Fixed;
        BehaviourListNode m_Late;
    };

    void InitializeOnce()
    {
        static bool initialized = false;
        if (!initialized)
        {
            MemoryManager::ThreadInitialize(0x40000);
            Thread::RecordMainThread();
            RegisterAllClasses();
            InitializeAllClasses();
            initialized = true;
        }
    }

    void BM_BareFrame(benchmark::State& state)
    {
        InitializeOnce();
        VirtualClock clock;
        SetMonotonicClock(&clock);
        ResetPlayerStateForTests();
        Object* time = ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault);
        CreateBehaviourManagers();
        std::vector<EmptyBehaviour*> behaviours;
        for (int i = 0; i < (int)state.range(0); i++)
            behaviours.push_back(new EmptyBehaviour());
        for (auto _ : state)
        {
            clock.Advance(1.0 / 60.0);
            GetTimeManager().Update();
            for (Behaviour* behaviour : behaviours)
                behaviour->Update();
            for (Behaviour* behaviour : behaviours)
                behaviour->FixedUpdate();
            for (Behaviour* behaviour : behaviours)
                behaviour->LateUpdate();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
        for (EmptyBehaviour* behaviour : behaviours)
            delete behaviour;
        DestroyBehaviourManagers();
        DestroySingleObject(time);
        SetMonotonicClock(nullptr);
    }

    void PlayerLoopIteration(benchmark::State& state)
    {
        InitializeOnce();
        // One display-link interval per frame on the virtual clock: one fixed step every
        // frame or so, and no pacing wait.
        VirtualClock clock;
        SetMonotonicClock(&clock);
        ResetPlayerStateForTests();
        Object* time = ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault);
        CreateBehaviourManagers();
        std::vector<EmptyBehaviour*> behaviours;
        for (int i = 0; i < (int)state.range(0); i++)
            behaviours.push_back(new EmptyBehaviour());
        for (auto _ : state)
        {
            clock.Advance(1.0 / 60.0);
            PlayerLoop(false, true, nullptr);
        }
        state.counters["frames"] = (double)PlayerFrameCount();
        state.SetItemsProcessed(state.iterations() * state.range(0));
        for (EmptyBehaviour* behaviour : behaviours)
            delete behaviour;
        DestroyBehaviourManagers();
        DestroySingleObject(time);
        SetMonotonicClock(nullptr);
    }
}

BENCHMARK(PlayerLoopIteration)->Arg(0)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BareFrame)->Arg(0)->Arg(1000)->Arg(10000);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    for (const char* count : { "0", "1000", "10000" })
        reporter.AddRatio(std::string("PlayerLoopIteration/") + count, std::string("BM_BareFrame/") + count);
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
