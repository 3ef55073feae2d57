// A level of 10 000 game objects: loaded on the loading thread with 4 ms integration budgets per
// frame (the objects in the shared-assets file, integrated frame by frame, or in the level file,
// integrated at once by the level's main-thread step), against loading every object on the
// main thread. Frames are paced at 60 Hz; counter: frames until the operation is done.
#include <benchmark/benchmark.h>
#include "bench/BenchRatios.h"
#include <string>
#include <vector>
#include <unistd.h>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Tools/VeltaData/SerializedFileWriter.h"

namespace
{
const int kGameObjectCount = 10000;
const double kFrameSeconds = 1.0 / 60.0;
std::string g_Folder;
std::string g_Objects;
std::string g_Empty;

// Game objects 1 to count, each with its Transform (local IDs count + 1 on), so loading them
// needs no repair.
std::string WriteGameObjects(const std::string& name, int count)
{
    SerializedFileWriter writer;
    std::vector<Velta::GameObject*> objects;
    for (int i = 1; i <= count; i++)
    {
        Velta::GameObject* go = CreateGameObject(("Object" + std::to_string(i)).c_str(), "Transform", nullptr);
        writer.AddObject(*go, i);
        writer.AddObject(*go->GetComponentExactClass(Transform::GetClassIDStatic()), count + i);
        objects.push_back(go);
    }
    const std::string path = g_Folder + "/" + name;
    writer.WriteToFile(path);
    for (Velta::GameObject* go : objects)
        DestroyObjectImmediate(go);
    return path;
}

void DestroyAll(const std::vector<SInt32>& ids)
{
    for (SInt32 id : ids)
        if (Object* object = LookupObjectByInstanceIDLocked(id))
            DestroyObjectImmediate(object);
}

// The ids of every game object alive (the loaded ones: nothing else exists).
std::vector<SInt32> LiveGameObjects()
{
    std::vector<SInt32> ids;
    Object::FindAllDerivedObjects(Velta::GameObject::GetClassIDStatic(), &ids, false);
    return ids;
}

void Threaded(benchmark::State& state, bool objectsInSharedAssets)
{
    int64_t frames = 0;
    for (auto _ : state)
    {
        PathNamePersistentManager manager;
        InstallPersistentManager(&manager);
        GetPreloadManager().SetBackgroundLoadingPriority(kBelowNormalPriority);
        const std::string level = objectsInSharedAssets ? g_Empty : g_Objects;
        const std::string shared = objectsInSharedAssets ? g_Objects : g_Empty;
        PreloadLevelOperation* operation = PreloadLevelOperation::Create(level, shared, 1, PreloadLevelOperation::kLoadAdditiveLevel, false);
        while (!operation->IsDone())
        {
            // One player-loop frame at 60 Hz: the preload step, then the rest of the frame.
            const double start = GetMonotonicTime();
            GetPreloadManager().UpdatePreloading();
            frames++;
            const double left = kFrameSeconds - (GetMonotonicTime() - start);
            if (left > 0.0)
                Thread::Sleep(left);
        }
        GetPreloadManager().UpdatePreloading();
        operation->Release();
        state.PauseTiming();
        DestroyAll(LiveGameObjects());
        DestroyPreloadManager();
        InstallPersistentManager(nullptr);
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter((double)frames / (double)state.iterations());
}

void BM_ThreadedObjectsInSharedAssets(benchmark::State& state) { Threaded(state, true); }
void BM_ThreadedObjectsInLevelFile(benchmark::State& state) { Threaded(state, false); }

void BM_SynchronousLoad(benchmark::State& state)
{
    for (auto _ : state)
    {
        PathNamePersistentManager manager;
        InstallPersistentManager(&manager);
        std::vector<SInt32> ids;
        for (int i = 1; i <= kGameObjectCount; i++)
        {
            ids.push_back(manager.GetInstanceIDForPathAndLocalID(g_Objects, i));
            manager.LoadAndActivateObject(ids.back());
        }
        state.PauseTiming();
        DestroyAll(ids);
        InstallPersistentManager(nullptr);
        state.ResumeTiming();
    }
    state.counters["frames"] = 1;
}
}

BENCHMARK(BM_ThreadedObjectsInSharedAssets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThreadedObjectsInLevelFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SynchronousLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    RegisterAllClasses();
    InitializeAllClasses();
    InitializeManagerContext();
    char pattern[] = "/tmp/velta-bench-XXXXXX";
    g_Folder = mkdtemp(pattern) ? pattern : "/tmp";
    g_Objects = WriteGameObjects("objects.assets", kGameObjectCount);
    g_Empty = WriteGameObjects("empty.assets", 1);

    RatioReporter reporter;
    reporter.AddRatio("BM_ThreadedObjectsInSharedAssets/real_time", "BM_SynchronousLoad/real_time");
    reporter.AddRatio("BM_ThreadedObjectsInLevelFile/real_time", "BM_SynchronousLoad/real_time");
    const int result = RunBenchmarksWithRatios(argc, argv, reporter);
    DeleteFileOrDirectory(g_Folder);
    return result;
}
