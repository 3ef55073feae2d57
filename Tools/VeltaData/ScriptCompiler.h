#pragma once
// Compiling C# scripts into an assembly.
#include <string>
#include <vector>

// Compiles C# sources into one script assembly with mcs (with debug symbols beside it). On a
// compile error, error holds the compiler's errors as "FILE:LINE: error CSnnnn: text" lines.
bool CompileScriptAssembly(const std::vector<std::string>& sources, const std::vector<std::string>& references, const std::string& output,
                           std::string& error);

// The compiler's "FILE(LINE,COLUMN): error ..." lines as "FILE:LINE: error ..." lines.
std::string CompilerMessagesAsFileLine(const std::string& output);
