// Full-screen movies. The player is paused from the request to the end of the movie, the wait
// before a delayed start included. The older player needs a short rest between two movies, so a
// movie asked for less than 0.75 s after the last one ended starts later. Observers and timers
// hold the context (a timer by reference), and Finish keeps itself alive while it releases what
// may hold the last reference to it (the cancel view).
#include "PlatformDependent/iPhonePlayer/MoviePlayer.h"

#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Seconds. The first two decide when a movie asked for too soon starts; the last is how long a new
// cancel view ignores touches.
const float kRestBetweenMovies = 0.75f;
const float kExtraStartDelay = 0.1f;
const float kCancelGraceSeconds = 0.5f;

struct MovieGlobals
{
    // Shared by both kinds of context: set on a request, cleared when the movie finishes or fails
    // to start.
    bool playing = false;
    // Read against the monotonic clock. It starts at 0, so a first request made while that clock
    // is below 0.75 waits as well.
    double lastEndTime = 0;
};
MovieGlobals g_Movies;

MovieKit::Color KitColor(const ColorRGBAf& color) { return MovieKit::Color{color.r, color.g, color.b, color.a}; }

HostKit::View* FirstWindow()
{
    const HostKit::KitVector<HostKit::View*>& windows = HostKit::Windows();
    return windows.empty() ? nullptr : windows.front();
}

// Depth-first search that tests the view itself before its children. Null comes straight back, so
// a missing window needs no check by the caller.
HostKit::View* FindGLView(HostKit::View* view)
{
    if (view == nullptr || view->Kind() == HostKit::ViewKind::kGLView)
        return view;
    for (HostKit::View* child : view->Subviews())
        if (HostKit::View* found = FindGLView(child))
            return found;
    return nullptr;
}

// The game's GL view: in the application's window, which is not the key window while the older
// player shows its own.
HostKit::View* HostGLView() { return FindGLView(FirstWindow()); }
}

// ---- MoviePlayerContext ------------------------------------------------------------------------

MoviePlayerContext* MoviePlayerContext::Create() { return new MoviePlayerContext(); }

// May delete the context, so a caller touches nothing of it after giving up its reference.
void MoviePlayerContext::Release()
{
    if (--m_References == 0)
        delete this;
}

MoviePlayerContext::~MoviePlayerContext()
{
    // Finish retains and releases: that must not delete again.
    m_References = 1;
    // Virtual calls made here resolve to this class. For the newer context the derived destructor
    // has already cleared moviePlayer, so the test fails and the movie is not finished twice.
    if (IsMovieSetUp())
        Finish();
    RemoveObservers();
}

bool MoviePlayerContext::IsPlaying() { return g_Movies.playing; }
double MoviePlayerContext::LastMovieEndTime() { return g_Movies.lastEndTime; }

void MoviePlayerContext::StoreSettings(const ColorRGBAf& color, int32_t controlMode, int32_t scaling, bool cancel)
{
    backgroundColor = color;
    movieControlMode = controlMode;
    scalingMode = scaling;
    cancelOnTouch = cancel;
}

// The observers' callbacks capture a bare pointer to the context, so they must be gone before it
// dies. Clearing the tokens keeps a later call, such as the destructor's after Finish, from
// passing an old token again.
void MoviePlayerContext::RemoveObservers()
{
    for (int32_t* token : {&m_PreloadObserver, &m_FinishObserver, &m_ExitFullscreenObserver})
    {
        MovieKit::RemoveObserver(*token);
        *token = 0;
    }
}

void MoviePlayerContext::MarkMovieEnded()
{
    ChangePlayerPauseState(kPlayerRunning);
    // Failed starts come through here too, so an older-player movie requested right after a
    // failure also waits.
    g_Movies.lastEndTime = GetMonotonicTime();
    g_Movies.playing = false;
}

// Returns the same context without adding a reference; the caller still owns just the one from
// Create.
MoviePlayerContext* MoviePlayerContext::InitAndPlay(const std::string& url, const ColorRGBAf& color, int32_t controlMode, int32_t scaling,
                                                    bool cancel)
{
    g_Movies.playing = true;
    ChangePlayerPauseState(kPlayerPaused);
    StoreSettings(color, controlMode, scaling, cancel);
    const float sinceLastEnd = (float)GetMonotonicTime() - (float)g_Movies.lastEndTime;
    if (sinceLastEnd < kRestBetweenMovies)
    {
        // The timer's callback holds a bare pointer, so this reference keeps the context alive
        // until the start has run, even if the caller releases it meanwhile. The address is
        // captured by value because the caller's string may be gone by then.
        Retain();
        // If the last movie ended 0.25 s ago, the wait is 0.75 - 0.25 + 0.1 = 0.6 s, which puts
        // the start about 0.85 s after that end.
        HostKit::PerformAfterDelay(kRestBetweenMovies - sinceLastEnd + kExtraStartDelay, [this, url] {
            ActuallyStartTheMovie(url);
            Release();
        });
    }
    else
        ActuallyStartTheMovie(url);
    return this;
}

