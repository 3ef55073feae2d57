// Shader text as the content build and the player's shader loading hand it to the Tinctor parser:
// accepted with a tree, or refused with a parse error, never both and never neither.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include "External/tinctor/Library/ParseShader.h"
#include "External/tinctor/Library/ParserObjects.h"
#include "External/tinctor/Library/ShaderErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the renderer the text is parsed for.
    const int renderer = size ? data[0] % 11 : 0;
    const char* text = size ? (const char*)data + 1 : (const char*)data;
    const size_t length = size ? size - 1 : 0;
    Tinctor::ShaderErrors errors;
    int result = -1;
    std::unique_ptr<Tinctor::ParserShader> shader(Tinctor::ParseShader(text, length, renderer, errors, &result));
    if (result < 0 || result > 2 || (shader != nullptr) != (result == 0))
        std::abort();
    if (result != 0)
    {
        bool reported = false;
        for (const Tinctor::ShaderError& error : errors)
            reported |= error.message.rfind("Parse error: ", 0) == 0;
        if (!reported)
            std::abort();
    }
    return 0;
}
