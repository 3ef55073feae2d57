// Reading content lists entry by entry, with the entries' parses kept for reuse.
#include "Tools/VeltaData/ContentListReader.h"

#include <algorithm>

namespace
{
// One entry's text: from a line that starts with "-" and a blank (or is "-" alone) up to the
// next such line.
struct Piece
{
    size_t start = 0, end = 0;
    int line = 0;     // 0-based, as yaml-cpp's marks count
    int breaks = 0;   // the line breaks it holds
};

// The entries of a list whose every line is an entry's first line, an indented line, a blank
// line or a comment. Anything else at the start of a line (a directive, a document marker, a
// key, a tab, the rest of a quoted text) could end the list or tie the entries on either side
// of it together; anchors and aliases tie entries together too, and a carriage return is a line
// break that the count here would not see. False for such a text.
bool SplitEntries(const std::string& text, std::vector<Piece>& pieces)
{
    if (text.find_first_of("&*\r") != std::string::npos)
        return false;
    int line = 0;
    for (size_t at = 0; at < text.size(); line++)
    {
        const size_t end = std::min(text.find('\n', at), text.size());
        const char first = text[at];   // '\n' for an empty line
        if (first == '-' && (at + 1 == end || text[at + 1] == ' ' || text[at + 1] == '\t'))
        {
            if (!pieces.empty())
                pieces.back().end = at;
            pieces.push_back({at, text.size(), line, 0});
        }
        else if (first != ' ' && first != '\n' && first != '#')
            return false;
        else if (pieces.empty())
        {
            // Before the first entry only blank lines and comments: anything else would make the
            // root something else than this list.
            const size_t content = text.find_first_not_of(' ', at);
            if (content < end && text[content] != '#')
                return false;
        }
        if (!pieces.empty() && end < text.size())
            pieces.back().breaks++;
        at = end + 1;
    }
    return !pieces.empty();
}
}

bool ContentListReader::Read(const std::string& text, std::vector<YAML::Node>& entries, std::vector<size_t>& ids)
{
    std::vector<Piece> pieces;
    if (!SplitEntries(text, pieces))
        return false;
    std::vector<std::string> keys(pieces.size());
    std::vector<size_t> unread;
    for (size_t p = 0; p < pieces.size(); p++)
    {
        keys[p] = std::to_string(pieces[p].line) + '\n';
        keys[p].append(text, pieces[p].start, pieces[p].end - pieces[p].start);
        if (m_Entries.count(keys[p]) == 0)
            unread.push_back(p);
    }
    if (!unread.empty())
    {
        // The entries not read before, each at its own line, the lines between them comments:
        // a comment line ends a text or list of the entry before it just as the next entry's
        // first line does (a block text that keeps its trailing line breaks keeps no more of
        // them), where blank lines would join that text.
        std::string padded;
        int line = 0;
        for (size_t p : unread)
        {
            for (; line < pieces[p].line; line++)
                padded += "#\n";
            padded.append(text, pieces[p].start, pieces[p].end - pieces[p].start);
            line += pieces[p].breaks;
        }
        YAML::Node read;
        try
        {
            read = YAML::Load(padded);
        }
        catch (const YAML::Exception&)
        {
            return false;
        }
        // An item can start only on an entry's first line, so one item for each entry is each
        // entry read from its own text: an entry that ran on into the next (an unclosed quote or
        // list) would leave that one without an item of its own.
        if (!read.IsSequence() || read.size() != unread.size())
            return false;
        size_t u = 0;
        for (const YAML::Node& item : read)
            m_Entries.emplace(keys[unread[u++]], Entry{item, m_Entries.size()});
    }
    for (const std::string& key : keys)
    {
        const Entry& entry = m_Entries.find(key)->second;
        entries.push_back(entry.node);
        ids.push_back(entry.id);
    }
    return true;
}
