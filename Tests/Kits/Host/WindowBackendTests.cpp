// The window backend in a real window: its context and present, alerts, mouse and keys, focus,
// and the input recorded as a script.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include "Kits/Host/AlertOverlay.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

using namespace HostKit;

namespace
{
// Each test gets an X server of its own (Xvfb picks a free display and tells its number).
class WindowBackend : public ::testing::Test, public TouchDelegate, public AccelerometerDelegate, public ApplicationDelegate
{
protected:
    static void SetUpTestSuite()
    {
        s_Display = new HostTest::VirtualDisplay();
        ASSERT_NE("", s_Display->Name()) << "Xvfb could not be started";
        setenv("DISPLAY", s_Display->Name().c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        delete s_Display;
        s_Display = nullptr;
    }

    void SetUp() override
    {
        HostTest::PinRasterizer();
        Options options;
        options.backend = BackendKind::kWindow;
        options.clockSet = true;
        options.clock = ClockMode::kReal;
        std::string error;
        ASSERT_TRUE(Start(options, &error)) << error;
    }

    void TearDown() override
    {
        screen.Destroy();
        Shutdown();
    }

    void TouchesBegan(const TouchSet& c, const TouchSet&) override { Log("began", *c[0]); }
    void TouchesMoved(const TouchSet& c, const TouchSet&) override { Log("moved", *c[0]); }
    void TouchesEnded(const TouchSet& c, const TouchSet&) override { Log("ended", *c[0]); }
    void DidAccelerate(const AccelerationSample& s) override
    {
        char text[64];
        snprintf(text, sizeof(text), "accel %g %g %.4f", s.x, s.y, s.z);
        log.push_back(text);
    }
    void WillResignActive() override { log.push_back("resign"); }
    void DidBecomeActive() override { log.push_back("active"); }
    void WillTerminate() override { log.push_back("terminate"); }

    void Log(const char* phase, const Touch& t)
    {
        char text[64];
        snprintf(text, sizeof(text), "%s %g %g", phase, t.location.x, t.location.y);
        log.push_back(text);
    }

    static void PushMouse(Uint32 type, int x, int y)
    {
        SDL_Event e = {};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        }
        else
        {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    static void PushKey(Uint32 type, SDL_Keycode key)
    {
        SDL_Event e = {};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    static void PushWindow(Uint8 event)
    {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    void DrainInput()
    {
        while (RunLoopRunOnce(0.01))
        {
        }
    }

    static HostTest::VirtualDisplay* s_Display;
    HostTest::Screen screen;
    std::vector<std::string> log;
};
HostTest::VirtualDisplay* WindowBackend::s_Display = nullptr;

TEST_F(WindowBackend, MakesAnOpenGLES11ContextAndPresentsIntoTheWindow)
{
    ASSERT_TRUE(screen.Create(480, 320, 2.0f, true));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(0u, version.rfind("OpenGL ES-CM 1.1", 0)) << version;
    screen.Clear(10, 20, 30);
    EXPECT_TRUE(PresentRenderbuffer(screen.context));
    EXPECT_EQ(1u, PresentCount());
    // The shell's context is current again and its picture is untouched by presenting.
    EXPECT_EQ(screen.context, CurrentGLContext());
    EXPECT_EQ(version, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(static_cast<GLint>(screen.framebuffer), bound);
    KitVector<uint8_t> pixels;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(ReadBoundRenderbuffer(pixels, w, h));
    EXPECT_EQ(960, w);
    EXPECT_EQ(640, h);
    EXPECT_EQ(10, pixels[0]);
    EXPECT_EQ(20, pixels[1]);
    EXPECT_EQ(30, pixels[2]);
}

// What the X server shows in the window the shell's context draws for, as (r, g, b) at window
// pixel (x, y), top row 0.
struct WindowPixels
{
    XImage* image = nullptr;
    ~WindowPixels()
    {
        if (image != nullptr)
            XDestroyImage(image);
    }
    // The X server maps a new window in its own time; until then nothing drawn into it stays.
    static bool WaitUntilViewable()
    {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
            return false;
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            XSync(info.info.x11.display, False);
            XWindowAttributes attributes;
            if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) && attributes.map_state == IsViewable)
                return true;
            SDL_PumpEvents();
            SDL_Delay(10);
        }
        return false;
    }
    bool Read()
    {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
            return false;
        XWindowAttributes attributes;
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
        image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                          AllPlanes, ZPixmap);
        return image != nullptr;
    }
    std::vector<int> At(int x, int y) const
    {
        const unsigned long p = XGetPixel(image, x, y);
        const auto channel = [p](unsigned long mask) {
            int shift = 0;
            while (mask != 0 && (mask & 1) == 0)
                mask >>= 1, ++shift;
            return (int)((p >> shift) & mask);
        };
        return {channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
    }
};

// The presented picture lands in the window upright: the top half (GL's upper rows) in one
// colour, the bottom in another, each widened from 5-6-5 by repeating its top bits. Both colours
// survive the 5-6-5 surface exactly.
TEST_F(WindowBackend, ThePresentedPictureIsWhatTheWindowShows)
{
    for (const bool rgba8 : {false, true})
    {
        SCOPED_TRACE(rgba8 ? "RGBA8 surface" : "5-6-5 surface");
        ASSERT_TRUE(screen.Create(480, 320, 2.0f, rgba8));
        ASSERT_TRUE(WindowPixels::WaitUntilViewable());
        screen.Clear(132, 130, 132);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 320, 960, 320);
        glClearColor(1.0f, 0.0f, 66 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        ASSERT_TRUE(PresentRenderbuffer(screen.context));

        WindowPixels window;
        ASSERT_TRUE(window.Read());
        ASSERT_EQ(960, window.image->width);
        ASSERT_EQ(640, window.image->height);
        const std::vector<int> top = {255, 0, 66}, bottom = {132, 130, 132};
        for (const int x : {0, 479, 959})
        {
            EXPECT_EQ(top, window.At(x, 0)) << x;
            EXPECT_EQ(top, window.At(x, 319)) << x;
            EXPECT_EQ(bottom, window.At(x, 320)) << x;
            EXPECT_EQ(bottom, window.At(x, 639)) << x;
        }
        screen.Destroy();
    }
}

// A shown alert is drawn over the presented picture as the device draws its own: the picture
// dimmed around it, its box and its buttons in their colours. A click on a button is that
// button's press and reaches no touch handler; the alert is gone and the next picture is the
// application's alone.
TEST_F(WindowBackend, AShownAlertIsDrawnOverThePictureAndAClickOnItsButtonPressesIt)
{
    ASSERT_TRUE(screen.Create(480, 320, 2.0f, true));
    screen.glView->SetTouchDelegate(this);
    ASSERT_TRUE(WindowPixels::WaitUntilViewable());
    DrainInput();
    log.clear();
    int32_t pressed = -1;
    ShowAlert("Reset", "Erase the progress?", KitVector<std::string>{"Cancel", "Reset"}, [&](int32_t button) { pressed = button; });
    ASSERT_EQ(1u, VisibleAlerts().size());
    const AlertLayout layout = LayOutAlert(VisibleAlerts().front(), 480, 320);
    ASSERT_EQ(2u, layout.buttons.size());
    const auto pixel = [](float points) { return static_cast<int>(points * 2); };
    screen.Clear(200, 100, 50);
    ASSERT_TRUE(PresentRenderbuffer(screen.context));
    {
        WindowPixels window;
        ASSERT_TRUE(window.Read());
        // Black at 110 of 255 over the picture: each channel times 145 / 255.
        EXPECT_EQ((std::vector<int>{113, 56, 28}), window.At(4, 4));
        EXPECT_EQ((std::vector<int>{238, 240, 244}), window.At(pixel(layout.box.x + 3), pixel(layout.box.y + 3)));
        for (const AlertRect& button : layout.buttons)
            EXPECT_EQ((std::vector<int>{40, 110, 210}), window.At(pixel(button.x + 2), pixel(button.y + 2)));
    }
    const AlertRect& reset = layout.buttons[1];
    PushMouse(SDL_MOUSEBUTTONDOWN, pixel(reset.x + reset.width / 2), pixel(reset.y + reset.height / 2));
    PushMouse(SDL_MOUSEBUTTONUP, pixel(reset.x + reset.width / 2), pixel(reset.y + reset.height / 2));
    DrainInput();
    EXPECT_EQ(1, pressed);
    EXPECT_TRUE(VisibleAlerts().empty());
    EXPECT_EQ(std::vector<std::string>(), log);
    screen.Clear(200, 100, 50);
    ASSERT_TRUE(PresentRenderbuffer(screen.context));
    WindowPixels window;
    ASSERT_TRUE(window.Read());
    EXPECT_EQ((std::vector<int>{200, 100, 50}), window.At(4, 4));
    EXPECT_EQ((std::vector<int>{200, 100, 50}), window.At(pixel(reset.x + 2), pixel(reset.y + 2)));
}

TEST_F(WindowBackend, MouseIsAFingerAndArrowsTilt)
{
    ASSERT_TRUE(screen.Create(480, 320, 2.0f, true));
    screen.glView->SetTouchDelegate(this);
    SetAccelerometerDelegate(this);
    DrainInput();   // whatever the server sent on its own
    log.clear();

    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 50);   // window pixels: half of them in points
    PushMouse(SDL_MOUSEMOTION, 120, 64);
    PushMouse(SDL_MOUSEBUTTONUP, 120, 64);
    PushMouse(SDL_MOUSEMOTION, 200, 200);      // no button: no touch
    PushKey(SDL_KEYDOWN, SDLK_LEFT);
    PushKey(SDL_KEYDOWN, SDLK_UP);
    PushKey(SDL_KEYUP, SDLK_LEFT);
    DrainInput();
    const std::vector<std::string> expected = {"began 50 25", "moved 60 32", "ended 60 32", "accel -0.5 0 -0.8660",
                                               "accel -0.5 0.5 -0.7071", "accel 0 0.5 -0.8660"};
    EXPECT_EQ(expected, log);
}

TEST_F(WindowBackend, FocusPausesAndClosingTerminates)
{
    struct App : ApplicationDelegate
    {
        std::vector<std::string>* log;
        void DidFinishLaunching() override
        {
            PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
            PerformAfterDelay(0.05, []() { PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED); });
            PerformAfterDelay(0.1, []() { PushWindow(SDL_WINDOWEVENT_CLOSE); });
        }
        void WillResignActive() override { log->push_back("resign"); }
        void DidBecomeActive() override { log->push_back("active"); }
        void WillTerminate() override { log->push_back("terminate"); }
    } app;
    app.log = &log;
    const double start = Now();
    EXPECT_EQ(0, RunApplication(&app));
    EXPECT_LT(Now() - start, 5.0);
    const std::vector<std::string> expected = {"active", "resign", "active", "terminate"};
    EXPECT_EQ(expected, log);
}

// --record: the window's input as an input script, each event at the frame before whose callback
// it arrived, which the headless player reads back as the same run of events.
TEST_F(WindowBackend, RecordWritesTheInputAsAScriptTheHeadlessPlayerReads)
{
    Shutdown();
    HostTest::TempFolder folder;
    Options options;
    options.backend = BackendKind::kWindow;
    options.clockSet = true;
    options.clock = ClockMode::kReal;
    options.frames = 4;
    options.recordPath = folder.path + "/run.txt";
    std::string error;
    ASSERT_TRUE(Start(options, &error)) << error;
    ASSERT_TRUE(screen.Create(480, 320, 2.0f, true));
    screen.glView->SetTouchDelegate(this);
    SetAccelerometerDelegate(this);
    DrainInput();

    struct App : ApplicationDelegate
    {
        void DidFinishLaunching() override
        {
            StartDisplayLink(
                []() {
                    // Pushed during frame 2's callback: taken in before frame 3's.
                    if (FrameCount() == 2)
                    {
                        PushMouse(SDL_MOUSEBUTTONDOWN, 100, 50);
                        PushMouse(SDL_MOUSEMOTION, 121, 65);
                        PushKey(SDL_KEYDOWN, SDLK_RIGHT);
                    }
                    if (FrameCount() == 3)
                    {
                        PushMouse(SDL_MOUSEBUTTONUP, 121, 65);
                        PushKey(SDL_KEYUP, SDLK_RIGHT);
                    }
                },
                1);
        }
    } app;
    EXPECT_EQ(0, RunApplication(&app));
    Shutdown();

    // The server may move the focus on its own; those lines are left out here.
    const std::vector<uint8_t> bytes = HostTest::ReadFile(options.recordPath);
    std::string text;
    for (size_t start = 0; start < bytes.size();)
    {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n')
            ++end;
        const std::string line(bytes.begin() + (long)start, bytes.begin() + (long)std::min(end + 1, bytes.size()));
        if (line.find(" resume\n") == std::string::npos && line.find(" pause\n") == std::string::npos)
            text += line;
        start = end + 1;
    }
    EXPECT_EQ("# Recorded in the window backend; play it with --input.\n"
              "3 touch began 0 50 25\n"
              "3 touch moved 0 60.5 32.5\n"
              "3 accel 0.5 0 -0.866025388\n"
              "4 touch ended 0 60.5 32.5\n"
              "4 accel 0 0 -1\n",
              text);
    InputEventList events;
    ASSERT_TRUE(LoadInputScript(options.recordPath, events, error)) << error;
    EXPECT_LE(5u, events.size());

    // The other backends take their input from a script and record nothing.
    options.backend = BackendKind::kHeadless;
    ExpectReport refused("--record is for the window backend");
    EXPECT_FALSE(Start(options, &error));
    EXPECT_FALSE(IsStarted());
    // The fixture's tear-down shuts a started host down; start one for it.
    Options plain;
    plain.backend = BackendKind::kWindow;
    ASSERT_TRUE(Start(plain, &error)) << error;
}
}
