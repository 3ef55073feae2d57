// The tag table: one ordered map with case-folded comparison, so "Queue" and
// "QUEUE" find one entry. The map owns its keys; naming an ID back walks it,
// which only messages and saving do.
#include "External/tinctor/Library/ShaderTags.h"

#include "Runtime/Utilities/Word.h"

#include <map>
#include <string>

namespace
{

struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const { return StrICmp(a.c_str(), b.c_str()) < 0; }
};

struct TagState
{
    std::map<std::string, int, CaseInsensitiveLess> tags;
};
TagState g_Tags;

}   // namespace

int GetShaderTagID(const char* text)
{
    auto found = g_Tags.tags.find(text);
    if (found != g_Tags.tags.end())
        return found->second;
    const int id = (int)g_Tags.tags.size();
    g_Tags.tags.emplace(text, id);
    return id;
}

const char* GetShaderTagName(int id)
{
    for (const auto& entry : g_Tags.tags)
        if (entry.second == id)
            return entry.first.c_str();
    return "<unknown tag>";
}

void ClearShaderTags() { g_Tags = TagState(); }
