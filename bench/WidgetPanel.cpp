// A panel of 1000 atlas sprites of one material, its LateUpdate measured in frames without
// change, with one sprite's colour changed and with the sprites' parent moved, each against a
// frame in which every sprite changed its colour (the baseline), in one run. The frames run the
// behaviour managers as the player does; the changes are made in managed code before them.
#include <benchmark/benchmark.h>
#include "BenchEngineMain.h"
#include <string>
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kSprites = 1000;

void Quiet(const char*) {}

struct WidgetWorld
{
    MonoClass* bench = nullptr;
    bool ready = false;
};

WidgetWorld& World()
{
    static WidgetWorld world = [] {
        WidgetWorld made;
        SetConsoleSink(&Quiet);
        SetManagerInContext(kTimeManagerSlot, CreateGameManager(5));
        SetManagerInContext(kDelayedCallManagerSlot, CreateGameManager(98));
        SetScriptingBaseFolder(VELTA_BENCH_WIDGET_DATA_DIR);
        if (InitializeMonoRuntime({std::string(VELTA_BENCH_WIDGET_DATA_DIR) + "/Managed"}, ""))
        {
            MonoManager* manager =
                static_cast<MonoManager*>(ProduceObject(MonoManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            manager->GetAssemblyNames() = {"VeltaEngine.dll", "Unused.dll", "TweenEngine.dll", "WidgetToolkit.dll", "BenchWidgets.dll"};
            if (manager->ReloadAssembly(manager->GetAvailableAssemblies()) == MonoManager::kEverythingLoaded)
                made.bench = mono_class_from_name(manager->GetAssemblyImage(4), "BenchWidgets", "PanelBench");
            made.ready = made.bench != nullptr;
        }
        SetConsoleSink(nullptr);
        return made;
    }();
    return world;
}

MonoObject* Call(const char* method, int argument = 0)
{
    MonoMethod* found = mono_class_get_method_from_name(World().bench, method, method == std::string("Make") ? 1 : 0);
    void* arguments[] = {&argument};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, arguments, &exception);
    return exception == nullptr ? result : nullptr;
}

// One player frame's script passes.
void Frame()
{
    GetTimeManager().Update();
    GetBehaviourManager().Update();
    GetLateBehaviourManager().Update();
}

// The panel of kSprites sprites, built and settled over a few frames.
struct Panel
{
    Panel()
    {
        Call("Make", kSprites);
        for (int i = 0; i < 3; i++)
            Frame();
    }
    ~Panel()
    {
        Call("Destroy");
        Frame();
    }
};

void Measure(benchmark::State& state, const char* change)
{
    if (!World().ready)
    {
        state.SkipWithError("the script runtime did not start");
        return;
    }
    Panel panel;
    for (auto _ : state)
    {
        if (change != nullptr)
            Call(change);
        Frame();
    }
    MonoObject* vertices = Call("BatchVertices");
    if (vertices == nullptr || *static_cast<int*>(mono_object_unbox(vertices)) != kSprites * 4)
        state.SkipWithError("the batch does not hold every sprite");
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_PanelAllChanged(benchmark::State& state) { Measure(state, "ChangeAll"); }
void BM_PanelUnchanged(benchmark::State& state) { Measure(state, nullptr); }
void BM_PanelOneColourChanged(benchmark::State& state) { Measure(state, "ChangeOne"); }
void BM_PanelParentMoved(benchmark::State& state) { Measure(state, "MoveParent"); }
}

BENCHMARK(BM_PanelAllChanged);
BENCHMARK(BM_PanelUnchanged);
BENCHMARK(BM_PanelOneColourChanged);
BENCHMARK(BM_PanelParentMoved);

// Each iteration is one frame.
int main(int argc, char** argv)
{
    RatioReporter reporter;
    for (const char* name : {"BM_PanelUnchanged", "BM_PanelOneColourChanged", "BM_PanelParentMoved"})
        reporter.AddRatio(name, "BM_PanelAllChanged");
    return RunEngineBenchmarks(argc, argv, true, &reporter);
}
