// The parse entry point, the parse context, and parse errors at the current line.
#include "External/tinctor/Library/ParseShader.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "External/tinctor/Library/FastPropertyName.h"
#include "External/tinctor/Library/ParseContext.h"
#include "External/tinctor/Library/ShaderErrors.h"

namespace Tinctor
{

namespace
{
// Replaced by a fresh context when a parse starts. Of what the parse leaves here, the shader name
// is meant to be read afterwards, through GetParsedShaderName.
ParseContext s_Context;

FloatVal FogReference(const char* name)
{
    FloatVal value;
    value.nameIndex = FastPropertyName(name).index;
    return value;
}
}   // namespace

ParseContext& GetParseContext()
{
    return s_Context;
}

void ReportParseError(const char* message)
{
    // Outside a parse the errors pointer is null and the message is dropped.
    std::string text = std::string("Parse error: ") + message;
    if (s_Context.errors)
        AddShaderError(*s_Context.errors, text, s_Context.line, false);
}

int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float this constant is 2147483648, so whatever passes both range checks fits an int;
    // converting a float outside the range is undefined.
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

const std::string& GetParsedShaderName()
{
    return s_Context.shaderName;
}

ParserShader* ParseShader(const char* text, size_t length, int rendererKind, ShaderErrors& errors, int* result)
{
    s_Context = ParseContext();
    s_Context.rendererKind = rendererKind;

    // The bottom of the state stack, whose fog values refer to properties by name instead of
    // holding numbers.
    ParserState* outermost = new ParserState();
    outermost->fogStart = FogReference("velta_FogStart");
    outermost->fogEnd = FogReference("velta_FogEnd");
    outermost->fogDensity = FogReference("velta_FogDensity");
    outermost->fogColor.nameIndex = FastPropertyName("velta_FogColor").index;
    s_Context.states.push_back(outermost);

    s_Context.errors = &errors;
    ParserShader* shader = new ParserShader();
    s_Context.shader = shader;

    StartShaderScanner(text ? text : "", text ? length : 0);
    int parseResult = RunShaderParser();
    EndShaderScanner();

    // The error list belongs to the caller and may be gone after this call, so no pointer to it is
    // kept.
    s_Context.shader = nullptr;
    s_Context.errors = nullptr;
    // Lists and states still held by the context are freed here whether the parse succeeded or
    // not.
    for (ParserProgramList*& slot : s_Context.programSlots)
    {
        DestroyProgramList(slot);
        slot = nullptr;
    }
    s_Context.skipSubProgram = false;
    while (!s_Context.states.empty())
    {
        delete s_Context.states.back();
        s_Context.states.pop_back();
    }

    if (result)
        *result = parseResult;
    // A refused text may leave a partly built tree, which is deleted with all it owns.
    if (parseResult != 0)
    {
        delete shader;
        return nullptr;
    }
    return shader;
}

}   // namespace Tinctor
