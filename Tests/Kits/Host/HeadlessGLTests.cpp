// The headless backend on real Mesa: its context, framebuffer read-back and PNG capture, present,
// host options and start-up errors.
#include <gtest/gtest.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include "Kits/Host/PngWriter.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

using namespace HostKit;

namespace
{
// Drives the host kit from outside and checks what comes back: GL state, pixels, PNG bytes, error
// texts and parsed options. The fixture starts the host with default options before each of its
// tests, then destroys the views and shuts the host down. Drawing tests get a framebuffer from the
// shared screen, draw with plain GL calls, and read back or present the renderbuffer that is still
// bound. Tests outside the fixture start the host themselves, or need no host at all. The present
// test runs its checks in a second process and learns the result from the exit code.
class HeadlessGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable must be in the environment before Start brings up the driver, which reads
        // it from there; set later it would have no effect on this run.
        HostTest::PinRasterizer();
        std::string error;
        // A fatal failure here makes gtest skip the test body but still run TearDown, so the
        // clean-up also has to cope with a start that failed.
        ASSERT_TRUE(Start(Options(), &error)) << error;
    }
    void TearDown() override
    {
        // The views go while the host is still up. Tests that never call Create come through here
        // too, with both view pointers still null.
        screen.Destroy();
        Shutdown();
    }
    HostTest::Screen screen;
};

TEST_F(HeadlessGL, CreatesAnOpenGLES11ContextAndOnlyThat)
{
    // The argument is the API version: 2 and 0 are both refused, and 1 is the version that gives a
    // context.
    EXPECT_EQ(nullptr, CreateGLContext(2));
    EXPECT_EQ(nullptr, CreateGLContext(0));
    GLContext* context = CreateGLContext(1);
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(1, GLContextAPIVersion(context));
    EXPECT_EQ(nullptr, CurrentGLContext());   // creating does not change the current context
    // glGetString answers for the current context, so the version and extension checks below
    // depend on this call.
    ASSERT_TRUE(SetCurrentGLContext(context));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test: 0 when the string begins this way, npos otherwise.
    EXPECT_EQ(0u, version.rfind("OpenGL ES-CM 1.1", 0)) << version;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Each flag is held against the driver's own list, so the test passes whether or not an
    // extension is there. Framebuffer objects are also required outright, because Screen::Create
    // gives up without them.
    EXPECT_EQ(ExtensionListHas(extensions, "GL_OES_framebuffer_object"), GLExtensions().hasFramebufferObject);
    EXPECT_TRUE(GLExtensions().hasFramebufferObject);
    EXPECT_EQ(ExtensionListHas(extensions, "GL_EXT_discard_framebuffer"), GLExtensions().hasDiscardFramebuffer);
    EXPECT_EQ(ExtensionListHas(extensions, "GL_APPLE_framebuffer_multisample"), GLExtensions().hasAppleMultisample);
    // The context is released as current before it is destroyed, so no later GL call can land on a
    // dead one.
    EXPECT_TRUE(SetCurrentGLContext(nullptr));
    DestroyGLContext(context);
}

TEST(ExtensionList, MatchesWholeWordsOnly)
{
    // The first word contains a real extension name and goes on with "_x", which a plain substring
    // search would accept. The last word ends the string without a space after it, so the end of
    // the list must count as a word boundary.
    const char* list = "GL_OES_framebuffer_object_x GL_EXT_discard_framebuffer GL_A";
    EXPECT_FALSE(ExtensionListHas(list, "GL_OES_framebuffer_object"));
    EXPECT_TRUE(ExtensionListHas(list, "GL_EXT_discard_framebuffer"));
    EXPECT_TRUE(ExtensionListHas(list, "GL_A"));
    // The tail of a listed word is no match either: a name has to begin where a word begins.
    EXPECT_FALSE(ExtensionListHas(list, "discard_framebuffer"));
    // A missing list and an empty name both answer false.
    EXPECT_FALSE(ExtensionListHas(nullptr, "GL_A"));
    EXPECT_FALSE(ExtensionListHas(list, ""));
}

