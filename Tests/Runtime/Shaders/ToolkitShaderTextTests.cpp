// The interface toolkit's shaders in the game's content parse on the device into supported
// shaders of their own names, with the properties the draw batch writes.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"
#include "Tests/TestSupport/ContentShaderTexts.h"

TEST_F(ShaderAssets, TheToolkitsContentShadersParseUnderTheirNames)
{
    const std::vector<ContentShaderText> shaders =
        ReadContentShaderTexts(std::string(VELTA_TEST_SOURCE_DIR) + "/../../../Content/Game/Assets/ToolkitShaders.yaml");
    ASSERT_EQ(6u, shaders.size());
    for (const ContentShaderText& text : shaders)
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
