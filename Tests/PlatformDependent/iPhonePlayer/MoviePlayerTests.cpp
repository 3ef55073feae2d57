// Full-screen movies against the movie-player simulator, on the host's virtual clock: the rest
// between two movies, the pause around them, the cancel view, preload errors and the newer view
// controller's rotation rules.
#include "Tests/PlatformDependent/iPhonePlayer/DeviceServicesTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

#include "PlatformDependent/iPhonePlayer/MoviePlayer.h"

namespace
{
const ColorRGBAf kBlack(0, 0, 0, 1);

// Fixture for both contexts. It builds a key window with one GL view inside and registers
// "intro.mp4". The older context hangs its cancel view on glView and the newer one on window, so a
// window with exactly one subview means the newer context has cleaned up.
class Movies : public DeviceServicesTest
{
protected:
    HostKit::View* window = nullptr;
    HostKit::View* glView = nullptr;

    void SetUp() override
    {
        DeviceServicesTest::SetUp();
        MovieKit::ResetForTests();
        ResetMoviePlayerStateForTests();
        window = HostKit::CreateView(HostKit::ViewKind::kWindow, HostKit::Rect{0, 0, 320, 480});
        glView = HostKit::CreateView(HostKit::ViewKind::kGLView, HostKit::Rect{0, 0, 320, 480});
        window->AddSubview(glView);
        window->MakeKeyAndVisible();
        MovieKit::MovieFile file;
        // Three seconds, on which the runs below rely: 1.0 s stops in mid-movie, 3.5 s goes past
        // the end, even after a start that had to wait.
        file.duration = 3.0;
        MovieKit::SetMovieFile("intro.mp4", file);
    }
    void TearDown() override
    {
        // Counted before the reset further down, so that observers a context left registered show
        // up here, in the test that left them.
        EXPECT_EQ(MovieKit::ObserverCount(), 0);
        HostKit::DestroyView(glView);
        HostKit::DestroyView(window);
        MovieKit::ResetForTests();
        ResetMoviePlayerStateForTests();
        DeviceServicesTest::TearDown();
    }
    // Plays one movie on a fresh older context and stops it: it ends now.
    void PlayAndStop()
    {
        MoviePlayerContext* context = MoviePlayerContext::Create();
        context->InitAndPlay("intro.mp4", kBlack, 0, 0, false);
        // Long enough to outlast the longest rest, 0.85 s, and too short for the 3 s movie to end
        // by itself, so the stop meets a movie that has started.
        RunFor(1.0);
        context->Stop();
        // The older context finishes in a deferred step, which a run of zero seconds delivers
        // without moving the clock. That is why the end time can be compared exactly with Now().
        RunFor(0);
        ASSERT_FALSE(MoviePlayerContext::IsPlaying());
        EXPECT_EQ(MoviePlayerContext::LastMovieEndTime(), HostKit::Now());
        context->Release();
    }
    // Sends the end of a touch through the view's delegate, as the host would. Empty sets suffice
    // because the cancel view decides by elapsed time. The call can drop the last hold on the
    // context, after which neither the view nor the context may be used.
    void Touch(CancelMovieView* view)
    {
        HostKit::TouchSet none;
        view->View()->GetTouchDelegate()->TouchesEnded(none, none);
    }
};

TEST_F(Movies, AMovieSoonAfterTheLastOneWaitsAndThePlayerStaysPausedThroughout)
{
    struct Case
    {
        double sinceLastEnd;
        double expectedDelay;   // -1: at once
    };
    // The start is due 0.85 s after the last end, so the delay is what remains of that: 0.85 - 0.3
    // = 0.55, and the whole 0.85 when nothing has passed. After 2.0 s nothing remains and the
    // player exists as soon as InitAndPlay returns.
    const Case cases[] = {{0.3, 0.55}, {2.0, -1}, {0.0, 0.85}};
    for (const Case& c : cases)
    {
        PlayAndStop();
        RunFor(c.sinceLastEnd);
        MoviePlayerContext* context = MoviePlayerContext::Create();
        const double requested = HostKit::Now();
        context->InitAndPlay("intro.mp4", ColorRGBAf(0.5f, 0, 0, 1), 2, 1, false);
        // Both hold from the request on, before any player exists, so the engine does not run on
        // during the rest.
        EXPECT_TRUE(MoviePlayerContext::IsPlaying());
        EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
        if (c.expectedDelay < 0)
            ASSERT_NE(context->GetMoviePlayer(), nullptr);
        else
        {
            EXPECT_EQ(context->GetMoviePlayer(), nullptr);
            // Looks 0.1 ms before and 0.1 ms after the due time, which pins the delay without
            // depending on rounding.
            HostKit::RunTimersUntil(requested + c.expectedDelay - 1e-4);
            EXPECT_EQ(context->GetMoviePlayer(), nullptr) << c.sinceLastEnd;
            HostKit::RunTimersUntil(requested + c.expectedDelay + 1e-4);
            ASSERT_NE(context->GetMoviePlayer(), nullptr) << c.sinceLastEnd;
        }
        MovieKit::MoviePlayer* player = context->GetMoviePlayer();
        // Style, scaling and colour were given at the request and have to survive the wait until
        // the player is made.
        EXPECT_EQ(player->controlStyle, 2);
        EXPECT_EQ(player->scalingMode, 1);
        EXPECT_EQ(player->backgroundColor.r, 0.5f);
        RunFor(0);
        EXPECT_EQ(player->State(), MovieKit::PlaybackState::kPlaying);
        // The older player plays full screen in a window of its own.
        EXPECT_NE(HostKit::KeyWindow(), window);
        EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
        // 3.5 s covers the 3 s movie and leaves 0.5 s after its end, hence Now() - 0.5 below. The
        // look 0.1 ms past the due time shifts that slightly, which the 1e-3 tolerance absorbs.
        RunFor(3.5);
        EXPECT_FALSE(MoviePlayerContext::IsPlaying());
        EXPECT_EQ(context->GetMoviePlayer(), nullptr);
        EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
        EXPECT_EQ(HostKit::KeyWindow(), window);
        EXPECT_NEAR(MoviePlayerContext::LastMovieEndTime(), HostKit::Now() - 0.5, 1e-3);
        context->Release();
    }
}

TEST_F(Movies, TheCancelViewStopsTheMovieOnlyAfterHalfASecond)
{
    MoviePlayerContext* context = MoviePlayerContext::Create();
    // The clock starts where the last end time does: the first movie waits 0.85 s.
    context->InitAndPlay("intro.mp4", kBlack, 0, 0, true);
    // After the 0.85 s wait the movie has been on for about 0.15 s, so the touch at 0.4 s still
    // lies ahead.
    RunFor(1.0);
    CancelMovieView* cancel = context->GetCancelView();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->View()->Superview(), glView);
    EXPECT_EQ(cancel->View()->Frame().height, 480.0f);
    // The caller lets go early: the cancel view keeps the context.
    context->Release();

