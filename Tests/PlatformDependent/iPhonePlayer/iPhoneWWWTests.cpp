// Transfers against a server on loopback that each test starts itself.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "Runtime/Platform/iPhoneWWW.h"
#include "Runtime/Platform/VeltaWebStream.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/LoopbackHttpServer.h"

namespace
{
    // A bounded wait for the transfer (the loopback server answers within milliseconds).
    void PollUntilDone(iPhoneWWW* www)
    {
        for (int i = 0; i < 2000 && !www->IsDone(); ++i)
            PollWWWTransfers(0.01);
    }

    void PollUntilIdle()
    {
        for (int i = 0; i < 2000 && PollWWWTransfers(0.01) > 0;) ++i;
    }

    // A new transfer holding the test's reference, released at the end of the test.
    struct Transfer
    {
        iPhoneWWW* www;
        Transfer(const std::string& url, const char* post = nullptr, int postLength = -1, const iPhoneWWW::Headers& headers = {})
            : www(CreateWWW(url.c_str(), post, postLength, headers, false, 0)) { www->Retain(); }
        ~Transfer() { if (www != nullptr) www->Release(); PollUntilIdle(); }
        iPhoneWWW* operator->() { return www; }
        std::string Body() { return std::string(reinterpret_cast<const char*>(www->GetData()), www->GetSize()); }
    };

    bool Reply(int socket, const std::string& response) { LoopbackHttpServer::Send(socket, response); return false; }
}

TEST(iPhoneWWWCredentials, ComeOnlyFromTheAuthority)
{
    const std::string longName(300, 'u');
    const std::string longPassword(300, 'p');
    struct Case { std::string address, user, password, rest; bool present; };
    const Case cases[] = {
        { "http://user:secret@host/path", "user", "secret", "http://host/path", true },
        { "http://user@host/", "user", "", "http://host/", true },
        { "http://:secret@host/", "", "", "http://host/", true },
        { "http://h/p@x/y", "", "", "http://h/p@x/y", false },
        { "h/p@x/y", "", "", "h/p@x/y", false },
        { "http://host", "", "", "http://host", false },
        { "http://u:" + longPassword + "@host/", "u", std::string(255, 'p'), "http://host/", true },
        { "http://" + longName + ":pw@host/", std::string(255, 'u'), "", "http://host/", true },
    };
    for (const Case& c : cases)
    {
        const WWWCredentials split = SplitWWWCredentials(c.address);
        EXPECT_EQ(c.present, split.present) << c.address;
        EXPECT_EQ(c.user, split.user) << c.address;
        EXPECT_EQ(c.password, split.password) << c.address;
        EXPECT_EQ(c.rest, split.address) << c.address;
    }
}

