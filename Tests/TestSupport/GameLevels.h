#pragma once
// The level index of a scene in the game content's build settings, as the player's --level takes
// it: tests play their scenes by name, so scenes can be added to the list in any order.
#include <fstream>
#include <sstream>
#include <string>

// The index of the scene named sceneName ("CloudTest") in the "levels: [...]" list of the
// project settings text, whose entries are "Scenes/X.level" or "{level: Scenes/X.level, from:
// Scenes/Y.yaml}"; -1 when it is not listed.
inline int GameLevelIndexIn(const std::string& settings, const std::string& sceneName)
{
    const size_t open = settings.find("levels: [");
    if (open == std::string::npos)
        return -1;
    std::string entry;
    int index = 0, depth = 0;
    const auto matches = [&](const std::string& text) {
        const size_t level = text.find(".level");
        if (level == std::string::npos)
            return false;
        size_t begin = text.find_last_of("/ :{", level);
        begin = begin == std::string::npos ? 0 : begin + 1;
        return text.substr(begin, level - begin) == sceneName;
    };
    for (size_t i = open + 9; i < settings.size(); i++)
    {
        const char c = settings[i];
        if (c == '{')
            depth++;
        else if (c == '}')
            depth--;
        if (depth == 0 && (c == ',' || c == ']'))
        {
            if (matches(entry))
                return index;
            if (c == ']')
                return -1;
            entry.clear();
            index++;
            continue;
        }
        entry += c;
    }
    return -1;
}

inline std::string ReadSettingsText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The same for the game's test data: the game's levels, then the test stages after them, so a
// scene of the game has the same index in the game's Data and in every test set. Without the
// tests' settings (a benchmark), the repository's game content.
inline int GameLevelIndex(const std::string& sceneName)
{
#ifdef VELTA_GAME_STAGE_SETTINGS
    return GameLevelIndexIn(ReadSettingsText(VELTA_GAME_STAGE_SETTINGS), sceneName);
#else
    return GameLevelIndexIn(ReadSettingsText(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/ProjectSettings.yaml"), sceneName);
#endif
}

// Whether the scene is one of the game's own, not a test stage.
inline bool IsGameScene(const std::string& sceneName)
{
    return GameLevelIndexIn(ReadSettingsText(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/ProjectSettings.yaml"), sceneName) >= 0;
}

#if defined(VELTA_GAME_DATA_DIR) && defined(VELTA_PLAYER_PATH)
#include "Tests/Classes/Player/PlayerProcess.h"

// Plays the game's scene or test stage sceneName (a stage from the stages' Data) in the headless
// player for frames frames at size ("240x160"), with folder as its home and folder + "/frames"
// for its presents; extra arguments follow. A scene missing from the build settings gives status
// -1 and says so.
inline PlayerProcessResult PlayGameScene(const std::string& sceneName, int frames, const std::string& size, const std::string& folder,
                                         const std::string& extra = std::string())
{
    const int level = GameLevelIndex(sceneName);
    if (level < 0)
        return {-1, sceneName + " is not in the game's build settings"};
    const std::string data = IsGameScene(sceneName) ? VELTA_GAME_DATA_DIR : VELTA_GAME_STAGE_DATA_DIR;
    return RunPlayerProcess(VELTA_PLAYER_PATH, "--data " + QuoteArgument(data) + " --level " + std::to_string(level) + " --frames " +
                                                   std::to_string(frames) + " --size " + size + " --home " + QuoteArgument(folder) +
                                                   " --capture " + QuoteArgument(folder + "/frames") +
                                                   (extra.empty() ? std::string() : " " + extra));
}
#endif
