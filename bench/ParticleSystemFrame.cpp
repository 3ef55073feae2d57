// One frame of 10 000 billboard particles (velocity, colour and size modules on): the system's
// update job and the renderer's quads into a streaming buffer, with one worker, three and all of
// them, against a plain loop that integrates the same particles and writes their four vertices.
#include <benchmark/benchmark.h>
#include "BenchEngineMain.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <memory>
#include <thread>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"

namespace
{
const size_t kParticles = 10000;
// Both rows advance by this same step, in seconds.
const float kFrame = 1.0f / 60.0f;

// A streaming buffer that keeps one block of memory and draws nothing.
class NullDrawDevice : public ParticleDrawDevice, public DynamicVBO
{
public:
    DynamicVBO* GetDynamicVBO() override { return this; }
    Matrix4x4f GetViewMatrix() const override { return view; }
    void SetViewMatrix(const Matrix4x4f& matrix) override { view = matrix; }
    // Every chunk starts at the beginning of the one block, so a new chunk overwrites the last.
    // The block grows but never shrinks: once the largest request has been met, later frames
    // allocate nothing here. Growing may move the block, which invalidates pointers given out
    // earlier.
    bool GetChunk(uint32_t, uint32_t maxVertices, uint32_t, int, void** outVertices, void** outIndices) override
    {
        if (memory.size() < maxVertices)
            memory.resize(maxVertices);
        *outVertices = memory.data();
        *outIndices = nullptr;
        return true;
    }
    void ReleaseChunk(uint32_t, uint32_t) override {}
    // Marks the vertices as used, standing in for the draw.
    void DrawChunk(const ChannelAssigns&, uint32_t) override { benchmark::DoNotOptimize(memory.data()); }

    Matrix4x4f view = Matrix4x4f::identity;
    std::vector<ParticleVertex> memory;
};

// The fixed seed makes each call return the same particles, so the engine row and the plain loop
// start from equal data.
std::vector<ParticleSystemParticle> MakeRecords()
{
    Rand rand(7);
    std::vector<ParticleSystemParticle> records(kParticles);
    for (ParticleSystemParticle& r : records)
    {
        r = ParticleSystemParticle();
        // A draw of 0.5 gives 0 for x and y and -15 for z.
        r.position = Vector3f(rand.GetFloat() * 10.0f - 5.0f, rand.GetFloat() * 10.0f - 5.0f, -10.0f - rand.GetFloat() * 10.0f);
        r.velocity = Vector3f(rand.GetFloat() - 0.5f, rand.GetFloat(), rand.GetFloat() - 0.5f);
        r.size = 0.2f;
        r.color = ColorRGBA32(255, 200, 100, 255);
        r.randomValue = rand.GetFloat();
        // Long enough that no particle should expire during a run: 1e6 seconds is 60 million
        // frames of 1/60 s. The item counts assume that all kParticles stay alive.
        r.remainingLifetime = r.initialLifetime = 1e6f;
    }
    return records;
}

struct Scene
{
    Velta::GameObject* gameObject;
    ParticleSystem* system;
    ParticleSystemRenderer* renderer;
    ParticleSystem::UpdateList list;
    std::unique_ptr<ListNode<ParticleSystem>> node;
    NullDrawDevice device;
    ChannelAssigns channels;

