// The cloud mesh writers' view update (depths, sort, quads, upload) of a 16383-particle cloud
// under a camera turning every iteration: on 2 and 4 workers against the same writer inline on
// one, and the coloured writer's view-only update against the mesh writer's, as ratios of one
// run. The writers run in the script runtime of the cloud tests (their data folder and fixture
// assembly), with the camera made current as the render loop would.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "bench/BenchRatios.h"

namespace
{
class EditMode : public GameObjectUtilityInterface
{
public:
    bool IsWorldPlaying() override { return false; }
};
EditMode g_EditMode;
RenderManager* g_RenderManager = nullptr;

void CloudNative_SetPlaying(ScriptingBool playing) { SetGameObjectUtilityInterface(FromScriptingBool(playing) ? nullptr : &g_EditMode); }

void CloudNative_ClearResources() {}

void WriterNative_SetCurrentCamera(MonoObject* camera)
{
    if (g_RenderManager == nullptr)
    {
        g_RenderManager =
            static_cast<RenderManager*>(ProduceObject(RenderManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kRenderManagerSlot, g_RenderManager);
    }
    g_RenderManager->SetCurrentCamera(camera != nullptr ? ScriptingArgument<Camera>(camera) : nullptr);
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.CloudNative::SetPlaying", reinterpret_cast<const void*>(&CloudNative_SetPlaying));
    mono_add_internal_call("BindingTests.CloudNative::ClearResources", reinterpret_cast<const void*>(&CloudNative_ClearResources));
    mono_add_internal_call("BindingTests.WriterNative::SetCurrentCamera", reinterpret_cast<const void*>(&WriterNative_SetCurrentCamera));
}
BindingTestNatives g_Natives(&RegisterNatives);

const char* const kFixture = "CloudViewUpdateBench";

void Run(benchmark::State& state, int processors, bool coloured)
{
    int32_t count = processors;
    ScriptingBool colouredArgument = coloured;
    void* arguments[] = {&count, &colouredArgument};
    const std::string made = RunManagedMethod(kFixture, "Make", arguments);
    if (!made.empty())
    {
        state.SkipWithError(made.c_str());
        return;
    }
    std::string failed;
    for (auto _ : state)
    {
        failed = RunManagedMethod(kFixture, "TurnAndUpdate");
        if (!failed.empty())
        {
            state.SkipWithError(failed.c_str());
            break;
        }
    }
    RunManagedMethod(kFixture, "Done");
    state.SetItemsProcessed(state.iterations() * 16383);
}

void BM_MeshWriterViewUpdate(benchmark::State& state) { Run(state, (int)state.range(0), false); }
void BM_ColouredWriterViewUpdate(benchmark::State& state) { Run(state, (int)state.range(0), true); }
}

BENCHMARK(BM_MeshWriterViewUpdate)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColouredWriterViewUpdate)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The script runtime is the tests' environment, which the test runner sets up: the benchmarks
// run inside the one test.
TEST(CloudViewUpdate, Benchmarks)
{
    // Script assets are made from their scripts, which a build would hold.
    for (const char* asset : {"TestCloudAsset", "TestCloudShape"})
    {
        ASSERT_NE(nullptr, CreateMonoScriptForClass(FixtureClass(asset))) << asset;
    }
    RatioReporter reporter;
    reporter.AddRatio("BM_MeshWriterViewUpdate/2/real_time", "BM_MeshWriterViewUpdate/1/real_time");
    reporter.AddRatio("BM_MeshWriterViewUpdate/4/real_time", "BM_MeshWriterViewUpdate/1/real_time");
    reporter.AddRatio("BM_ColouredWriterViewUpdate/4/real_time", "BM_MeshWriterViewUpdate/4/real_time");
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
