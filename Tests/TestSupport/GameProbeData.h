#pragma once
// The game's content with one probe script of a test, built into a Data folder of its own: the
// probe's assembly (Scripts/<assembly>/) is listed after the game's own, and the probe's object,
// named after its class, is appended to a scene. Tests build it once per process.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"

inline std::string ReadWholeText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct GameProbeData
{
    HostTest::TempFolder folder;
    std::string content = folder.path + "/Content";
    std::string data = folder.path + "/Data";
    std::string error;   // empty when the data was built

    // probeSource: the probe's C# file below the repository root; sceneName: the scene text
    // (Scenes/<sceneName>.yaml) that gets the probe's object.
    GameProbeData(const std::string& probeSource, const std::string& assembly, const std::string& sceneName, const std::string& probeClass)
    {
        namespace fs = std::filesystem;
        fs::copy(VELTA_GAME_CONTENT_DIR, content, fs::copy_options::recursive);
        std::string settings = ReadWholeText(content + "/ProjectSettings.yaml");
        const size_t list = settings.find("m_AssemblyNames: [");
        const size_t at = list != std::string::npos ? settings.find(']', list) : std::string::npos;
        if (at == std::string::npos || settings.find("Game.dll", list) > at)
        {
            error = "the game's project settings have no Game.dll in their assembly list";
            return;
        }
        settings.insert(at, ", " + assembly + ".dll");
        HostTest::WriteFile(content + "/ProjectSettings.yaml", settings);
        const std::string scene = content + "/Scenes/" + sceneName + ".yaml";
        HostTest::WriteFile(scene, ReadWholeText(scene) + "- GameObject:\n    m_Name: " + probeClass +
                                       "\n    components:\n      - Transform: {}\n      - MonoBehaviour:\n          m_Script: " + probeClass + "\n");
        fs::create_directories(content + "/Scripts/" + assembly);
        fs::copy_file(std::string(VELTA_SOURCE_ROOT) + "/" + probeSource,
                      content + "/Scripts/" + assembly + "/" + fs::path(probeSource).filename().string());
        const PlayerProcessResult build =
            RunPlayerProcess(VELTA_DATA_EXECUTABLE, "build --content " + QuoteArgument(content) + " " + QuoteArgument(data));
        if (build.status != 0)
            error = "the probe's data did not build: " + build.output;
    }
};