    // Measured from the movie's own start, not from the request. At 0.4 s the touch is ignored and
    // the view stays; 0.2 s later, at 0.6 s, the half second is over and the touch counts.
    HostKit::RunTimersUntil(cancel->MovieStartTime() + 0.4);
    Touch(cancel);
    RunFor(0);
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(cancel->View()->Superview(), glView);
    RunFor(0.2);
    // The view was the context's last holder: letting go of it finishes the movie (and takes the
    // view away).
    Touch(cancel);
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    RunFor(0);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_TRUE(glView->Subviews().empty());
}

TEST_F(Movies, ACancelTouchOnAHeldContextStopsThePlayerAndItsEndFinishes)
{
    MoviePlayerContext* context = MoviePlayerContext::Create();
    context->InitAndPlay("intro.mp4", kBlack, 0, 0, true);
    // 1.5 - 0.85 leaves 0.65 s of playing, past the half second, so the first touch already
    // counts.
    RunFor(1.5);
    ASSERT_NE(context->GetCancelView(), nullptr);
    Touch(context->GetCancelView());
    // The view leaves the screen and the player stops at once, yet the context still counts as
    // playing. Its end is handled in the deferred step that RunFor(0) delivers, and then the
    // context lets go of the view as well.
    EXPECT_EQ(context->GetCancelView()->View()->Superview(), nullptr);
    EXPECT_EQ(context->GetMoviePlayer()->State(), MovieKit::PlaybackState::kStopped);
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());
    RunFor(0);
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(context->GetCancelView(), nullptr);
    context->Release();
}

