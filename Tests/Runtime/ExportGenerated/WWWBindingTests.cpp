// VeltaEngine.WWW seen from scripts: the fixtures of Managed/WWWTests.cs against a loopback server.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "Runtime/Platform/iPhoneWWW.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/LoopbackHttpServer.h"

namespace
{
// Runs managed WWW test methods against a loopback HTTP server held in g_Server. The fixture
// starts a server before each test and drops it afterwards. In between, managed code calls back
// into the registered natives to get URLs, pump transfers and read what the server received. A
// test then either accepts the managed verdict or compares the string the managed method returned.
// Natives that use g_Server.server do so without a null check, so they may be called only between
// SetUp and TearDown.
struct ServerState
{
    std::unique_ptr<LoopbackHttpServer> server;
};
ServerState g_Server;

// A 3 x 2 ARGB32 picture, bottom row first, every pixel different.
const uint8_t kPicture[3 * 2 * 4] = {
    0xFF, 0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80, 0x70, 0x80, 0x90,
    0xFF, 0xA0, 0xB0, 0xC0, 0x40, 0xD0, 0xE0, 0xF0, 0xFF, 0x01, 0x02, 0x03,
};

// The const_cast is only there to fit ImageReference, so the picture must only be read through it.
// A failed encode marks the test as failed, yet the string is still returned.
std::string PictureAsPNG()
{
    dynamic_array<uint8_t> png(kMemImage);
    const ImageReference picture(3, 2, 3 * 4, kTexFormatARGB32, const_cast<uint8_t*>(kPicture));
    EXPECT_TRUE(EncodePNGImage(picture, png));
    // The length is passed explicitly because PNG data contains zero bytes, which would cut a C
    // string short.
    return std::string(reinterpret_cast<const char*>(png.data()), png.size());
}

std::string Hex(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i)
    {
        // High half first, so 0xA0 becomes "a0" and the text follows memory order.
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// static string WWWNative.Url(string path)
MonoString* WWWNative_Url(MonoString* path) { return ScriptingStringResult(g_Server.server->Url(ScriptingStringArgument(path))); }

// static string WWWNative.RefusedUrl()
MonoString* WWWNative_RefusedUrl()
{
    int port;
    {
        // The inner block destroys this server before the URL is built, leaving a port that was
        // just in use but no longer has this listener. The port has to be read before the block
        // ends.
        LoopbackHttpServer gone([](const LoopbackRequest&, LoopbackHttpServer&, int) { return false; });
        port = gone.Port();
    }
    return ScriptingStringResult("http://127.0.0.1:" + std::to_string(port) + "/");
}

// static void WWWNative.PollUntilIdle()
void WWWNative_PollUntilIdle()
{
    // The bound of 2000 polls keeps a transfer that never finishes from hanging the run. Reaching
    // it is not reported here.
    for (int i = 0; i < 2000 && PollWWWTransfers(0.01) > 0; ++i) {}
}

// static string WWWNative.LastRequestHead()
MonoString* WWWNative_LastRequestHead()
{
    // With no request received yet, the check avoids calling back() on an empty vector.
    const std::vector<LoopbackRequest> requests = g_Server.server->Requests();
    return ScriptingStringResult(requests.empty() ? std::string() : requests.back().head);
}

// static string WWWNative.Describe(Texture2D texture): "<width>x<height> format <n> readable|unreadable
// <level 0 bytes in hex>"
MonoString* WWWNative_Describe(MonoObject* managed)
{
    Texture2D* texture = ScriptingArgument<Texture2D>(managed);
    if (texture == nullptr)
        return ScriptingStringResult("no texture");
    std::string text = std::to_string(texture->GetDataWidth()) + "x" + std::to_string(texture->GetDataHeight()) + " format " +
                       std::to_string(texture->GetTextureFormat()) + (texture->IsReadable() ? " readable" : " unreadable");
    // Without pixel data the text stops after the readable flag, with no trailing space, which
    // exact comparisons rely on.
    if (texture->GetRawImageData() != nullptr)
    {
        // Only right for uncompressed formats of 3 or 4 bytes per pixel: a 3 x 2 ARGB32 texture
        // gives 24 bytes, so 48 digits.
        const size_t bytesPerPixel = texture->GetTextureFormat() == kTexFormatRGB24 ? 3 : 4;
        text += " " + Hex(texture->GetRawImageData(), (size_t)texture->GetDataWidth() * texture->GetDataHeight() * bytesPerPixel);
    }
    return ScriptingStringResult(text);
}

// static int WWWNative.RequestCount()
int WWWNative_RequestCount() { return (int)g_Server.server->Requests().size(); }

// Mono finds these functions by name, and the casts hide their signatures from the compiler.
// Namespace, class, method name and parameters must therefore be kept in step with the managed
// declarations by hand.
void RegisterWWWNatives()
{
    mono_add_internal_call("BindingTests.WWWNative::Describe", reinterpret_cast<const void*>(&WWWNative_Describe));
    mono_add_internal_call("BindingTests.WWWNative::Url", reinterpret_cast<const void*>(&WWWNative_Url));
    mono_add_internal_call("BindingTests.WWWNative::RefusedUrl", reinterpret_cast<const void*>(&WWWNative_RefusedUrl));
    mono_add_internal_call("BindingTests.WWWNative::PollUntilIdle", reinterpret_cast<const void*>(&WWWNative_PollUntilIdle));
    mono_add_internal_call("BindingTests.WWWNative::LastRequestHead", reinterpret_cast<const void*>(&WWWNative_LastRequestHead));
    mono_add_internal_call("BindingTests.WWWNative::RequestCount", reinterpret_cast<const void*>(&WWWNative_RequestCount));
}
BindingTestNatives g_WWWNatives(&RegisterWWWNatives);

class WWWBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "/loop" redirects to itself on the same connection, for ever; "/picture.png" is a PNG;
        // everything else is "ok".
        g_Server.server = std::make_unique<LoopbackHttpServer>([](const LoopbackRequest& request, LoopbackHttpServer&, int socket) {
            // The space after the path makes the match exact, so "/loop2" falls through to "ok".
            // The zero Content-Length tells the client that the reply is over while the connection
            // stays open.
            if (request.Line().rfind("GET /loop ", 0) == 0)
                return LoopbackHttpServer::Send(socket, "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n");
            if (request.Line().rfind("GET /picture.png ", 0) == 0)
            {
                const std::string png = PictureAsPNG();
                LoopbackHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(png.size()) + "\r\n\r\n" + png);
            }
            else
                LoopbackHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
            return false;
        });
    }
    void TearDown() override
    {
        // Transfers are drained while the server still exists, since dropping it first would cut
        // off those still running.
        WWWNative_PollUntilIdle();
        g_Server.server.reset();
    }
};
}

