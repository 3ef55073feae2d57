// The player shell over the host kit with stand-in engine parts: start-up and the splash, the
// surface and present, the display link, the bundle path and the copy buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppController.h"
#include "Classes/EAGLView.h"
#include "Classes/RenderSurface.h"
#include "Classes/VeltaViewController.h"
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/BundlePath.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/iPhoneInput.h"
#include "Runtime/Platform/iPhoneInputImpl.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/EngineStartup.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/SettingsManagers.h"
#include "Runtime/Utilities/File.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// The script runtime starts once per process; these tests run the shell without it.
class NoMonoStartup : public EngineStartupInterface
{
public:
    // Reports success without starting anything, so that the start-up code which asks for the
    // runtime carries on.
    bool InitializeMonoRuntime(const std::vector<std::string>&, const std::string&) override { return true; }
    void CleanupMono() override {}
};

// A test sets these plain fields before Launch. With the zeros left as they are, the accelerometer
// watchdog stays quiet and the surface takes the full pixel size in portrait.
class Settings : public SettingsManagersInterface
{
public:
    int accelerometerFrequency = 0;
    int targetResolution = 0;
    int defaultOrientation = 0;
    bool IsBuildSettingsLoaded() override { return true; }
    int GetAccelerometerFrequency() override { return accelerometerFrequency; }
    int GetTargetResolution() override { return targetResolution; }
    int GetDefaultScreenOrientation() override { return defaultOrientation; }
};

// Keeps samples as one flat list of x, y, z triples and drops the time, so a test can compare
// everything that arrived with a single vector.
class RecordingInput : public TouchInputInterface
{
public:
    std::vector<float> samples;
    void AddAccelerometerSample(float x, float y, float z, double) override { samples.insert(samples.end(), {x, y, z}); }
};

// Counts matches that do not overlap, since each search resumes behind the last match. The text
// looked for must not be empty, or the search would never move on.
size_t CountLines(const std::string& text, const std::string& line)
{
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++count;
    return count;
}

class Shell : public ::testing::Test
{
protected:
    NoMonoStartup startup;
    Settings settings;
    ScreenManagerInterface screen;
    RecordingInput input;
    std::unique_ptr<AppController> app;

    void Launch(const std::string& model = "iPhone4,1", const std::string& inputPath = std::string(), int32_t pixelWidth = 0,
                HostKit::BackendKind backend = HostKit::BackendKind::kHeadless)
    {
        // Limits Mesa's llvmpipe renderer to 128-bit vectors. The driver reads the variable when
        // it starts, so it is set before the host brings up graphics.
        setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
        HostKit::Options options;
        options.backend = backend;
        // Set on every launch, to false as well as true, because the flag is process-wide and one
        // test launches with both kinds of backend.
        SetShellWithoutGraphics(backend == HostKit::BackendKind::kNoGfx);
        options.inputPath = inputPath;
        ASSERT_TRUE(HostKit::DeviceFactsForModel(model, options.device));
        // Has to follow the model lookup, which fills in the device facts; 0 keeps the model's own
        // width.
        if (pixelWidth > 0)
            options.device.pixelWidth = pixelWidth;
        ASSERT_TRUE(HostKit::Start(options));
        SetEngineStartupInterface(&startup);
        SetSettingsManagersInterface(&settings);
        SetScreenManagerInterface(&screen);
        SetTouchInputInterface(&input);
        UseGLESGfxDevice(HostInitGraphics, HostPresentFrame);
        app = std::make_unique<AppController>();
        app->DidFinishLaunching();
    }

    void TearDown() override
    {
        app.reset();
        DestroyGLESDevice();
        SetGfxDeviceInterface(nullptr);
        SetEngineStartupInterface(nullptr);
        SetSettingsManagersInterface(nullptr);
        SetScreenManagerInterface(nullptr);
        SetTouchInputInterface(nullptr);
        ResetPlayerStateForTests();
        ReleaseKeyboardDelegate();
        HostKit::Shutdown();
        SetShellWithoutGraphics(false);
    }
};

