// The content builder on generated scenes of N and 2N game objects: each with a transform whose
// father is the one before it (chains of eight), a mesh filter and renderer naming a built-in
// mesh, a shared material and another game object's transform. Every reference and father is
// found by name, so a look-up that scans the content shows as a ratio well above two (a constant
// part, the built-in resources, keeps it below four). Medians of three runs: the machine is shared.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include "Runtime/Platform/BundlePath.h"
#include "Tools/VeltaData/ContentBuilder.h"
#include "bench/BenchEngineMain.h"

namespace fs = std::filesystem;

namespace
{
const int kObjects = 1500;
const int kChain = 8;

// The builder copies the engine's assembly in from the bundle's Data/Managed; the bench gives it
// a bundle of its own, with that assembly only.
std::string g_Root;
std::string BenchBundle() { return g_Root + "/Bundle"; }

void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

std::string MakeContent(int objects)
{
    const std::string content = g_Root + "/Content" + std::to_string(objects);
    if (fs::exists(content))
        return content;
    WriteText(content + "/ProjectSettings.yaml", "- BuildSettings:\n    levels: [Scenes/Level.level]\n");
    WriteText(content + "/Assets/Materials.yaml", "- Material:\n    m_Name: Paint\n    m_Shader: Diffuse\n");
    std::string scene;
    for (int i = 0; i < objects; i++)
    {
        const std::string father = i % kChain == 0 ? "" : ", m_Father: Node " + std::to_string(i - 1);
        const std::string anchor = "Node " + std::to_string((i * 7 + 3) % objects);
        scene += "- GameObject: {m_Name: Node " + std::to_string(i) + ", components: [{Transform: {m_LocalPosition: [" +
                 std::to_string(i % kChain) + ", 0, 0]" + father + "}}, {MeshFilter: {m_Mesh: Cube.fbx}}, " +
                 "{MeshRenderer: {m_Materials: [Paint], m_LightProbeAnchor: " + anchor + "}}]}\n";
    }
    WriteText(content + "/Scenes/Level.yaml", scene);
    return content;
}

void BM_BuildContent(benchmark::State& state)
{
    const std::string content = MakeContent((int)state.range(0));
    const std::string data = g_Root + "/Data";
    for (auto _ : state)
    {
        std::string error;
        if (BuildContent(content, data, error) != 0)
        {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}

BENCHMARK(BM_BuildContent)->Arg(kObjects)->Arg(2 * kObjects)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/BenchContentBuild-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    g_Root = pattern;
    fs::create_directories(BenchBundle() + "/Data/Managed");
    fs::copy_file(VELTA_BENCH_ENGINE_ASSEMBLY, BenchBundle() + "/Data/Managed/VeltaEngine.dll");
    SetBundlePathQuery(&BenchBundle);

    RatioReporter reporter;
    reporter.AddRatio("BM_BuildContent/" + std::to_string(2 * kObjects) + "/repeats:3",
                      "BM_BuildContent/" + std::to_string(kObjects) + "/repeats:3");
    const int result = RunEngineBenchmarks(argc, argv, true, &reporter);
    std::error_code ignored;
    fs::remove_all(g_Root, ignored);
    return result;
}
