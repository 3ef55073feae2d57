// Shader assets: the default text, broken texts, fallbacks, LOD limits and dependencies.
#include <gtest/gtest.h>

#include <cstring>

#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/SubShader.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{

// Takes shader assets through parsing, fallbacks, LOD limits, reference remapping, saving and pass
// selection. MakeShader parses its text at once, while LoadedShader leaves it unparsed until an
// awake or a fallback lookup needs it; broken texts make these parses countable on the console. A
// fallback has to be in the mapper before its user is parsed, because the name is resolved during
// that parse. The alias gives the shared fixture a test suite name of its own.
typedef ShaderAssets ShaderAsset;

// The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(ShaderAsset, TheDefaultTextIsByteExactAndTheDefaultObjectHiddenAndUnnamed)
{
    const char expected[] = "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off "
                            "SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}";
    EXPECT_EQ(std::string(Shader::GetDefaultShaderText()), std::string(expected));
    // The array's size includes the closing zero, hence the minus one.
    EXPECT_EQ(std::strlen(Shader::GetDefaultShaderText()), sizeof(expected) - 1);

    Shader* shader = Shader::GetDefault();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(Shader::GetDefault(), shader);
    EXPECT_STREQ(shader->GetName(), "");
    EXPECT_EQ(shader->GetHideFlags(), 13);
    // The default shader parses into one subshader with one pass and still reports itself as
    // unsupported.
    EXPECT_FALSE(shader->IsSupported());
    Tinctor::IntShader* parsed = shader->GetParsedShader();
    ASSERT_NE(parsed, nullptr);
    ASSERT_EQ(parsed->GetSubShaders().size(), 1u);
    EXPECT_EQ(parsed->GetSubShaders()[0]->GetPassCount(), 1);
}

TEST_F(ShaderAsset, ABrokenTextIsUnsupportedAndSaysSoOncePerParse)
{
    const std::string broken = "Shader \"Broken\" { SubShader { Pass { Cull Sideways } } }";
    Shader* shader = LoadedShader(broken);
    console.clear();
    shader->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    EXPECT_EQ(console.str(), "Unsupported: Broken\n");
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "Broken");
    // Setting the same text parses it again, so a second message follows the one from the awake.
    EXPECT_FALSE(shader->SetScript(broken));
    EXPECT_EQ(Count(console.str(), "Unsupported: Broken\n"), 2);

    Velta::Material* material = MakeMaterial(shader);
    EXPECT_EQ(material->GetPassCount(), 1);
    // The object is not stuck in the failed state: a good text makes the same shader supported.
    EXPECT_TRUE(shader->SetScript(Flat("Fixed")));
    EXPECT_TRUE(shader->IsSupported());
}

TEST_F(ShaderAsset, AFallbackIsParsedOnDemandAndAgainByItsOwnAwake)
{
    // The fallback's text does not parse, so each of its parses shows on the console.
    Shader* fallback = LoadedShader("Shader \"Late\" { SubShader { Pass { Cull Sideways } } }");
    mapper->AddShader(fallback, "Late");
    console.clear();
    Shader* user = MakeShader(Named("User", "SubShader { Pass { Cull Off } } Fallback \"Late\""));
    // The one message comes from parsing the fallback while the user's own text is being parsed.
    EXPECT_EQ(console.str(), "Unsupported: Late\n");
    EXPECT_FALSE(fallback->NeedsParsing());
    EXPECT_TRUE(user->IsSupported());
    // The awake parses again although NeedsParsing is already false, which gives the second
    // message.
    fallback->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    EXPECT_EQ(console.str(), "Unsupported: Late\nUnsupported: Late\n");
}

