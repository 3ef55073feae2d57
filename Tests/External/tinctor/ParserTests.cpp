/*
 * Feeds short shader texts to the parser and checks the tree, the result code and the messages
 * that come back. The fixture keeps the message set and the result code as members, and Parse
 * fills them while handing the tree to the test as a unique_ptr. ParsePass wraps a single pass
 * body in a shader, and FirstPass reaches the pass again. The set is not emptied between parses,
 * so a test that parses more than once clears it before checking messages again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "External/tinctor/Library/ParseShader.h"
#include "External/tinctor/Library/ParserObjects.h"
#include "External/tinctor/Library/ShaderErrors.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "Tests/External/tinctor/ShaderTexts.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{

using Tinctor::ParserPass;
using Tinctor::ParserShader;

class ShaderParser : public ::testing::Test
{
protected:
    Tinctor::ShaderErrors errors;
    int result = -1;

    // ParseShader returns a raw pointer that the caller owns, null on refusal, and the unique_ptr
    // takes it over at once. The length is passed along, so the text is not measured by a
    // terminating zero. Kind 7 is the default because it keeps programs for any platform.
    std::unique_ptr<ParserShader> Parse(const std::string& text, int rendererKind = 7)
    {
        return std::unique_ptr<ParserShader>(
            Tinctor::ParseShader(text.data(), text.size(), rendererKind, errors, &result));
    }

    // The shader text around one pass body.
    std::unique_ptr<ParserShader> ParsePass(const std::string& body)
    {
        return Parse("Shader \"P\" { SubShader { Pass { " + body + " } } }");
    }

    static const ParserPass& FirstPass(const ParserShader& shader)
    {
        // The cast is unchecked: the first pass must be an ordinary one, not a UsePass or
        // GrabPass. at() throws if the subshader or pass is absent, which fails the test instead
        // of reading past the end.
        return static_cast<const ParserPass&>(*shader.subShaders.at(0)->passes.at(0));
    }

    bool HasError(const std::string& message, int line) const
    {
        // Compares the whole text and the line but not the severity, so a warning matches as well.
        // Tests that care about the difference look at the warning flag or HasShaderErrors.
        for (const Tinctor::ShaderError& error : errors)
            if (error.message == message && error.line == line)
                return true;
        return false;
    }
};

TEST_F(ShaderParser, WholeSimpleShader)
{
    std::unique_ptr<ParserShader> shader = Parse(TinctorTestTexts::kSimpleShader);
    ASSERT_TRUE(shader);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(shader->name, "Simple/Diffuse");
    // The name is also kept outside the tree and can be asked for after the parse has returned.
    EXPECT_EQ(Tinctor::GetParsedShaderName(), "Simple/Diffuse");
    EXPECT_EQ(shader->fallbackName, "X");

    ASSERT_EQ(shader->properties.size(), 5u);
    const Tinctor::ParserProperty& color = shader->properties[0];
    EXPECT_EQ(color.name, "_Color");
    EXPECT_EQ(color.description, "Main Color");
    EXPECT_EQ(color.kind, Tinctor::kParserPropertyColor);
    EXPECT_FLOAT_EQ(color.values[3], 1.0f);
    EXPECT_EQ(shader->properties[1].kind, Tinctor::kParserPropertyVector);
    EXPECT_FLOAT_EQ(shader->properties[1].values[3], 4.0f);
    EXPECT_EQ(shader->properties[2].kind, Tinctor::kParserPropertyFloat);
    // A range keeps three numbers, the default first and then the lower and the upper limit: 0.5
    // within 0.01 to 1.
    const Tinctor::ParserProperty& range = shader->properties[3];
    EXPECT_EQ(range.kind, Tinctor::kParserPropertyRange);
    EXPECT_FLOAT_EQ(range.values[0], 0.5f);
    EXPECT_FLOAT_EQ(range.values[1], 0.01f);
    EXPECT_FLOAT_EQ(range.values[2], 1.0f);
    const Tinctor::ParserTexEnv& tex = shader->properties[4].texEnv;
    EXPECT_EQ(tex.defaultTexture, "white");
    EXPECT_EQ(tex.dimension, 2);
    EXPECT_EQ(tex.texGen, 4);
    EXPECT_EQ(tex.matrixName, "");

    ASSERT_EQ(shader->subShaders.size(), 1u);
    const Tinctor::ParserSubShader& sub = *shader->subShaders[0];
    EXPECT_EQ(sub.lod, -2);
    ASSERT_EQ(sub.tags.size(), 1u);
    EXPECT_STREQ(GetShaderTagName(sub.tags.begin()->second), "Geometry");
    ASSERT_EQ(sub.passes.size(), 2u);

    const ParserPass& first = FirstPass(*shader);
    EXPECT_EQ(first.state.name, "BASE");
    EXPECT_EQ(first.state.lighting, 1);
    EXPECT_EQ(first.state.depthCompare, 4);
    EXPECT_EQ(first.state.depthWrite, 1);
    EXPECT_EQ(first.state.blendSource, 5);
    EXPECT_EQ(first.state.blendAlphaDestination, 10);
    // A bracketed property is stored as the index of its name and its value is looked up later,
    // whereas a literal such as the shininess is stored as the number.
    EXPECT_EQ(first.state.diffuse.nameIndex, FastPropertyName("_Color").index);
    EXPECT_FLOAT_EQ(first.state.shininess.value, 0.7f);
    EXPECT_EQ(first.state.fogMode, -1);
    // The density refers to the built-in fog property by name, so it follows the render settings
    // when the pass is applied.
    EXPECT_EQ(first.state.fogDensity.nameIndex, FastPropertyName("velta_FogDensity").index);
    ASSERT_EQ(first.stages.size(), 2u);
    EXPECT_EQ(first.stages[0].textureProperty, FastPropertyName("_MainTex").index);
    // The same codes appear in CombinerForms: this one as "Texture * Primary Double", and the next
    // stage's pair as "Texture, Primary". A change to the encoding has to be made in both tests.
    EXPECT_EQ(first.stages[0].colorCombiner, 0x02010103u);
    EXPECT_EQ(first.stages[0].alphaCombiner, 0x02010103u);
    EXPECT_EQ(first.stages[1].colorCombiner, 0x01010000u);
    EXPECT_EQ(first.stages[1].alphaCombiner, 0x01070004u);

    // ZWrite Off between the passes reaches only the second; Blend Off is One Zero.
    const ParserPass& second = static_cast<const ParserPass&>(*sub.passes[1]);
    EXPECT_EQ(second.state.depthWrite, 0);
    EXPECT_EQ(second.state.blendSource, 1);
    EXPECT_EQ(second.state.blendDestination, 0);
    EXPECT_EQ(second.state.blendAlphaSource, 1);
    EXPECT_EQ(second.state.blendAlphaDestination, 0);
}

TEST_F(ShaderParser, SyntaxErrorsAtTheLineOfTheOffendingToken)
{
    struct Case
    {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"Shader \"A\" {\nZWrite Off\n}", 2},
        {"Shader \"A\" {\n SubShader {\n }\n}", 3},
        {"Shader \"A\" { }\nx", 2},
        {"Shader \"A\" { SubShader { Pass { } ZWrite Off } }", 1},
        {"Shader \"A\" { SubShader { Pass { ColorMask Off } } }", 1},
        {"", 1},
    };
    for (const Case& c : cases)
    {
        // The set is shared by the loop's parses, and without clearing it the count of one below
        // would include earlier rows.
        errors.clear();
        EXPECT_FALSE(Parse(c.text)) << c.text;
        EXPECT_EQ(result, 1) << c.text;
        EXPECT_EQ(errors.size(), 1u) << c.text;
        EXPECT_TRUE(HasError("Parse error: syntax error", c.line)) << c.text;
    }
}

TEST_F(ShaderParser, StackExhaustedPastTenThousandEntries)
{
    std::string text = "Shader \"Deep\" { ";
    for (int i = 0; i < 20000; ++i)
        text += "Category { ";
    EXPECT_FALSE(Parse(text));
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(HasError("Parse error: memory exhausted", 1));
}

TEST_F(ShaderParser, ScannerErrorsEndTheInput)
{
    EXPECT_FALSE(Parse("Shader \"A\" {\n/* /* */\n\n"));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(HasError("Parse error: Block comment not closed (EOF in comment)", 4));
    EXPECT_TRUE(HasError("Parse error: syntax error", 4));

    errors.clear();
    // The text ends right after the word with no line break to finish the directive, so this is an
    // error, unlike the same directive followed by a line break below.
    EXPECT_FALSE(Parse("Shader \"A\" {\n#warning"));
    EXPECT_TRUE(HasError("Parse error: #warning not terminated", 2));
    EXPECT_TRUE(HasError("Parse error: syntax error", 2));

    // A terminated #warning is a warning; the parse succeeds.
    errors.clear();
    EXPECT_TRUE(Parse("Shader \"A\" {\n#warning look here\n}"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.begin()->warning);
    EXPECT_TRUE(HasError("look here", 2));
    EXPECT_FALSE(Tinctor::HasShaderErrors(errors));
}

