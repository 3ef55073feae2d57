#include <benchmark/benchmark.h>
#include "BenchEngineMain.h"

#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Threads/Thread.h"

// World-position and world-matrix queries at the bottom of a 40-deep hierarchy: the walk of
// GetPosition, the cached world matrix, and the matrix recomputed after every change of the root.
namespace
{
struct Chain
{
    std::vector<Transform*> levels;
    Chain()
    {
        for (int i = 0; i < 40; i++)
        {
            Velta::GameObject* go = CreateGameObject("Level", "Transform", nullptr);
            Transform* t = GetTransformOf(*go);
            if (!levels.empty())
                t->SetParent(levels.back());
            t->SetLocalPosition(Vector3f(0.5f, 0.1f * (float)i, -0.25f));
            t->SetLocalEulerAngles(Vector3f((float)i, 3.0f, 1.0f));
            levels.push_back(t);
        }
    }
    ~Chain() { DestroyObjectImmediate(levels.front()->GetGameObjectPtr()); }
    Transform& Leaf() { return *levels.back(); }
    Transform& Root() { return *levels.front(); }
};

void BM_WorldPositionWalk(benchmark::State& state)
{
    Chain chain;
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.Leaf().GetPosition());
}

void BM_WorldMatrixCached(benchmark::State& state)
{
    Chain chain;
    Matrix4x4f m;
    chain.Leaf().CalculateTransformMatrix(m);
    for (auto _ : state)
    {
        chain.Leaf().CalculateTransformMatrix(m);
        benchmark::DoNotOptimize(m.GetPosition());
    }
}

void BM_WorldMatrixUncached(benchmark::State& state)
{
    Chain chain;
    Matrix4x4f m;
    float x = 0.0f;
    for (auto _ : state)
    {
        // Moving the root invalidates all 40 caches (no listeners: no messages).
        chain.Root().SetLocalPosition(Vector3f(x += 0.001f, 0.0f, 0.0f));
        chain.Leaf().CalculateTransformMatrix(m);
        benchmark::DoNotOptimize(m.GetPosition());
    }
}
}

BENCHMARK(BM_WorldPositionWalk);
BENCHMARK(BM_WorldMatrixCached);
BENCHMARK(BM_WorldMatrixUncached);

int main(int argc, char** argv) { return RunEngineBenchmarks(argc, argv); }