TEST_F(ShaderAsset, LODLimitsReachFollowingMaterialsOnlyOnAChange)
{
    Shader* shader = MakeShader(Named("Lod", "SubShader { LOD 200 Tags { \"Queue\" = \"Transparent\" } Pass { Cull Off } }"));
    Velta::Material* material = MakeMaterial(shader);
    ASSERT_EQ(material->GetActualRenderQueue(), 3000);
    ASSERT_EQ(material->GetRenderQueueWord(), 3000u);

    // Setting the limit it already has is no change, so the material's queue word stays untouched.
    shader->SetMaximumLOD(shader->GetParsedShader()->GetMaximumLOD());
    EXPECT_EQ(material->GetRenderQueueWord(), 3000u);

    const int global = Tinctor::GetGlobalMaximumLOD();
    // The only subshader asks for LOD 200, so with a limit of 100 no render path has an active one
    // and each index is -1.
    Shader::SetGlobalMaximumLOD(100);
    for (int path = 0; path < Tinctor::kRenderPathCount; path++)
        EXPECT_EQ(shader->GetParsedShader()->GetActiveSubShaderIndex(path), -1) << path;
    // The change stores the queue in the material: the low bits still hold 3000 and the top bit is
    // now set.
    EXPECT_EQ(material->GetRenderQueueWord(), 3000u | 0x80000000u);
    // The limit is shared by all shaders and would otherwise carry over into later tests.
    Shader::SetGlobalMaximumLOD(global);
    EXPECT_EQ(shader->GetParsedShader()->GetActiveSubShaderIndex(0), 0);

    // The queue taken at the LOD change stays when the material gets another shader.
    material->SetShader(MakeShader(Flat("Other")));
    // The new shader's text has no queue tag, so 3000 can only come from the material's own word.
    EXPECT_EQ(material->GetActualRenderQueue(), 3000);
}

TEST_F(ShaderAsset, ReportsItsFallbackAndDependenciesAsFlaggedReferences)
{
    Shader* base = MakeShader(Flat("Base"));
    mapper->AddShader(base, "Base");
    Shader* user = MakeShader(Named("User", "SubShader { Pass { Cull Off } } Fallback \"Base\""));
    ASSERT_TRUE(user->IsSupported());

    struct Collect : GenerateIDFunctor
    {
        std::vector<std::pair<SInt32, UInt32>> seen;
        SInt32 GenerateInstanceID(SInt32 id, UInt32 flags) override
        {
            seen.push_back({id, flags});
            return 777;
        }
    } collect;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&collect);
    user->VirtualTransferRemap(transfer);
    ASSERT_FALSE(collect.seen.empty());
    for (const auto& entry : collect.seen)
    {
        // The fallback may be reported more than once, but nothing else may be, and bit 0 of the
        // flags has to be set each time.
        EXPECT_EQ(entry.first, base->GetInstanceID());
        EXPECT_EQ(entry.second & 1u, 1u);
    }
    EXPECT_EQ(collect.seen.back().first, base->GetInstanceID());
    // The 777 returned by the functor is not taken over; the parsed shader still refers to the
    // real ID.
    EXPECT_EQ(user->GetParsedShader()->GetReferencedShaderIDs(), std::vector<int32_t>{base->GetInstanceID()});
}

TEST_F(ShaderAsset, IsSavedAsATextAsset)
{
    Shader* shader = MakeShader(Flat("A"));
    shader->SetName("file");
    const std::vector<UInt8> bytes = WriteObjectBytes(*shader);
    const std::string text = Flat("A");
    // The name's length and its four characters, the text's length, the text rounded up to a
    // multiple of four (61 would become 64), and one last word.
    ASSERT_EQ(bytes.size(), 4 + 4 + 4 + ((text.size() + 3) & ~3u) + 4);
    EXPECT_EQ(std::vector<UInt8>(bytes.begin(), bytes.begin() + 8), Hex("04 00 00 00  66 69 6c 65"));
    EXPECT_EQ(ObjectTypeTree(*shader).m_Type, "Shader");
    // The name from the shader text is still the one reported, although "file" was the one saved.
    EXPECT_STREQ(shader->GetName(), "A");
}

TEST_F(ShaderAsset, SetPassAnswersNullOutsideTheParsedShader)
{
    Shader* shader = MakeShader(Flat("A"));
    Tinctor::PropertySheet* sheet = shader->MakeProperties();
    EXPECT_NE(shader->SetPass(0, 0, sheet), nullptr);
    // The text has one subshader with one pass, so only (0, 0) exists. One past the end and -1 are
    // tried for both indices.
    EXPECT_EQ(shader->SetPass(0, 1, sheet), nullptr);
    EXPECT_EQ(shader->SetPass(1, 0, sheet), nullptr);
    EXPECT_EQ(shader->SetPass(-1, 0, sheet), nullptr);
    EXPECT_EQ(shader->SetPass(0, -1, sheet), nullptr);
    // The test holds the sheet from MakeProperties and has to release it itself.
    sheet->Release();
}

}   // namespace
