// Writes a content folder for the game's tests: a copy of the game's content, the test stages'
// scene texts added to its Scenes and listed after the game's own levels, and optionally one
// probe script, whose assembly is listed after the game's and whose object, named after its
// class, is appended to a scene. The build runs it once per data set and then `VeltaData build`
// on the folder, so that every test process reads data built once.
//
//   GameTestContent GAME_CONTENT OUT_CONTENT [--stage FILE]... [--probe SOURCE ASSEMBLY SCENE CLASS]
//                   [--erase-settings FROM UNTIL]
//
// --erase-settings takes the project settings' text from FROM up to UNTIL out: a variant of the
// game's settings (fewer quality levels, say).
// The stages come first: a probe may go into a stage. The folder records the probe as
// "probe.txt" (source, assembly, scene and class, one a line), which the tests hold against the
// probe they ask for.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return (bool)out.flush();
}

int Fail(const std::string& reason)
{
    std::fprintf(stderr, "GameTestContent: %s\n", reason.c_str());
    return 1;
}

// The closing bracket of the list that follows key ("levels: ["), skipping the brackets of its
// entries; npos when there is none.
size_t ListEnd(const std::string& text, const std::string& key)
{
    const size_t open = text.find(key);
    if (open == std::string::npos)
        return std::string::npos;
    int depth = 0;
    for (size_t i = open + key.size(); i < text.size(); i++)
    {
        if (text[i] == '[' || text[i] == '{')
            depth++;
        else if (text[i] == '}')
            depth--;
        else if (text[i] == ']' && depth-- == 0)
            return i;
    }
    return std::string::npos;
}

struct Probe
{
    std::string source, assembly, scene, className;
};
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return Fail("usage: GameTestContent GAME_CONTENT OUT_CONTENT [--stage FILE]... [--probe SOURCE ASSEMBLY SCENE CLASS] "
                    "[--erase-settings FROM UNTIL]");
    const fs::path game = argv[1], out = argv[2];
    std::vector<fs::path> stages;
    Probe probe;
    std::string eraseFrom, eraseUntil;
    for (int i = 3; i < argc; i++)
    {
        const std::string option = argv[i];
        if (option == "--stage" && i + 1 < argc)
            stages.push_back(argv[++i]);
        else if (option == "--probe" && i + 4 < argc)
        {
            probe = {argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4]};
            i += 4;
        }
        else if (option == "--erase-settings" && i + 2 < argc)
        {
            eraseFrom = argv[i + 1];
            eraseUntil = argv[i + 2];
            i += 2;
        }
        else
            return Fail("unknown or incomplete option " + option);
    }

    std::error_code error;
    fs::remove_all(out, error);
    fs::create_directories(out.parent_path(), error);
    fs::copy(game, out, fs::copy_options::recursive, error);
    if (error)
        return Fail("could not copy " + game.string() + " to " + out.string() + ": " + error.message());
    const fs::path settingsPath = out / "ProjectSettings.yaml";
    std::string settings = ReadText(settingsPath);

    if (!eraseFrom.empty())
    {
        const size_t from = settings.find(eraseFrom);
        const size_t until = from == std::string::npos ? from : settings.find(eraseUntil, from);
        if (until == std::string::npos)
            return Fail("the game's project settings have no \"" + eraseFrom + "\" followed by \"" + eraseUntil + "\"");
        settings.erase(from, until - from);
    }

    std::string levels;
    for (const fs::path& stage : stages)
    {
        if (fs::exists(out / "Scenes" / stage.filename()))
            return Fail("the stage " + stage.string() + " has the name of a scene of the game");
        fs::copy_file(stage, out / "Scenes" / stage.filename(), error);
        if (error)
            return Fail("could not copy the stage " + stage.string() + ": " + error.message());
        levels += ",\n             Scenes/" + stage.stem().string() + ".level";
    }
    const size_t levelsEnd = ListEnd(settings, "levels: [");
    if (levelsEnd == std::string::npos)
        return Fail("the game's project settings have no list of levels");
    settings.insert(levelsEnd, levels);

    if (!probe.className.empty())
    {
        const size_t assembliesEnd = ListEnd(settings, "m_AssemblyNames: [");
        if (assembliesEnd == std::string::npos || settings.find("Game.dll", settings.find("m_AssemblyNames: [")) > assembliesEnd)
            return Fail("the game's project settings have no Game.dll in their assembly list");
        settings.insert(assembliesEnd, ", " + probe.assembly + ".dll");
        const fs::path scene = out / "Scenes" / (probe.scene + ".yaml");
        if (!fs::exists(scene))
            return Fail("the probe's scene " + scene.string() + " does not exist");
        if (!WriteText(scene, ReadText(scene) + "- GameObject:\n    m_Name: " + probe.className +
                                  "\n    components:\n      - Transform: {}\n      - MonoBehaviour:\n          m_Script: " +
                                  probe.className + "\n"))
            return Fail("could not write " + scene.string());
        const fs::path scripts = out / "Scripts" / probe.assembly;
        fs::create_directories(scripts, error);
        fs::copy_file(probe.source, scripts / fs::path(probe.source).filename(), error);
        if (error)
            return Fail("could not copy the probe " + probe.source + ": " + error.message());
        if (!WriteText(out / "probe.txt", fs::path(probe.source).filename().string() + "\n" + probe.assembly + "\n" + probe.scene + "\n" +
                                              probe.className + "\n"))
            return Fail("could not write the probe's record");
    }
    if (!WriteText(settingsPath, settings))
        return Fail("could not write " + settingsPath.string());
    return 0;
}
