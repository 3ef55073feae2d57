// Whole shader texts built into runtime shaders: queues, LOD and render-path
// selection, tags, fallbacks and dependencies through the lookup seam, UsePass,
// and the messages of what cannot be built.
#include <gtest/gtest.h>

#include <string>

#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/External/tinctor/RuntimeShaderFixture.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{

using Tinctor::IntShader;

// The name goes between quotes as it stands, without escaping, so a quote inside it would end the
// string early.
std::string Named(const std::string& name, const std::string& body) { return "Shader \"" + name + "\" { " + body + " }"; }

const char kVertexSub[] = "SubShader { Pass { Tags { LightMode = Vertex } } }";
const char kForwardSub[] = "SubShader { Pass { Tags { LightMode = ForwardBase } } }";

class RuntimeShader : public TinctorRuntime
{
protected:
    // A subshader marked by its pass colour, so copies can be told apart.
    static std::string Marked(float red, const std::string& extra = "")
    {
        // std::to_string writes six decimals, so 2 becomes 2.000000. The marks are small whole
        // numbers, which a float holds exactly, so tests can compare them with ==.
        return "SubShader { " + extra + " Pass { Color (" + std::to_string(red) + ", 0, 0, 1) } }";
    }
    // Reads back the red literal that Marked wrote, which tells which source subshader ended up at
    // this index after some were dropped or a fallback's were appended.
    static float MarkOf(IntShader* shader, int subShader) { return PassOf(shader, subShader)->GetState().color.components[0].value; }
};

TEST(RenderQueue, NamesWithOffsetsAndRefusals)
{
    struct Case
    {
        const char* text;
        bool accepted;
        int queue;
    };
    // The name matches in either case and the offset may carry a plus, a minus or just a space:
    // 4000 + 5 for "Overlay 5". Characters after the digits are ignored, so "+50x" adds 50 to
    // 2450. A sum of 0 is accepted. Sums outside int are refused: 1000 - 2147484649 is
    // -2147483649, one below the smallest int. The last "Overlay" offset fits in 64 bits by
    // itself, but adding 4000 would overflow them, so the range has to be checked before the
    // addition.
    const Case cases[] = {{"Geometry", true, 2000},
                          {"geometry+1", true, 2001},
                          {"Transparent-10", true, 2990},
                          {"Overlay 5", true, 4005},
                          {"AlphaTest+50x", true, 2500},
                          {"Background", true, 1000},
                          {"Geometryx", false, 0},
                          {"3000", false, 0},
                          {"", false, 0},
                          {"Overlay+2147483647", false, 0},
                          {"Background-2147484649", false, 0},
                          {"Geometry+99999999999999999999", false, 0},
                          {"Overlay+9223372036854775000", false, 0},
                          {"Transparent-3000", true, 0}};
    for (const Case& c : cases)
    {
        // A value no row expects. It must still be there after a refusal, which shows that a
        // refused text leaves the caller's queue untouched.
        int queue = -7;
        EXPECT_EQ(Tinctor::ParseRenderQueue(c.text, queue), c.accepted) << c.text;
        EXPECT_EQ(queue, c.accepted ? c.queue : -7) << c.text;
    }
}

TEST_F(RuntimeShader, QueueTagsOfTheFirstSubShaderOnly)
{
    IntShader* shader = Build(Named("Q", Marked(1, "Tags { Queue = Geometryx }")));
    ASSERT_TRUE(shader);
    {
        // The unknown queue name is reported while the subshader is resolved, exactly once, so the
        // expectation wraps just that call. The queue then falls back to 2000, the value of
        // Geometry.
        ExpectReport undefined("Undefined Queue: 'Geometryx'", 1);
        shader->ResolveSubShader();
    }
    EXPECT_EQ(shader->GetRenderQueue(), 2000);

    // The tags sit on the second subshader while the first one is active, so neither the queue nor
    // IgnoreProjector may come from them. GetTag shows the difference: with true it answers -1,
    // with false it goes on to the second subshader and finds Overlay.
    IntShader* later = Build(Named("L", Marked(1) + Marked(2, "Tags { Queue = Overlay IgnoreProjector = Yes }")));
    ASSERT_TRUE(later);
    later->ResolveSubShader();
    EXPECT_EQ(later->GetRenderQueue(), 2000);
    EXPECT_FALSE(later->GetIgnoreProjector());
    EXPECT_EQ(later->GetTag(GetShaderTagID("Queue"), true), -1);
    EXPECT_EQ(later->GetTag(GetShaderTagID("Queue"), false), GetShaderTagID("Overlay"));

    IntShader* first = Build(Named("F", Marked(1, "Tags { \"Queue\" = \"Overlay 5\" \"IgnoreProjector\" = \"true\" }")));
    ASSERT_TRUE(first);
    first->ResolveSubShader();
    EXPECT_EQ(first->GetRenderQueue(), 4005);
    EXPECT_TRUE(first->GetIgnoreProjector());
}

