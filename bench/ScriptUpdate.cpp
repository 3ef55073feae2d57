// Update of N script components through the behaviour manager, against the bare runtime invoke
// of the same Update methods on the same instances (the baseline), in one run; and the unload
// of script assets before or after their components.
#include <benchmark/benchmark.h>
#include "bench/BenchRatios.h"
#include <vector>
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
void Quiet(const char*) {}

struct ScriptWorld
{
    MonoScript* script = nullptr;
    MonoMethod* update = nullptr;
    bool ready = false;
};

ScriptWorld& World()
{
    static ScriptWorld world = [] {
        ScriptWorld made;
        SetConsoleSink(&Quiet);
        RegisterAllClasses();
        InitializeAllClasses();
        InitializeGlobalMessageHandler();
        InitializeManagerContext();
        RegisterDefaultTagsAndLayerMasks();
        CallPostInitializeClassFunctions();
        Velta::GameObject::InitializeMessageHandlers();
        SetManagerInContext(kTimeManagerSlot, CreateGameManager(5));
        SetManagerInContext(kDelayedCallManagerSlot, CreateGameManager(98));
        SetScriptingBaseFolder(VELTA_BENCH_DATA_DIR);
        if (InitializeMonoRuntime({ std::string(VELTA_BENCH_DATA_DIR) + "/Managed" }, ""))
        {
            MonoManager* manager = static_cast<MonoManager*>(ProduceObject(MonoManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            manager->GetAssemblyNames() = { "VeltaEngine.dll", "Unused.dll", "BenchScripts.dll" };
            if (manager->ReloadAssembly(manager->GetAvailableAssemblies()) == MonoManager::kEverythingLoaded)
            {
                MonoClass* klass = mono_class_from_name(manager->GetAssemblyImage(2), "BenchScripts", "Counter");
                made.script = klass != nullptr ? CreateMonoScriptForClass(klass) : nullptr;
                made.update = made.script != nullptr ? made.script->GetMethod(kScriptUpdate) : nullptr;
                made.ready = made.update != nullptr;
            }
        }
        SetConsoleSink(nullptr);
        return made;
    }();
    return world;
}

// N active game objects, each with one Counter behaviour in the update list.
struct Behaviours
{
    std::vector<Velta::GameObject*> objects;
    std::vector<MonoObject*> instances;

    explicit Behaviours(int count)
    {
        ScriptWorld& world = World();
        for (int i = 0; i < count; i++)
        {
            Velta::GameObject* gameObject = CreateGameObject("Counter", "Transform", nullptr);
            std::string error;
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(AddComponent(*gameObject, MonoBehaviour::GetClassIDStatic(), world.script, &error));
            objects.push_back(gameObject);
            instances.push_back(behaviour->GetInstance());
        }
        // The first pass integrates the new members and runs the start calls.
        GetBehaviourManager().Update();
    }
    ~Behaviours()
    {
        for (Velta::GameObject* gameObject : objects)
            DestroyObjectImmediate(gameObject);
    }
};

void BM_BehaviourManagerUpdate(benchmark::State& state)
{
    if (!World().ready)
    {
        state.SkipWithError("the script runtime did not start");
        return;
    }
    Behaviours behaviours((int)state.range(0));
    for (auto _ : state)
        GetBehaviourManager().Update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BareRuntimeInvoke(benchmark::State& state)
{
    if (!World().ready)
    {
        state.SkipWithError("the script runtime did not start");
        return;
    }
    Behaviours behaviours((int)state.range(0));
    MonoMethod* update = World().update;
    for (auto _ : state)
    {
        for (MonoObject* instance : behaviours.instances)
        {
            MonoObject* exception = nullptr;
            mono_runtime_invoke(update, instance, nullptr, &exception);
            benchmark::DoNotOptimize(exception);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}

// Unloading N script assets, each used by one behaviour, before their game objects (the order
// of a level's unload): each script lets its components go. Baseline: destroying the same game
// objects and scripts the other way round, where a script finds no component left. Both sides
// grow linearly with N when a script finds its components without walking every object.
struct ScriptsWithBehaviours
{
    std::vector<MonoScript*> scripts;
    std::vector<Velta::GameObject*> objects;

    explicit ScriptsWithBehaviours(int count)
    {
        MonoClass* klass = World().script->GetClass();
        for (int i = 0; i < count; i++)
        {
            MonoScript* script = CreateMonoScriptForClass(klass);
            Velta::GameObject* gameObject = CreateGameObject("Counter", "Transform", nullptr);
            std::string error;
            AddComponent(*gameObject, MonoBehaviour::GetClassIDStatic(), script, &error);
            scripts.push_back(script);
            objects.push_back(gameObject);
        }
    }
};

void DestroyScripts(benchmark::State& state, bool scriptsFirst)
{
    if (!World().ready)
    {
        state.SkipWithError("the script runtime did not start");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        ScriptsWithBehaviours made((int)state.range(0));
        state.ResumeTiming();
        if (scriptsFirst)
            for (MonoScript* script : made.scripts)
                DestroySingleObject(script);
        for (Velta::GameObject* gameObject : made.objects)
            DestroyObjectImmediate(gameObject);
        if (!scriptsFirst)
            for (MonoScript* script : made.scripts)
                DestroySingleObject(script);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DestroyScriptsBeforeBehaviours(benchmark::State& state) { DestroyScripts(state, true); }
void BM_DestroyBehavioursBeforeScripts(benchmark::State& state) { DestroyScripts(state, false); }

BENCHMARK(BM_BareRuntimeInvoke)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BehaviourManagerUpdate)->Arg(1000)->Arg(10000);
// After the updates, so their behaviours are laid out as before.
BENCHMARK(BM_DestroyScriptsBeforeBehaviours)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyBehavioursBeforeScripts)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.AddRatio("BM_BehaviourManagerUpdate/1000", "BM_BareRuntimeInvoke/1000");
    reporter.AddRatio("BM_BehaviourManagerUpdate/10000", "BM_BareRuntimeInvoke/10000");
    reporter.AddRatio("BM_DestroyScriptsBeforeBehaviours/1000", "BM_DestroyBehavioursBeforeScripts/1000");
    reporter.AddRatio("BM_DestroyScriptsBeforeBehaviours/4000", "BM_DestroyBehavioursBeforeScripts/4000");
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
