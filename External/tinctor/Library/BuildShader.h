#pragma once
// Building runtime shaders, subshaders and passes from a parsed shader tree.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "External/tinctor/Library/ParserObjects.h"

namespace Tinctor
{

class IntShader;
class Pass;
class Program;
class ShaderErrors;
class SubProgram;
class SubShader;

// Turns shader text into a runtime shader: parses it (the tree goes to
// parsed, null when parsing failed; the caller deletes it), builds the
// shader, resolves its fallback and dependencies and drops what cannot run.
// Null when the text cannot be used; messages go to errors, each once.
IntShader* ParseShaderText(const char* text, size_t length, ParserShader*& parsed, ShaderErrors& errors, int rendererKind);

IntShader* BuildIntShader(const ParserShader& parsed, ShaderErrors& errors);
// Null when a UsePass of the subshader adds no pass.
SubShader* BuildSubShader(const ParserSubShader& parsed, std::vector<int32_t>& usedShaders, ShaderErrors& errors);
// A new pass with one reference.
Pass* BuildPass(const ParserPass& parsed, ShaderErrors& errors, std::vector<int>& properties);
Pass* BuildGrabPass(const ParserGrabPass& parsed);
// A new list with one reference (the caller's).
Program* BuildProgramList(const ParserProgramList& parsed, ShaderErrors& errors);
// Null for a text this device cannot run.
SubProgram* BuildProgram(const ParserProgram& parsed, ShaderErrors& errors);

}   // namespace Tinctor
