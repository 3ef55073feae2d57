#pragma once
// The state one parse shares between the scanner and the grammar's actions.
#include <cstddef>
#include <deque>
#include <string>

#include "External/tinctor/Library/ParserObjects.h"

namespace Tinctor
{

class ShaderErrors;

// The globals the scanner and the rule actions work on during one parse.
// Main thread only; one parse at a time.
struct ParseContext
{
    std::deque<ParserState*> states;
    ParserShader* shader = nullptr;
    ShaderErrors* errors = nullptr;
    int rendererKind = 7;
    int line = 1;
    ParserProgramList* programSlots[kParserProgramSlots] = {nullptr, nullptr, nullptr};
    bool skipSubProgram = false;
    // The name after Shader in the latest parse; emptied when a parse starts.
    std::string shaderName;
};

ParseContext& GetParseContext();

// "Parse error: %s" as an error at the current line.
void ReportParseError(const char* message);
// Float to int by truncation toward zero, saturating at the int range (NaN gives 0).
int TruncateToInt(float value);

// The scanner (generated).
void StartShaderScanner(const char* text, size_t length);
void EndShaderScanner();
// The parser (generated): 0 accepted, 1 syntax error, 2 stack exhausted.
int RunShaderParser();

}   // namespace Tinctor