    Scene()
    {
        // The nullptr ends the list of component names. The renderer is not named, yet it is
        // queried below and used unchecked, so the code counts on it arriving with the
        // ParticleSystem.
        gameObject = CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
        system = gameObject->QueryComponent<ParticleSystem>();
        renderer = gameObject->QueryComponent<ParticleSystemRenderer>();
        // No emission, so the particle count stays at what SetParticles supplies.
        system->GetEmissionModule().rate.scalar = 0.0f;
        system->GetSettings().moveWithTransform = false;
        system->GetVelocityModule().enabled = true;
        system->GetVelocityModule().y.scalar = 0.5f;
        system->GetColorModule().enabled = true;
        system->GetColorModule().gradient.maxColor = ColorRGBA32(200, 200, 255, 255);
        system->GetSizeModule().enabled = true;
        // As a loaded system has them: reading a curve rebuilds its polynomial forms.
        system->GetVelocityModule().y.RebuildPolynomials();
        system->GetSizeModule().curve.RebuildPolynomials();
        const std::vector<ParticleSystemParticle> records = MakeRecords();
        system->SetParticles(records.data(), records.size());
        // Its own list, so nothing else of the player is updated.
        if (system->IsInUpdateList())
            system->Deactivate(kNormalDeactivate);
        node.reset(new ListNode<ParticleSystem>(system));
        list.PushBack(*node);
        // The draw device is shared state pointing into this Scene, so only one Scene may be alive
        // at a time and the destructor has to clear it.
        SetParticleDrawDevice(&device);
    }
    ~Scene()
    {
        // The node refers to the system, which goes away with the game object, so it leaves the
        // list first.
        node->RemoveFromList();
        SetParticleDrawDevice(nullptr);
        DestroyObjectImmediate(gameObject);
    }
    void Frame()
    {
        // The update comes before the render, so the quads are built for the particles' new state.
        ParticleSystem::UpdateAll(list, kFrame, false);
        renderer->Render(0, channels);
    }
};

void BM_ParticleFrame(benchmark::State& state)
{
    // The scheduler lives on this stack frame while ParticleSystem holds its address, so the
    // address must be withdrawn before the function returns.
    JobScheduler scheduler((int)state.range(0));
    ParticleSystem::SetJobScheduler(&scheduler);
    {
        // The inner scope destroys the Scene while the scheduler is still set; only then is it
        // cleared below, and last of all destroyed.
        Scene scene;
        for (auto _ : state)
            scene.Frame();
        state.SetItemsProcessed(state.iterations() * (int64_t)kParticles);
    }
    ParticleSystem::SetJobScheduler(nullptr);
}

// The same particles as plain arrays: integrate, then four corners each.
void BM_PlainLoopBaseline(benchmark::State& state)
{
    const std::vector<ParticleSystemParticle> records = MakeRecords();
    std::vector<Vector3f> position(kParticles), velocity(kParticles);
    std::vector<float> size(kParticles);
    std::vector<ColorRGBA32> color(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        position[i] = records[i].position;
        velocity[i] = records[i].velocity;
        size[i] = records[i].size;
        color[i] = records[i].color;
    }
    std::vector<ParticleVertex> out(kParticles * 4);
    for (auto _ : state)
    {
        // Positions carry on from one iteration to the next without a reset; the work per particle
        // is the same wherever it has drifted.
        for (size_t i = 0; i < kParticles; ++i)
            position[i] += velocity[i] * kFrame;
        for (size_t i = 0; i < kParticles; ++i)
        {
            // Half the edge: a size of 0.2 gives 0.1, so the quad runs from p.x - 0.1 to p.x +
            // 0.1.
            const float h = size[i] * 0.5f;
            const Vector3f p = position[i];
            const Vector3f corners[4] = {Vector3f(p.x - h, p.y + h, p.z), Vector3f(p.x + h, p.y + h, p.z), Vector3f(p.x + h, p.y - h, p.z),
                                         Vector3f(p.x - h, p.y - h, p.z)};
            // Listed in the same order as the corners, from the top left clockwise; the two arrays
            // share the index c.
            const Vector2f uv[4] = {Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0)};
            for (int c = 0; c < 4; ++c)
            {
                // Four consecutive vertices per particle: particle 2, corner 3 lands at 2 * 4 + 3
                // = 11.
                ParticleVertex& v = out[i * 4 + (size_t)c];
                v.position = corners[c];
                v.normal = Vector3f(0.0f, 0.0f, 1.0f);
                v.color = color[i];
                v.uv = uv[c];
                v.tangent = Vector4f(uv[c].x, uv[c].y, 0.0f, 0.0f);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)kParticles);
}
}

BENCHMARK(BM_PlainLoopBaseline)->Unit(benchmark::kMicrosecond);
// One worker, three, eight, and as many as the player makes (one fewer than the processors).
std::vector<int> WorkerCounts()
{
    std::vector<int> counts = {1, 3, 8};
    // hardware_concurrency may return 0 when the count is unknown; the floor of 2 keeps the result
    // at 1 or more. Eight processors give 7, which is appended; four give 3, which is already
    // listed and is skipped, so no row is registered twice.
    const int player = (int)std::max(2u, std::thread::hardware_concurrency()) - 1;
    if (std::find(counts.begin(), counts.end(), player) == counts.end())
        counts.push_back(player);
    return counts;
}

// Registration and main both take their counts from WorkerCounts, so the ratio names match the
// rows that exist.
void FrameArguments(benchmark::internal::Benchmark* b)
{
    for (int workers : WorkerCounts())
        b->Arg(workers);
}

// Measured by wall clock, because the main thread's processor time would leave out what the
// workers do. UseRealTime also adds the /real_time suffix that main has to spell in its names.
BENCHMARK(BM_ParticleFrame)->Apply(FrameArguments)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    RatioReporter reporter;
    // The single-worker row is the baseline of the second set of ratios, so it is left out there
    // rather than compared with itself.
    const std::string one = "BM_ParticleFrame/1/real_time";
    for (int workers : WorkerCounts())
        reporter.AddRatio("BM_ParticleFrame/" + std::to_string(workers) + "/real_time", "BM_PlainLoopBaseline");
    // More workers must make the frame faster.
    for (int workers : WorkerCounts())
        if (workers != 1)
            reporter.AddRatio("BM_ParticleFrame/" + std::to_string(workers) + "/real_time", one);
    return RunEngineBenchmarks(argc, argv, false, &reporter);
}
