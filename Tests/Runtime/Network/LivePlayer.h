#pragma once
// A player process for the network tests, read while it runs, and the start of a player that
// serves on a loopback port of its own: a free port is picked, and a player that could not
// listen on it (another process took it in the meantime) is started again on another, so tests
// running side by side never share a port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback UDP port nobody holds right now (0 when none could be had).
inline int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (fd >= 0 && bind(fd, (sockaddr*)&address, sizeof(address)) == 0 && getsockname(fd, (sockaddr*)&address, &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

// A player (nogfx, real clock) on the data, home folder and input script given; its output,
// standard and error, is gathered as it comes. Killed when dropped before it ended.
class LivePlayer
{
public:
    LivePlayer(const std::string& data, const std::string& home, const std::string& inputPath, int frames)
    {
        int pipes[2];
        if (pipe(pipes) != 0)
            return;
        const std::string frameCount = std::to_string(frames);
        // The child's environment is made here: between fork and exec only async-signal-safe
        // calls are sound, and setenv is not (another thread may hold the allocator's lock).
        std::vector<std::string> environment = {"LP_NATIVE_VECTOR_WIDTH=128", "ASAN_OPTIONS=detect_leaks=0"};
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp(*variable, "LP_NATIVE_VECTOR_WIDTH=", 23) != 0 && std::strncmp(*variable, "ASAN_OPTIONS=", 13) != 0)
                environment.push_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        const char* const argv[] = {VELTA_PLAYER_PATH, "--data", data.c_str(), "--home", home.c_str(), "--backend", "nogfx", "--clock", "real",
                                    "--frames", frameCount.c_str(), "--input", inputPath.c_str(), nullptr};
        m_Pid = fork();
        if (m_Pid == 0)
        {
            dup2(pipes[1], 1);
            dup2(pipes[1], 2);
            close(pipes[0]);
            close(pipes[1]);
            execve(VELTA_PLAYER_PATH, const_cast<char* const*>(argv), envp.data());
            _exit(127);
        }
        close(pipes[1]);
        if (m_Pid < 0)
        {
            close(pipes[0]);
            return;
        }
        m_Reader = std::thread([this, fd = pipes[0]] {
            char buffer[4096];
            ssize_t got;
            while ((got = read(fd, buffer, sizeof(buffer))) > 0)
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Output.append(buffer, (size_t)got);
            }
            close(fd);
        });
    }
    ~LivePlayer()
    {
        if (m_Pid > 0 && !m_Exited)
            kill(m_Pid, SIGKILL);
        Wait();
    }
    LivePlayer(const LivePlayer&) = delete;
    LivePlayer& operator=(const LivePlayer&) = delete;

    std::string Output() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Output;
    }
    bool Has(const std::string& text) const { return Output().find(text) != std::string::npos; }
    bool Exited()
    {
        if (m_Pid > 0 && !m_Exited && waitpid(m_Pid, &m_Status, WNOHANG) == m_Pid)
            m_Exited = true;
        return m_Exited || m_Pid <= 0;
    }
    // The exit status once it ended (-1 if it was killed or never started).
    int Wait()
    {
        if (m_Pid > 0 && !m_Exited && waitpid(m_Pid, &m_Status, 0) == m_Pid)
            m_Exited = true;
        if (m_Reader.joinable())
            m_Reader.join();
        return m_Exited && WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -1;
    }

private:
    pid_t m_Pid = -1;
    bool m_Exited = false;
    int m_Status = 0;
    std::thread m_Reader;
    mutable std::mutex m_Mutex;
    std::string m_Output;
};

// A player serving on a port of its own: its input script is "3 network server PORT" and then
// the further lines given. Answers the player once it listens, with port set, or null when five
// ports in a row could not be had or a player ended without saying it listens (failure then holds
// the last player's output).
inline std::unique_ptr<LivePlayer> StartServingPlayer(const std::string& data, const std::string& home, const std::filesystem::path& folder,
                                                      const std::string& furtherInput, int frames, int& port, std::string& failure)
{
    for (int attempt = 0; attempt < 5; attempt++)
    {
        port = FreeLoopbackPort();
        if (port == 0)
        {
            failure = "no free loopback port";
            return nullptr;
        }
        const std::string input = (folder / ("server-" + std::to_string(attempt) + ".txt")).string();
        std::ofstream(input) << "3 network server " << port << "\n" << furtherInput;
        auto player = std::make_unique<LivePlayer>(data, home, input, frames);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end && !player->Has("Network server listening on port") &&
               !player->Has("could not listen") && !player->Exited())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (player->Has("Network server listening on port " + std::to_string(port) + "\n"))
            return player;
        failure = player->Output();
        if (!player->Has("could not listen"))
            return nullptr;
    }
    return nullptr;
}