TEST_F(ShaderParser, ChannelBindings)
{
    std::unique_ptr<ParserShader> shader = ParsePass(
        "BindChannels { Bind \"vertex\", Vertex Bind \"tangent\", Normal Bind \"foo\", TexCoord0 Bind \"texcoord\", texcoord1 }");
    ASSERT_TRUE(shader);
    EXPECT_TRUE(HasError("Invalid channel binding (5 to 3)", 0));
    EXPECT_TRUE(HasError("Invalid channel binding (-1 to 5)", 0));
    EXPECT_EQ(errors.size(), 2u);
    const Tinctor::ChannelBindings& channels = FirstPass(*shader).state.channels;
    EXPECT_EQ(channels.sources[1], 0);
    EXPECT_EQ(channels.sources[3], -1);
    EXPECT_EQ(channels.sources[5], -1);
    EXPECT_EQ(channels.sources[6], 3);
    // The two accepted bindings set the bits, targets 1 and 6 and sources 0 and 3. The refused
    // ones leave their source at -1 and no trace in either mask.
    EXPECT_EQ(channels.targetMask, (1u << 1) | (1u << 6));
    EXPECT_EQ(channels.sourceMask, (1u << 0) | (1u << 3));

    // Unchecked, an unknown source is stored but sets no source bit.
    Tinctor::ChannelBindings unchecked;
    unchecked.SetBinding(-1, 13, false, nullptr);
    // Target 40 lies beyond the 32 bits of the mask. The call has to be ignored, so source bit 2
    // stays unset as well.
    unchecked.SetBinding(2, 40, false, nullptr);
    EXPECT_EQ(unchecked.sources[13], -1);
    EXPECT_EQ(unchecked.targetMask, 1u << 13);
    EXPECT_EQ(unchecked.sourceMask, 0u);
}

