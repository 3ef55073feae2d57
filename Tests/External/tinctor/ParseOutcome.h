#pragma once
#include <memory>
#include <string>
#include "External/tinctor/Library/ParseShader.h"
#include "External/tinctor/Library/ParserObjects.h"
#include "External/tinctor/Library/ShaderErrors.h"

// What a parse of any text must give, for the seeded fuzz test and the fuzz target: accepted
// with a tree (result 0), or refused (1 after a syntax error, 2 when the stack ran out) with a
// "Parse error: " message, never both and never neither. Empty when it did, else what went wrong.
inline std::string CheckParseOutcome(const char* text, size_t length, int rendererKind)
{
    Tinctor::ShaderErrors errors;
    int result = -1;
    std::unique_ptr<Tinctor::ParserShader> shader(Tinctor::ParseShader(text, length, rendererKind, errors, &result));
    if (result < 0 || result > 2)
        return "result " + std::to_string(result);
    if ((shader != nullptr) != (result == 0))
        return shader ? "a tree with result " + std::to_string(result) : "no tree with result 0";
    if (result == 0)
        return "";
    for (const Tinctor::ShaderError& error : errors)
        if (error.message.rfind("Parse error: ", 0) == 0)
            return "";
    return "refused without a parse error";
}
