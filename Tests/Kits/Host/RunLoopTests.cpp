// The host's run loop on a virtual clock: scripted events, captures, stopping, timers, the default
// device and the status bar.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "Kits/Host/AlertOverlay.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

using namespace HostKit;

namespace
{
// All three doubles are passed whatever the format uses, since printf ignores surplus arguments;
// the conversions must therefore be floating-point ones such as %g or %.3f. The text is cut at 127
// characters.
std::string Format(const char* format, double a = 0, double b = 0, double c = 0)
{
    char text[128];
    snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

// A small shell in the shape of the player's: a screen at launch, the frame driver 0.1 s later,
// input slices before every frame, no frames while inactive.
class TestApp : public ApplicationDelegate, public TouchDelegate, public AccelerometerDelegate, public KeyboardDelegate
{
public:
    // Read in DidFinishLaunching, so it has to be set before RunApplication; when false no screen
    // is created and Repaint only logs.
    bool graphics = true;
    // Counted in display refreshes: 2 at 60 Hz gives a callback every 1/30 s.
    int32_t interval = 2;
    bool useAccelerometer = false;
    bool showKeyboard = false;
    // Takes precedence over showKeyboard in Prepare. The application only borrows the view; the
    // test that made it destroys it.
    View* textField = nullptr;   // when set, the keyboard types into it
    std::vector<std::string> log;
    std::vector<double> frameTimes;
    std::vector<AccelerationSample> samples;
    HostTest::Screen screen;
    // Gates Repaint. It follows the become-active and resign-active calls, so a paused frame
    // leaves no log line, no time and no present.
    bool active = false;

    void DidFinishLaunching() override
    {
        log.push_back("launch");
        if (graphics)
        {
            EXPECT_TRUE(screen.Create(480, 320, 2.0f, true));
            screen.glView->SetTouchDelegate(this);
        }
        SetKeyboardDelegate(this);
        // The delay puts Prepare after DidBecomeActive, so its two repaints find the application
        // active and both present on frame 0.
        PerformAfterDelay(0.1, [this]() { Prepare(); });
    }
    void DidBecomeActive() override { log.push_back(Tag("active")); active = true; }
    void WillResignActive() override { log.push_back(Tag("resign")); active = false; }
    void DidEnterBackground() override { log.push_back(Tag("background")); }
    void WillEnterForeground() override { log.push_back(Tag("foreground")); }
    void WillTerminate() override { log.push_back(Tag("terminate")); }
    void DidReceiveMemoryWarning() override
    {
        log.push_back(Tag("memory"));
        // The tag is built when the button is pressed, not when the alert appears, so an alert
        // raised in frame 5 and pressed in frame 7 logs "f7 alert0". The callback holds this
        // object, which has to outlive the alert.
        ShowAlert("LOW MEMORY", "restart", {"Ok"}, [this](int32_t button) { log.push_back(Tag("alert") + std::to_string(button)); });
    }
    void DeviceOrientationDidChange(int32_t orientation) override { log.push_back(Tag("orientation") + std::to_string(orientation)); }

    void TouchesBegan(const TouchSet& changed, const TouchSet& all) override { LogTouches("began", changed, all); }
    void TouchesMoved(const TouchSet& changed, const TouchSet& all) override { LogTouches("moved", changed, all); }
    void TouchesEnded(const TouchSet& changed, const TouchSet& all) override { LogTouches("ended", changed, all); }
    void TouchesCancelled(const TouchSet& changed, const TouchSet& all) override { LogTouches("cancelled", changed, all); }

    void DidAccelerate(const AccelerationSample& sample) override { samples.push_back(sample); }

    void KeyboardDidShow(const Rect& f) override { log.push_back(Tag("kbshow") + Format(" %g %g %g", f.y, f.width, f.height)); }
    void KeyboardWillHide() override { log.push_back(Tag("kbhide")); }
    void KeyboardDidChangeFrame(const Rect& f) override { log.push_back(Tag("kbframe") + Format(" %g", f.y)); }
    void KeyboardDone(bool returnKey) override
    {
        // The text is logged before the keyboard is hidden, so the done or return line precedes
        // the kbhide line that HideKeyboard causes.
        log.push_back(Tag(returnKey ? "kbreturn " : "kbdone ") + KeyboardText());
        HideKeyboard();
    }

    void Prepare()
    {
        log.push_back(Tag("prepare") + Format(" %.3f", Now()));
        StartDisplayLink([this]() { OnDisplayLink(); }, interval);
        if (useAccelerometer)
        {
            SetAccelerometerUpdateInterval(1.0 / 60.0);
            SetAccelerometerDelegate(this);
        }
        // A text field brings up the keyboard by becoming first responder, with its own text and
        // traits; without one the keyboard is shown directly and starts with "hello".
        if (textField != nullptr)
            EXPECT_TRUE(BecomeFirstResponder(textField));
        else if (showKeyboard)
            ShowKeyboard(KeyboardSettings(), "hello");
        BeginDeviceOrientationNotifications();
        // Two repaints at launch make presents 1 and 2 both belong to frame 0. While no frame is
        // skipped, frame n is therefore present n + 2, which the capture tests count on.
        Repaint();
        Repaint();
    }

    void OnDisplayLink()
    {
        // The link stays paused while this callback runs the loop itself, and is resumed before
        // the repaint.
        SetDisplayLinkPaused(true);
        // Slices run until one returns false, which hands out the frame's scripted events here.
        // That is why "f2 began" is logged before "f2 repaint", and why a resume scripted for
        // frame 4 still lets frame 4 repaint.
        while (RunLoopRunOnce(0.001))
        {
        }
        SetDisplayLinkPaused(false);
        Repaint();
    }

    // Gives neighbouring frames clearly different reds, so a picture can be matched to its frame:
    // frame 5 gives 200, frame 8 gives 320 % 256 = 64. The values repeat after 32 frames.
    static uint8_t Red(uint32_t frame) { return static_cast<uint8_t>(frame * 40 % 256); }

    void Repaint()
    {
        if (!active)
            return;
        frameTimes.push_back(Now());
        log.push_back(Tag("repaint"));
        if (graphics)
        {
            screen.Clear(Red(FrameCount()), 100, 200);
            // The screen's colour buffer is bound just before presenting, because presenting a
            // context shows the renderbuffer that is bound at that moment.
            GLExtensions().BindRenderbufferOES(GL_RENDERBUFFER_OES, screen.colour);
            EXPECT_TRUE(PresentRenderbuffer(screen.context));
        }
    }

private:
    // Prefixes a line with the frame count at the time of the call, as in "f3 resign"; anything
    // before the first callback carries f0.
    std::string Tag(const std::string& what) { return "f" + std::to_string(FrameCount()) + " " + what; }
    void LogTouches(const char* phase, const TouchSet& changed, const TouchSet& all)
    {
        // Only the first changed finger is logged, so the set must not be empty; the "all" number
        // is how many touches the second set holds.
        const Touch& t = *changed[0];
        log.push_back(Tag(phase) + Format(" %g,%g", t.location.x, t.location.y) +
                      Format(" from %g,%g all %g", t.previousLocation.x, t.previousLocation.y, static_cast<double>(all.size())));
    }
};

// Holds one application and its options for a run. A test fills in options and app first, then
// calls Run, which starts the host and returns when the run is over, leaving the log and the
// host's state to be checked.
class RunLoop : public ::testing::Test
{
protected:
    void SetUp() override { HostTest::PinRasterizer(); }
    void TearDown() override
    {
        // The screen goes before the host it was created on. Destroy is also reached for runs
        // without graphics, where no screen was created, and after a test has destroyed the screen
        // itself, so it has to accept both.
        app.screen.Destroy();
        Shutdown();
    }
    // A frame count of 0 sets no limit, so the script or a timer has to end such a run. The ASSERT
    // leaves only this function: after a failed Start the calling test carries on.
    void Run(const std::string& script, uint32_t frames, BackendKind backend = BackendKind::kHeadless)
    {
        options.backend = backend;
        options.frames = frames;
        // Without a script the input path stays as the test left it.
        if (!script.empty())
        {
            options.inputPath = folder + "/input.txt";
            HostTest::WriteFile(options.inputPath, script);
        }
        app.graphics = backend != BackendKind::kNoGfx;
        std::string error;
        ASSERT_TRUE(Start(options, &error)) << error;
        EXPECT_EQ(0, RunApplication(&app));
    }
    // Declared before folder, which is initialised from its path; swapping the two would read the
    // path of an unconstructed object.
    HostTest::TempFolder temp;
    std::string folder = temp.path;
    Options options;
    TestApp app;
};

TEST_F(RunLoop, ScriptedEventsArriveBeforeTheirFrameOnAVirtualClock)
{
    options.capturePath = folder + "/frames";
    Run("2 touch began 0 10 20\n2 touch moved 0 12 24\n3 pause\n4 resume\n5 memorywarning\n5 background\n"
        "5 foreground\n6 touch ended 0 12 24\n6 orientation 4\n",
        6);
    // Frame 3 has only its resign line, since the pause arrives before the repaint and turns it
    // off, yet the frame still counts. The first move reports 10,20 as its previous location, and
    // the lift reports the place of that move.
    const std::vector<std::string> expected = {
        "launch", "f0 active", "f0 prepare 0.100", "f0 repaint", "f0 repaint",
        "f1 repaint",
        "f2 began 10,20 from 10,20 all 1", "f2 moved 12,24 from 10,20 all 1", "f2 repaint",
        "f3 resign",
        "f4 active", "f4 repaint",
        "f5 memory", "f5 background", "f5 foreground", "f5 repaint",
        "f6 ended 12,24 from 12,24 all 1", "f6 orientation4", "f6 repaint",
        "f6 terminate"};
    EXPECT_EQ(expected, app.log);
    EXPECT_EQ(6u, FrameCount());

    // One display-link interval (2 refreshes of 60 Hz) per frame, from the start of the driver.
    const uint32_t frames[] = {1, 2, 4, 5, 6};
    // Two launch repaints and five frames. Entries 0 and 1 are the launch's, hence the offset of 2
    // in the loop below.
    ASSERT_EQ(7u, app.frameTimes.size());
    EXPECT_EQ(0.1, app.frameTimes[0]);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(0.1 + frames[i] * (2.0 / 60.0), app.frameTimes[i + 2], 1e-12);

    // Every present became a PNG with the picture of its frame; from frame 5 on the memory
    // warning's alert dims it.
    EXPECT_EQ(7u, PresentCount());
    for (uint32_t n = 1; n <= 7; ++n)
    {
        char name[64];
        snprintf(name, sizeof(name), "/frames/frame-%06u.png", n);
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(HostTest::DecodePNG(folder + name, w, h, rgba)) << name;
        // The 480x320 view at scale 2 gives 960x640 pixels of four bytes.
        ASSERT_EQ(960u * 640u * 4u, rgba.size());
        // Maps a present to its frame: presents 1 and 2 are frame 0, 3 is frame 1, 4 is frame 2,
        // and 5 is frame 4 because frame 3 presented nothing.
        const uint32_t frame = n <= 2 ? 0 : frames[n - 3];
        // Dimming scales by 145/255 in whole numbers, rounding down: 200 becomes 113 and 100
        // becomes 56.
        const auto shown = [frame](int value) { return frame >= 5 ? value * 145 / 255 : value; };
        EXPECT_EQ(shown(TestApp::Red(frame)), rgba[0]) << name;
        EXPECT_EQ(shown(100), rgba[1]);
        // Red and green are read from the first pixel, blue from the last one (column 959, row
        // 639), so the clear and the dimming are checked at opposite corners.
        EXPECT_EQ(shown(200), rgba[(960u * 639u + 959u) * 4 + 2]);
    }
}

// With a list only the listed presents are read back and written, under their own numbers and
// with the pixels of the same presents of a whole capture; numbers past the run are no error.
TEST_F(RunLoop, CaptureFramesWritesOnlyTheListedPresentsAsAWholeCaptureHasThem)
{
    options.capturePath = folder + "/all";
    Run("", 6);
    EXPECT_EQ(8u, PresentCount());   // two at launch, one a frame
    // The first run is taken down completely, because the same options start a second host below.
    app.screen.Destroy();
    Shutdown();

    // A fresh application keeps the first run's log and screen out of the second. It is local to
    // the test body and gone before TearDown, so its screen is destroyed here by hand.
    TestApp listed;
    options.capturePath = folder + "/listed";
    // Pairs are first and last present, both included, and need not be in order. {5, 6} asks for
    // two pictures, while {9, 12} lies past the run's 8 presents and yields no file.
    options.captureFrames = {{3, 3}, {5, 6}, {2, 2}, {9, 12}};
    std::string error;
    ASSERT_TRUE(Start(options, &error)) << error;
    EXPECT_EQ(0, RunApplication(&listed));
    EXPECT_EQ(8u, PresentCount());
    listed.screen.Destroy();

    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/listed"))
        written.push_back(entry.path().filename().string());
    // A directory iterator gives no particular order, so the names are sorted before the
    // comparison.
    std::sort(written.begin(), written.end());
    const std::vector<std::string> expected = {"frame-000002.png", "frame-000003.png", "frame-000005.png", "frame-000006.png"};
    EXPECT_EQ(expected, written);
    for (const std::string& name : expected)
    {
        uint32_t w = 0, h = 0, wholeW = 0, wholeH = 0;
        std::vector<uint8_t> rgba, whole;
        ASSERT_TRUE(HostTest::DecodePNG(folder + "/listed/" + name, w, h, rgba)) << name;
        ASSERT_TRUE(HostTest::DecodePNG(folder + "/all/" + name, wholeW, wholeH, whole)) << name;
        EXPECT_EQ(960u, w);
        EXPECT_EQ(640u, h);
        EXPECT_TRUE(w == wholeW && h == wholeH && rgba == whole) << name;
    }
}

TEST_F(RunLoop, TerminateEndsTheRunAfterItsFrame)
{
    // With no frame limit, only the scripted terminate ends the run. Frame 3 still repaints first,
    // and the pause of frame 9 is not reached.
    Run("3 terminate\n9 pause\n", 0);
    ASSERT_GE(app.log.size(), 2u);
    EXPECT_EQ("f3 repaint", app.log[app.log.size() - 2]);
    EXPECT_EQ("f3 terminate", app.log.back());
    EXPECT_EQ(3u, FrameCount());
}

TEST_F(RunLoop, StopRunLoopEndsWithoutTerminating)
{
    ASSERT_TRUE(Start(options));
    // Set before the run while the clock stands at 0, so it is due at exactly 0.45. The tenth
    // frame falls at 0.1 + 10/30, about 0.433, and the eleventh at about 0.467 would be too late.
    PerformAfterDelay(0.45, []() { StopRunLoop(); });
    app.graphics = false;
    RunApplication(&app);
    EXPECT_NE("terminate", app.log.back().substr(3));
    EXPECT_EQ(0.45, Now());
    EXPECT_EQ(10u, FrameCount());   // frames at 0.1 + k/30 up to 0.45
}

TEST(VirtualClock, TimersSleepsAndIntervalChanges)
{
    Options options;
    options.backend = BackendKind::kNoGfx;
    options.frames = 6;
    ASSERT_TRUE(Start(options));
    std::vector<std::string> order;
    std::vector<double> ticks;
    EXPECT_EQ(0.0, Now());
    // On the virtual clock a sleep just moves the time forward; a negative one leaves it where it
    // is.
    SleepFor(0.25);
    EXPECT_EQ(0.25, Now());
    SleepFor(-1);
    EXPECT_EQ(0.25, Now());
    // Delays count from the present time of 0.25, so "a" is due at 0.5 and both "b" and "c" at
    // 0.75. Timers due at the same time run in the order they were set.
    PerformAfterDelay(0.5, [&]() { order.push_back("b"); });
    PerformAfterDelay(0.25, [&]() { order.push_back("a"); });
    PerformAfterDelay(0.5, [&]() {
        order.push_back("c");
        StartDisplayLink([&]() {
            ticks.push_back(Now());
            // The change is made inside the third tick, so it already governs the wait for the
            // fourth.
            if (FrameCount() == 3)
                SetDisplayLinkFrameInterval(4);
        }, 0);
        EXPECT_EQ(1, DisplayLinkFrameInterval());   // below 1 becomes 1
    });
    ApplicationDelegate none;
    RunApplication(&none);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), order);
    ASSERT_EQ(6u, ticks.size());
    // The link starts inside "c", at 0.25 + 0.5, and its first tick comes one interval later.
    const double start = 0.75;
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(start + k / 60.0, ticks[k - 1], 1e-12);
    // From the third tick on, the steps are four refreshes long: the fourth tick is at 0.75 + 3/60
    // + 4/60, about 0.867.
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(start + 3 / 60.0 + k * 4 / 60.0, ticks[k + 2], 1e-12);
    Shutdown();
}

