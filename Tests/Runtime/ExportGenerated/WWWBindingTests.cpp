// VeltaEngine.WWW seen from scripts: the fixtures of Managed/WWWTests.cs against a loopback server.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "PlatformDependent/iPhonePlayer/iPhoneWWW.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/LoopbackHttpServer.h"

namespace
{
struct ServerState
{
    std::unique_ptr<LoopbackHttpServer> server;
};
ServerState g_Server;

// static string WWWNative.Url(string path)
MonoString* WWWNative_Url(MonoString* path) { return ScriptingStringResult(g_Server.server->Url(ScriptingStringArgument(path))); }

// static string WWWNative.RefusedUrl()
MonoString* WWWNative_RefusedUrl()
{
    int port;
    {
        LoopbackHttpServer gone([](const LoopbackRequest&, LoopbackHttpServer&, int) { return false; });
        port = gone.Port();
    }
    return ScriptingStringResult("http://127.0.0.1:" + std::to_string(port) + "/");
}

// static void WWWNative.PollUntilIdle()
void WWWNative_PollUntilIdle()
{
    for (int i = 0; i < 2000 && PollWWWTransfers(0.01) > 0; ++i) {}
}

// static string WWWNative.LastRequestHead()
MonoString* WWWNative_LastRequestHead()
{
    const std::vector<LoopbackRequest> requests = g_Server.server->Requests();
    return ScriptingStringResult(requests.empty() ? std::string() : requests.back().head);
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.WWWNative::Url", reinterpret_cast<const void*>(&WWWNative_Url));
    mono_add_internal_call("BindingTests.WWWNative::RefusedUrl", reinterpret_cast<const void*>(&WWWNative_RefusedUrl));
    mono_add_internal_call("BindingTests.WWWNative::PollUntilIdle", reinterpret_cast<const void*>(&WWWNative_PollUntilIdle));
    mono_add_internal_call("BindingTests.WWWNative::LastRequestHead", reinterpret_cast<const void*>(&WWWNative_LastRequestHead));
}
BindingTestNatives g_Natives(&RegisterNatives);

class WWWBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Server.server = std::make_unique<LoopbackHttpServer>([](const LoopbackRequest&, LoopbackHttpServer&, int socket) {
            LoopbackHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
            return false;
        });
    }
    void TearDown() override
    {
        WWWNative_PollUntilIdle();
        g_Server.server.reset();
    }
};
}

TEST_F(WWWBindings, ADisposedHandleRaisesAndDisposingTwiceIsHarmless) { EXPECT_MANAGED_PASS("WWWTests", "ADisposedHandleRaisesAndDisposingTwiceIsHarmless"); }
TEST_F(WWWBindings, ARefusedConnectionFinishesWithAnErrorText) { EXPECT_MANAGED_PASS("WWWTests", "ARefusedConnectionFinishesWithAnErrorText"); }
TEST_F(WWWBindings, AHeaderArrayOfThreeStringsSendsOnePair) { EXPECT_MANAGED_PASS("WWWTests", "AHeaderArrayOfThreeStringsSendsOnePair"); }
