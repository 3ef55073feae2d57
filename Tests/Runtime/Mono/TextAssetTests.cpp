// Text assets: text the runtime refuses, script class names and the stored form.
#include <gtest/gtest.h>
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"

TEST(TextAsset, TextTheRuntimeRefusesKeepsOnlyItsBytesBelow127)
{
    // With keepBytes false, text that is not valid UTF-8 loses each byte from 127 up, so even the
    // 0x7F of "\x7F\xFF" goes and nothing is left. Valid UTF-8 is stored whole.
    const struct { std::string text; bool keepBytes; std::string stored; } cases[] = {
        { "plain ASCII text", false, "plain ASCII text" },
        { "caf\xE9", false, "caf" },                              // a lone 0xE9 is no UTF-8
        { "caf\xE9", true, "caf\xE9" },
        { "del\x7F and caf\xC3\xA9", false, "del\x7F and caf\xC3\xA9" },   // valid UTF-8 keeps 127 too
        { "\x7F\xFF", false, "" },
    };
    ProducedObjects objects;
    // One asset serves all the cases, so each assignment also has to replace the text left by the
    // one before.
    TextAsset* asset = objects.Produce<TextAsset>();
    for (const auto& c : cases)
    {
        EXPECT_TRUE(asset->AssignScriptText(c.text, c.keepBytes));
        EXPECT_EQ(asset->GetText(), c.stored) << c.text;
    }
    // SetText drops the stray byte as keepBytes false does, while SetScriptText keeps it as
    // keepBytes true does.
    asset->SetText("caf\xE9");
    EXPECT_EQ(asset->GetText(), "caf");
    asset->SetScriptText("caf\xE9");
    EXPECT_EQ(asset->GetText(), "caf\xE9");
}

TEST(TextAsset, OnlyScriptsHaveAClassName)
{
    ProducedObjects objects;
    TextAsset* asset = objects.Produce<TextAsset>();
    EXPECT_EQ(asset->GetScriptClassName(), "");
    MonoScript* script = objects.Produce<MonoScript>();
    script->SetClassName("Mover");
    // Asking through the base pointer shows that a caller holding only a TextAsset* still gets the
    // script's own answer.
    TextAsset* asText = script;
    EXPECT_EQ(asText->GetScriptClassName(), "Mover");
}

TEST(TextAsset, StoresTheTextBeforeThePathEachPaddedToFour)
{
    ProducedObjects objects;
    TextAsset* asset = objects.Produce<TextAsset>();
    asset->SetName("Note");
    asset->SetText("Hello");
    asset->SetPathName("a/b");
    // Each string is a little-endian 32-bit length, its characters and zeros up to a multiple of
    // four: "Hello" takes 4 + 5 + 3 = 12 bytes, "Note" needs no padding.
    const std::vector<UInt8> bytes = Hex(
        "04 00 00 00 4E 6F 74 65"              // m_Name "Note"
        "05 00 00 00 48 65 6C 6C 6F 00 00 00"  // m_Script "Hello"
        "03 00 00 00 61 2F 62 00");            // m_PathName "a/b"
    EXPECT_EQ(WriteObjectBytes(*asset), bytes);

    TextAsset* other = objects.Produce<TextAsset>();
    // The returned count equals the size only if the read consumed the padding of the last string
    // too.
    EXPECT_EQ(ReadObjectBytes(*other, bytes), bytes.size());
    EXPECT_STREQ(other->GetName(), "Note");
    EXPECT_EQ(other->GetText(), "Hello");
    EXPECT_EQ(other->GetPathName(), "a/b");

    TypeTree tree = ObjectTypeTree(*asset);
    EXPECT_EQ(tree.m_Type, "TextAsset");
    std::vector<const TypeTree*> children = ChildrenOf(tree);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[1]->m_Name, "m_Script");
    EXPECT_EQ(children[2]->m_Name, "m_PathName");
    EXPECT_EQ(children[1]->m_MetaFlag & 1u, 1u);
    EXPECT_EQ(children[2]->m_MetaFlag & 1u, 1u);
}