TEST(VirtualClock, TimersRunByHandInTheirOrderUpToATime)
{
    Options options;
    options.backend = BackendKind::kNoGfx;
    ASSERT_TRUE(Start(options));
    std::vector<std::string> order;
    std::vector<double> times;
    PerformAfterDelay(0.5, [&]() { order.push_back("late"); });
    PerformAfterDelay(0.2, [&]() {
        order.push_back("early");
        times.push_back(Now());
        // A timer set with no delay by a running timer still runs within the same RunTimersUntil
        // call, with the clock still at 0.2.
        PerformAfterDelay(0, [&]() { order.push_back("chained"); times.push_back(Now()); });
    });
    // The clock moves on to the given time even when the last timer due was earlier, so it ends at
    // 0.3.
    RunTimersUntil(0.3);
    EXPECT_EQ((std::vector<std::string>{"early", "chained"}), order);
    EXPECT_EQ((std::vector<double>{0.2, 0.2}), times);
    EXPECT_EQ(0.3, Now());
    // A timer due exactly at the end time still runs.
    RunTimersUntil(0.5);
    EXPECT_EQ(3u, order.size());
    EXPECT_EQ(0.5, Now());
    Shutdown();
}

TEST(StatusBar, HiddenByDefaultAndAlongTheTopOfItsOrientationWhenShown)
{
    Options options;
    options.backend = BackendKind::kNoGfx;
    ASSERT_TRUE(Start(options));
    EXPECT_TRUE(IsStatusBarHidden());
    EXPECT_EQ(0.0f, StatusBarFrame().height);
    SetStatusBarHidden(false);
    struct Case
    {
        int32_t orientation;
        Rect frame;
    };
    // Frames stay in the portrait 320x480 coordinates whatever the orientation, with the bar 20
    // thick along one edge: orientation 2 puts it at y = 480 - 20 and orientation 4 at x = 320 -
    // 20.
    const Case cases[] = {{1, {0, 0, 320, 20}}, {2, {0, 460, 320, 20}}, {3, {0, 0, 20, 480}}, {4, {300, 0, 20, 480}}};
    for (const Case& c : cases)
    {
        SetStatusBarOrientation(c.orientation);
        const Rect frame = StatusBarFrame();
        EXPECT_EQ(c.frame.x, frame.x) << c.orientation;
        EXPECT_EQ(c.frame.y, frame.y) << c.orientation;
        EXPECT_EQ(c.frame.width, frame.width) << c.orientation;
        EXPECT_EQ(c.frame.height, frame.height) << c.orientation;
    }
    // Windows in the order they were made; a destroyed one leaves the list.
    View* first = CreateView(ViewKind::kWindow, Rect{0, 0, 320, 480});
    View* second = CreateView(ViewKind::kWindow, Rect{0, 0, 320, 480});
    // Making the second window key does not move it forward: the first keeps its place in the list
    // although it was never made visible.
    second->MakeKeyAndVisible();
    ASSERT_EQ(2u, Windows().size());
    EXPECT_EQ(first, Windows()[0]);
    DestroyView(first);
    ASSERT_EQ(1u, Windows().size());
    EXPECT_EQ(second, Windows()[0]);
    DestroyView(second);
    Shutdown();
}