TEST_F(ShaderParser, Programs)
{
    std::unique_ptr<ParserShader> shader = ParsePass(
        "Program \"vp\" { SubProgram \"opengl\" { \"first\" } }\n"
        "Program \"vp\" { SubProgram { \"second\" Keywords { \"SPOT\" } Vector 3 [_V] Matrix 2.9 [_M] 3 SetTexture [_T] 2D } }\n"
        "Program \"VP\" { }\n"
        "Program \"fp\" { SubProgram \"d3d9 xbox360\" { \"dropped\" } }\n");
    ASSERT_TRUE(shader);
    EXPECT_TRUE(HasError("Shader program of type 'vp' already exists", 2));
    EXPECT_TRUE(HasError("Shader program had errors", 3));
    const ParserPass& pass = FirstPass(*shader);
    ASSERT_TRUE(pass.programs[Tinctor::kProgramSlotVertex]);
    ASSERT_EQ(pass.programs[Tinctor::kProgramSlotVertex]->size(), 1u);
    const Tinctor::ParserProgram& program = *pass.programs[Tinctor::kProgramSlotVertex]->at(0);
    EXPECT_EQ(program.text, "second");
    EXPECT_EQ(program.keywordMask, 1u);   // SPOT is keyword 0
    ASSERT_EQ(program.vectorParams.size(), 1u);
    // The vector gives no component count and gets 4. In the matrix line the index 2.9 is cut to
    // 2, and the number after the name is the row count.
    EXPECT_EQ(program.vectorParams[0].components, 4);
    ASSERT_EQ(program.matrixParams.size(), 1u);
    EXPECT_EQ(program.matrixParams[0].index, 2);
    EXPECT_EQ(program.matrixParams[0].rows, 3);
    ASSERT_EQ(program.textureParams.size(), 1u);
    EXPECT_EQ(program.textureParams[0].dimension, 2);
    // Renderer kind 7 excludes no platform; the slot holds the list, platform-filtered on kind 0.
    ASSERT_TRUE(pass.programs[Tinctor::kProgramSlotFragment]);
    EXPECT_EQ(pass.programs[Tinctor::kProgramSlotFragment]->size(), 1u);

    errors.clear();
    // The same program under renderer kind 0: its platforms do not match, so the list exists but
    // is empty. The slot itself is not null.
    shader = Parse("Shader \"P\" { SubShader { Pass { Program \"fp\" { SubProgram \"d3d9 xbox360\" { \"dropped\" } } } } }", 0);
    ASSERT_TRUE(shader);
    EXPECT_TRUE(FirstPass(*shader).programs[Tinctor::kProgramSlotFragment]->empty());
}