TEST_F(RuntimeShader, TheFirstSubShaderUnderTheLODLimitServesEachPath)
{
    // With a limit of 250 the LOD 300 subshader is too detailed, and 200 is the first that fits,
    // so index 1 wins although index 2 would fit as well. Order in the text decides, not the
    // closest LOD.
    IntShader* shader = Build(Named("LOD", Marked(1, "LOD 300") + Marked(2, "LOD 200") + Marked(3, "LOD 100")));
    ASSERT_TRUE(shader);
    shader->SetMaximumLOD(250);
    // Passes without light mode and lighting: vertex-lit and forward.
    EXPECT_EQ(shader->GetActiveSubShaderIndex(0), 1);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(1), -1);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(2), 1);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(3), -1);
    // The render paths are a bit mask with one bit for each path index: paths 0 and 2 give 1 + 4 =
    // 5, which agrees with the two indices that found this subshader above.
    EXPECT_EQ(shader->GetSubShaders()[1]->GetRenderPaths(), 5);
    // 50 lies below the lowest LOD of the three, so no path has a subshader left and the index is
    // -1 for each of the four.
    shader->SetMaximumLOD(50);
    for (int path = 0; path < 4; ++path)
        EXPECT_EQ(shader->GetActiveSubShaderIndex(path), -1) << path;
    // The global limit counts while the shader has none of its own.
    Tinctor::SetGlobalMaximumLOD(150);
    // -1 gives up the shader's own limit of 50, and the global 150 takes over. It shuts out 300
    // and 200 and leaves the LOD 100 subshader at index 2.
    shader->SetMaximumLOD(-1);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(0), 2);
    // The largest int lets any LOD through, which amounts to no global limit. The value lives
    // outside the shader, so it is put back here.
    Tinctor::SetGlobalMaximumLOD(2147483647);
}

TEST_F(RuntimeShader, ForwardKeepsItsSubShaderOnlyWhenNoEarlierPathChoseOneBefore)
{
    // Forward finds index 0 and vertex-lit index 1. Nothing was chosen ahead of forward's
    // subshader, so both paths keep their own.
    IntShader* forwardFirst = Build(Named("A", std::string(kForwardSub) + kVertexSub));
    ASSERT_TRUE(forwardFirst);
    forwardFirst->ResolveSubShader();
    EXPECT_EQ(forwardFirst->GetActiveSubShaderIndex(2), 0);
    EXPECT_EQ(forwardFirst->GetActiveSubShaderIndex(0), 1);

    // The same two subshaders the other way round: vertex-lit takes index 0, and forward's
    // candidate at index 1 now lies behind it. Forward gives its candidate up and reports -1,
    // although that subshader could serve it.
    IntShader* vertexFirst = Build(Named("B", std::string(kVertexSub) + kForwardSub));
    ASSERT_TRUE(vertexFirst);
    vertexFirst->ResolveSubShader();
    EXPECT_EQ(vertexFirst->GetActiveSubShaderIndex(0), 0);
    EXPECT_EQ(vertexFirst->GetActiveSubShaderIndex(2), -1);

    IntShader* lightmapped =
        Build(Named("C", std::string(kVertexSub) + kForwardSub + "SubShader { Pass { Tags { LightMode = VertexLM } } }"));
    ASSERT_TRUE(lightmapped);
    // Path 1 takes the VertexLM subshader at index 2 even though path 0 already holds index 0. An
    // earlier choice by another path does not take this one away, unlike forward's.
    lightmapped->ResolveSubShader();
    EXPECT_EQ(lightmapped->GetActiveSubShaderIndex(1), 2);
}

