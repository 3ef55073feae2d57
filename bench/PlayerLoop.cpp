#include <benchmark/benchmark.h>
#include <vector>

#include "PlatformDependent/iPhonePlayer/PlatformInfo.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Threads/Thread.h"

// The cost of one PlayerLoop iteration whose behaviours do nothing, with every other subsystem
// on its default. The behaviour lists are a stand-in: each list walks its behaviours and makes
// one virtual call per behaviour, as the update lists do.
namespace
{
    class EmptyBehaviour
    {
    public:
        virtual ~EmptyBehaviour() {}
        // Not inlined away: each call is a real call through the table.
        virtual void Update() { benchmark::ClobberMemory(); }
        virtual void FixedUpdate() { benchmark::ClobberMemory(); }
        virtual void LateUpdate() { benchmark::ClobberMemory(); }
    };

    class BehaviourLists : public BehaviourManagerInterface
    {
    public:
        explicit BehaviourLists(int count)
        {
            for (int i = 0; i < count; i++)
                m_Behaviours.push_back(new EmptyBehaviour());
        }
        ~BehaviourLists() override
        {
            for (EmptyBehaviour* behaviour : m_Behaviours)
                delete behaviour;
        }
        void BehaviourUpdate() override { for (EmptyBehaviour* b : m_Behaviours) b->Update(); }
        void FixedBehaviourUpdate() override { for (EmptyBehaviour* b : m_Behaviours) b->FixedUpdate(); }
        void LateBehaviourUpdate() override { for (EmptyBehaviour* b : m_Behaviours) b->LateUpdate(); }

    private:
        std::vector<EmptyBehaviour*> m_Behaviours;
    };

    void PlayerLoopIteration(benchmark::State& state)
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
        // One display-link interval per frame on the virtual clock: one fixed step every
        // frame or so, and no pacing wait.
        VirtualClock clock;
        SetMonotonicClock(&clock);
        ResetPlayerStateForTests();
        Object* time = ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault);
        BehaviourLists lists((int)state.range(0));
        SetBehaviourManagerInterface(&lists);
        for (auto _ : state)
        {
            clock.Advance(1.0 / 60.0);
            PlayerLoop(false, true, nullptr);
        }
        state.counters["frames"] = (double)PlayerFrameCount();
        state.SetItemsProcessed(state.iterations() * state.range(0));
        SetBehaviourManagerInterface(nullptr);
        DestroySingleObject(time);
        SetMonotonicClock(nullptr);
    }
}

BENCHMARK(PlayerLoopIteration)->Arg(0)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();