TEST_F(ShaderParser, PlatformExclusion)
{
    // The text is a list of platforms, and a program is kept if one of them suits the renderer:
    // kind 8 refuses "gles" alone but takes "gles opengl". Kind 7 takes whatever is named, and a
    // null list excludes nothing.
    EXPECT_TRUE(Tinctor::IsPlatformExcluded(0, "d3d9 xbox360"));
    EXPECT_FALSE(Tinctor::IsPlatformExcluded(1, "d3d9 xbox360"));
    EXPECT_FALSE(Tinctor::IsPlatformExcluded(7, "d3d9"));
    EXPECT_TRUE(Tinctor::IsPlatformExcluded(5, "anything"));
    EXPECT_TRUE(Tinctor::IsPlatformExcluded(8, "gles"));
    EXPECT_FALSE(Tinctor::IsPlatformExcluded(8, "gles opengl"));
    EXPECT_FALSE(Tinctor::IsPlatformExcluded(0, nullptr));
}

TEST_F(ShaderParser, TagsInheritAndTheFirstSettingHolds)
{
    // Settings made further out win: the category's Queue stays A, and the inner "queue" is the
    // same tag because case does not count. Inside one Tags block the last value wins, so Kind
    // goes from C to D. The next block finds Kind already set, and E is ignored.
    std::unique_ptr<ParserShader> shader = Parse(
        "Shader \"T\" { Category { Tags { \"Queue\" = \"A\" }\n"
        "SubShader { Tags { \"queue\" = \"B\" \"Kind\" = \"C\" \"Kind\" = \"D\" } Tags { \"Kind\" = \"E\" } Pass { } } } }");
    ASSERT_TRUE(shader);
    const Tinctor::ParserTagMap& tags = shader->subShaders.at(0)->tags;
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_STREQ(GetShaderTagName(tags.at(GetShaderTagID("Queue"))), "A");
    EXPECT_STREQ(GetShaderTagName(tags.at(GetShaderTagID("Kind"))), "D");
}

TEST_F(ShaderParser, FallbackOffAndDependency)
{
    // A shader with no subshader at all is still a valid text. Whether anything can be drawn is
    // decided later, when the runtime shader is built.
    std::unique_ptr<ParserShader> shader = Parse("Shader \"F\" { Fallback Off Dependency \"a\" = \"b\" }");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->fallbackOff, 1);
    ASSERT_EQ(shader->dependencies.size(), 1u);
    EXPECT_EQ(shader->dependencies[0].second, "b");
}

