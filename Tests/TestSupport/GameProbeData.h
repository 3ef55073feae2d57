#pragma once
// The game's content with one probe script of a test, as the build wrote it into a Data folder
// of its own (cmake/GameTestData.cmake): the probe's assembly (Scripts/<assembly>/) is listed
// after the game's own, and the probe's object, named after its class, is appended to a scene.
// The test stages are in it too. Nothing is built here: a probe the build's table does not
// hold, or holds differently, is an error.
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
    HostTest::TempFolder folder;   // scratch space of the test's runs
    std::string content, data;     // the built set's content text and its Data folder
    std::string error;             // empty when the data was found

    // probeSource: the probe's C# file below the repository root; sceneName: the scene text
    // (Scenes/<sceneName>.yaml) that has the probe's object. dataSet names the build's set when
    // it is not the probe's class (a variant of the game's settings).
    GameProbeData(const std::string& probeSource, const std::string& assembly, const std::string& sceneName, const std::string& probeClass,
                  const std::string& dataSet = std::string())
    {
        const std::string root = std::string(VELTA_GAME_TEST_DATA_ROOT) + "/" + (dataSet.empty() ? probeClass : dataSet);
        content = root + "/Content";
        data = root + "/Data";
        const std::string expected =
            std::filesystem::path(probeSource).filename().string() + "\n" + assembly + "\n" + sceneName + "\n" + probeClass + "\n";
        const std::string built = ReadWholeText(content + "/probe.txt");
        if (built.empty() || !std::filesystem::exists(data + "/mainData"))
            error = "the build wrote no data for the probe " + probeClass + " (cmake/GameTestData.cmake lists the probes)";
        else if (built != expected)
            error = "the build's data for " + probeClass + " holds the probe\n" + built + "not\n" + expected;
    }
};
