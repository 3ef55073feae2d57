// Passes built from text: light modes from tags, the channels a pass needs,
// program lists this device refuses, and the texture stages' combiner words.
#include <gtest/gtest.h>

#include <string>

#include "External/tinctor/Library/Program.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/External/tinctor/RuntimeShaderFixture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{

using Tinctor::Pass;

class RuntimePass : public TinctorRuntime
{
protected:
    // Wraps the pass body and any property declarations in a one-pass shader, builds it and hands
    // back the pass. A failed build is recorded with EXPECT, because gtest's ASSERT macros cannot
    // be used in a function that returns a value. The caller gets null in that case and has to
    // assert on the result before using it.
    Pass* OnlyPass(const std::string& passBody, const std::string& properties = "")
    {
        Tinctor::IntShader* shader = Build("Shader \"P\" { Properties { " + properties + " } SubShader { Pass { " + passBody + " } } }");
        EXPECT_TRUE(shader);
        return shader ? PassOf(shader) : nullptr;
    }
};

// The LightMode tag decides the mode when it is present; without it, Lighting On gives 1 and no
// lighting gives 0. The combined word holds the mode shifted up by 16 bits with the required
// options in the low bits, so mode 1 with softVegetation is 65536 + 1 = 65537.
TEST_F(RuntimePass, LightModesComeFromTheTagOrTheLightingSwitch)
{
    struct Case
    {
        const char* body;
        int lightMode;
        int word;
    };
    // The fourth row sets both sources, and the tag's 9 wins over the 1 that Lighting On would
    // give. The last row shows an option being picked out of a space-separated list regardless of
    // case, with the unknown words x and y ignored.
    const Case cases[] = {
        {"Lighting On", 1, 1 << 16},
        {"", 0, 0},
        {"Tags { LightMode = forwardbase }", 4, 4 << 16},
        {"Tags { \"LightMode\" = \"ShadowCollector\" } Lighting On", 9, 9 << 16},
        {"Tags { \"RequireOptions\" = \"softVegetation\" }", 0, 1},
        {"Tags { \"LightMode\" = \"Vertex\" \"RequireOptions\" = \"x SOFTVEGETATION y\" }", 1, 1 << 16 | 1},
    };
    for (const Case& c : cases)
    {
        Pass* pass = OnlyPass(c.body);
        ASSERT_TRUE(pass) << c.body;
        EXPECT_EQ(pass->GetLightMode(), c.lightMode) << c.body;
        EXPECT_EQ(pass->GetLightModeWord(), c.word) << c.body;
    }
    // An unrecognised mode is reported and leaves the pass at 0. Lighting On is in the body to
    // show that a bad tag does not fall back to the lighting switch, which would have given 1.
    ExpectReport invalid("Invalid lightMode: Sideways", 1);
    Pass* pass = OnlyPass("Tags { LightMode = Sideways } Lighting On");
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->GetLightMode(), 0);
}

TEST_F(RuntimePass, WithoutBindingsAPassBindsWhatLightingAndItsStagesNeed)
{
    // Lighting brings in the normal, and both stages share source 3, the first texture
    // coordinates. Colour stays unbound because nothing in this pass asks for it.
    Pass* pass = OnlyPass("Lighting On SetTexture [_A] SetTexture [_B]", "_A (\"A\", 2D) = \"white\" {} _B (\"B\", 2D) = \"white\" {}");
    ASSERT_TRUE(pass);
    const ChannelAssigns& channels = pass->GetChannels();
    EXPECT_EQ(channels.GetSourceForTarget(kShaderChannelVertex), 0);
    EXPECT_EQ(channels.GetSourceForTarget(kShaderChannelNormal), 1);
    EXPECT_EQ(channels.GetSourceForTarget(kShaderChannelTexCoord0), 3);
    EXPECT_EQ(channels.GetSourceForTarget(kShaderChannelTexCoord0 + 1), 3);
    EXPECT_EQ(channels.GetSourceForTarget(kShaderChannelColor), kChannelUnbound);

    // Sphere mapping generates the second stage's coordinates, so that target stays unbound, yet
    // the normal is bound without lighting because the generated coordinates are computed from it.
    // The mask has one bit per source: sources 0, 1 and 3 give 1 + 2 + 8 = 0x0B.
    Pass* sphere =
        OnlyPass("SetTexture [_A] SetTexture [_B]", "_A (\"A\", 2D) = \"white\" {} _B (\"B\", 2D) = \"white\" { TexGen SphereMap }");
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->GetChannels().GetSourceForTarget(kShaderChannelTexCoord0), 3);
    EXPECT_EQ(sphere->GetChannels().GetSourceForTarget(kShaderChannelTexCoord0 + 1), kChannelUnbound);
    EXPECT_EQ(sphere->GetChannels().GetSourceForTarget(kShaderChannelNormal), 1);
    // vertex, normal and the first texture coordinates
    EXPECT_EQ(sphere->GetChannels().GetSourceMask(), 0x0Bu);
}

