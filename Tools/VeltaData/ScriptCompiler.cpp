// Compiling script assemblies with mcs and reading its messages.
#include "Tools/VeltaData/ScriptCompiler.h"

#include <cstdio>
#include <cstring>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Runs the program with its arguments as they are (no shell), collecting what it prints.
bool RunProgram(const std::vector<std::string>& arguments, std::string& output, int& status)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which outlive the call; execvp needs the null
    // entry that ends the list.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (child == 0)
    {
        // Standard output and error share one pipe, so messages arrive together whichever stream
        // the program uses.
        dup2(pipeEnds[1], 1);
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and buffered output
        // inherited from the parent.
        _exit(127);
    }
    // While the parent held this end open, the read loop would never see the end of the output.
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t count;
    // Drained before waiting: a child that fills the pipe blocks until someone reads, and waiting
    // first could hang both.
    while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        output.append(buffer, (size_t)count);
    close(pipeEnds[0]);
    int waited = 0;
    if (waitpid(child, &waited, 0) != child)
        return false;
    // A child ended by a signal has no exit code and reports -1, which the caller treats as a
    // failed compile.
    status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    return true;
}
}

std::string CompilerMessagesAsFileLine(const std::string& output)
{
    // The compiler says "FILE(LINE,COLUMN): error CSnnnn: text".
    static const std::regex message(R"(^(.*)\((\d+),\d+\): (error .*)$)");
    std::string lines;
    size_t start = 0;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        std::smatch parts;
        // Warnings and summary lines do not match and are dropped. "A.cs(12,5): error CS1002: ;
        // expected" becomes "A.cs:12: error CS1002: ; expected".
        if (std::regex_match(line, parts, message))
            lines += (lines.empty() ? "" : "\n") + parts[1].str() + ":" + parts[2].str() + ": " + parts[3].str();
        start = end + 1;
    }
    return lines;
}

bool CompileScriptAssembly(const std::vector<std::string>& sources, const std::vector<std::string>& references, const std::string& output,
                           std::string& error)
{
    std::vector<std::string> arguments = {"mcs", "-debug", "-nologo", "-target:library", "-langversion:7", "-out:" + output};
    for (const std::string& reference : references)
        arguments.push_back("-r:" + reference);
    for (const std::string& source : sources)
        arguments.push_back(source);
    std::string printed;
    int status = 0;
    // 127 is what the child returns when mcs could not be started.
    if (!RunProgram(arguments, printed, status) || status == 127)
    {
        error = "Could not run the C# compiler mcs";
        return false;
    }
    if (status != 0)
    {
        error = CompilerMessagesAsFileLine(printed);
        if (error.empty())
            error = output + ":0: the C# compiler failed: " + printed;
        return false;
    }
    return true;
}
