// World-position and world-matrix queries at the bottom of a 40-deep hierarchy: the walk of
// GetPosition, the cached world matrix, and the matrix recomputed after every change of the root.
// Each against its baseline: the same arithmetic on plain arrays of the chain's local values,
// without objects (the position walk and the recomputed matrix), and a copy of a matrix held
// in a local (the cached matrix).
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

// The chain's local values as plain arrays, root first.
struct PlainChain
{
    std::vector<Vector3f> positions, scales;
    std::vector<Quaternionf> rotations;
    explicit PlainChain(const Chain& chain)
    {
        for (Transform* t : chain.levels)
        {
            positions.push_back(t->GetLocalPosition());
            rotations.push_back(t->GetLocalRotation());
            scales.push_back(t->GetLocalScale());
        }
    }
};

void BM_BarePositionWalk(benchmark::State& state)
{
    Chain chain;
    PlainChain plain(chain);
    const int count = (int)plain.positions.size();
    for (auto _ : state)
    {
        Vector3f p = plain.positions[(size_t)count - 1];
        for (int i = count - 2; i >= 0; i--)
        {
            const Vector3f& s = plain.scales[(size_t)i];
            p = RotateVectorByQuat(plain.rotations[(size_t)i], Vector3f(p.x * s.x, p.y * s.y, p.z * s.z)) + plain.positions[(size_t)i];
        }
        benchmark::DoNotOptimize(p);
    }
}

void BM_BareMatrixCopy(benchmark::State& state)
{
    Chain chain;
    Matrix4x4f cached, m;
    chain.Leaf().CalculateTransformMatrix(cached);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&cached);
        m = cached;
        benchmark::DoNotOptimize(m.GetPosition());
    }
}

void BM_BareMatrixChain(benchmark::State& state)
{
    Chain chain;
    PlainChain plain(chain);
    Matrix4x4f m, local, product;
    float x = 0.0f;
    for (auto _ : state)
    {
        plain.positions[0].x = (x += 0.001f);
        m.SetTRS(plain.positions[0], plain.rotations[0], plain.scales[0]);
        for (size_t i = 1; i < plain.positions.size(); i++)
        {
            local.SetTRS(plain.positions[i], plain.rotations[i], plain.scales[i]);
            MultiplyMatrices4x4(&m, &local, &product);
            m = product;
        }
        benchmark::DoNotOptimize(m.GetPosition());
    }
}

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
BENCHMARK(BM_BarePositionWalk);
BENCHMARK(BM_BareMatrixCopy);
BENCHMARK(BM_BareMatrixChain);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.AddRatio("BM_WorldPositionWalk", "BM_BarePositionWalk");
    reporter.AddRatio("BM_WorldMatrixCached", "BM_BareMatrixCopy");
    reporter.AddRatio("BM_WorldMatrixUncached", "BM_BareMatrixChain");
    return RunEngineBenchmarks(argc, argv, false, &reporter);
}