TEST_F(WWWBindings, ADisposedHandleRaisesAndDisposingTwiceIsHarmless) { EXPECT_MANAGED_PASS("WWWTests", "ADisposedHandleRaisesAndDisposingTwiceIsHarmless"); }
TEST_F(WWWBindings, ARefusedConnectionFinishesWithAnErrorText) { EXPECT_MANAGED_PASS("WWWTests", "ARefusedConnectionFinishesWithAnErrorText"); }
TEST_F(WWWBindings, AHeaderArrayOfThreeStringsSendsOnePair) { EXPECT_MANAGED_PASS("WWWTests", "AHeaderArrayOfThreeStringsSendsOnePair"); }

TEST_F(WWWBindings, ADownloadedPictureBecomesANewTexture)
{
    ASSERT_EQ("", RunManagedMethod("WWWTests", "DownloadedTexture"));
    // The bytes must come back in kPicture's own order, so a flipped row, swapped channel or lost
    // alpha such as 0x80 fails the comparison.
    EXPECT_EQ("3x2 format 5 readable " + Hex(kPicture, sizeof kPicture), ScriptingStringArgument(reinterpret_cast<MonoString*>(LastManagedResult())));
}

TEST_F(WWWBindings, MarkedNonReadableTheTextureKeepsNoPixels)
{
    ASSERT_EQ("", RunManagedMethod("WWWTests", "DownloadedTextureNonReadable"));
    // The exact match also proves that no hex digits follow, while size and format are still
    // reported.
    EXPECT_EQ("3x2 format 5 unreadable", ScriptingStringArgument(reinterpret_cast<MonoString*>(LastManagedResult())));
}

TEST_F(WWWBindings, ABodyThatIsNoPictureGivesTheErrorImage)
{
    ASSERT_EQ("", RunManagedMethod("WWWTests", "TextureOfText"));
    const std::string text = ScriptingStringArgument(reinterpret_cast<MonoString*>(LastManagedResult()));
    // This has to stop the test on failure: with a text shorter than 144 characters the
    // subtraction below would wrap and substr would throw.
    ASSERT_EQ(text.rfind("8x8 format 3 readable ", 0), 0u) << text;
    // Row 5 from the bottom is "WRRWWRRW": white, then red.
    const std::string row5 = text.substr(text.size() - 8 * 3 * 2 * 3, 8 * 3 * 2);
    // A row is 8 pixels of 6 digits, 48 in all, and the cut starts three rows before the end,
    // which is row 5 of 0 to 7.
    EXPECT_EQ("ffffffff0000ff0000ffffffffffffff0000ff0000ffffff", row5);
}

TEST_F(WWWBindings, TheTextureOfADisposedHandleRaises) { EXPECT_MANAGED_PASS("WWWTests", "TextureOfADisposedHandleRaises"); }

// The server redirects without end, so only the client's own limit can finish this transfer.
TEST_F(WWWBindings, ARedirectLoopEndsAtTheRedirectLimitWithAnErrorText)
{
    EXPECT_MANAGED_PASS("WWWTests", "ARedirectLoopEndsAtTheRedirectLimitWithAnErrorText");
}