TEST_F(RunLoop, AccelerometerReportsEveryIntervalAndScriptedTilt)
{
    app.useAccelerometer = true;
    Run("5 accel 0.5 -0.25 -0.75\n", 10, BackendKind::kNoGfx);
    // 10 frames of 1/30 s at one sample per 1/60 s, plus the scripted one.
    ASSERT_GE(app.samples.size(), 20u);
    ASSERT_LE(app.samples.size(), 21u);
    // Until the script tilts it, the device reports lying at rest, with gravity wholly on negative
    // z.
    EXPECT_EQ(0.0f, app.samples[0].x);
    EXPECT_EQ(-1.0f, app.samples[0].z);
    size_t tilted = 0;
    for (size_t i = 1; i < app.samples.size(); ++i)
    {
        // Equal times are allowed, as a scripted sample may fall on the same moment as a regular
        // one.
        EXPECT_LE(app.samples[i - 1].timestamp, app.samples[i].timestamp);
        // Adds 1 for a match. Comparing floats exactly works because 0.5, 0.25 and 0.75 have exact
        // binary forms.
        tilted += app.samples[i].x == 0.5f && app.samples[i].y == -0.25f && app.samples[i].z == -0.75f;
    }
    // From frame 5 to frame 10 there are five intervals of two samples.
    EXPECT_GE(tilted, 10u);   // held from frame 5 on
    EXPECT_EQ(app.samples.back().x, 0.5f);
}