TEST_F(Shell, StartUpShowsTheSplashOverASurfaceAndPrepareRunLoopRunsTwoFramesAtOnce)
{
    ConsoleCapture console;
    Launch();
    EXPECT_NE(console.str().find("-> applicationDidFinishLaunching()\n"), std::string::npos);
    ASSERT_NE(app->splashView, nullptr);
    EXPECT_EQ(app->splashView->imageName, "Default@2x");
    EXPECT_TRUE(IsSurfaceCreated());
    const RenderSurface& surface = GetRenderSurface();
    EXPECT_NE(surface.colorRenderbuffer, 0u);
    EXPECT_NE(surface.depthRenderbuffer, 0u);
    EXPECT_EQ(surface.colorFormat, (GLenum)GL_RGB565_OES);
    // The 640 by 960 pixels are 320 by 480 points at scale 2.
    EXPECT_EQ(surface.width, 640.0f);
    EXPECT_EQ(surface.height, 960.0f);
    EXPECT_EQ(HostGetScreenScale(), 2.0f);
    // The engine's final image goes to the default framebuffer, so the device has to be told the
    // surface's own framebuffer object.
    EXPECT_EQ(GetDefaultFramebufferGLES(), surface.framebuffer);
    EXPECT_EQ(HostKit::KeyWindow(), app->window);
    EXPECT_EQ(HostGetGLView(), app->glView);
    EXPECT_EQ(HostGetViewController()->View(), app->glView);
    // The display link must not exist yet: it appears only with PrepareRunLoop, so no timed frame
    // can arrive before the first level is loaded.
    EXPECT_FALSE(HostKit::HasDisplayLink());

    app->PrepareRunLoop();
    EXPECT_TRUE(HostIsFirstLevelLoaded());
    EXPECT_TRUE(app->runLoopPrepared);
    EXPECT_EQ(app->splashView, nullptr);
    // Both frames run inside PrepareRunLoop itself, without a display link tick, and each one
    // counts as a repaint, a player loop and a present.
    EXPECT_EQ(app->repaintCount, 2u);
    EXPECT_EQ(PlayerFrameCount(), 2u);
    EXPECT_EQ(HostKit::PresentCount(), 2u);
    ASSERT_TRUE(HostKit::HasDisplayLink());
    // One frame every 2 refreshes of a 60 Hz display is 30 frames a second.
    EXPECT_EQ(HostKit::DisplayLinkFrameInterval(), 2);
}

TEST_F(Shell, StartUpReachesTheDeviceAndThePresentGetsItsStatistics)
{
    ConsoleCapture console;
    // The colour space is process-wide and an earlier launch may have set it. Clearing it first
    // shows that the gamma value checked below comes from this launch.
    SetActiveColorSpace(kUninitializedColorSpace);
    Launch();
    ASSERT_TRUE(IsGfxDevice());
    EXPECT_EQ(&GetGfxDevice(), GetGLESDevice());
    EXPECT_EQ(GetGfxDevice().GetRenderer(), 7);
    // The tests expect Mesa's software renderer, which names itself in the renderer string.
    EXPECT_NE(GetGraphicsCaps().rendererString.find("llvmpipe"), std::string::npos);
    EXPECT_NE(console.str().find("Creating OpenGLES1.x graphics device\n"), std::string::npos);
    EXPECT_EQ(GetActiveColorSpace(), kGammaColorSpace);

    // Loading the first level clears the statistics; the presents hand them to the host.
    app->PrepareRunLoop();
    EXPECT_EQ(HostKit::PresentCount(), 2u);
    EXPECT_EQ(LastPresentedFrameStats().statsCleared, 1);
    EXPECT_EQ(LastPresentedFrameStats().calls, 0);
}

TEST_F(Shell, TargetResolutionOneOrThreeKeepsThePointSize)
{
    settings.targetResolution = 1;
    Launch();
    // With target resolution 1 the 320 by 480 points are used directly as pixels, so the scale
    // drops from 2 to 1.
    EXPECT_EQ(GetRenderSurface().width, 320.0f);
    EXPECT_EQ(GetRenderSurface().height, 480.0f);
    EXPECT_EQ(HostGetScreenScale(), 1.0f);
}

// A window of an odd pixel width is half a point wide at scale 2: colour and depth buffers must
// still agree, or the framebuffer is incomplete and every frame fails.
TEST_F(Shell, AnOddPixelWidthGivesBuffersOfOneSize)
{
    ConsoleCapture console;
    // At scale 2, 961 pixels are 480.5 points. Sizes worked out separately from points could round
    // to 960 for one buffer and 961 for the other.
    Launch("iPhone4,1", std::string(), 961);
    // The surface starts upright.
    EXPECT_EQ(GetRenderSurface().width, 640.0f);
    // The overridden pixel width turns up as the height, so the host's width is the long side of
    // this device and an upright surface swaps the two.
    EXPECT_EQ(GetRenderSurface().height, 961.0f);
    app->PrepareRunLoop();
    EXPECT_EQ(HostKit::PresentCount(), 2u);
    EXPECT_EQ(console.str().find("OpenGLES error"), std::string::npos) << console.str();
}