TEST_F(ShaderParser, PassKindsAndFog)
{
    std::unique_ptr<ParserShader> shader = Parse(
        "Shader \"G\" { SubShader { UsePass \"Other/BASE\" GrabPass { Name \"grab\" \"_Tex\" } "
        "Pass { Fog { Mode Off Range 1, [_End] } ColorMaterial AmbientAndDiffuse } } }");
    ASSERT_TRUE(shader);
    const auto& passes = shader->subShaders.at(0)->passes;
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0]->kind, Tinctor::kParserPassUse);
    // The UsePass name is kept in one piece and exactly as written, to be split when the runtime
    // shader is built. The name of a GrabPass is turned to upper case, while its texture name
    // keeps its case.
    EXPECT_EQ(static_cast<Tinctor::ParserUsePass&>(*passes[0]).name, "Other/BASE");
    auto& grab = static_cast<Tinctor::ParserGrabPass&>(*passes[1]);
    EXPECT_EQ(grab.name, "GRAB");
    EXPECT_EQ(grab.textureName, "_Tex");
    auto& pass = static_cast<Tinctor::ParserPass&>(*passes[2]);
    // Off is stored as 0, distinct from the -1 of a pass whose fog mode is not set. The range
    // shows that its two ends are independent: a literal start and a referenced end.
    EXPECT_EQ(pass.state.fogMode, 0);
    EXPECT_FLOAT_EQ(pass.state.fogStart.value, 1.0f);
    EXPECT_EQ(pass.state.fogEnd.nameIndex, FastPropertyName("_End").index);
    EXPECT_EQ(pass.state.colorMaterialMode, 2);
}

TEST_F(ShaderParser, CombinerForms)
{
    struct Case
    {
        const char* combine;
        uint32_t color, alpha;
    };
    // A single form fills colour and alpha alike, and a comma gives alpha its own. The top byte is
    // the scale: 1 as a rule, 2 for Double and 4 for Quad.
    const Case cases[] = {
        {"Previous", 0x01000000, 0x01000000},
        {"Texture * Primary Double", 0x02010103, 0x02010103},
        {"Texture, Primary", 0x01010000, 0x01070004},
        {"One - Texture + Previous Quad", 0x04090200, 0x04090200},
        {"Texture Lerp(Constant) Previous", 0x01018200, 0x01018200},
        {"Texture * Primary + Previous", 0x0101A300, 0x0101A300},
        {"Texture * Primary - Previous", 0x0101E300, 0x0101E300},
        {"Texture Dot3RGBA Primary", 0x01010703, 0x01010703},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ParserShader> shader = ParsePass(std::string("SetTexture [_A] { Combine ") + c.combine + " }");
        ASSERT_TRUE(shader) << c.combine;
        EXPECT_EQ(FirstPass(*shader).stages.at(0).colorCombiner, c.color) << c.combine;
        EXPECT_EQ(FirstPass(*shader).stages.at(0).alphaCombiner, c.alpha) << c.combine;
    }
}

// Property names register in order of first appearance; a SetTexture's name
// after the names inside its braces.
TEST_F(ShaderParser, PropertyNamesRegisterInReductionOrder)
{
    // Indices are handed out on first use, so their order shows the order of registration. These
    // names must be new to the test program, since a name registered earlier would keep its old
    // index.
    std::unique_ptr<ParserShader> shader =
        ParsePass("SetTexture [_OrderOuter] { Matrix [_OrderInner] ConstantColor [_OrderColor] }");
    ASSERT_TRUE(shader);
    const Tinctor::ParserTextureStage& stage = FirstPass(*shader).stages.at(0);
    EXPECT_LT(stage.matrixProperty, stage.constantColor.nameIndex);
    EXPECT_LT(stage.constantColor.nameIndex, stage.textureProperty);
    EXPECT_EQ(stage.hasConstantColor, 1);
}

TEST_F(ShaderParser, TruncatedNumbersSaturate)
{
    // About 1e300, which a double can still hold but an int cannot. Converting it without a clamp
    // would be undefined in C++, so the parser has to stop at the ends of the int range.
    std::string huge(300, '9');
    std::unique_ptr<ParserShader> shader = Parse("Shader \"N\" { SubShader { LOD " + huge + " Pass { } } }");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->subShaders.at(0)->lod, 2147483647);
    shader = Parse("Shader \"N\" { SubShader { LOD -" + huge + " Pass { } } }");
    ASSERT_TRUE(shader);
    // The smallest int is written as a difference because the literal 2147483648 does not fit in
    // an int before the minus is applied.
    EXPECT_EQ(shader->subShaders.at(0)->lod, -2147483647 - 1);
}

}   // namespace