TEST_F(RuntimePass, AGenericTexCoordBindingFeedsEveryStageWithoutTexGen)
{
    // The generic target is spread over the stages and does not remain as a binding itself. Stages
    // count in the order of the SetTexture commands, not of the properties: stage 0 uses _B, which
    // generates its coordinates and gets nothing, while stage 1 uses _A and gets source 4. The
    // vertex position is bound although the block names only texcoord.
    Pass* pass = OnlyPass("BindChannels { Bind \"texcoord1\", texcoord } SetTexture [_B] SetTexture [_A]",
                          "_A (\"A\", 2D) = \"white\" {} _B (\"B\", 2D) = \"white\" { TexGen ObjectLinear }");
    ASSERT_TRUE(pass);
    const ChannelAssigns& channels = pass->GetChannels();
    EXPECT_EQ(channels.GetSourceForTarget(kShaderChannelTexCoordAll), kChannelUnbound);
    EXPECT_EQ(channels.GetSourceForTarget(kShaderChannelTexCoord0), kChannelUnbound);
    EXPECT_EQ(channels.GetSourceForTarget(kShaderChannelTexCoord0 + 1), 4);
    EXPECT_EQ(channels.GetSourceForTarget(kShaderChannelVertex), 0);

    // A stage on a texture the material does not declare (a global one) takes them too.
    Pass* global = OnlyPass("BindChannels { Bind \"texcoord\", texcoord } SetTexture [_Global]");
    ASSERT_TRUE(global);
    EXPECT_EQ(global->GetChannels().GetSourceForTarget(kShaderChannelTexCoord0), 3);
}