TEST_F(RuntimeShader, ShadowAndLightmapEncodingPassesAreKeptOrDropped)
{
    // A caster that cannot run (separate alpha factors) is kept but not counted.
    IntShader* shader = Build(Named("S", "SubShader { Pass { Color (1, 0, 0, 1) } "
                                         "Pass { Tags { LightMode = ShadowCaster } Blend One Zero, One One } }"));
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->GetSubShaders()[0]->GetPassCount(), 2);
    EXPECT_EQ(shader->GetSubShaders()[0]->GetValidPassCount(), 1);
    // The pass that counts as valid is the ordinary one, so the kept caster does not turn this
    // into a subshader of shadow passes.
    EXPECT_FALSE(shader->GetSubShaders()[0]->HasShadowPassesOnly());

    // Unlike the caster above, a VertexLMRGBM pass that cannot run is removed from the list, so
    // the pass count itself falls to 1. The subshader survives because its ordinary pass still
    // runs.
    IntShader* rgbm = Build(Named("R", "SubShader { Pass { Color (1, 0, 0, 1) } "
                                       "Pass { Tags { LightMode = VertexLMRGBM } BlendOp Sub } }"));
    ASSERT_TRUE(rgbm);
    ASSERT_EQ(rgbm->GetSubShaders()[0]->GetPassCount(), 1);
    EXPECT_EQ(rgbm->GetSubShaders()[0]->GetValidPassCount(), 1);
}

TEST_F(RuntimeShader, WithoutFixedFunctionOnlyShadowPassesMayRemain)
{
    // Passes without programs cannot run; ordinary ones are dropped.
    GetGraphicsCaps().hasFixedFunction = false;
    // The first subshader loses its plain pass and lives on with the caster alone. The second has
    // nothing but a plain pass, so it goes entirely and one subshader remains.
    IntShader* shadows = Build(Named("F", "SubShader { Pass { } Pass { Tags { LightMode = ShadowCaster } } } " + Marked(2)));
    ASSERT_TRUE(shadows);
    ASSERT_EQ(shadows->GetSubShaders().size(), 1u);
    const Tinctor::SubShader* kept = shadows->GetSubShaders()[0];
    ASSERT_EQ(kept->GetPassCount(), 1);
    EXPECT_EQ(kept->GetPass(0)->GetLightMode(), Tinctor::kLightModeShadowCaster);
    // No pass counts as valid here, yet the subshader was kept. Code that uses it must not take a
    // kept subshader as proof that one of its passes can draw.
    EXPECT_EQ(kept->GetValidPassCount(), 0);
    EXPECT_TRUE(kept->HasShadowPassesOnly());
    GetGraphicsCaps().hasFixedFunction = true;
}

TEST_F(RuntimeShader, FallbackChainsFlattenInOrderAndMissingOnesArePrinted)
{
    // The last argument is the id that the lookup hands out. Base is registered before Middle and
    // Middle before Top is built, with names linking each to the next, so Top ends up with the
    // marks 1, 2, 3.
    Register("Base", Named("Base", Marked(3)), 30);
    Register("Middle", Named("Middle", Marked(2) + " Fallback \"Base\""), 20);
    IntShader* shader = Build(Named("Top", Marked(1) + " Fallback \"Middle\""));
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->GetSubShaders().size(), 3u);
    EXPECT_EQ(MarkOf(shader, 0), 1.0f);
    EXPECT_EQ(MarkOf(shader, 1), 2.0f);
    EXPECT_EQ(MarkOf(shader, 2), 3.0f);
    // The list holds direct references: Middle's 20 is there, while Base's 30 is not, although
    // Base's subshader arrived through Middle.
    EXPECT_EQ(shader->GetReferencedShaderIDs(), (std::vector<int32_t>{20}));
    // The fallback's passes are shared, not copied.
    EXPECT_EQ(PassOf(shader, 1)->GetRefCount(), 2);

    console.Clear();
    IntShader* lonely = Build(Named("Lonely", Marked(1) + " Fallback \"Nobody\" Dependency \"Helper\" = \"Gone\""));
    ASSERT_TRUE(lonely);
    EXPECT_NE(console.str().find("Shader 'Lonely': fallback shader 'Nobody' not found\n"), std::string::npos);
    EXPECT_NE(console.str().find("Shader 'Lonely': dependency 'Helper' shader 'Gone' not found\n"), std::string::npos);
    // A name that was not found has no id to record. The shader is still built from its own
    // subshader, and the two misses are just printed.
    EXPECT_TRUE(lonely->GetReferencedShaderIDs().empty());
}