TEST_F(Movies, APreloadErrorIsReportedAndResumesThePlayer)
{
    MovieKit::MovieFile broken;
    broken.failPreload = true;
    broken.preloadError = DeviceError::WithDescription(-11828, "Cannot Open");
    MovieKit::SetMovieFile("broken.mov", broken);
    MoviePlayerContext* context = MoviePlayerContext::Create();
    context->InitAndPlay("broken.mov", kBlack, 0, 0, true);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    {
        // The block ties the expected report to this run. One second covers the 0.85 s rest, after
        // which the player is made and its preload fails.
        ExpectReport expected("Cannot Open");
        RunFor(1.0);
    }
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    // The failure clears player and view although the context is still held, so it needs no Stop
    // before the release.
    EXPECT_EQ(context->GetMoviePlayer(), nullptr);
    EXPECT_EQ(context->GetCancelView(), nullptr);
    context->Release();
}

TEST_F(Movies, ReleasingAPlayingContextFinishesItsMovie)
{
    MoviePlayerContext* context = MoviePlayerContext::Create();
    context->InitAndPlay("intro.mp4", kBlack, 0, 0, false);
    RunFor(1.0);
    context->Release();
    // No run is needed in between: dropping the last hold finishes the movie within Release.
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    // Goes well past the 3 s movie, so that a timer or notification still aimed at the released
    // context would fire here.
    RunFor(5.0);
}

TEST_F(Movies, TheNewerContextPresentsItsControllerAndFinishesAtOnceOnStop)
{
    MoviePlayerContext_OS_3_2* context = MoviePlayerContext_OS_3_2::Create();
    ResetMoviePlayerStateForTests();
    // Sets the last end to this very moment, when the older context would have to wait the full
    // 0.85 s.
    PlayAndStop();
    // No rest between movies for the newer player.
    context->InitAndPlay("intro.mp4", ColorRGBAf(0, 0, 1, 1), 1, 2, true);
    ASSERT_NE(context->GetMovieController(), nullptr);
    EXPECT_EQ(MovieKit::PresentedMovieViewController(), context->GetMovieController());
    MovieKit::MoviePlayer* player = context->GetMoviePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->State(), MovieKit::PlaybackState::kPlaying);
    EXPECT_EQ(player->controlStyle, 1);
    EXPECT_EQ(player->backgroundColor.b, 1.0f);
    ASSERT_NE(context->GetAuxView(), nullptr);
    EXPECT_EQ(context->GetAuxView()->View()->Superview(), window);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);

    // Leaving full screen ends it too; here a stop does, at once.
    context->Stop();
    // Unlike the older context, this one needs no RunFor(0) after the stop; everything is undone
    // before Stop returns.
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_EQ(MovieKit::PresentedMovieViewController(), nullptr);
    EXPECT_EQ(context->GetAuxView(), nullptr);
    EXPECT_EQ(window->Subviews().size(), 1u);

    // The same context can play again after a stop. This time the notification ends the movie, and
    // it names the current player as its sender.
    context->InitAndPlay("intro.mp4", kBlack, 0, 0, false);
    MovieKit::PostNotification(
        MovieKit::Notification{MovieKit::kDidExitFullscreenNotification, context->GetMoviePlayer(), false, DeviceError()});
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    context->Release();
}

