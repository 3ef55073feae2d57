// A web server's reply as a download (WWW) reads it: a server on loopback answers each request
// with the input's bytes and closes the connection, and the transfer runs until it is done.
// Every address, also one a redirect names, goes through that server: the transfer library's
// proxy is the server itself, so nothing leaves the machine.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include "Runtime/Platform/iPhoneWWW.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/TestSupport/LoopbackHttpServer.h"

namespace
{
std::mutex g_ReplyMutex;
std::string g_Reply;

LoopbackHttpServer& Server()
{
    static LoopbackHttpServer* server = new LoopbackHttpServer([](const LoopbackRequest&, LoopbackHttpServer&, int socket) {
        std::string reply;
        {
            std::lock_guard<std::mutex> lock(g_ReplyMutex);
            reply = g_Reply;
        }
        LoopbackHttpServer::Send(socket, reply);
        return false;
    });
    return *server;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    const std::string proxy = "http://127.0.0.1:" + std::to_string(Server().Port());
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        setenv(name, proxy.c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::lock_guard<std::mutex> lock(g_ReplyMutex);
        g_Reply.assign((const char*)data, size);
    }
    iPhoneWWW* www = CreateWWW(Server().Url("/data").c_str(), nullptr, -1, iPhoneWWW::Headers(), false, 0);
    www->Retain();
    // A reply that keeps the transfer waiting ends when the server closes the connection; the
    // bound only keeps a fault of the transfer from hanging the run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!www->IsDone() && std::chrono::steady_clock::now() < until)
        PollWWWTransfers(0.01);
    if (www->IsDone())
    {
        www->GetError();
        www->GetText();
        if (www->GetSize() > 0 && www->GetData() == nullptr)
            std::abort();
    }
    www->Release();
    while (PollWWWTransfers(0) > 0)
        PollWWWTransfers(0.01);
    return 0;
}