TEST_F(RuntimeShader, CyclesOfFallbacksAndDependenciesEndWithTheShaderReportedMissing)
{
    Register("Ping", Named("Ping", Marked(1) + " Fallback \"Pong\""), 1);
    Register("Pong", Named("Pong", Marked(2) + " Fallback \"Ping\" Dependency \"D\" = \"Ping\""), 2);
    // Both shaders are registered as text and parsed on lookup, so the messages that matter come
    // from FindRegistered below. Whatever was printed before is cleared.
    console.Clear();
    IntShader* shader = FindRegistered("Ping");
    ASSERT_TRUE(shader);
    // Pong found Ping still being parsed, so it has only its own subshader.
    ASSERT_EQ(shader->GetSubShaders().size(), 2u);
    EXPECT_EQ(MarkOf(shader, 1), 2.0f);
    EXPECT_NE(console.str().find("Shader 'Pong': fallback shader 'Ping' not found\n"), std::string::npos);
    EXPECT_NE(console.str().find("Shader 'Pong': dependency 'D' shader 'Ping' not found\n"), std::string::npos);
    EXPECT_EQ(LookupsOf("Pong"), 1);
    // Ping is asked for by the test, by Pong's fallback and by Pong's dependency. The last two
    // come back empty because Ping is still being built, and that is what stops the recursion.
    EXPECT_EQ(LookupsOf("Ping"), 3);
    EXPECT_EQ(console.Count("not found"), 2);
}

TEST_F(RuntimeShader, FallbackToItsOwnNameWarnsOnceAtLineZero)
{
    IntShader* shader = Build(Named("Self", Marked(1) + " Fallback \"Self\""));
    ASSERT_TRUE(shader);
    EXPECT_TRUE(shader->GetFallbackName().empty());
    EXPECT_TRUE(HasMessage("can't fallback to the same shader name 'Self'", 0, true));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(LookupsOf("Self"), 0);
}

TEST_F(RuntimeShader, UsePassTakesUpperCaseNamedPassesAndABadOneLosesItsSubShader)
{
    // Pass names are stored in upper case, so "Base" and "base" both become BASE and one UsePass
    // brings in the two of them, in their order, ahead of the user's own pass. That makes three
    // passes, with reds 5, 6 and 1.
    Register("Lib/Parts",
             Named("Lib/Parts", "SubShader { Pass { Name \"Base\" Color (5, 0, 0, 1) } "
                                "Pass { Name \"Other\" } Pass { Name \"base\" Color (6, 0, 0, 1) } }"),
             77);
    // The shader name contains a slash itself, so the split has to be made at the last one:
    // "Lib/Parts" and "BASE".
    IntShader* shader = Build(Named("User", "SubShader { UsePass \"Lib/Parts/BASE\" Pass { Color (1, 0, 0, 1) } }"));
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->GetSubShaders()[0]->GetPassCount(), 3);
    EXPECT_EQ(shader->GetSubShaders()[0]->GetValidPassCount(), 3);
    EXPECT_EQ(MarkOf(shader, 0), 5.0f);
    EXPECT_EQ(PassOf(shader, 0, 1)->GetState().color.components[0].value, 6.0f);
    EXPECT_EQ(shader->GetReferencedShaderIDs(), (std::vector<int32_t>{77}));

    // Lower case never matches the stored upper-case names.
    IntShader* lower = Build(Named("Lower", "SubShader { UsePass \"Lib/Parts/base\" } " + Marked(2)));
    ASSERT_TRUE(lower);
    ASSERT_EQ(lower->GetSubShaders().size(), 1u);
    EXPECT_EQ(MarkOf(lower, 0), 2.0f);

    struct Case
    {
        const char* use;
    };
    // The first has nothing to split at, and the second would leave an empty shader name. In both
    // cases the whole subshader is lost, and the shader lives on with the marked one behind it.
    const Case bad[] = {{"NoSlash"}, {"/Leading"}};
    for (const Case& c : bad)
    {
        IntShader* built = Build(Named("Bad", std::string("SubShader { UsePass \"") + c.use + "\" } " + Marked(3)));
        ASSERT_TRUE(built) << c.use;
        EXPECT_EQ(built->GetSubShaders().size(), 1u) << c.use;
        EXPECT_TRUE(HasMessage(std::string("UsePass: unable to separate shader/passname part in '") + c.use + "'", -1, false)) << c.use;
    }
}