void MoviePlayerContext::ActuallyStartTheMovie(const std::string& url)
{
    // Registered before the player is built, so there is no player to name yet; the finish
    // observer below names it. Playback begins in MoviePreloadDidFinish, not here.
    m_PreloadObserver = MovieKit::AddObserver(MovieKit::kPreloadDidFinishNotification, nullptr,
                                              [this](const MovieKit::Notification& n) { MoviePreloadDidFinish(n); });
    moviePlayer = new MovieKit::MoviePlayer(url, true);
    moviePlayer->backgroundColor = KitColor(backgroundColor);
    moviePlayer->controlStyle = movieControlMode;
    moviePlayer->scalingMode = scalingMode;
    m_FinishObserver = MovieKit::AddObserver(MovieKit::kPlaybackDidFinishNotification, moviePlayer,
                                             [this](const MovieKit::Notification& n) { MoviePlayBackDidFinish(n); });
}

void MoviePlayerContext::MoviePreloadDidFinish(const MovieKit::Notification& notification)
{
    // A movie that cannot load must still go through Finish, or the game would stay paused. An
    // error without a description is logged as an empty string.
    if (notification.hasError)
    {
        ErrorString(notification.error.hasDescription ? notification.error.localizedDescription : std::string());
        Finish();
        return;
    }
    if (moviePlayer == nullptr)
        return;
    moviePlayer->Play();
    HostKit::View* glView = HostGLView();
    // The view is made after Play, so its grace period runs from the start of playback rather than
    // from the request. The null check keeps a repeated notification from stacking a second view.
    if (cancelOnTouch && glView != nullptr && m_CancelView == nullptr)
    {
        m_CancelView = new CancelMovieView(glView->Frame(), this);
        glView->AddSubview(m_CancelView->View());
    }
}

void MoviePlayerContext::MoviePlayBackDidFinish(const MovieKit::Notification&) { Finish(); }

void MoviePlayerContext::Stop()
{
    if (moviePlayer != nullptr)
        moviePlayer->Stop();
}

void MoviePlayerContext::Finish()
{
    // Deleting the cancel view can drop a reference to this context; the extra one keeps the
    // members usable down to the last line.
    Retain();
    // Goes before Stop: a finish notification raised by stopping would otherwise call Finish again
    // halfway through.
    RemoveObservers();
    if (moviePlayer != nullptr)
        moviePlayer->Stop();
    delete moviePlayer;
    moviePlayer = nullptr;
    // The cancel view would stay over the game, holding this context, once the movie is over.
    delete m_CancelView;
    m_CancelView = nullptr;
    // The older player shows its own window, so the application's window has to be made key again.
    if (HostKit::View* window = FirstWindow())
        window->MakeKeyAndVisible();
    MarkMovieEnded();
    Release();
}

// ---- MoviePlayerContext_OS_3_2 -----------------------------------------------------------------

MoviePlayerContext_OS_3_2* MoviePlayerContext_OS_3_2::Create() { return new MoviePlayerContext_OS_3_2(); }

MoviePlayerContext_OS_3_2::~MoviePlayerContext_OS_3_2()
{
    // The base's destructor can no longer reach this class's Finish.
    m_References = 1;
    // Clears moviePlayer as well, so the base destructor finds nothing left to finish.
    if (IsMovieSetUp())
        Finish();
}

MoviePlayerContext* MoviePlayerContext_OS_3_2::InitAndPlay(const std::string& url, const ColorRGBAf& color, int32_t controlMode,
                                                           int32_t scaling, bool cancel)
{
    // Unlike the older context, this one never looks at the last end time and starts at once. If
    // the start fails, Finish has already run on return: the player is running and IsPlaying is
    // false.
    g_Movies.playing = true;
    ChangePlayerPauseState(kPlayerPaused);
    movieController = nullptr;
    moviePlayer = nullptr;
    auxView = nullptr;
    StoreSettings(color, controlMode, scaling, cancel);
    StartTheMovie(url);
    return this;
}

