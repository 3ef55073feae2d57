#pragma once
// The Shader entries of a content file of the game's assets (Content/Game/Assets/*.yaml): each
// entry's "m_Name:" and the text of the indented block after "m_Script: |".
#include <fstream>
#include <string>
#include <vector>

struct ContentShaderText
{
    std::string name, text;
};

inline std::vector<ContentShaderText> ReadContentShaderTexts(const std::string& path)
{
    std::ifstream file(path);
    std::vector<ContentShaderText> shaders;
    std::string line;
    bool inScript = false;
    while (std::getline(file, line))
    {
        const size_t name = line.find("m_Name: ");
        if (line.find("- Shader:") == 0)
        {
            shaders.emplace_back();
            inScript = false;
        }
        else if (!shaders.empty() && name != std::string::npos && !inScript)
            shaders.back().name = line.substr(name + 8);
        else if (!shaders.empty() && line.find("m_Script: |") != std::string::npos)
            inScript = true;
        else if (inScript && !line.empty() && line[0] != ' ')
            inScript = false;   // a line at the margin (a comment, the next entry) ends the block
        else if (inScript)
            shaders.back().text += line + "\n";
    }
    return shaders;
}

// The text of the shader of that name in the file, empty when it has none.
inline std::string FindContentShaderText(const std::string& path, const std::string& name)
{
    for (const ContentShaderText& shader : ReadContentShaderTexts(path))
        if (shader.name == name)
            return shader.text;
    return std::string();
}