// The layer sizes the renderbuffer (points times scale); a clear reads back exactly, the bottom
// of the GL picture is the bottom of the read-back rows, and the PNG holds the same pixels.
TEST_F(HeadlessGL, ClearedFramebufferReadsBackExactlyAndAsPng)
{
    // One round of the test: the layer's colour format, the colour for the whole screen, and the
    // colour for the bottom-left block drawn over it.
    struct Case
    {
        bool rgba8;
        uint8_t clear[3];
        uint8_t corner[3];
    };
    // Colours that RGB565 holds exactly.
    const Case cases[] = {{true, {51, 102, 204}, {250, 1, 128}}, {false, {255, 0, 255}, {0, 255, 0}}};
    HostTest::TempFolder temp;
    const std::string folder = temp.path;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rgba8 ? "RGBA8" : "RGB565");
        // The second round still holds the views of the first. Create overwrites the pointers
        // without looking at them, so they must be let go beforehand.
        screen.Destroy();
        ASSERT_TRUE(screen.Create(480, 320, 2.0f, c.rgba8));
        GLint format = 0;
        // Asks the renderbuffer that Create left bound what storage it really got, rather than
        // trusting the layer's flag.
        GLExtensions().GetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_INTERNAL_FORMAT_OES, &format);
        EXPECT_EQ(c.rgba8 ? GL_RGBA8_OES : GL_RGB565_OES, format);
        screen.Clear(c.clear[0], c.clear[1], c.clear[2]);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 240, 160);   // bottom-left corner in GL terms
        glClearColor(c.corner[0] / 255.0f, c.corner[1] / 255.0f, c.corner[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);

        KitVector<uint8_t> pixels;
        int32_t width = 0, height = 0;
        ASSERT_TRUE(ReadBoundRenderbuffer(pixels, width, height));
        // 480 x 320 points at scale 2 make 960 x 640 pixels.
        ASSERT_EQ(960, width);
        ASSERT_EQ(640, height);
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
        EXPECT_EQ(static_cast<GLint>(screen.framebuffer), bound);   // read-back leaves the binding alone
        // Rows are packed with four bytes to a pixel, so pixel (1, 2) starts at byte (2 * 960 + 1)
        // * 4 = 7684.
        auto pixel = [&](int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; };
        // Mismatches are counted and checked once; an expectation inside the loop could report up
        // to 614400 failures for one bad picture.
        size_t wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Read-back rows run from the top down while the scissor box counts from the
                // bottom, so its 160 rows are y = 480 to 639 here.
                const bool corner = x < 240 && y >= height - 160;
                const uint8_t* want = corner ? c.corner : c.clear;
                const uint8_t* got = pixel(x, y);
                // Alpha has to read 255 in both formats, although RGB565 stores none.
                wrong += got[0] != want[0] || got[1] != want[1] || got[2] != want[2] || got[3] != 255;
            }
        EXPECT_EQ(0u, wrong);

        const std::string path = folder + (c.rgba8 ? "/rgba8.png" : "/rgb565.png");
        std::string error;
        // The stride is given in bytes: 960 * 4 = 3840 for each row.
        ASSERT_TRUE(WritePNG(path, width, height, pixels.data(), static_cast<size_t>(width) * 4, &error)) << error;
        uint32_t pw = 0, ph = 0;
        std::vector<uint8_t> decoded;
        ASSERT_TRUE(HostTest::DecodePNG(path, pw, ph, decoded));
        EXPECT_EQ(960u, pw);
        EXPECT_EQ(640u, ph);
        // Sizes are compared first so that memcmp stays inside both buffers. The single bool also
        // keeps gtest from printing two arrays of about 2.4 million bytes on failure.
        EXPECT_TRUE(decoded.size() == pixels.size() && memcmp(decoded.data(), pixels.data(), pixels.size()) == 0);
    }
}

