// Mutated shader texts through the whole build: parsing, building, fallback,
// dependency and UsePass lookups, selection and applying every pass. Whatever
// the text, the build ends with a shader or null, nothing is read outside the
// text (under the sanitizer) and everything is freed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "External/tinctor/Library/PropertySheet.h"
#include "Tests/External/tinctor/RuntimeShaderFixture.h"
#include "Tests/External/tinctor/ShaderTexts.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{

// The library text below falls back to this shader, while this one takes a pass from the library,
// falls back to it and names itself as a dependency, so the lookups can meet cycles.
const char kRuntimeShader[] = "Shader \"Fuzz/Runtime\" {\n"
                              "  Properties { _MainTex (\"T\", 2D) = \"white\" { TexGen SphereMap } _C (\"C\", Color) = (1, 1, 1, 1) }\n"
                              "  SubShader { Tags { \"Queue\" = \"Transparent+5\" } LOD 200\n"
                              "    UsePass \"Fuzz/Lib/BASE\"\n"
                              "    GrabPass { \"_Behind\" }\n"
                              "    Pass { Tags { LightMode = Vertex } Lighting On Material { Diffuse [_C] } Offset -1, -1.7\n"
                              "      SetTexture [_MainTex] { Combine texture * primary double, texture * primary } }\n"
                              "  }\n"
                              "  SubShader { Pass { BindChannels { Bind \"texcoord\", texcoord } SetTexture [_MainTex] } }\n"
                              "  Fallback \"Fuzz/Lib\"\n"
                              "  Dependency \"Helper\" = \"Fuzz/Runtime\"\n"
                              "}\n";

const char kLibrary[] = "Shader \"Fuzz/Lib\" { SubShader { Pass { Name \"Base\" Color (1, 0, 0, 1) } } Fallback \"Fuzz/Runtime\" }";

// Adds nothing to the fixture. It gives these tests a suite name of their own, with Build,
// Register and errors coming from TinctorRuntime.
class BuildFuzz : public TinctorRuntime
{};

TEST_F(BuildFuzz, MutatedTextsBuildOnlyWhatCanRunAndFreeEverything)
{
    // A mutation may or may not trigger these four reports, so each is accepted any number of
    // times, including none.
    ExpectReport lightMode("Invalid lightMode: ", ExpectReport::kAnyTimes);
    ExpectReport queue("Undefined Queue: '", ExpectReport::kAnyTimes);
    ExpectReport blend("Blend mode not supported by OpenGLES!", ExpectReport::kAnyTimes);
    ExpectReport colorMaterial("Unsupported color material mode", ExpectReport::kAnyTimes);
    // Registered before the first Build, because the runtime text looks the library up through
    // UsePass and Fallback.
    Register("Fuzz/Lib", kLibrary, 5);
    const std::vector<std::string> texts = {kRuntimeShader, TinctorTestTexts::kSimpleShader, TinctorTestTexts::kProgramShader};

    // Unmutated, the first two build (the third holds programs only).
    for (const std::string& text : {texts[0], texts[1]})
    {
        // Cleared for each text, so the errors listed below belong to the text just built.
        errors.clear();
        EXPECT_NE(Build(text), nullptr) << text;
        for (const Tinctor::ShaderError& error : errors)
            ADD_FAILURE() << error.line << ": " << error.message;
    }

    std::mt19937 random(0x41u);
    // Gives 0 to n - 1, and 0 for an empty range, where the modulo would divide by zero.
    auto below = [&](size_t n) { return n ? random() % n : 0; };
    int built = 0;
    for (int round = 0; round < 1500; ++round)
    {
        std::string text = texts[below(texts.size())];
        // One or two edits only, since heavier damage would leave few texts that still build.
        for (int edits = 1 + (int)below(2); edits > 0; --edits)
        {
            // The end of the text counts as a position too. Anything beyond it would make erase
            // and insert throw.
            const size_t at = below(text.size() + 1);
            switch (below(5))
            {
                case 0:
                    // Flips one bit of one byte. An empty string holds just its terminator, which
                    // must not be changed.
                    if (!text.empty())
                        text[below(text.size())] ^= char(1 << below(8));
                    break;
                case 1: text.erase(at, below(24)); break;
                // The shader name has 0 to 399 characters, so a directive that lands in a valid
                // place looks up anything from an empty name to a very long one.
                case 2: text.insert(at, "UsePass \"" + std::string(below(400), 'x') + "/" + "P\" "); break;
                // One to thirty digits: ten nines already exceed 2147483647, the largest 32-bit
                // int.
                case 3: text.insert(at, "Tags { \"Queue\" = \"Geometry+" + std::string(1 + below(30), '9') + "\" } "); break;
                default:
                {
                    const std::string& other = texts[below(texts.size())];
                    // A start within the other text keeps insert from throwing; a count that runs
                    // past its end is cut short there.
                    const size_t from = below(other.size());
                    text.insert(at, other, from, below(80));
                    break;
                }
            }
        }
        Tinctor::IntShader* shader = Build(text);
        // Null is a valid end for a damaged text, so the round is simply not counted.
        if (!shader)
            continue;
        // Counted so that the test cannot pass by refusing everything: more than 50 of the 1500
        // rounds must build.
        ++built;
        ASSERT_FALSE(shader->GetSubShaders().empty()) << round;
        shader->ResolveSubShader();
        Tinctor::PropertySheet* material = shader->MakeProperties();
        // Walks every subshader, not just the selected one. The kind is tested first, so CanRun is
        // asked of normal passes alone, and ApplyPass is reached only by those that say they can
        // run.
        for (Tinctor::SubShader* subShader : shader->GetSubShaders())
            for (int i = 0; i < subShader->GetPassCount(); ++i)
                if (subShader->GetPass(i)->GetKind() == Tinctor::kPassNormal && subShader->GetPass(i)->CanRun(material))
                    subShader->GetPass(i)->ApplyPass(material);
        material->Release();
    }
    // Most mutations still leave something that runs.
    EXPECT_GT(built, 50);
}

}   // namespace