// The division rounds down: 60 / 29 gives 2, while 60 / 31 gives 1. A rate of 120 would give 0 and
// is raised to 1, and rates of 0 or below also give 1 instead of being divided by.
TEST(DisplayLinkInterval, SixtyOverTheTargetFrameRateAtLeastOne)
{
    const int table[][2] = {{1, 60}, {20, 3}, {29, 2}, {30, 2}, {31, 1}, {45, 1}, {60, 1}, {120, 1}, {0, 1}, {-1, 1}};
    for (const auto& row : table)
        EXPECT_EQ(DisplayLinkIntervalForFrameRate(row[0]), row[1]) << "rate " << row[0];
}

TEST_F(Shell, SettingTheTargetFrameRateChangesTheDisplayLink)
{
    Launch();
    app->PrepareRunLoop();
    EXPECT_EQ(HostKit::DisplayLinkFrameInterval(), 2);
    const int table[][2] = {{60, 1}, {20, 3}, {-1, 1}, {15, 4}, {120, 1}};
    for (const auto& row : table)
    {
        // The link changes at once, with no repaint in between. A rate of 15 gives 60 / 15 = 4 and
        // -1 gives the shortest interval, 1.
        SetTargetFrameRate(row[0]);
        EXPECT_EQ(HostKit::DisplayLinkFrameInterval(), row[1]) << "rate " << row[0];
    }
}

// Returns the repaint numbers at which the watchdog registered, found by watching the console. The
// loop ends only because each Repaint raises repaintCount, and the frames are counted from the
// controller's start, not from this call.
std::vector<uint32_t> ForcedRegistrationFrames(AppController& app, uint32_t frames)
{
    std::vector<uint32_t> forced;
    ConsoleCapture console;
    // Frame by frame, from the first repaint on.
    while (app.repaintCount < frames)
    {
        app.Repaint();
        // The size of the list equals the number of log lines already accounted for, so one line
        // more means that this very repaint registered. After frame 1 there is one line and one
        // entry, and nothing is added until a second line appears at frame 91.
        if (CountLines(console.str(), "-> force accelerometer registration\n") > forced.size())
            forced.push_back(app.repaintCount);
    }
    return forced;
}

TEST_F(Shell, WatchdogRegistersOnFrames1And91And181WhileNoEventArrives)
{
    settings.accelerometerFrequency = 60;
    Launch();
    // The first registration comes with the first frame and each later one 90 frames on: 1, 1 + 90
    // = 91, 91 + 90 = 181. The next would be 271, beyond the 200 frames run.
    EXPECT_EQ(ForcedRegistrationFrames(*app, 200), (std::vector<uint32_t>{1, 91, 181}));
    EXPECT_EQ(HostKit::GetAccelerometerDelegate(), app.get());
    // The interval is in seconds, so a frequency of 60 becomes 1/60.
    EXPECT_NEAR(HostKit::AccelerometerUpdateInterval(), 1.0 / 60, 1e-12);
}

TEST_F(Shell, WatchdogDoesNothingWithoutAccelerometerFrequency)
{
    Launch();
    EXPECT_TRUE(ForcedRegistrationFrames(*app, 200).empty());
    EXPECT_EQ(HostKit::GetAccelerometerDelegate(), nullptr);
}

TEST_F(Shell, WatchdogStopsOnceAnEventArrivedWhileTheDelegateIsKept)
{
    settings.accelerometerFrequency = 30;
    Launch();
    // The event arrives before any frame has run, so the watchdog already knows of it when frame 1
    // registers.
    app->DidAccelerate(HostKit::AccelerationSample{0.5f, 0.25f, -1.0f, 1.0});
    // The first frame takes the accelerometer; with the event seen and the delegate kept, no more.
    EXPECT_EQ(ForcedRegistrationFrames(*app, 200), (std::vector<uint32_t>{1}));
    // Losing the accelerometer makes the watchdog count on: it takes it back 90 frames after its
    // last registration counted from frame 1's.
    HostKit::SetAccelerometerDelegate(nullptr);
    // A new capture starts empty, so the registration of frame 1 is not counted again.
    ConsoleCapture console;
    // The repaint count is 200 here. Frames 201 to 289 stay silent and frame 290 registers, so the
    // 199 quiet frames before did not count towards the 90.
    for (int i = 0; i < 89; ++i)
        app->Repaint();
    EXPECT_EQ(CountLines(console.str(), "-> force accelerometer registration\n"), 0u);
    app->Repaint();
    EXPECT_EQ(CountLines(console.str(), "-> force accelerometer registration\n"), 1u);
    EXPECT_EQ(HostKit::GetAccelerometerDelegate(), app.get());
    // Even the sample delivered before the controller was registered is passed on, once and
    // unchanged.
    EXPECT_EQ(input.samples, (std::vector<float>{0.5f, 0.25f, -1.0f}));
}

