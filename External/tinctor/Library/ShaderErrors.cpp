// The shader error list: adding, checking and purging messages.
#include "External/tinctor/Library/ShaderErrors.h"

namespace Tinctor
{

// Fills, checks and purges a shader's message set; adding a line and text already present changes
// nothing, so the first entry's flags stay.
void AddShaderError(ShaderErrors& errors, const std::string& message, int line, bool warning, bool kept)
{
    ShaderError error;
    error.message = message;
    error.line = line;
    error.warning = warning;
    error.kept = kept;
    errors.insert(error);
}

bool HasShaderErrors(const ShaderErrors& errors)
{
    for (const ShaderError& error : errors)
        if (!error.warning)
            return true;
    return false;
}

void PurgeShaderErrors(ShaderErrors& errors)
{
    // erase returns the following entry, so the loop never advances from a removed one.
    for (auto it = errors.begin(); it != errors.end();)
        it = it->kept ? std::next(it) : errors.erase(it);
}

}   // namespace Tinctor
