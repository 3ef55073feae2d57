#pragma once
// Full-screen movie playback.
#include <cstdint>
#include <string>
#include "Kits/Services/MovieKit.h"
#include "Runtime/Math/Color.h"

// Full-screen movies, played by the device's movie player while the player is paused.
// MoviePlayerContext drives the older full-screen player; MoviePlayerContext_OS_3_2 presents the
// newer movie view controller, which follows the engine's orientation rules. With cancel-on-touch
// a transparent CancelMovieView over the picture stops the movie when touched. A context pauses
// the player when a movie starts and sets it running when the movie finishes.
//
// Contexts are reference counted, as the platform's objects are: Create gives one reference to
// the caller, who releases it; a cancel view keeps its context alive while it can be touched,
// and a delayed start keeps it until it has run. Nothing in the player starts a movie. Main
// thread only.
class CancelMovieView;

class MoviePlayerContext
{
public:
    static MoviePlayerContext* Create();
    void Retain() { ++m_References; }
    void Release();

    // initAndPlay:backgroundColor:movieControlMode:scalingMode:cancelOnTouch:
    virtual MoviePlayerContext* InitAndPlay(const std::string& url, const ColorRGBAf& backgroundColor, int32_t controlMode,
                                            int32_t scalingMode, bool cancelOnTouch);
    // The older context stops its player; its end notification then finishes the movie.
    virtual void Stop();
    // Ends playback, undoes the set-up and sets the player running.
    virtual void Finish();
    static bool IsPlaying();
    static double LastMovieEndTime();

    virtual void MoviePreloadDidFinish(const MovieKit::Notification& notification);
    virtual void MoviePlayBackDidFinish(const MovieKit::Notification& notification);

    MovieKit::MoviePlayer* GetMoviePlayer() const { return moviePlayer; }
    CancelMovieView* GetCancelView() const { return m_CancelView; }

protected:
    MoviePlayerContext() = default;
    virtual ~MoviePlayerContext();   // dealloc: finishes a movie still set up
    virtual bool IsMovieSetUp() const { return moviePlayer != nullptr; }
    void StoreSettings(const ColorRGBAf& color, int32_t controlMode, int32_t scaling, bool cancel);
    void RemoveObservers();
    // Undoes what both contexts share: the pause, the end time and the playing flag.
    static void MarkMovieEnded();

    MovieKit::MoviePlayer* moviePlayer = nullptr;
    int32_t movieControlMode = 0;
    ColorRGBAf backgroundColor = ColorRGBAf(0, 0, 0, 1);
    int32_t scalingMode = 0;
    bool cancelOnTouch = false;
    int32_t m_PreloadObserver = 0;
    int32_t m_FinishObserver = 0;
    int32_t m_ExitFullscreenObserver = 0;

private:
    void ActuallyStartTheMovie(const std::string& url);

    CancelMovieView* m_CancelView = nullptr;   // the older context's, removed when it finishes
protected:
    int32_t m_References = 1;
};

class MPMoviePlayerViewControllerAutorotate;

class MoviePlayerContext_OS_3_2 : public MoviePlayerContext
{
public:
    static MoviePlayerContext_OS_3_2* Create();

    MoviePlayerContext* InitAndPlay(const std::string& url, const ColorRGBAf& backgroundColor, int32_t controlMode, int32_t scalingMode,
                                    bool cancelOnTouch) override;
    void Stop() override { Finish(); }
    void Finish() override;
    void MoviePreloadDidFinish(const MovieKit::Notification& notification) override {}
    void MoviePlayBackDidFinish(const MovieKit::Notification& notification) override { Finish(); }

    MPMoviePlayerViewControllerAutorotate* GetMovieController() const { return movieController; }
    CancelMovieView* GetAuxView() const { return auxView; }

protected:
    MoviePlayerContext_OS_3_2() = default;
    ~MoviePlayerContext_OS_3_2() override;
    bool IsMovieSetUp() const override { return movieController != nullptr; }

private:
    void StartTheMovie(const std::string& url);

    MPMoviePlayerViewControllerAutorotate* movieController = nullptr;
    CancelMovieView* auxView = nullptr;
};

// The newer movie view controller, turning only as the engine's orientation settings allow;
// pinch zoom of the picture is off.
class MPMoviePlayerViewControllerAutorotate : public MovieKit::MovieViewController
{
public:
    explicit MPMoviePlayerViewControllerAutorotate(const std::string& url) : MovieKit::MovieViewController(url) {}
    bool ShouldAutorotateToInterfaceOrientation(int32_t interfaceOrientation) override;
    void TouchesBegan(const HostKit::KitVector<MovieKit::MovieTouch*>& touches) override;
};

// A transparent view over the movie: a touch that ends at least 0.5 s after it appeared takes the
// view away and stops its context's movie.
class CancelMovieView : public HostKit::TouchDelegate
{
public:
    CancelMovieView(const HostKit::Rect& frame, MoviePlayerContext* context);
    ~CancelMovieView() override;
    CancelMovieView(const CancelMovieView&) = delete;
    CancelMovieView& operator=(const CancelMovieView&) = delete;

    HostKit::View* View() const { return m_View; }
    float MovieStartTime() const { return movieStartTime; }
    void TouchesEnded(const HostKit::TouchSet& changed, const HostKit::TouchSet& all) override;

private:
    HostKit::View* m_View;
    MoviePlayerContext* moviePlayerContext;   // retained until the view is taken away
    float movieStartTime;
};

void ResetMoviePlayerStateForTests();