TEST_F(Shell, GLViewTouchesAndAccelerometerSamplesReachTheTouchTable)
{
    settings.accelerometerFrequency = 60;
    Launch();
    SetTouchInputInterface(nullptr);   // the real touch table from here on
    app->PrepareRunLoop();
    ASSERT_NE(nullptr, app->glView);
    HostKit::Touch finger;
    finger.identity = 1;
    finger.location = finger.previousLocation = {100, 50};
    // The set holds a pointer to the finger, so changing the phase of the finger later changes
    // what the next call delivers.
    HostKit::TouchSet changed{&finger};
    app->glView->TouchesBegan(changed, changed);
    app->DidAccelerate(HostKit::AccelerationSample{0.5f, 0.25f, -1.0f, 1.0});
    // Touches and samples become visible to the engine through a frame. This one shows the touch
    // as begun, and the next, with no new event, turns it stationary.
    app->Repaint();
    ASSERT_EQ(1, GetTouchCount());
    Touch touch = {};
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(kTouchPhaseBegan, touch.phase);
    EXPECT_EQ(200.0f, touch.posX);   // points at scale 2
    float x, y, z;
    GetAcceleration(x, y, z);
    EXPECT_EQ(0.5f, x);
    EXPECT_EQ(-1.0f, z);
    app->Repaint();
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(kTouchPhaseStationary, touch.phase);
    finger.phase = HostKit::kTouchEnded;
    app->glView->TouchesEnded(changed, changed);
    app->Repaint();
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(kTouchPhaseEnded, touch.phase);
}

TEST_F(Shell, OrientationChangesRebuildTheSurfaceOnlyBetweenPortraitAndLandscape)
{
    Launch();
    app->PrepareRunLoop();
    // What one request is expected to do: whether the surface is made again, its size afterwards,
    // and how many player loops the repaint runs.
    struct Step { int requested; bool rebuilt; float width, height; uint32_t loops; };
    // Orientations 1 and 2 are portrait, 3 and 4 landscape. Going from 1 to 2 keeps 640 by 960 and
    // runs the usual single loop; going from 2 to 3 swaps the sides and runs two loops more. Each
    // row starts from the orientation the row before left, so their order matters.
    const Step steps[] = {
        {2, false, 640, 960, 1}, {3, true, 960, 640, 3}, {4, false, 960, 640, 1}, {1, true, 640, 960, 3}, {1, false, 640, 960, 1},
    };
    for (const Step& step : steps)
    {
        const uint32_t surfaces = SurfaceCreationCount();
        const uint32_t loops = PlayerFrameCount();
        // The request is only noted here; the repaint that follows applies it.
        screen.RequestOrientation(step.requested);
        app->Repaint();
        SCOPED_TRACE(step.requested);
        EXPECT_EQ(SurfaceCreationCount() - surfaces, step.rebuilt ? 1u : 0u);
        EXPECT_EQ(PlayerFrameCount() - loops, step.loops);
        EXPECT_EQ(GetRenderSurface().width, step.width);
        EXPECT_EQ(GetRenderSurface().height, step.height);
        EXPECT_EQ(app->currentViewOrientation, step.requested);
        EXPECT_EQ(screen.GetScreenOrientation(), step.requested);
        EXPECT_EQ(HostKit::StatusBarOrientation(), step.requested);
        // The view turns even when the surface is kept, which is how 1 to 2 or 3 to 4 becomes
        // visible without new buffers.
        EXPECT_FLOAT_EQ(app->glView->View()->rotation, ViewRotationForOrientation(step.requested));
        EXPECT_NE(GetRenderSurface().colorRenderbuffer, 0u);
    }
}