TEST(iPhoneWWW, BodiesWithAndWithoutLengthAndChunked)
{
    LoopbackHttpServer server([](const LoopbackRequest& request, LoopbackHttpServer&, int socket) {
        if (request.Line() == "GET /length HTTP/1.1")
            return Reply(socket, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
        if (request.Line() == "GET /chunked HTTP/1.1")
            return Reply(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n4\r\ndefg\r\n0\r\n\r\n");
        return Reply(socket, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nno length");
    });
    {
        Transfer t(server.Url("/length"));
        EXPECT_TRUE(std::isinf(t->GetETA())) << "before the first chunk";
        EXPECT_EQ(0.0f, t->GetUploadProgress());
        PollUntilDone(t.www);
        EXPECT_EQ("hello", t.Body());
        EXPECT_EQ(1.0f, t->GetProgress());
        EXPECT_EQ(1.0f, t->GetUploadProgress());
        EXPECT_EQ(0.0, t->GetETA());
        EXPECT_EQ(nullptr, t->GetError());
        EXPECT_EQ(server.Url("/length"), t->GetUrl());
    }
    {
        Transfer t(server.Url("/chunked"));
        PollUntilDone(t.www);
        EXPECT_EQ("abcdefg", t.Body());
        EXPECT_EQ(0.0f, t->GetProgress()) << "no announced length";
        EXPECT_EQ(nullptr, t->GetError());
    }
    {
        Transfer t(server.Url("/close"));
        PollUntilDone(t.www);
        EXPECT_EQ("no length", t.Body());
        EXPECT_EQ(0.0f, t->GetProgress());
        EXPECT_EQ(1.0f, t->GetUploadProgress());
    }
}

TEST(iPhoneWWW, ASlowBodyShowsItsProgressAndDisposingCancelsIt)
{
    std::atomic<bool> more{false};
    LoopbackHttpServer server([&](const LoopbackRequest&, LoopbackHttpServer& self, int socket) {
        LoopbackHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nabcd");
        while (!more && !self.Stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        LoopbackHttpServer::Send(socket, "efgh");
        return false;
    });
    {
        Transfer t(server.Url("/slow"));
        for (int i = 0; i < 2000 && t->GetSize() < 4; ++i)
            PollWWWTransfers(0.01);
        EXPECT_EQ(0.5f, t->GetProgress());
        EXPECT_FALSE(t->IsDone());
        EXPECT_FALSE(std::isinf(t->GetETA()));
        EXPECT_EQ(1.0f, t->GetUploadProgress());
        more = true;
        PollUntilDone(t.www);
        EXPECT_EQ("abcdefgh", t.Body());
    }
    more = false;
    {
        Transfer t(server.Url("/slow"));
        for (int i = 0; i < 2000 && t->GetSize() < 4; ++i)
            PollWWWTransfers(0.01);
        t->Cancel();
        t.www->Release();
        t.www = nullptr;
        more = true;
        PollUntilIdle();
        EXPECT_EQ(0, PollWWWTransfers(0.0)) << "the cancelled connection has ended";
    }
}

TEST(iPhoneWWW, BasicAuthChallengeIsAnsweredOnceWithTheAddressCredentials)
{
    LoopbackHttpServer server([](const LoopbackRequest& request, LoopbackHttpServer&, int socket) {
        const std::string* auth = request.Header("Authorization");
        if (request.Line() == "GET /open HTTP/1.1" && auth != nullptr && *auth == "Basic dXNlcjpzZWNyZXQ=")
            return Reply(socket, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nin");
        LoopbackHttpServer::Send(socket, "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\nContent-Length: 4\r\n\r\nnope");
        return true;
    });
    const std::string authority = "127.0.0.1:" + std::to_string(server.Port());
    {
        Transfer t("http://user:secret@" + authority + "/open");
        PollUntilDone(t.www);
        EXPECT_EQ(nullptr, t->GetError());
        EXPECT_EQ("in", t.Body());
        EXPECT_EQ("http://" + authority + "/open", t->GetUrl());
        const std::vector<LoopbackRequest> requests = server.Requests();
        ASSERT_EQ(2u, requests.size());
        EXPECT_FALSE(requests[0].HasHeader("Authorization")) << "sent only when challenged";
        EXPECT_EQ("127.0.0.1:" + std::to_string(server.Port()), *requests[0].Header("Host"));
    }
    {
        Transfer t("http://user:wrong@" + authority + "/open");
        PollUntilDone(t.www);
        ASSERT_NE(nullptr, t->GetError());
        EXPECT_STREQ("Authentication failed", t->GetError());
        EXPECT_EQ(4u, server.Requests().size()) << "the second challenge is not answered again";
    }
}

TEST(iPhoneWWW, PostSendsLengthAndHeadersInNameOrderGetSendsNone)
{
    LoopbackHttpServer server([](const LoopbackRequest&, LoopbackHttpServer&, int socket) {
        return Reply(socket, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    });
    const iPhoneWWW::Headers headers = { { "X-Zeta", "last" }, { "X-Alpha", "first" } };
    { Transfer t(server.Url("/get"), nullptr, -1, headers); PollUntilDone(t.www); }
    { Transfer t(server.Url("/empty"), "", 0, headers); PollUntilDone(t.www); }
    { Transfer t(server.Url("/post"), "a=1&b=2", 7, headers); PollUntilDone(t.www); EXPECT_EQ(nullptr, t->GetError()); }

    const std::vector<LoopbackRequest> requests = server.Requests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ("GET /get HTTP/1.1", requests[0].Line());
    EXPECT_FALSE(requests[0].HasHeader("X-Alpha"));
    EXPECT_EQ("GET /empty HTTP/1.1", requests[1].Line()) << "an empty body goes as a GET";
    EXPECT_FALSE(requests[1].HasHeader("X-Zeta"));
    EXPECT_EQ("POST /post HTTP/1.1", requests[2].Line());
    EXPECT_EQ("7", *requests[2].Header("Content-Length"));
    EXPECT_EQ("a=1&b=2", requests[2].body);
    const size_t length = requests[2].head.find("Content-Length:");
    const size_t alpha = requests[2].head.find("X-Alpha: first");
    const size_t zeta = requests[2].head.find("X-Zeta: last");
    EXPECT_TRUE(length < alpha && alpha < zeta && zeta != std::string::npos) << requests[2].head;
}

TEST(iPhoneWWW, HeadersWithLineBreaksAreRefusedWithoutARequest)
{
    LoopbackHttpServer server([](const LoopbackRequest&, LoopbackHttpServer&, int socket) {
        return Reply(socket, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    });
    const iPhoneWWW::Headers cases[] = { { { "X-A", "1\r\nX-Injected: 2" } }, { { "X-A\n", "1" } } };
    for (const iPhoneWWW::Headers& headers : cases)
    {
        ExpectReport expected("WWW: a header name or value holds a line break", 1);
        Transfer t(server.Url("/post"), "x", 1, headers);
        EXPECT_TRUE(t->IsDone());
        EXPECT_NE(nullptr, t->GetError());
    }
    PollUntilIdle();
    EXPECT_TRUE(server.Requests().empty());
}

TEST(iPhoneWWW, DroppedAndRefusedConnectionsFinishWithAnError)
{
    LoopbackHttpServer server([](const LoopbackRequest&, LoopbackHttpServer&, int socket) {
        return Reply(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part");
    });
    {
        Transfer t(server.Url("/dropped"));
        PollUntilDone(t.www);
        EXPECT_TRUE(t->IsDone());
        ASSERT_NE(nullptr, t->GetError());
        EXPECT_EQ("only part", t.Body());
    }
    int port;
    {
        LoopbackHttpServer gone([](const LoopbackRequest&, LoopbackHttpServer&, int) { return false; });
        port = gone.Port();
    }
    Transfer t("http://127.0.0.1:" + std::to_string(port) + "/");
    PollUntilDone(t.www);
    EXPECT_TRUE(t->IsDone());
    ASSERT_NE(nullptr, t->GetError());
    EXPECT_NE(std::string(), t->GetError());
}

TEST(iPhoneWWW, APlayerDataStreamBodyGoesToTheStreamReaderAsItArrives)
{
    // Version 2, empty versions, field 5, header size 0x23, no levels, complete size 0x23.
    const std::string signature("VeltaRaw\0\0\0\0", 12);
    const std::string rest("\x02\0\0\0\0\0\0\0\0\0\x23\0\0\0\0\0\0\0\0\0\0\0\x23", 23);
    std::atomic<bool> more{false};
    LoopbackHttpServer server([&](const LoopbackRequest& request, LoopbackHttpServer& self, int socket) {
        const bool drops = request.Line() == "GET /dropped HTTP/1.1";
        LoopbackHttpServer::Send(socket, std::string("HTTP/1.1 200 OK\r\nContent-Length: ") + (drops ? "100" : "35") + "\r\n\r\n" + signature);
        while (!more && !self.Stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        LoopbackHttpServer::Send(socket, rest);
        return false;
    });
    {
        Transfer t(server.Url("/stream"));
        for (int i = 0; i < 2000 && t->GetSize() < signature.size(); ++i)
            PollWWWTransfers(0.01);
        EXPECT_FALSE(t->IsHeaderChecked()) << "the header is not whole yet";
        EXPECT_EQ(nullptr, t->GetWebStream());
        more = true;
        for (int i = 0; i < 2000 && !t->IsDownloadingDone(); ++i)
            PollWWWTransfers(0.01);
        ASSERT_NE(nullptr, t->GetWebStream());
        t->GetWebStream()->WaitForWebStream();
        EXPECT_EQ(0x23u, GetStreamCompleteSize(t.www));
        EXPECT_TRUE(t->IsDone());
    }
    more = true;
    {
        // A connection that fails after the reader started still finishes the transfer.
        Transfer t(server.Url("/dropped"));
        for (int i = 0; i < 2000 && !t->IsDownloadingDone(); ++i)
            PollWWWTransfers(0.01);
        ASSERT_NE(nullptr, t->GetWebStream());
        EXPECT_NE(nullptr, t->GetError());
        EXPECT_TRUE(t->IsDone());
    }
}

TEST(iPhoneWWW, AnAnnouncedLengthSizesTheBufferOnlyUpToItsCap)
{
    LoopbackHttpServer server([](const LoopbackRequest&, LoopbackHttpServer&, int socket) {
        return Reply(socket, "HTTP/1.1 200 OK\r\nContent-Length: 4000000000\r\n\r\nabc");
    });
    Transfer t(server.Url("/huge"));
    PollUntilDone(t.www);
    EXPECT_EQ("abc", t.Body()) << "the data arrived without a buffer of the announced size";
    EXPECT_NE(nullptr, t->GetError()) << "the body ended early";
    EXPECT_EQ(4000000000u, t->GetEstimatedSize());
}