TEST_F(RunLoop, KeyboardTextReturnAndAlerts)
{
    app.showKeyboard = true;
    ExpectReport noKeyboard("input line 3: no keyboard is shown", 1);
    ExpectReport noAlert("input line 5: no alert with that button is shown", 1);
    ConsoleCapture console;
    // The spaces ahead of the comma are not typed: "hello" grows by ", world" only.
    Run("2 key text  , world\n3 key return\n4 key text lost\n5 memorywarning\n6 alert 3\n7 alert 0\n", 8);
    auto has = [&](const std::string& line) { return std::find(app.log.begin(), app.log.end(), line) != app.log.end(); };
    EXPECT_TRUE(has("f0 kbshow 158 480 162"));   // the landscape phone keyboard below the 480x320 view
    EXPECT_TRUE(has("f3 kbreturn hello, world"));
    EXPECT_TRUE(has("f3 kbhide"));
    EXPECT_TRUE(has("f0 kbframe 158"));   // with the show
    EXPECT_TRUE(has("f3 kbframe 320"));   // slid below the view
    EXPECT_FALSE(IsKeyboardShown());
    EXPECT_NE(std::string::npos, console.str().find("input line 3: no keyboard is shown"));
    EXPECT_NE(std::string::npos, console.str().find("input line 5: no alert with that button is shown"));
    EXPECT_TRUE(has("f7 alert0"));
    EXPECT_TRUE(VisibleAlerts().empty());
}

