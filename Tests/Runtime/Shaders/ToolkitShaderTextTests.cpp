// The interface toolkit's shaders in the game's content parse on the device into supported
// shaders of their own names, with the properties the draw batch writes.
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"

namespace
{
struct ShaderText
{
    std::string name, text;
};

// The Shader entries of a content file: "m_Name:" and the block after "m_Script: |".
std::vector<ShaderText> ReadShaderTexts(const std::string& path)
{
    std::ifstream file(path);
    std::vector<ShaderText> shaders;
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
        else if (inScript)
            shaders.back().text += line + "\n";
    }
    return shaders;
}
}

TEST_F(ShaderAssets, TheToolkitsContentShadersParseUnderTheirNames)
{
    const std::vector<ShaderText> shaders =
        ReadShaderTexts(std::string(VELTA_TEST_SOURCE_DIR) + "/../../../Content/Game/Assets/ToolkitShaders.yaml");
    ASSERT_EQ(5u, shaders.size());
    for (const ShaderText& text : shaders)
    {
        Shader* shader = MakeShader(text.text);
        EXPECT_EQ(text.name, shader->GetName());
        EXPECT_TRUE(shader->IsSupported()) << text.name;
        Velta::Material* material = MakeMaterial(shader);
        EXPECT_TRUE(material->LookupProperty(FastPropertyName("_MainTex"))) << text.name;
        if (text.name.find("Clip)") != std::string::npos)
        {
            EXPECT_TRUE(material->LookupProperty(FastPropertyName("_ClipSharpness"))) << text.name;
        }
    }
}
