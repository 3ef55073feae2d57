#pragma once
// Runs a program of the build for a benchmark: a fixed argument list (no shell), its standard
// output kept, its standard error dropped or kept with it, optionally pinned to one core.
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

struct BenchProcess
{
    // Pinned to the first core the benchmark may use.
    bool oneCore = false;
    // Standard error into the output too; else it goes to /dev/null.
    bool keepErrors = false;
    // Set in the child before it starts; the software rasteriser's vector width by default,
    // so runs on machines of different widths draw alike.
    std::vector<std::pair<std::string, std::string>> environment = {{"LP_NATIVE_VECTOR_WIDTH", "128"}};
    // Called with the output so far after each read (a clock stopped at a line, say).
    std::function<void(const std::string&)> onOutput;
};

// The program's exit status, or -1 when it could not start or did not exit.
inline int RunBenchProcess(std::vector<std::string> arguments, std::string& output, const BenchProcess& how = BenchProcess())
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid < 0)
    {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return -1;
    }
    if (pid == 0)
    {
        if (how.oneCore)
        {
            cpu_set_t allowed, one;
            CPU_ZERO(&one);
            if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
                for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
                    if (CPU_ISSET(cpu, &allowed))
                    {
                        CPU_SET(cpu, &one);
                        sched_setaffinity(0, sizeof(one), &one);
                        break;
                    }
        }
        dup2(pipeFds[1], STDOUT_FILENO);
        if (how.keepErrors)
            dup2(pipeFds[1], STDERR_FILENO);
        else if (const int devNull = open("/dev/null", O_WRONLY); devNull >= 0)
            dup2(devNull, STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        for (const auto& variable : how.environment)
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
    {
        output.append(buffer, (size_t)got);
        if (how.onOutput)
            how.onOutput(output);
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
