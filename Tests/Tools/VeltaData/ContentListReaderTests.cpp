// The content list reader reads every text as a whole parse would.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include <map>
#include <string>
#include <vector>
#include "Tools/VeltaData/ContentListReader.h"

namespace
{
// A node's kind, text and place, its children's too: what the builder reads of a node.
std::string Describe(const YAML::Node& node)
{
    std::string text = std::to_string(node.Mark().line) + ":" + std::to_string(node.Mark().column);
    if (node.IsScalar())
        return text + " '" + node.Scalar() + "'";
    if (node.IsNull())
        return text + " ~";
    text += node.IsSequence() ? " [" : " {";
    for (YAML::const_iterator it = node.begin(); it != node.end(); ++it)
        text += node.IsSequence() ? Describe(*it) + ", " : Describe(it->first) + ": " + Describe(it->second) + ", ";
    return text + (node.IsSequence() ? "]" : "}");
}

std::string DescribeAll(const std::vector<YAML::Node>& entries)
{
    std::string text;
    for (const YAML::Node& entry : entries)
        text += Describe(entry) + "\n";
    return text;
}

std::string DescribeLoaded(const std::string& text)
{
    std::vector<YAML::Node> entries;
    for (const YAML::Node& entry : YAML::Load(text))
        entries.push_back(entry);
    return DescribeAll(entries);
}
}

// A template read once per level: each text's entries are what the parser makes of the whole
// text, at their own lines, whichever of them the reader had read before in another text.
TEST(ContentListReader, EveryTextReadsAsTheWholeTextDoes)
{
    const std::string head = "# a template\n\n- GameObject:\n    m_Name: Box\n    components:\n      - Transform: {}\n";
    // A block text that keeps its trailing line breaks, and entries running over lines.
    const auto note = [](const char* word) { return std::string("- Note:\n    text: |+\n      ") + word + "\n\n"; };
    const auto sky = [](const char* colour) { return std::string("- Sky: { colour: [") + colour + "] }\n"; };
    const std::string tail = "-\n  Lid: { m_Father: Box,\n    m_Tag: 3 }   # one entry\n- [1, 2]\n- plain\n  text\n";
    const std::string texts[] = {
        head + note("one") + sky("0.5, 0.6, 0.7") + tail + sky("1, 1, 1"),
        // Entries changed, the others as read before: before and after those read before.
        head + note("two") + sky("0.5, 0.6, 0.7") + tail + sky("0, 0, 0"),
        head + note("two") + sky("0.1, 0.2, 0.3") + tail + sky("0, 0, 0"),
        // The same entries at other lines, and a last one without its line break.
        "# one line more\n" + head + note("two") + sky("0.1, 0.2, 0.3") + tail,
        head + note("one") + tail + "- Sky: {}",
    };
    ContentListReader reader;
    std::map<size_t, YAML::Node> byID;   // an entry's number names its nodes
    for (const std::string& text : texts)
    {
        std::vector<YAML::Node> entries;
        std::vector<size_t> ids;
        ASSERT_TRUE(reader.Read(text, entries, ids)) << text;
        EXPECT_EQ(DescribeLoaded(text), DescribeAll(entries)) << text;
        ASSERT_EQ(entries.size(), ids.size());
        for (size_t i = 0; i < entries.size(); i++)
        {
            const auto known = byID.emplace(ids[i], entries[i]).first;
            EXPECT_TRUE(known->second.is(entries[i])) << text << "entry " << i;
            for (const auto& [id, node] : byID)
                EXPECT_TRUE(id == ids[i] || !node.is(entries[i])) << text << "entry " << i;
        }
    }
}

// Entries that do not read alone as they read together never read otherwise than in the whole
// text (the reader leaves such a text to be read whole). Each text is read after the ones before
// it, some of whose entries it holds at the same lines.
TEST(ContentListReader, EntriesThatDoNotReadAloneReadAsTheWholeTextDoes)
{
    const char* const texts[] = {
        // An alias of an entry that another text changes.
        "- A: &shared {x: 1}\n- B: *shared\n",
        "- A: &shared {x: 2}\n- B: *shared\n",
        // A quoted text or a list running over an entry's first line.
        "- A: \"a text\n- running on\"\n- B: {}\n",
        "- A: [1,\n- 2]\n- B: {}\n",
        // The list's document ended, something before or after the list.
        "- X: 0\n# x\n- B: 2\n",
        "- A: 1\n...\n- B: 2\n",
        "- A: {}\n---\n- B: 2\n",
        "  key: 1\n- B: 2\n",
        "- A: {}\nkey: value\n",
    };
    ContentListReader reader;
    for (const char* text : texts)
    {
        std::vector<YAML::Node> entries;
        std::vector<size_t> ids;
        bool read = false;
        try
        {
            read = reader.Read(text, entries, ids);
        }
        catch (const YAML::Exception& failure)
        {
            ADD_FAILURE() << text << ": " << failure.what();
        }
        if (!read)
            continue;
        try
        {
            EXPECT_EQ(DescribeLoaded(text), DescribeAll(entries)) << text;
        }
        catch (const YAML::Exception&)
        {
            ADD_FAILURE() << text << ": read by entries, though the whole text does not read";
        }
    }
}