TEST_F(RuntimeShader, ARepeatedMessageIsInTheSetOnce)
{
    IntShader* shader = Build(Named("Twice", "SubShader { UsePass \"NoSlash\" } SubShader { UsePass \"NoSlash\" } " + Marked(1)));
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->GetSubShaders().size(), 1u);
    // Both subshaders are dropped with the same text, line and severity. The messages are kept in
    // a set, so the second one merges with the first.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(HasMessage("UsePass: unable to separate shader/passname part in 'NoSlash'", -1, false));
}

TEST_F(RuntimeShader, UsePassShaderNamesOfAnyLength)
{
    // The name must come through the split at full length. A shortened one would not match the
    // registered name, and the lookup would find nothing.
    const std::string longName(300, 'N');
    Register(longName, Named(longName, "SubShader { Pass { Name \"P\" Color (4, 0, 0, 1) } }"), 9);
    IntShader* shader = Build(Named("Long", "SubShader { UsePass \"" + longName + "/P\" }"));
    ASSERT_TRUE(shader);
    EXPECT_EQ(MarkOf(shader, 0), 4.0f);
    EXPECT_EQ(LookupsOf(longName), 1);
}

TEST_F(RuntimeShader, NoSubShaderLeftGivesNullWithAWarningUnlessFallbackOff)
{
    const std::string unusable = "SubShader { Pass { BlendOp Sub } }";
    EXPECT_EQ(Build(Named("None", unusable)), nullptr);
    EXPECT_TRUE(HasMessage("No subshaders can run on this graphics card", -1, true));
    // Dropping the pass and its subshader says nothing by itself, so the closing warning is the
    // one message.
    EXPECT_EQ(errors.size(), 1u);

    // Fallback Off states that having nothing to show is intended, so the result is still null but
    // the warning is left out. The set held one message a moment ago, so this also relies on Build
    // starting with an empty one.
    EXPECT_EQ(Build(Named("Off", unusable + " Fallback Off")), nullptr);
    EXPECT_TRUE(errors.empty());

    // A syntax error gives nothing and keeps the parser's message.
    Tinctor::ParserShader* parsed = reinterpret_cast<Tinctor::ParserShader*>(1);
    const std::string broken = "Shader \"X\" { SubShader { Pass { Lighting Sideways } } }";
    EXPECT_EQ(Tinctor::ParseShaderText(broken.data(), broken.size(), parsed, errors, 7), nullptr);
    EXPECT_EQ(parsed, nullptr);
    EXPECT_TRUE(Tinctor::HasShaderErrors(errors));
}

TEST_F(RuntimeShader, DeclaredPropertiesBecomeTheDefaultSheet)
{
    // One property of each storage kind: the colour and the vector land in vector storage, with
    // the colour also flagged as one, the range in float storage with its default 1.5 and not its
    // limits, and the texture as an environment that keeps its default texture as a property name
    // index.
    IntShader* shader = Build(Named("Props", "Properties { _Color (\"C\", Color) = (1, 0.5, 0.25, 1) "
                                             "_Gloss (\"G\", Range(0, 2)) = 1.5 _Offset (\"O\", Vector) = (1, 2, 3, 4) "
                                             "_MainTex (\"T\", 2D) = \"white\" { TexGen EyeLinear } } " +
                                                 Marked(1)));
    ASSERT_TRUE(shader);
    const Tinctor::PropertySheet* sheet = shader->GetDefaultProperties();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->IsColorProperty(FastPropertyName("_Color")));
    EXPECT_EQ(*sheet->FindVector(FastPropertyName("_Color")), Vector4f(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(*sheet->FindFloat(FastPropertyName("_Gloss")), 1.5f);
    EXPECT_EQ(*sheet->FindVector(FastPropertyName("_Offset")), Vector4f(1, 2, 3, 4));
    const Tinctor::TexEnv* env = sheet->FindTexEnv(FastPropertyName("_MainTex"));
    ASSERT_TRUE(env);
    EXPECT_EQ(env->GetDefaultTexture(), FastPropertyName("white").index);
    EXPECT_EQ(env->GetTexGen(), 3);
    EXPECT_EQ(env->GetWantedDimension(), 2);

    // The copy belongs to the caller with a count of one, so it has to be released here. Releasing
    // it does not touch the shader's own default sheet.
    Tinctor::PropertySheet* copy = shader->MakeProperties();
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(*copy->FindFloat(FastPropertyName("_Gloss")), 1.5f);
    copy->Release();
}

}   // namespace
