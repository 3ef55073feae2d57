#pragma once
// The device's movie players, simulated: a player "plays" an address for the duration the test
// gave it, without decoding anything, and ends when stopped or at its end; its preload can fail.
// Players post their notifications through a small notification centre, in the run-loop slice
// after the event (so no observer runs inside a call on the player). The older player goes full
// screen in a window of its own; the newer one lives in a view controller that is presented
// modally over the application. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "Kits/Host/HostKit.h"
#include "Kits/Services/DeviceError.h"

namespace MovieKit
{
extern const char* const kPreloadDidFinishNotification;
extern const char* const kPlaybackDidFinishNotification;
extern const char* const kDidExitFullscreenNotification;   // "MPMoviePlayerDidExitFullscreenNotification"
extern const char* const kPinchGestureRecognizerClass;

struct Color
{
    float r = 0, g = 0, b = 0, a = 1;
};

struct Notification
{
    std::string name;
    const void* sender = nullptr;
    bool hasError = false;   // the user info holds an "error"
    DeviceError error;
};

// Observers: null sender observes every sender. Returns a token for RemoveObserver.
int32_t AddObserver(const std::string& name, const void* sender, std::function<void(const Notification&)> handler);
void RemoveObserver(int32_t token);
int32_t ObserverCount();
// Delivered at once to the observers registered when it is posted.
void PostNotification(const Notification& notification);

// What the simulator knows of an address: how long it plays, whether its preload fails.
struct MovieFile
{
    double duration = 1.0;
    bool failPreload = false;
    DeviceError preloadError;
};
void SetMovieFile(const std::string& url, const MovieFile& file);
struct Configuration
{
    bool hasMovieViewControllerClass = true;   // the newer view controller exists
    bool viewControllerMakesPlayer = true;     // and makes its player
};
void Configure(const Configuration& configuration);
const Configuration& GetConfiguration();
void ResetForTests();   // files, configuration and observers

enum class PlaybackState
{
    kStopped,
    kPlaying,
    kPaused
};

class MoviePlayer
{
public:
    // Starts preloading: the preload-finished notification follows (with the file's error).
    // fullScreenWindow: the older player, which shows in a window of its own while playing.
    MoviePlayer(const std::string& url, bool fullScreenWindow);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    Color backgroundColor;   // the older player's background; the newer one's background view
    int32_t controlStyle = 0;
    int32_t scalingMode = 0;

    void Play();   // the playback-finished notification follows at the end
    void Pause();
    void Stop();   // the playback-finished notification follows when it was not stopped
    PlaybackState State() const { return m_State; }
    const std::string& URL() const { return m_URL; }
    double PlayedSeconds() const;
    HostKit::View* Window() const { return m_Window; }

private:
    void Post(const char* name);

    std::string m_URL;
    MovieFile m_File;
    bool m_FullScreenWindow;
    HostKit::View* m_Window = nullptr;
    PlaybackState m_State = PlaybackState::kStopped;
    double m_Played = 0;
    double m_PlayStart = 0;
    uint32_t m_Generation = 0;   // a pause or stop drops the pending end
    std::shared_ptr<bool> m_Alive;
};

// A touch as the movie view sees it: the gesture recognizers attached to it.
struct GestureRecognizer
{
    std::string className;
    bool enabled = true;
};
struct MovieTouch
{
    HostKit::KitVector<GestureRecognizer*> gestureRecognizers;
};

// The newer platform's movie view controller; subclasses answer autorotation and touches.
class MovieViewController
{
public:
    explicit MovieViewController(const std::string& url);
    virtual ~MovieViewController();
    MoviePlayer* Player() const { return m_Player.get(); }
    virtual bool ShouldAutorotateToInterfaceOrientation(int32_t interfaceOrientation) { return interfaceOrientation == 1; }
    virtual void TouchesBegan(const HostKit::KitVector<MovieTouch*>& touches) {}
    int32_t InterfaceOrientation() const { return m_InterfaceOrientation; }

private:
    friend bool RotatePresentedMovieView(int32_t interfaceOrientation);
    std::unique_ptr<MoviePlayer> m_Player;
    int32_t m_InterfaceOrientation = 1;
};

// Presentation over the application; one controller at a time. Dismissal happens when the
// controller is destroyed.
void PresentMovieViewController(MovieViewController* controller);
MovieViewController* PresentedMovieViewController();
// The device turns: the presented controller turns when it allows the orientation; true then.
bool RotatePresentedMovieView(int32_t interfaceOrientation);
}