void MoviePlayerContext_OS_3_2::StartTheMovie(const std::string& url)
{
    if (MovieKit::GetConfiguration().hasMovieViewControllerClass)
        movieController = new MPMoviePlayerViewControllerAutorotate(url);
    // Covers both a device without the controller class and a controller that has no player;
    // Finish deletes the latter.
    if (movieController == nullptr || movieController->Player() == nullptr)
    {
        // Nothing can be shown: the player would stay paused for good.
        Finish();
        return;
    }
    // Borrowed from the controller: Finish deletes the controller and merely clears this pointer.
    moviePlayer = movieController->Player();
    moviePlayer->backgroundColor = KitColor(backgroundColor);
    moviePlayer->controlStyle = movieControlMode;
    moviePlayer->scalingMode = scalingMode;
    // Playback may end by itself or by leaving full screen. Both lead to Finish, which removes
    // both observers, so the second notification does not finish the movie again.
    auto finished = [this](const MovieKit::Notification& n) { MoviePlayBackDidFinish(n); };
    m_FinishObserver = MovieKit::AddObserver(MovieKit::kPlaybackDidFinishNotification, moviePlayer, finished);
    m_ExitFullscreenObserver = MovieKit::AddObserver(MovieKit::kDidExitFullscreenNotification, moviePlayer, finished);
    MovieKit::PresentMovieViewController(movieController);
    HostKit::View* window = FirstWindow();
    if (cancelOnTouch && window != nullptr)
    {
        auxView = new CancelMovieView(window->Frame(), this);
        window->AddSubview(auxView->View());
    }
}

void MoviePlayerContext_OS_3_2::Finish()
{
    // Deleting auxView releases its reference, which could be the last one.
    Retain();
    delete auxView;
    auxView = nullptr;
    // Null when the start failed; the steps below still run, so the pause is undone.
    if (moviePlayer != nullptr)
    {
        moviePlayer->Pause();
        moviePlayer->Stop();
    }
    RemoveObservers();
    delete movieController;
    movieController = nullptr;
    moviePlayer = nullptr;
    MarkMovieEnded();
    Release();
}

// ---- MPMoviePlayerViewControllerAutorotate -----------------------------------------------------

bool MPMoviePlayerViewControllerAutorotate::ShouldAutorotateToInterfaceOrientation(int32_t interfaceOrientation)
{
    int maskBit = 0;
    const int orientation = HostMapInterfaceOrientation(interfaceOrientation, &maskBit);
    const int requested = HostGetRequestedOrientation();
    // With auto-rotation the orientation's mask bit is checked against the allowed set; with a
    // fixed request just the exact match passes.
    if (requested == kAutoRotation)
        return HostIsOrientationAllowed(maskBit);
    return orientation == requested;
}

void MPMoviePlayerViewControllerAutorotate::TouchesBegan(const HostKit::KitVector<MovieKit::MovieTouch*>& touches)
{
    // Recognizers are switched off when a touch first reaches them. Just the pinch ones are
    // changed, so other gestures keep working.
    for (MovieKit::MovieTouch* touch : touches)
        for (MovieKit::GestureRecognizer* recognizer : touch->gestureRecognizers)
            if (recognizer->enabled && recognizer->className == MovieKit::kPinchGestureRecognizerClass)
                recognizer->enabled = false;
}

// ---- CancelMovieView ---------------------------------------------------------------------------

CancelMovieView::CancelMovieView(const HostKit::Rect& frame, MoviePlayerContext* context)
    : m_View(HostKit::CreateView(HostKit::ViewKind::kPlain, frame)), moviePlayerContext(context), movieStartTime((float)GetMonotonicTime())
{
    // The view keeps a pointer to this object, which is why the class cannot be copied.
    m_View->SetTouchDelegate(this);
    if (moviePlayerContext != nullptr)
        moviePlayerContext->Retain();
}

CancelMovieView::~CancelMovieView()
{
    // The view goes first, since it still refers to this object as its delegate. The context is
    // null here if a touch has already taken over the reference.
    HostKit::DestroyView(m_View);
    if (moviePlayerContext != nullptr)
        moviePlayerContext->Release();
}

void CancelMovieView::TouchesEnded(const HostKit::TouchSet&, const HostKit::TouchSet&)
{
    // A touch ending after 0.3 s is ignored and the view stays; one at exactly 0.5 s counts.
    if ((float)GetMonotonicTime() - movieStartTime < kCancelGraceSeconds)
        return;
    m_View->RemoveFromSuperview();
    // The view's reference moves to this local, and clearing the member keeps the destructor from
    // releasing it too. With the newer context held by its caller and this view, the count goes
    // from 2 to 3 and back to 2 inside Finish, then to 1 at the Release below.
    MoviePlayerContext* context = moviePlayerContext;
    if (context == nullptr)
        return;
    // Stop may finish the movie, which deletes this view: nothing of it is touched afterwards.
    moviePlayerContext = nullptr;
    context->Stop();
    context->Release();
}

// Resets the shared flag and end time alone; live contexts, their observers and pending timers are
// untouched.
void ResetMoviePlayerStateForTests() { g_Movies = MovieGlobals(); }