TEST_F(Movies, WithoutTheNewerControllerTheMovieEndsAtOnce)
{
    // Two ways to get no player: the controller class is missing, or it exists but its controller
    // makes none. Either way InitAndPlay must undo the pause and leave no cancel view, though one
    // was asked for.
    for (bool classExists : {false, true})
    {
        MovieKit::Configuration configuration;
        configuration.hasMovieViewControllerClass = classExists;
        configuration.viewControllerMakesPlayer = false;
        MovieKit::Configure(configuration);
        MoviePlayerContext_OS_3_2* context = MoviePlayerContext_OS_3_2::Create();
        context->InitAndPlay("intro.mp4", kBlack, 0, 0, true);
        EXPECT_FALSE(MoviePlayerContext::IsPlaying());
        EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
        EXPECT_EQ(MovieKit::PresentedMovieViewController(), nullptr);
        EXPECT_EQ(context->GetAuxView(), nullptr);
        context->Release();
    }
}

TEST_F(Movies, TheCancelViewOfTheNewerContextStopsIt)
{
    MoviePlayerContext_OS_3_2* context = MoviePlayerContext_OS_3_2::Create();
    context->InitAndPlay("intro.mp4", kBlack, 0, 0, true);
    context->Release();
    // With no rest before the start, 0.6 s after the request is already past the half second in
    // which touches are ignored.
    RunFor(0.6);
    Touch(context->GetAuxView());   // the view keeps the context alive until here
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(window->Subviews().size(), 1u);
}

TEST_F(Movies, TheMovieViewTurnsOnlyAsTheEngineAllows)
{
    MoviePlayerContext_OS_3_2* context = MoviePlayerContext_OS_3_2::Create();
    context->InitAndPlay("intro.mp4", kBlack, 0, 0, false);
    struct Case
    {
        int requested, allowedMask;
        bool turns[4];   // interface orientations 1..4
    };
    // A fixed request turns to that one orientation even with the wide mask 0xF; the mask matters
    // under auto rotation. For example, kLandscapeRight turns at orientation 4 and nowhere else.
    const Case cases[] = {
        {kAutoRotation, OrientationMaskBit(kLandscapeLeft) | OrientationMaskBit(kLandscapeRight), {false, false, true, true}},
        {kAutoRotation, OrientationMaskBit(kPortrait), {true, false, false, false}},
        {kLandscapeRight, 0xF, {false, false, false, true}},
        {kPortraitUpsideDown, 0xF, {false, true, false, false}},
    };
    for (const Case& c : cases)
    {
        // Changed while the movie is on, so the controller has to ask for the current settings at
        // each turn rather than keep those from its start.
        screen.requested = c.requested;
        screen.allowedMask = c.allowedMask;
        for (int orientation = 1; orientation <= 4; ++orientation)
            EXPECT_EQ(MovieKit::RotatePresentedMovieView(orientation), c.turns[orientation - 1]) << c.requested << " " << orientation;
    }

    // Recognizers are matched by their exact class name. "MyPinchGestureRecognizer" merely
    // contains a similar name and has to stay enabled, as does the tap.
    MovieKit::GestureRecognizer pinch{MovieKit::kPinchGestureRecognizerClass, true};
    MovieKit::GestureRecognizer tap{"UITapGestureRecognizer", true};
    MovieKit::GestureRecognizer subclass{"MyPinchGestureRecognizer", true};
    MovieKit::MovieTouch touch;
    touch.gestureRecognizers = {&pinch, &tap, &subclass};
    context->GetMovieController()->TouchesBegan({&touch});
    EXPECT_FALSE(pinch.enabled);
    EXPECT_TRUE(tap.enabled);
    EXPECT_TRUE(subclass.enabled);
    context->Release();
}
}   // namespace
