#pragma once
// The messages of a shader's parse and build.
#include <set>
#include <string>

namespace Tinctor
{

// One message of a parse or build. line is -1 for the shader as a whole.
struct ShaderError
{
    std::string message;
    std::string file;
    int line = -1;
    bool warning = false;
    // Survives the purge at the start of the next parse.
    bool kept = false;

    // Ordered by line, then by text; flags take no part, so an equal line and
    // text is not added twice.
    friend bool operator<(const ShaderError& a, const ShaderError& b)
    {
        if (a.line != b.line)
            return a.line < b.line;
        return a.message < b.message;
    }
};

// A class rather than an alias so that headers can declare it ahead.
class ShaderErrors : public std::set<ShaderError>
{};

void AddShaderError(ShaderErrors& errors, const std::string& message, int line, bool warning, bool kept = false);
// True when any entry is not a warning.
bool HasShaderErrors(const ShaderErrors& errors);
// Removes every entry not marked kept.
void PurgeShaderErrors(ShaderErrors& errors);

}   // namespace Tinctor
