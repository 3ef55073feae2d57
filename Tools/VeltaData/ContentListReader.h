#pragma once
// The reader of content lists, which keeps unchanged entries' parses.
#include <string>
#include <unordered_map>
#include <vector>
#include <yaml-cpp/yaml.h>

// Reads content lists (a YAML sequence of objects, one "- ClassName: { fields }" entry each)
// that are read many times with small changes: a level template is filled with each level's
// parameters and read once per level, and most of its entries read the same every time, while
// yaml-cpp builds a whole text's nodes anew on every load. The reader keeps the nodes of each
// entry it has read, by the entry's text and first line, and parses only the entries it has not
// seen, together in one text where the others are blank lines, so that every node keeps its
// line. The nodes it hands out are shared by every text that holds the same entry at the same
// line: nobody may change them.
class ContentListReader
{
public:
    // The entries of text as YAML::Load(text) gives them (the root list's items, with their lines
    // and columns), appended to entries, and in ids a number for each that the entries of other
    // texts have when they are the same nodes; false, with entries untouched, when the text is
    // not one that it can read an entry at a time, or does not read as a list. The caller then
    // loads the text whole, which gives the parser's own error for a text that has one.
    bool Read(const std::string& text, std::vector<YAML::Node>& entries, std::vector<size_t>& ids);

private:
    struct Entry
    {
        YAML::Node node;
        size_t id;
    };
    std::unordered_map<std::string, Entry> m_Entries;   // by first line and text
};
