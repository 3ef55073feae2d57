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

// The same for the repository's game content (Content/Game/ProjectSettings.yaml).
inline int GameLevelIndex(const std::string& sceneName)
{
    std::ifstream file(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/ProjectSettings.yaml");
    std::stringstream text;
    text << file.rdbuf();
    return GameLevelIndexIn(text.str(), sceneName);
}