// An alert is drawn over the application's picture as the device draws it (the screen dimmed, its
// box in the middle) and is modal: a finger that goes down while it is shown reaches the alert
// alone, and lifted over a button it presses that button, which takes the alert away. The touch
// before the alert reaches the view as usual.
TEST_F(RunLoop, AnAlertIsDrawnOverThePictureAndTakesTheTouchesUntilItsButtonIsPressed)
{
    // Has the same title, message and button as the alert TestApp raises on a memory warning, so
    // the layout worked out here gives the places of the one on screen. A change to one has to be
    // made to the other.
    Alert shown;
    shown.title = "LOW MEMORY";
    shown.message = "restart";
    shown.buttons = {"Ok"};
    const AlertLayout layout = LayOutAlert(shown, 480, 320);
    ASSERT_EQ(1u, layout.buttons.size());
    const AlertRect& ok = layout.buttons[0];
    EXPECT_LT(layout.box.y, ok.y);
    EXPECT_GT(layout.box.y + layout.box.height, ok.y + ok.height);
    EXPECT_EQ(0, AlertButtonAt(layout, ok.x + ok.width / 2, ok.y + ok.height / 2));
    // The point used by the script for the touches that must miss the button.
    EXPECT_EQ(-1, AlertButtonAt(layout, 10, 20));

    options.capturePath = folder + "/frames";
    const std::string okMiddle = Format("%g %g", ok.x + ok.width / 2, ok.y + ok.height / 2);
    // Finger 0 comes and goes before the alert, finger 1 misses the button, and finger 2 goes down
    // on it in frame 5 but lifts only in frame 6, so the picture of frame 5 still shows the alert.
    Run("2 touch began 0 10 20\n2 touch ended 0 10 20\n3 memorywarning\n4 touch began 1 10 20\n4 touch ended 1 10 20\n5 touch began 2 " + okMiddle +
            "\n6 touch ended 2 " + okMiddle + "\n",
        8);
    // Matches the start of a line, since touch lines go on with coordinates that do not matter
    // here.
    auto has = [&](const std::string& prefix) {
        return std::any_of(app.log.begin(), app.log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("f2 began 10,20"));
    EXPECT_FALSE(has("f4 began")) << "the alert takes the touch";
    EXPECT_FALSE(has("f5 began"));
    EXPECT_FALSE(has("f6 ended"));
    EXPECT_FALSE(has("f4 alert")) << "a touch beside its button presses nothing";
    EXPECT_TRUE(has("f6 alert0"));
    EXPECT_TRUE(VisibleAlerts().empty());

    // Present 7 is frame 5's, with the alert; present 10 frame 8's, without. The box's middle is
    // the box's light grey; the corner the cleared colour dimmed.
    const auto pixel = [&](int present, int x, int y) {
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> rgba;
        char name[32];
        snprintf(name, sizeof(name), "/frames/frame-%06d.png", present);
        EXPECT_TRUE(HostTest::DecodePNG(folder + name, w, h, rgba)) << present;
        const size_t at = (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4;
        // After a failed decode the picture is empty, and an empty result makes the comparison
        // fail instead of reading past the end.
        return rgba.size() > at + 2 ? std::vector<int>{rgba[at], rgba[at + 1], rgba[at + 2]} : std::vector<int>{};
    };
    // The layout is in points and the picture has two pixels a point; four pixels more step in
    // from the box's corner.
    const int boxX = static_cast<int>(layout.box.x * 2) + 4, boxY = static_cast<int>(layout.box.y * 2) + 4;
    EXPECT_EQ((std::vector<int>{238, 240, 244}), pixel(7, boxX, boxY));
    EXPECT_EQ((std::vector<int>{TestApp::Red(5) * 145 / 255, 100 * 145 / 255, 200 * 145 / 255}), pixel(7, 2, 2));
    // The place that was inside the box at present 7 shows the plain cleared colour again.
    EXPECT_EQ((std::vector<int>{TestApp::Red(8), 100, 200}), pixel(10, boxX, boxY));
}

TEST_F(RunLoop, TypingGoesIntoTheFirstResponderTextField)
{
    // Made before the host is started and destroyed before TearDown shuts it down; the text it
    // already holds is what the typing is added to.
    View* field = CreateView(ViewKind::kTextField, Rect{0, 0, 200, 30});
    field->text = "hello";
    field->placeholder = "name";
    field->traits.keyboardType = 4;
    field->traits.autocorrectionType = 1;
    app.textField = field;
    Run("2 key text  , world\n3 key done\n", 5);
    auto has = [&](const std::string& line) { return std::find(app.log.begin(), app.log.end(), line) != app.log.end(); };
    EXPECT_TRUE(has("f3 kbdone hello, world"));
    EXPECT_EQ("hello, world", field->text);
    EXPECT_EQ(4, CurrentKeyboardSettings().type);
    // The field's autocorrection type 1 reaches the keyboard settings as off.
    EXPECT_FALSE(CurrentKeyboardSettings().autocorrection);
    EXPECT_EQ("name", CurrentKeyboardSettings().placeholder);
    EXPECT_EQ(nullptr, FirstResponder());   // hiding the keyboard ends the editing
    // A GL view cannot take the keyboard, so the call reports false.
    EXPECT_FALSE(BecomeFirstResponder(app.screen.glView));
    DestroyView(field);
}

TEST(Devices, ScreenFactsOfTheDefaultPhone)
{
    Options options;
    options.backend = BackendKind::kNoGfx;
    ASSERT_TRUE(Start(options));
    // Bounds are in points and stay upright, 320x480, even though the default device orientation
    // is 3.
    const Rect bounds = MainScreenBounds();
    EXPECT_EQ(320.0f, bounds.width);
    EXPECT_EQ(480.0f, bounds.height);
    EXPECT_EQ(2.0f, MainScreenScale());
    EXPECT_FALSE(Device().IsTablet());
    EXPECT_EQ("5.1", Device().osVersion);
    EXPECT_EQ("en", Device().language);
    EXPECT_EQ(3, DeviceOrientation());
    Shutdown();
}
}

// An application that notes its updates: two at launch, then one a callback, three in the
// callback of frame 6 (a rebuild's two more). Frames follow the updates; a script line of a frame
// no callback begins with comes before the next callback; the limit counts the launch's frames.
TEST(VirtualClock, NotedUpdatesAreTheFramesScriptsAndTheLimitCount)
{
    struct Noting : ApplicationDelegate
    {
        std::vector<std::string> log;
        void Update()
        {
            // At launch, and for the second and third update of a callback, this raises the frame
            // count. The first update of a callback keeps the number the callback began with, as
            // "event after 4" before "update 4" shows.
            NoteFrame();
            log.push_back("update " + std::to_string(FrameCount()));
        }
        void DidFinishLaunching() override
        {
            Update();
            Update();
            StartDisplayLink([this]() {
                // Drained ahead of the update, so scripted events are logged before the update of
                // their frame.
                while (RunLoopRunOnce(0))
                {}
                Update();
                // True in one callback only: its two extra updates take the count to 8, and the
                // next callback begins frame 9.
                if (FrameCount() == 6)
                {
                    Update();
                    Update();
                }
            }, 1);
        }
        void DidReceiveMemoryWarning() override { log.push_back("event after " + std::to_string(FrameCount())); }
    };
    HostTest::TempFolder temp;
    Options options;
    options.backend = BackendKind::kNoGfx;
    options.frames = 10;
    options.inputPath = temp.path + "/input.txt";
    HostTest::WriteFile(options.inputPath, "1 memorywarning\n4 memorywarning\n7 memorywarning\n9 memorywarning\n");
    ASSERT_TRUE(Start(options));
    Noting app;
    RunApplication(&app);
    EXPECT_EQ((std::vector<std::string>{"update 1", "update 2", "event after 2", "update 3", "event after 4", "update 4", "update 5",
                                        "update 6", "update 7", "update 8", "event after 9", "event after 9", "update 9", "update 10"}),
              app.log);
    EXPECT_EQ(10u, FrameCount());
    Shutdown();
}