// Without graphics the shell still makes the surface's size: the render manager's window, the
// screen manager's size and the scale touches become pixels by are the headless ones, at start
// and after each rotation, with the same player-loop steps in between.
TEST_F(Shell, WithoutGraphicsTheSurfaceSizeScaleAndRotationsAreTheHeadlessOnes)
{
    // One line per orientation asked for: what the engine sees after it, and where a touch at
    // (100, 50) points lands.
    auto trace = [&](const std::string& model, HostKit::BackendKind backend) {
        // The surface count runs on across launches, so each trace reports the difference from
        // here. The loop count is printed as it stands and has to start afresh with each launch
        // for two traces to match.
        const uint32_t surfacesBefore = SurfaceCreationCount();
        Launch(model, std::string(), 0, backend);
        SetTouchInputInterface(nullptr);   // the real touch table
        // This manager lives only as long as the call, so the fixture's own is registered again
        // before the trace returns.
        ScreenManagerIPhone device;
        SetScreenManagerInterface(&device);
        app->PrepareRunLoop();
        HostKit::Touch finger;
        finger.identity = 1;
        finger.location = finger.previousLocation = {100, 50};
        HostKit::TouchSet changed{&finger};
        std::string seen;
        // 5 is automatic: the interface follows the device (landscape) once the mask allows it.
        for (int requested : {3, 4, 1, 2, 3, 1, 5})
        {
            device.RequestOrientation(requested);
            if (requested == 5)
            {
                device.SetIsOrientationEnabled(8, true);
                // Enabling the orientation in the mask is not enough: the update request makes the
                // next repaint look at how the device lies.
                RequestOrientationUpdate();
            }
            app->Repaint();
            // The round before left the finger ended, so the phase is set back before it goes down
            // again.
            finger.phase = HostKit::kTouchBegan;
            app->glView->TouchesBegan(changed, changed);
            app->Repaint();
            // Starts zeroed, so a touch that never arrived shows up in the trace as position 0,0.
            Touch touch = {};
            GetTouch(0, touch);
            finger.phase = HostKit::kTouchEnded;
            app->glView->TouchesEnded(changed, changed);
            // Delivers the end of the touch, so that the next round does not begin with this
            // finger still down.
            app->Repaint();
            int x = 0, y = 0, width = 0, height = 0;
            GetRenderManagerWindowRect(x, y, width, height);
            char line[256];
            std::snprintf(line, sizeof(line),
                          "%d (%d): surface %gx%g window %dx%d screen %dx%d scale %g touch %g,%g surfaces %u loops %u\n", requested,
                          app->currentViewOrientation, GetRenderSurface().width, GetRenderSurface().height, width, height,
                          device.GetWidth(), device.GetHeight(), HostGetScreenScale(), touch.posX, touch.posY,
                          SurfaceCreationCount() - surfacesBefore, PlayerFrameCount());
            seen += line;
        }
        EXPECT_TRUE(IsSurfaceCreated());
        SetScreenManagerInterface(&screen);
        // Shuts the host down so that the test can launch again with another backend or model.
        TearDown();
        return seen;
    };
    struct Case
    {
        const char* model;
        // The text stops just before the surface and loop counts, which are compared only between
        // the two backends.
        const char* portrait;   // what the engine sees in portrait, headless
    };
    // Touches are counted from the bottom in pixels: 50 points down at scale 2 is 100 pixels, so y
    // is 960 - 100 = 860. At scale 1 the phone gives 480 - 50 = 430 and the tablet 1024 - 50 =
    // 974.
    const Case cases[] = {
        {"iPhone4,1", "1 (1): surface 640x960 window 640x960 screen 640x960 scale 2 touch 200,860 "},
        {"iPhone2,1", "1 (1): surface 320x480 window 320x480 screen 320x480 scale 1 touch 100,430 "},
        {"iPad2,1", "1 (1): surface 768x1024 window 768x1024 screen 768x1024 scale 1 touch 100,974 "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        const std::string headless = trace(c.model, HostKit::BackendKind::kHeadless);
        EXPECT_NE(headless.find(c.portrait), std::string::npos) << headless;
        // The whole trace has to match, counts included, so a run without graphics cannot skip or
        // add a surface or a player loop.
        EXPECT_EQ(headless, trace(c.model, HostKit::BackendKind::kNoGfx));
    }
}

TEST_F(Shell, TheDeviceScreenManagerGetsTheSurfaceSizeAndUnknownRequestsAreNotApplied)
{
    Launch();
    ScreenManagerIPhone device;
    device.SetIsOrientationEnabled(1, true);
    SetScreenManagerInterface(&device);
    app->PrepareRunLoop();
    device.RequestOrientation(3);
    app->Repaint();
    EXPECT_EQ(device.GetScreenOrientation(), 3);
    EXPECT_EQ(device.GetWidth(), 960);
    EXPECT_EQ(device.GetHeight(), 640);

    // Known requests are 1 to 4 for a fixed orientation and 5 for automatic. These values lie
    // outside on both sides, and the landscape state set above has to survive each of them.
    for (int requested : {0, 6, 99, -3})
    {
        SCOPED_TRACE(requested);
        const uint32_t surfaces = SurfaceCreationCount();
        device.RequestOrientation(requested);
        app->Repaint();
        EXPECT_EQ(SurfaceCreationCount(), surfaces);
        EXPECT_EQ(app->currentViewOrientation, 3);
        EXPECT_EQ(device.GetScreenOrientation(), 3);
        EXPECT_EQ(HostKit::StatusBarOrientation(), 3);
        EXPECT_EQ(device.GetWidth(), 960);
    }
    // The local manager is destroyed before TearDown runs, so it must not stay registered.
    SetScreenManagerInterface(&screen);
}

TEST_F(Shell, TheKeyboardIsMadeAtRunLoopPreparationAndLaidOutAgainAfterARotation)
{
    Launch();
    EXPECT_EQ(GetKeyboardDelegate(), nullptr);
    app->PrepareRunLoop();
    ASSERT_NE(GetKeyboardDelegate(), nullptr);
    KeyboardDelegate& keyboard = *GetKeyboardDelegate();

    KeyboardOnScreen notes("notes", 0, true, true, false, false, "");
    // The keyboard comes up through work queued on the run loop. Running it until nothing is left
    // makes the state final before it is checked.
    while (HostKit::RunLoopRunOnce(0))
    {
    }
    ASSERT_TRUE(IsKeyboardVisible());
    EXPECT_EQ(keyboard.viewToolbar->Frame().width, 320.0f);

    screen.RequestOrientation(3);
    app->Repaint();
    // Checked before the run loop is drained: the rotation itself must not end the editing or take
    // the focus from the text view.
    EXPECT_FALSE(keyboard.textView->hidden);
    EXPECT_EQ(HostKit::FirstResponder(), keyboard.textView);
    EXPECT_FALSE(IsKeyboardDone());
    while (HostKit::RunLoopRunOnce(0))
    {
    }
    EXPECT_TRUE(IsKeyboardVisible());
    EXPECT_FALSE(keyboard.viewToolbar->hidden);
    // The layout is in points, so the new width is 960 / 2 = 480, where portrait had 640 / 2 =
    // 320.
    EXPECT_EQ(keyboard.viewToolbar->Frame().width, 480.0f);
    EXPECT_EQ(keyboard.textView->Frame().width, 480.0f);
}

TEST_F(Shell, AutomaticRotationFollowsTheDeviceWhenTheMaskAllowsIt)
{
    Launch();   // the device lies in landscape left: interface orientation 4
    app->PrepareRunLoop();
    screen.RequestOrientation(5);
    // The mask has one bit for each orientation: orientation 4 is 1 << 3 = 8, and orientation 2 is
    // 2.
    screen.SetIsOrientationEnabled(8, false);
    RequestOrientationUpdate();
    app->Repaint();
    EXPECT_EQ(app->currentViewOrientation, 1);
    // The repaint uses up the request even though the mask refused the turn. Allowing the
    // orientation later therefore needs a new request, as made below.
    EXPECT_FALSE(app->orientationChangeRequested);

    screen.SetIsOrientationEnabled(8, true);
    RequestOrientationUpdate();
    const uint32_t surfaces = SurfaceCreationCount();
    app->Repaint();
    EXPECT_EQ(app->currentViewOrientation, 4);
    EXPECT_EQ(app->accelerometerYFactor, -1.0f);
    EXPECT_EQ(screen.GetScreenOrientation(), 4);
    EXPECT_EQ(SurfaceCreationCount() - surfaces, 1u);
    EXPECT_EQ(GetRenderSurface().width, 960.0f);
}

TEST_F(Shell, ViewControllerAutorotatesToTheRequestedOrientationOrTheAllowedMask)
{
    Launch();
    VeltaViewController& controller = *HostGetViewController();
    screen.RequestOrientation(3);
    EXPECT_TRUE(controller.ShouldAutorotateToInterfaceOrientation(3));
    // With a fixed orientation asked for, only that one is accepted, not even the other landscape.
    // The mask counts only after the request for 5.
    EXPECT_FALSE(controller.ShouldAutorotateToInterfaceOrientation(4));
    EXPECT_FALSE(controller.ShouldAutorotateToInterfaceOrientation(1));
    screen.RequestOrientation(5);
    screen.SetIsOrientationEnabled(2, false);
    EXPECT_FALSE(controller.ShouldAutorotateToInterfaceOrientation(2));
    EXPECT_TRUE(controller.ShouldAutorotateToInterfaceOrientation(3));
    EXPECT_TRUE(controller.ShouldAutorotateToInterfaceOrientation(0));   // unknown maps to portrait
}

TEST_F(Shell, ResigningActivePausesFramesAndBecomingActiveResumes)
{
    Launch();
    app->PrepareRunLoop();
    ConsoleCapture console;
    app->WillResignActive();
    const uint32_t presents = HostKit::PresentCount();
    const uint32_t loops = PlayerFrameCount();
    app->Repaint();
    app->Repaint();
    // While inactive, a repaint neither presents nor steps the player. The frames are dropped
    // rather than saved up: after resuming, one repaint runs exactly one loop.
    EXPECT_EQ(HostKit::PresentCount(), presents);
    EXPECT_EQ(PlayerFrameCount(), loops);
    app->DidBecomeActive();
    app->Repaint();
    EXPECT_EQ(PlayerFrameCount(), loops + 1);
    // Comparing the whole output also shows that the skipped repaints printed nothing.
    EXPECT_EQ(console.str(), "-> applicationWillResignActive()\n-> applicationDidBecomeActive()\n");
}

namespace
{
// The folder hook is a plain function pointer and cannot carry a path, so the path is kept here.
std::string g_ShotFolder;
std::string ShotFolder() { return g_ShotFolder; }
}

TEST_F(Shell, AQueuedScreenshotIsCapturedWhenTheFrameIsPresented)
{
    // mkdtemp writes the folder's final name over the X characters, so this has to be a writable
    // array.
    char pattern[] = "/tmp/velta-shell-shot-XXXXXX";
    g_ShotFolder = mkdtemp(pattern);
    ApplicationFolders folders;
    folders.documentsFolder = &ShotFolder;
    SetApplicationFolders(folders);
    Launch();
    app->PrepareRunLoop();

    QueueScreenshot("frame.png", 1);
    // The next loop presents the frame rendered last; the surface captures it first.
    app->Repaint();
    EXPECT_FALSE(IsScreenshotPending());
    // No longer pending means only that the pixels were taken. The file is written separately, so
    // reading it has to wait for the writer.
    WaitForScreenshotWriter();

    std::string png;
    ASSERT_TRUE(ReadStringFromFile(&png, g_ShotFolder + "/frame.png"));
    // The signature takes 8 bytes, the chunk's length and type 8 more, and width and height 4
    // each, 24 in all. That keeps the reads at 16 and 20 inside the data.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(0, memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));
    // The IHDR size is the surface's in pixels (big-endian width, then height).
    auto be32 = [&](size_t at)
    {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(png.data()) + at;
        // A width of 640 is stored as 00 00 02 80, which gives (2 << 8) | 0x80 = 640.
        return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    };
    EXPECT_EQ(be32(16), (int)GetRenderSurface().width);
    EXPECT_EQ(be32(20), (int)GetRenderSurface().height);

    // The folder hooks are process-wide and are put back before the folder they name is deleted.
    SetApplicationFolders(ApplicationFolders());
    DeleteFileOrDirectory(g_ShotFolder);
}

TEST_F(Shell, MemoryWarningOnlyShowsTheAlert)
{
    Launch();
    app->DidReceiveMemoryWarning();
    ASSERT_EQ(HostKit::VisibleAlerts().size(), 1u);
    const HostKit::Alert& alert = HostKit::VisibleAlerts()[0];
    EXPECT_EQ(alert.title, "LOW MEMORY");
    EXPECT_EQ(alert.message, "WARNING: Your device is running low on memory, restart/reset the device to recover memory!");
    EXPECT_EQ(alert.buttons, (HostKit::KitVector<std::string>{"Ok"}));
}

TEST_F(Shell, LostSurfaceIsRecreatedByTheNextRepaint)
{
    Launch();
    app->PrepareRunLoop();
    DestroySurface(GetRenderSurface());
    // A colour renderbuffer of 0 marks the surface as lost; the repaint has to replace it with a
    // real one.
    EXPECT_EQ(GetRenderSurface().colorRenderbuffer, 0u);
    const uint32_t loops = PlayerFrameCount();
    app->Repaint();
    EXPECT_NE(GetRenderSurface().colorRenderbuffer, 0u);
    // Making the surface again costs one player loop on top of the frame's own.
    EXPECT_EQ(PlayerFrameCount() - loops, 2u);
}

struct SplashCase
{
    const char* model;
    std::vector<std::string> supported;
    int orientation;
    const char* expected;
};

TEST(SplashImageName, PhonesByScaleTabletsBySupportedOrientations)
{
    const std::vector<std::string> landscape = {"UIInterfaceOrientationLandscapeLeft"};
    const std::vector<std::string> portrait = {"UIInterfaceOrientationPortraitUpsideDown"};
    const std::vector<std::string> both = {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeRight"};
    // Phones ignore orientation and only add @2x at scale 2. A tablet that supports one kind uses
    // that kind whatever is asked, so portrait only with orientation 4 still gives
    // Default-Portrait. With both supported the orientation decides, and 0 counts as portrait.
    const SplashCase cases[] = {
        {"iPhone4,1", both, 3, "Default@2x"},       {"iPhone2,1", landscape, 1, "Default"},
        {"iPad3,1", landscape, 1, "Default-Landscape@2x"}, {"iPad2,1", landscape, 1, "Default-Landscape"},
        {"iPad2,1", both, 1, "Default-Portrait"},   {"iPad2,1", both, 3, "Default-Landscape"},
        {"iPad2,1", both, 0, "Default-Portrait"},   {"iPad2,1", portrait, 4, "Default-Portrait"},
    };
    for (const SplashCase& c : cases)
    {
        HostKit::Options options;
        options.backend = HostKit::BackendKind::kNoGfx;
        ASSERT_TRUE(HostKit::DeviceFactsForModel(c.model, options.device));
        options.device.supportedOrientations.assign(c.supported.begin(), c.supported.end());
        ASSERT_TRUE(HostKit::Start(options));
        EXPECT_EQ(SplashImageName(c.orientation), c.expected) << c.model << " orientation " << c.orientation;
        // Each case needs a host started with its own device, so the current one is stopped first.
        HostKit::Shutdown();
    }
}

int g_BundleQueries = 0;
std::string g_BundleAnswer;
std::string CountingBundleQuery()
{
    ++g_BundleQueries;
    return g_BundleAnswer;
}

TEST(BundlePath, AskedOnceUnlessThePlatformAnsweredEmpty)
{
    g_BundleQueries = 0;
    g_BundleAnswer = "";
    SetBundlePathQuery(CountingBundleQuery);
    EXPECT_EQ(GetBundlePath(), "");
    g_BundleAnswer = "/opt/game";
    EXPECT_EQ(GetBundlePath(), "/opt/game");
    g_BundleAnswer = "/elsewhere";
    EXPECT_EQ(GetBundlePath(), "/opt/game");
    // The empty answer was not kept, so the second call asked again; the third was served from the
    // kept path and never saw "/elsewhere".
    EXPECT_EQ(g_BundleQueries, 2);
    SetBundlePathQuery(nullptr);
    EXPECT_FALSE(GetBundlePath().empty());   // the executable's folder
}

TEST(SystemCopyBuffer, KeepsTheTextItWasGiven)
{
    EXPECT_EQ(GetSystemCopyBuffer(), "");
    // The two escaped bytes are one accented letter in UTF-8, so this also shows that text beyond
    // ASCII comes back byte for byte.
    SetSystemCopyBuffer("caf\xc3\xa9 1");
    EXPECT_EQ(GetSystemCopyBuffer(), "caf\xc3\xa9 1");
    // Setting empty text clears the buffer, which also restores the state the test expects at its
    // start.
    SetSystemCopyBuffer("");
    EXPECT_EQ(GetSystemCopyBuffer(), "");
}

TEST(GLExtensionString, WholeWordMatchOnly)
{
    const char* list = "GL_OES_framebuffer_object GL_EXT_discard_framebuffer_x GL_OES_texture_npot";
    EXPECT_TRUE(ExtensionStringHas(list, "GL_OES_framebuffer_object"));
    EXPECT_TRUE(ExtensionStringHas(list, "GL_OES_texture_npot"));
    // This name is only the beginning of a longer entry ending in _x, so a plain substring search
    // would wrongly find it. An empty name and a null list both count as not found.
    EXPECT_FALSE(ExtensionStringHas(list, "GL_EXT_discard_framebuffer"));
    EXPECT_FALSE(ExtensionStringHas(list, "GL_OES_texture"));
    EXPECT_FALSE(ExtensionStringHas(list, ""));
    EXPECT_FALSE(ExtensionStringHas(nullptr, "GL_OES_texture_npot"));
}
}

TEST_F(Shell, TheApplicationDelegateHandsNotificationsToTheInputLayer)
{
    Launch();
    // The launch set a recording input layer; the real one stores what arrives.
    SetTouchInputInterface(nullptr);
    // The lists belong to the process and may already hold entries, so the test looks at the
    // growth and at the first new index.
    const size_t remote = GetReceivedRemoteNotifications().size();
    const size_t local = GetReceivedLocalNotifications().size();
    NotificationKit::Value aps;
    // The text sits in an "alert" entry inside "aps", the layout of Apple's push payload, and the
    // input layer has to dig it out as the alert body.
    aps.Set("alert", NotificationKit::Value::Text("Come back"));
    NotificationKit::DeliverRemoteNotification(NotificationKit::Value().Set("aps", aps));
    NotificationKit::DeliverLocalNotification(NotificationKit::LocalNotification());
    NotificationKit::DeliverRegistrationToken({7});
    ASSERT_EQ(GetReceivedRemoteNotifications().size(), remote + 1);
    EXPECT_EQ(GetReceivedRemoteNotifications()[remote]->m_AlertBody, "Come back");
    EXPECT_EQ(GetReceivedLocalNotifications().size(), local + 1);
    ASSERT_NE(GetRemoteDeviceToken(), nullptr);
    EXPECT_EQ(*GetRemoteDeviceToken(), NotificationKit::DeviceToken{7});
    ResetNotificationStateForTests();
    // The controller is destroyed early to show that it withdraws itself as the delegate; a later
    // notification would otherwise reach a dead object.
    app.reset();
    EXPECT_EQ(NotificationKit::GetNotificationDelegate(), nullptr);
}