// Nothing on screen waits for a headless frame: the present does, or the driver's rasterizer
// threads would be handed frame after frame (and keep the memory of the longest queue). A
// heavy frame is drawn by the time two more have been presented. The tests draw on the calling
// thread (TestMain), where no queue forms, so the check runs in a child of this program with a
// rasterizer thread of the driver's own.
TEST(HeadlessPresent, AFrameIsDrawnOnceTwoMoreArePresented)
{
    // Limits the child to this one test; without it the child would run the whole test program.
    const char* const kSelf = "--gtest_filter=HeadlessPresent.AFrameIsDrawnOnceTwoMoreArePresented";
    // The variable tells the two roles apart: any value but "1" means the parent. The child is
    // started with "1", which also stops it from forking again.
    const char* threads = getenv("LP_NUM_THREADS");
    if (threads == nullptr || strcmp(threads, "1") != 0)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            // Set after the fork, so the parent's environment stays as it was, and before execl,
            // which hands it to the new program.
            setenv("LP_NUM_THREADS", "1", 1);
            // Keeps the child's own gtest output from mixing with the parent's.
            freopen("/dev/null", "w", stdout);
            // Starts the running program afresh, so the driver comes up anew and sees the thread
            // setting. execl returns only on failure, and the child then leaves with 127 instead
            // of carrying on as a second copy of the parent.
            execl("/proc/self/exe", "TestKitsHost", kSelf, (char*)nullptr);
            _exit(127);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // False when a signal ended the child, in which case the exit code below means nothing;
        // the raw status is printed to show which signal it was.
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(0, WEXITSTATUS(status)) << "1: a frame was still being drawn; 2: no headless GL";
        return;
    }

    // The child. It leaves by _exit: the leak check's tracer does not cope with the rasterizer
    // thread (TestMain).
    HostTest::PinRasterizer();
    std::string error;
    HostTest::Screen screen;
    // Create makes its context current, and the EGL and GL calls below rely on that.
    if (!Start(Options(), &error) || !screen.Create(480, 320, 2.0f, true))
        _exit(2);
    // Taken from the current context, so the fence belongs to the display that the frame is drawn
    // on.
    const EGLDisplay display = eglGetCurrentDisplay();
    auto createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    auto syncStatus = reinterpret_cast<PFNEGLGETSYNCATTRIBKHRPROC>(eglGetProcAddress("eglGetSyncAttribKHR"));
    if (createSync == nullptr || syncStatus == nullptr)
        _exit(2);

    // Blended quads over the whole screen: work for the rasterizer (a clear would only be noted).
    screen.Clear(0, 0, 0);
    // Four corners of clip space in strip order. With both matrices set to identity the two
    // triangles cover the whole viewport.
    const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Sixty translucent layers, each blended with what lies below it, so none can be dropped as
    // hidden and the frame takes real time to draw.
    for (int i = 0; i < 60; ++i)
    {
        glColor4f((float)(i % 7) / 7.0f, 0.5f, 0.25f, 0.1f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisable(GL_BLEND);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The fence signals once every command before it has finished. Placed after the last quad and
    // ahead of the present, it stands for the heavy frame alone.
    const EGLSyncKHR heavyFrame = createSync(display, EGL_SYNC_FENCE_KHR, nullptr);
    // A fence that could not be made, or any present that fails, leaves this false and ends in
    // exit code 2, not in a verdict on the drawing.
    bool presented = heavyFrame != EGL_NO_SYNC_KHR && PresentRenderbuffer(screen.context);
    for (int frame = 0; frame < 2; ++frame)
    {
        screen.Clear(0, 0, 0);
        presented = presented && PresentRenderbuffer(screen.context);
    }
    EGLint status = 0;
    // Only asks for the state and does not wait. Waiting on the fence would let the frame finish
    // and so hide a present that returned too early.
    const bool drawn = syncStatus(display, heavyFrame, EGL_SYNC_STATUS_KHR, &status) && status == EGL_SIGNALED_KHR;
    _exit(!presented ? 2 : drawn ? 0 : 1);
}

TEST_F(HeadlessGL, StorageNeedsASizedLayerAndABoundRenderbuffer)
{
    ASSERT_TRUE(screen.Create(480, 320, 1.0f, true));
    // A layer that no view has given a size, so there are no dimensions to allocate.
    GLLayer empty;
    EXPECT_FALSE(RenderbufferStorageFromLayer(screen.context, &empty));
    EXPECT_FALSE(RenderbufferStorageFromLayer(nullptr, screen.glView->Layer()));
    // Binding 0 leaves no renderbuffer bound. The context and layer that worked a moment ago must
    // now fail, for storage and for present alike.
    GLExtensions().BindRenderbufferOES(GL_RENDERBUFFER_OES, 0);
    EXPECT_FALSE(RenderbufferStorageFromLayer(screen.context, screen.glView->Layer()));
    EXPECT_FALSE(PresentRenderbuffer(screen.context));
    // A refused present must not advance the count.
    EXPECT_EQ(0u, PresentCount());
}

TEST(PngWriter, HeaderBytesAreThoseOfAnRgbaPng)
{
    HostTest::TempFolder temp;
    const std::string path = temp.path + "/tiny.png";
    // Two rows of three RGBA pixels, 24 bytes, hence the stride of 12 passed below.
    const uint8_t pixels[2 * 3 * 4] = {};
    std::string error;
    ASSERT_TRUE(WritePNG(path, 3, 2, pixels, 12, &error)) << error;
    const std::vector<uint8_t> bytes = HostTest::ReadFile(path);
    // Signature, then the IHDR chunk: length 13, "IHDR", width 3, height 2, depth 8, colour type 6
    // (RGBA), compression 0, filter 0, interlace 0.
    const uint8_t expected[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00};
    // Guards the memcmp: the expected bytes are 8 of signature, 4 of length, 4 of type and 13 of
    // IHDR data, 29 in all.
    ASSERT_GE(bytes.size(), sizeof(expected));
    EXPECT_EQ(0, memcmp(bytes.data(), expected, sizeof(expected)));
    // ReadFile gives an empty vector for a file that does not exist, so this holds when no partly
    // written file is left beside the PNG.
    EXPECT_TRUE(HostTest::ReadFile(path + ".part").empty());
}

TEST(PngWriter, RefusesBadImagesAndUnwritablePlaces)
{
    HostTest::TempFolder temp;
    const std::string folder = temp.path;
    const uint8_t pixels[16] = {};
    std::string error;
    EXPECT_FALSE(WritePNG(folder + "/a.png", 0, 1, pixels, 4, &error));
    // Two RGBA pixels need 8 bytes a row, and the stride offers 4.
    EXPECT_FALSE(WritePNG(folder + "/a.png", 2, 1, pixels, 4, &error));   // rows too short
    EXPECT_FALSE(WritePNG(folder + "/a.png", 1, 1, nullptr, 4, &error));
    // The image itself is valid here, so the refusal comes from the folder: WritePNG does not
    // create missing ones.
    EXPECT_FALSE(WritePNG(folder + "/missing/a.png", 1, 1, pixels, 4, &error));
    EXPECT_NE(std::string::npos, error.find("No such file or directory")) << error;
}

TEST(HostStart, CaptureFolderThatCannotBeWrittenIsAnErrorAtStart)
{
    HostTest::TempFolder temp;
    const std::string folder = temp.path;
    // A plain file in the middle of the path makes folder creation fail for every user, even root,
    // whom permission bits would not stop.
    HostTest::WriteFile(folder + "/file", "x");
    Options options;
    options.capturePath = folder + "/file/frames";
    std::string error;
    ExpectReport unwritable("cannot be written: Not a directory", 1);
    ConsoleCapture console;
    EXPECT_FALSE(Start(options, &error));
    EXPECT_FALSE(IsStarted());
    EXPECT_EQ("Capture folder " + options.capturePath + " cannot be written: Not a directory", error);
    // The text handed back to the caller must also reach the console.
    EXPECT_NE(std::string::npos, console.str().find(error));

    // Two missing levels are created, and the earlier failed start does not stand in the way of
    // this one.
    options.capturePath = folder + "/new/frames";   // made when missing
    EXPECT_TRUE(Start(options, &error)) << error;
    Shutdown();
}

TEST(HostStart, BadInputScriptStopsTheStartWithItsLine)
{
    HostTest::TempFolder temp;
    const std::string folder = temp.path;
    Options options;
    options.backend = BackendKind::kNoGfx;
    options.inputPath = folder + "/input.txt";
    HostTest::WriteFile(options.inputPath, "1 pause\n2 resum\n");
    std::string error;
    ExpectReport badScript("unknown event 'resum'", 1);
    ConsoleCapture console;
    EXPECT_FALSE(Start(options, &error));
    EXPECT_FALSE(IsStarted());
    EXPECT_EQ("Bad input script " + options.inputPath + ":2: unknown event 'resum'", error);
    EXPECT_NE(std::string::npos, console.str().find(error));
}

TEST(HostStart, NoGfxHasNoContextsAndNoCapture)
{
    Options options;
    options.backend = BackendKind::kNoGfx;
    ASSERT_TRUE(Start(options));
    EXPECT_EQ(nullptr, CreateGLContext(1));
    EXPECT_FALSE(PresentRenderbuffer(nullptr));
    // The first start succeeded and has to be ended before Start is tried again with other
    // options.
    Shutdown();
    HostTest::TempFolder temp;
    // The folder exists and can be written, which leaves the backend as the reason for the
    // refusal.
    options.capturePath = temp.path;
    std::string error;
    ExpectReport noGraphics("--capture needs a backend with graphics", 1);
    ConsoleCapture console;
    EXPECT_FALSE(Start(options, &error));
    EXPECT_EQ("--capture needs a backend with graphics", error);
}

TEST(HostOptions, ParsesTheHostOptionsAndPassesTheRestOn)
{
    // The program name and eight pairs, 17 entries. "--data" is not a host option, so it and its
    // value must come out in others, in order.
    const char* argv[] = {"VeltaPlayer", "--data",    "/d",     "--backend",        "window",        "--frames",
                          "12",          "--input",   "in.txt", "--clock",          "real",          "--device",
                          "iPad2,5",     "--capture", "out",    "--capture-frames", "4,40,100-120,7"};
    Options options;
    std::string error;
    KitVector<std::string> others;
    ASSERT_TRUE(ParseOptions(17, argv, options, error, &others)) << error;
    EXPECT_EQ(BackendKind::kWindow, options.backend);
    EXPECT_EQ(12u, options.frames);
    EXPECT_EQ("in.txt", options.inputPath);
    EXPECT_EQ("out", options.capturePath);
    // A single number becomes a range of one, 4 giving {4, 4}. The ranges keep the order they were
    // written in, so 7 stays last.
    const uint32_t ranges[][2] = {{4, 4}, {40, 40}, {100, 120}, {7, 7}};
    ASSERT_EQ(4u, options.captureFrames.size());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ranges[i][0], options.captureFrames[i].first) << i;
        EXPECT_EQ(ranges[i][1], options.captureFrames[i].last) << i;
    }
    EXPECT_TRUE(options.clockSet);
    EXPECT_EQ(ClockMode::kReal, options.clock);
    EXPECT_EQ("iPad2,5", options.device.model);
    EXPECT_EQ(1024, options.device.pixelWidth);
    EXPECT_EQ(768, options.device.pixelHeight);
    EXPECT_EQ(1.0f, options.device.scale);
    EXPECT_TRUE(options.device.IsTablet());
    ASSERT_EQ(2u, others.size());
    EXPECT_EQ("--data", others[0]);
    EXPECT_EQ("/d", others[1]);

    // Defaults: the 960x640 phone, and a size given with a model wins over the model's.
    Options defaults;
    EXPECT_EQ("iPhone4,1", defaults.device.model);
    EXPECT_EQ(960, defaults.device.pixelWidth);
    EXPECT_EQ(640, defaults.device.pixelHeight);
    EXPECT_EQ(2.0f, defaults.device.scale);
    // The size comes before the device on purpose: a model parsed later must not overwrite it.
    const char* sized[] = {"p", "--size", "800x600", "--device", "iPhone9,9"};
    ASSERT_TRUE(ParseOptions(5, sized, defaults, error, nullptr));
    EXPECT_EQ(800, defaults.device.pixelWidth);
    EXPECT_EQ("iPhone9,9", defaults.device.model);

    struct Bad
    {
        const char* option;
        const char* value;
        std::string error;
    };
    auto badList = [](const char* value) {
        return "--capture-frames needs present numbers and ranges such as 4,40,100-120, not '" + std::string(value) + "'";
    };
    // The numbers have to fit 32 bits: 4294967296 is one too many, and 18446744073709551617 is
    // 2^64 + 1, which would wrap round to 1 in 64-bit arithmetic. The last row, 4294967295, is a
    // valid number and fails only because no capture folder is given.
    const Bad bad[] = {
        {"--backend", "gl", "--backend must be headless, window or nogfx, not 'gl'"},
        {"--frames", "-3", "--frames needs a number of frames, not '-3'"},
        {"--frames", "4x", "--frames needs a number of frames, not '4x'"},
        {"--clock", "fast", "--clock must be virtual or real, not 'fast'"},
        {"--size", "960", "--size needs WIDTHxHEIGHT in pixels (1 to 16384), not '960'"},
        {"--size", "0x640", "--size needs WIDTHxHEIGHT in pixels (1 to 16384), not '0x640'"},
        {"--capture-frames", "x", badList("x")},
        {"--capture-frames", "", badList("")},
        {"--capture-frames", "4,,40", badList("4,,40")},
        {"--capture-frames", "4,", badList("4,")},
        {"--capture-frames", "0", badList("0")},   // presents count from 1
        {"--capture-frames", "120-100", badList("120-100")},
        {"--capture-frames", "4-", badList("4-")},
        {"--capture-frames", "-4", badList("-4")},
        {"--capture-frames", "4-6-8", badList("4-6-8")},
        {"--capture-frames", "+4", badList("+4")},
        {"--capture-frames", "1-4294967296", badList("1-4294967296")},
        {"--capture-frames", "18446744073709551617", badList("18446744073709551617")},
        {"--capture-frames", "4294967295", "--capture-frames needs --capture DIR"},
    };
    for (const Bad& b : bad)
    {
        const char* args[] = {"p", b.option, b.value};
        // Fresh options for each row, so nothing set by an earlier one can affect the result.
        Options o;
        EXPECT_FALSE(ParseOptions(3, args, o, error, nullptr)) << b.value;
        EXPECT_EQ(b.error, error);
    }
    // The option is the last argument, so the parser must notice the end of the list before
    // reading a value.
    const char* missing[] = {"p", "--input"};
    EXPECT_FALSE(ParseOptions(2, missing, options, error, nullptr));
    EXPECT_EQ("--input needs a value", error);
}
}