TEST_F(RuntimePass, CombinerWordsAndChannelsOfATwoStagePass)
{
    Tinctor::IntShader* shader = Build("Shader \"C\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                                       "SubShader { Tags { \"Queue\" = \"Transparent-10\" } Pass { Lighting On "
                                       "SetTexture [_MainTex] { Combine texture * primary double, texture * primary } "
                                       "SetTexture [_MainTex] { Combine previous * texture } } } }");
    ASSERT_TRUE(shader);
    shader->ResolveSubShader();
    Pass* pass = PassOf(shader);
    ASSERT_EQ(pass->GetStages().size(), 2u);
    // The part of Combine before the comma goes into the colour word and the part after it into
    // the alpha word. Only the colour part asks for double here, so the two words of this stage
    // must differ.
    EXPECT_EQ(pass->GetStages()[0].colorCombiner, 0x02010103u);
    EXPECT_EQ(pass->GetStages()[0].alphaCombiner, 0x01050107u);
    // The queue name stands for 3000 and the signed number after it is added: 3000 - 10 = 2990.
    EXPECT_EQ(shader->GetRenderQueue(), 2990);
    // The subshader is active for path 0 alone; the other three paths report -1.
    for (int path = 0; path < 4; ++path)
        EXPECT_EQ(shader->GetActiveSubShaderIndex(path), path == 0 ? 0 : -1) << path;
    EXPECT_EQ(pass->GetChannels().GetSourceForTarget(kShaderChannelVertex), 0);
    EXPECT_EQ(pass->GetChannels().GetSourceForTarget(kShaderChannelNormal), 1);
    EXPECT_EQ(pass->GetChannels().GetSourceForTarget(kShaderChannelTexCoord0), 3);
    EXPECT_EQ(pass->GetChannels().GetSourceForTarget(kShaderChannelTexCoord0 + 1), 3);
    EXPECT_EQ(shader->GetSubShaders()[0]->GetChannelMask(), 0x0B);
    EXPECT_NE(pass->GetCombiners(), nullptr);
}

TEST_F(RuntimePass, AppliedStagesBindTheMaterialsTextureAndConstantColour)
{
    Tinctor::IntShader* shader =
        Build("Shader \"K\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} _Tint (\"T\", Color) = (0.5, 0.25, 1, 1) } "
              "SubShader { Pass { SetTexture [_MainTex] { ConstantColor [_Tint] Combine texture * constant } } } }");
    ASSERT_TRUE(shader);
    Tinctor::PropertySheet* material = shader->MakeProperties();
    material->FindTexEnv(FastPropertyName("_MainTex"))->SetTexture(42, kTexDim2D, nullptr, nullptr);
    // Replaces the declared default of (0.5, 0.25, 1, 1), so the colour expected below can come
    // only from the material.
    material->SetVector(FastPropertyName("_Tint"), Vector4f(1, 0, 0, 0.5f));
    // Drops the calls recorded so far, since the comparisons below are against complete lists and
    // must see just what ApplyPass issues.
    gl.Clear();
    const ChannelAssigns* channels = PassOf(shader)->ApplyPass(material);
    EXPECT_EQ(channels, &PassOf(shader)->GetChannels());
    EXPECT_EQ(gl.Named("glBindTexture"), (std::vector<GLCall>{Call("glBindTexture", {GL_TEXTURE_2D, 42})}));
    EXPECT_EQ(gl.Named("glTexEnvfv"), (std::vector<GLCall>{Call("glTexEnvfv", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, 1, 0, 0, 0.5})}));
    material->Release();
}

TEST_F(RuntimePass, APassHoldingProgramListsCannotRunSoItsSubShaderGoes)
{
    Tinctor::IntShader* shader =
        Build("Shader \"G\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLES\\nvoid main(){}\" } } } } "
              "SubShader { Pass { Color (1, 0, 0, 1) } } }");
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->GetSubShaders().size(), 1u);
    // The surviving subshader is now the first one, so this is the pass with the plain colour; its
    // red component of 1 confirms which of the two was kept.
    const Tinctor::PassState& state = PassOf(shader)->GetState();
    EXPECT_EQ(state.programs[1], nullptr);
    EXPECT_EQ(state.color.components[0].value, 1.0f);
    EXPECT_TRUE(errors.empty());

    // On its own the program pass leaves nothing that can run.
    EXPECT_EQ(Build("Shader \"H\" { SubShader { Pass { Program \"fp\" { SubProgram { \"!!ARBfp1.0 END\" } } } } }"), nullptr);
    EXPECT_TRUE(HasMessage("No subshaders can run on this graphics card", -1, true));
}

TEST_F(RuntimePass, AnUnknownProgramTextIsReportedAndItsListRefused)
{
    // The message quotes the first ten characters of the text, which is why it stops at "hello
    // worl". The empty pass in the second subshader needs no program, so it keeps the shader
    // buildable.
    Tinctor::IntShader* shader = Build("Shader \"U\" { SubShader { Pass { Program \"fp\" { SubProgram { \"hello world program\" } } } } "
                                       "SubShader { Pass { } } }");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->GetSubShaders().size(), 1u);
    EXPECT_TRUE(HasMessage("Unrecognized program string: hello worl ...", -1, false));

    // A list offered nothing, or only variants the device refuses, is not usable.
    Tinctor::Program* empty = new Tinctor::Program(2);
    empty->AddSubProgram(nullptr, 1);
    EXPECT_FALSE(empty->HasVariants());
    EXPECT_FALSE(empty->IsUsable());
    Tinctor::PassState state;
    // A refused list is not stored, but the state remembers the refusal; without that flag, the
    // empty slot would look like a pass that never asked for a program.
    EXPECT_EQ(state.SetProgram(Tinctor::kPassProgramFragment, empty), 0);
    EXPECT_EQ(state.programs[Tinctor::kPassProgramFragment], nullptr);
    EXPECT_TRUE(state.unsupportedProgram);
    EXPECT_FALSE(state.CanRunBlend());
    // The state did not keep the list, so the test drops its own reference here.
    empty->Release();
}

TEST_F(RuntimePass, AStageOnACubeMapCannotRunHere)
{
    // With Fallback Off there is nothing else to try, so the build returns null, and it does so
    // without logging an error.
    EXPECT_EQ(Build("Shader \"Q\" { Properties { _Cube (\"Cube\", Cube) = \"\" {} } "
                    "SubShader { Pass { SetTexture [_Cube] } } Fallback Off }"),
              nullptr);
    EXPECT_TRUE(errors.empty());
}

}   // namespace
