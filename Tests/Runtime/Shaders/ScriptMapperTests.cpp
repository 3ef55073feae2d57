// The script mapper: stored pairs, name lookups, duplicates and destroyed shaders.
#include <gtest/gtest.h>

#include <algorithm>

#include "External/tinctor/Library/ParseContext.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"

namespace
{

// Checks how the script mapper stores, finds and drops shaders, entering them either as serialized
// bytes or through AddShader, and asking for them through FindShader or the tinctor lookup by
// name. Read spells the pairs out as hex text, turns that into bytes and has the mapper
// deserialize them, so order and duplicates reach it as they would from a file. The base fixture
// makes the shaders, keeps the mapper in its manager slot and destroys both afterwards. A test
// that destroys a shader itself must call Forget first, or the fixture would try to destroy it
// again.
class ShaderMap : public ShaderAssets
{
protected:
    // Enters the pairs as a read would, by their instance IDs.
    void Read(const std::vector<std::pair<Shader*, std::string>>& pairs)
    {
        // The entry count comes first, then for each pair two words for the shader pointer (its
        // instance ID and a zero) and the name.
        std::string hex = Format32((int32_t)pairs.size());
        for (const auto& pair : pairs)
            hex += Format32(pair.first->GetInstanceID()) + Format32(0) + Text(pair.second);
        const std::vector<UInt8> bytes = Hex(hex.c_str());
        // The reader has to stop exactly at the end: a wrong count, length or padding would show
        // here as a different size.
        EXPECT_EQ(ReadObjectBytes(*mapper, bytes), bytes.size());
    }
    // Lowest byte first, with a trailing space so that pieces can be joined: 9 gives "09 00 00 00
    // ". The unsigned cast lets negative IDs be split the same way: -2 gives "fe ff ff ff ".
    static std::string Format32(int32_t value)
    {
        char text[16];
        const uint32_t u = (uint32_t)value;
        snprintf(text, sizeof(text), "%02x %02x %02x %02x ", u & 0xff, (u >> 8) & 0xff, (u >> 16) & 0xff, u >> 24);
        return text;
    }
    // The length word counts the characters alone; zero bytes then fill up to a multiple of four.
    // "Diffuse" is stored as 7 and gets one pad byte, an empty string is just a zero length.
    static std::string Text(const std::string& s)
    {
        std::string hex = Format32((int32_t)s.size());
        char byte[4];
        // Unsigned, because a negative char would widen to eight hex digits and no longer fit the
        // two digits, space and terminator of the buffer.
        for (unsigned char c : s)
        {
            snprintf(byte, sizeof(byte), "%02x ", c);
            hex += byte;
        }
        for (size_t i = s.size(); i % 4 != 0; i++)
            hex += "00 ";
        return hex;
    }
};

TEST_F(ShaderMap, WritesPairsInInstanceIDOrderWithPaddedNames)
{
    // Run-time instance IDs count down: the later shader has the lower ID and comes first.
    Shader* second = MakeShader(Flat("Diffuse"));
    Shader* first = MakeShader(Flat("VertexLit"));
    ASSERT_LT(first->GetInstanceID(), second->GetInstanceID());
    // Added in the reverse of the expected order, so the order of insertion cannot produce the
    // right bytes.
    mapper->AddShader(second, "Diffuse");
    mapper->AddShader(first, "VertexLit");
    const std::string expected = "02 00 00 00 |" + Format32(first->GetInstanceID()) + "00 00 00 00 |" +
                                 "09 00 00 00  56 65 72 74 65 78 4c 69 74 00 00 00 |" +   // "VertexLit", 3 pad bytes
                                 Format32(second->GetInstanceID()) + "00 00 00 00 |" +
                                 "07 00 00 00  44 69 66 66 75 73 65 00";   // "Diffuse", 1 pad byte
    EXPECT_EQ(WriteObjectBytes(*mapper), Hex(expected.c_str()));

    const TypeTree tree = ObjectTypeTree(*mapper);
    EXPECT_EQ(tree.m_Type, "ScriptMapper");
    ASSERT_EQ(tree.m_Children.size(), 1u);
    EXPECT_EQ(tree.m_Children.front().m_Type, "NameToObjectMap");
    EXPECT_EQ(tree.m_Children.front().m_Children.front().m_Name, "m_ObjectToName");
    EXPECT_EQ(tree.m_Children.front().m_Children.front().m_Type, "map");
}

TEST_F(ShaderMap, FindsExactNamesAndOldNamesOnce)
{
    Shader* vertexLit = MakeShader(Flat("VertexLit"));
    Shader* fast = MakeShader(Flat("Legacy Shaders/Diffuse Fast"));
    Shader* ownOldName = MakeShader(Flat("Alpha/Diffuse"));
    Shader* renamedTarget = MakeShader(Flat("Transparent/Diffuse"));
    Read({{vertexLit, "VertexLit"},
          {fast, "Legacy Shaders/Diffuse Fast"},
          {ownOldName, "Alpha/Diffuse"},
          {renamedTarget, "Transparent/Diffuse"}});

    struct Case
    {
        const char* name;
        Shader* expected;
    };
    // An exact match is tried first. Only if it fails is an old name exchanged for its new one,
    // and that happens once.
    const Case cases[] = {
        {"VertexLit", vertexLit},
        {" VertexLit", vertexLit},
        {"VertexLit ", nullptr},
        {"vertexlit", nullptr},
        {"Diffuse Fast", fast},
        {" Diffuse (fast)", fast},
        // A name that exists is not renamed.
        {"Alpha/Diffuse", ownOldName},
        // The new name is missing: null, though a later row would find something.
        {" Diffuse", nullptr},
        {"Nothing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapper->FindShader(c.name), c.expected) << c.name;
}

TEST_F(ShaderMap, PrefersTheLastVisibleShaderOfAName)
{
    struct Case
    {
        int firstFlags, secondFlags;
        int winner;   // 0 the lower instance ID, 1 the higher
    };
    // A shader counts as hidden only when all bits of 13 are set: 13 and 15 are hidden, 5 and 9
    // are visible. Of two visible shaders the higher ID wins, a visible one beats a hidden one,
    // and of two hidden ones the lower ID stays.
    const Case cases[] = {
        {0, 0, 1}, {0, 13, 0}, {13, 0, 1}, {13, 13, 0}, {5, 13, 0}, {9, 15, 0}, {15, 5, 1}, {5, 9, 1},
    };
    for (const Case& c : cases)
    {
        Shader* lower = MakeShader(Flat("Same"), c.firstFlags);
        Shader* higher = MakeShader(Flat("Same"), c.secondFlags);
        // The shader made second normally has the lower ID, so the pointers are swapped, and then
        // the flags, to keep firstFlags on the lower ID. For {0, 13} the lower one ends with 0 and
        // the higher with 13.
        if (lower->GetInstanceID() > higher->GetInstanceID())
        {
            std::swap(lower, higher);
            const int flags = lower->GetHideFlags();
            lower->SetHideFlags(higher->GetHideFlags());
            higher->SetHideFlags(flags);
        }
        // Shaders of earlier rounds are still alive under this name, so each read has to replace
        // the whole map. The higher ID is written first to show that file order does not decide.
        Read({{higher, "Same"}, {lower, "Same"}});
        EXPECT_EQ(mapper->FindShader("Same"), c.winner == 0 ? lower : higher) << c.firstFlags << " " << c.secondFlags;
    }
}

TEST_F(ShaderMap, KeepsTheFirstNameOfAShaderReadTwice)
{
    Shader* shader = MakeShader(Flat("A"));
    // The shader is the key, so the second pair is dropped whole: its name must not become
    // searchable either.
    Read({{shader, "First"}, {shader, "Second"}});
    EXPECT_EQ(mapper->FindShader("First"), shader);
    EXPECT_EQ(mapper->FindShader("Second"), nullptr);
    EXPECT_EQ(mapper->GetShaders().m_ObjectToName.size(), 1u);
}

TEST_F(ShaderMap, ForgetsADestroyedShaderMadeAtRunTimeButNotAPersistentOne)
{
    Shader* made = MakeShader(Flat("Made"));
    Shader* loaded = MakeShader(Flat("Loaded"));
    loaded->SetPersistent(true);
    Read({{made, "Made"}, {loaded, "Loaded"}});
    // Forget compares instance IDs through the pointer, so it has to run before the object is
    // destroyed.
    Forget(made);
    DestroySingleObject(made);
    EXPECT_EQ(mapper->GetShaders().m_NameToObject.count("Made"), 0u);
    EXPECT_EQ(mapper->GetShaders().m_ObjectToName.size(), 1u);

    const int32_t loadedID = loaded->GetInstanceID();
    Forget(loaded);
    DestroySingleObject(loaded);
    // The entry of a persistent shader outlives the object; the lookup then finds the name but no
    // shader behind it.
    EXPECT_EQ(mapper->GetShaders().m_NameToObject.count("Loaded"), 1u);
    EXPECT_EQ(mapper->FindShader("Loaded"), nullptr);   // passed over, kept
    EXPECT_FALSE(mapper->RemoveShader(nullptr));
    (void)loadedID;
}

TEST_F(ShaderMap, LookupParsesAnUnparsedShaderAndKeepsTheCurrentName)
{
    Shader* loaded = LoadedShader(Flat("Late"));
    Read({{loaded, "Late"}});
    ASSERT_TRUE(loaded->NeedsParsing());
    // Parsing sets the current shader name. A lookup made in the middle of another parse must put
    // the outer name back.
    Tinctor::GetParseContext().shaderName = "Outer";
    // A value no lookup here returns, so that the zero written on failure can be told from an
    // untouched variable.
    int32_t id = -5;
    Tinctor::IntShader* parsed = Tinctor::FindIntShaderByName("Late", &id);
    EXPECT_EQ(Tinctor::GetParseContext().shaderName, "Outer");
    EXPECT_EQ(id, loaded->GetInstanceID());
    EXPECT_NE(parsed, nullptr);
    EXPECT_EQ(parsed, loaded->GetParsedShader());
    EXPECT_FALSE(loaded->NeedsParsing());

    EXPECT_EQ(Tinctor::FindIntShaderByName("Missing", &id), nullptr);
    EXPECT_EQ(id, 0);
    // Without a mapper in the slot the lookup answers as for an unknown name.
    SetManagerInContext(kScriptMapperSlot, nullptr);
    id = -5;
    EXPECT_EQ(Tinctor::FindIntShaderByName("Late", &id), nullptr);
    EXPECT_EQ(id, 0);
    SetManagerInContext(kScriptMapperSlot, mapper);
}

TEST_F(ShaderMap, AChainOfFallbacksFromDataEndsAtTheNestingLimit)
{
    // 80 shaders, each falling back on the next, all unparsed: parsing the first would nest 80
    // parses; the lookup stops at 64 and the deeper fallback is simply not found.
    const int count = 80;
    std::vector<std::pair<Shader*, std::string>> pairs;
    for (int i = 0; i < count; i++)
    {
        // Each text names the next shader as its fallback; only Chain79 has none.
        const std::string name = "Chain" + std::to_string(i);
        const std::string fallback = i + 1 < count ? " Fallback \"Chain" + std::to_string(i + 1) + "\"" : "";
        pairs.push_back({LoadedShader(Named(name, "SubShader { Pass { Cull Off } }" + fallback)), name});
    }
    Read(pairs);
    console.clear();
    EXPECT_NE(Tinctor::FindIntShaderByName("Chain0", nullptr), nullptr);
    // Chain0 is the first nested parse and Chain63 the 64th, so the fallback refused is Chain64.
    // The outer shaders still parse.
    EXPECT_NE(console.str().find("fallback shader 'Chain64' not found"), std::string::npos) << console.str();
}

TEST_F(ShaderMap, RemapHandsOverEveryKey)
{
    Shader* a = MakeShader(Flat("A"));
    Shader* b = MakeShader(Flat("B"));
    Read({{a, "A"}, {b, "B"}});
    struct Collect : GenerateIDFunctor
    {
        std::vector<SInt32> ids;
        SInt32 GenerateInstanceID(SInt32 id, UInt32) override
        {
            ids.push_back(id);
            // The answer is not stored: the keys stay as they were, and "A" is still found after
            // the remap.
            return 12345;
        }
    } collect;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&collect);
    mapper->VirtualTransferRemap(transfer);
    EXPECT_EQ(collect.ids,
              (std::vector<SInt32>{std::min(a->GetInstanceID(), b->GetInstanceID()), std::max(a->GetInstanceID(), b->GetInstanceID())}));
    EXPECT_EQ(mapper->FindShader("A"), a);
}

}   // namespace
