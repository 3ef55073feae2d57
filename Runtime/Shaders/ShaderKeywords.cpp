// The keyword table: created with the built-ins on first use so that "POINT"
// is 3 in every process, whoever asks first; capped at 64 names because a set
// is a 64-bit mask and index 64 selects no bit.
#include "Runtime/Shaders/ShaderKeywords.h"

#include <map>
#include <memory>
#include <string>

namespace
{

const char* const kBuiltinKeywords[] = {
    "SPOT",           "DIRECTIONAL",      "DIRECTIONAL_COOKIE",    "POINT",
    "POINT_COOKIE",   "SHADOWS_OFF",      "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
    "SHADOWS_CUBE",   "SHADOWS_SOFT",     "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "LIGHTMAP_OFF",   "LIGHTMAP_ON",      "DIRLIGHTMAP_OFF",       "DIRLIGHTMAP_ON",
    "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON",
};

struct KeywordState
{
    std::unique_ptr<std::map<std::string, int>> table;
    ShaderKeywordSet global;
};
KeywordState g_Keywords;

}   // namespace

void RegisterBuiltinShaderKeywords()
{
    g_Keywords.table = std::make_unique<std::map<std::string, int>>();
    for (const char* name : kBuiltinKeywords)
        GetKeywordIndex(name);
}

int GetKeywordIndex(const char* name)
{
    if (!g_Keywords.table)
        RegisterBuiltinShaderKeywords();
    std::map<std::string, int>& table = *g_Keywords.table;
    auto found = table.find(name);
    if (found != table.end())
        return found->second;
    const int count = (int)table.size();
    if (count < kMaxShaderKeywords)
        table.emplace(name, count);
    return count;
}

void CleanupShaderKeywords() { g_Keywords.table.reset(); }

ShaderKeywordSet& GetGlobalShaderKeywords() { return g_Keywords.global; }
