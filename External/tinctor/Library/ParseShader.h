#pragma once
// Parsing Tinctor text into a parsed shader tree.
#include <cstddef>
#include <string>

namespace Tinctor
{

class ShaderErrors;
struct ParserShader;

// Parses Tinctor text into a new tree (the caller deletes it), or null when the
// text was refused; messages go to errors. result (optional) receives 0 when
// accepted, 1 after a syntax error, 2 when the parser's stack ran out.
ParserShader* ParseShader(const char* text, size_t length, int rendererKind, ShaderErrors& errors,
                          int* result = nullptr);

// The name after Shader in the latest parse (empty when it never got that far).
const std::string& GetParsedShaderName();

}   // namespace Tinctor
