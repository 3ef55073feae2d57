// The movie simulator. Notifications are posted from run-loop timers, as the platform posts
// them from its own run-loop sources; a flag shared with each timer keeps a player destroyed in
// the meantime from posting. Played time is counted on the host's clock.
#include "Kits/Services/MovieKit.h"

#include <algorithm>
#include <map>

namespace MovieKit
{
// Simulates movie players and the notification centre they report to. Observers, registered movie
// files, the configuration and the presented controller live in one shared MovieState. A
// MoviePlayer copies its file's data when it is made, and from then on run-loop timers drive its
// preload and its end. Those timers reach observers through PostNotification, after checking that
// the player still exists. Files and configuration therefore have to be set before the players and
// controllers that should use them are made.
const char* const kPreloadDidFinishNotification = "MPMoviePlayerContentPreloadDidFinishNotification";
const char* const kPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const kDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
const char* const kPinchGestureRecognizerClass = "UIPinchGestureRecognizer";

namespace
{
// A null sender matches notifications from any sender. Senders are compared by address only and
// never dereferenced.
struct Observer
{
    int32_t token;
    std::string name;
    const void* sender;
    std::function<void(const Notification&)> handler;
};

struct MovieState
{
    HostKit::KitVector<Observer> observers;
    int32_t nextToken = 1;
    std::map<std::string, MovieFile> files;
    Configuration configuration;
    // Not owned; the controller's destructor clears it.
    MovieViewController* presented = nullptr;
};
MovieState& Simulator()
{
    static MovieState state;
    return state;
}
}

int32_t AddObserver(const std::string& name, const void* sender, std::function<void(const Notification&)> handler)
{
    MovieState& state = Simulator();
    state.observers.push_back(Observer{state.nextToken, name, sender, std::move(handler)});
    return state.nextToken++;
}

void RemoveObserver(int32_t token)
{
    HostKit::KitVector<Observer>& observers = Simulator().observers;
    observers.erase(std::remove_if(observers.begin(), observers.end(), [token](const Observer& o) { return o.token == token; }),
                    observers.end());
}

int32_t ObserverCount() { return (int32_t)Simulator().observers.size(); }

void PostNotification(const Notification& notification)
{
    // Handlers may add and remove observers: call a snapshot, skipping those removed meanwhile.
    const HostKit::KitVector<Observer> snapshot = Simulator().observers;
    // Observers added by a handler are not in the snapshot, so they first hear the next
    // notification.
    for (const Observer& observer : snapshot)
    {
        if (observer.name != notification.name || (observer.sender != nullptr && observer.sender != notification.sender))
            continue;
        const HostKit::KitVector<Observer>& live = Simulator().observers;
        if (std::none_of(live.begin(), live.end(), [&](const Observer& o) { return o.token == observer.token; }))
            continue;
        // The handler called is the snapshot's own copy, so it may remove its own observer while
        // it runs.
        observer.handler(notification);
    }
}

void SetMovieFile(const std::string& url, const MovieFile& file) { Simulator().files[url] = file; }
void Configure(const Configuration& configuration) { Simulator().configuration = configuration; }
const Configuration& GetConfiguration() { return Simulator().configuration; }
// Token numbering starts again at 1, so a token kept from before may name a new observer.
void ResetForTests() { Simulator() = MovieState(); }

MoviePlayer::MoviePlayer(const std::string& url, bool fullScreenWindow)
    : m_URL(url), m_FullScreenWindow(fullScreenWindow), m_Alive(std::make_shared<bool>(true))
{
    auto file = Simulator().files.find(url);
    if (file != Simulator().files.end())
        m_File = file->second;
    // The timer holds its own reference to the flag. Reading it through the player would touch
    // freed memory once the player is gone.
    std::shared_ptr<bool> alive = m_Alive;
    HostKit::PerformAfterDelay(0, [this, alive] {
        if (!*alive)
            return;
        Notification notification;
        notification.name = kPreloadDidFinishNotification;
        notification.sender = this;
        // A failed preload arrives under the same name as a successful one; only hasError tells
        // them apart.
        notification.hasError = m_File.failPreload;
        notification.error = m_File.preloadError;
        PostNotification(notification);
    });
}

MoviePlayer::~MoviePlayer()
{
    *m_Alive = false;
    if (m_Window != nullptr)
        HostKit::DestroyView(m_Window);
}

// Adds the running stretch to the finished ones: with 3 seconds played before a pause, resumed at
// 20 and asked at 22.5, the result is 5.5.
double MoviePlayer::PlayedSeconds() const { return m_Played + (m_State == PlaybackState::kPlaying ? HostKit::Now() - m_PlayStart : 0.0); }

void MoviePlayer::Play()
{
    if (m_State == PlaybackState::kPlaying)
        return;
    m_State = PlaybackState::kPlaying;
    m_PlayStart = HostKit::Now();
    if (m_FullScreenWindow && m_Window == nullptr)
    {
        m_Window = HostKit::CreateView(HostKit::ViewKind::kWindow, HostKit::MainScreenBounds());
        m_Window->MakeKeyAndVisible();
    }
    // Pause, Stop and each new Play raise the number, which makes older end timers void. After
    // Play, Pause, Play the timers hold 1 and 3, and only the one with 3 may end the movie.
    const uint32_t generation = ++m_Generation;
    std::shared_ptr<bool> alive = m_Alive;
    // Waits for what is left: a 10 second movie paused at 4 ends 6 seconds after it resumes.
    HostKit::PerformAfterDelay(std::max(0.0, m_File.duration - m_Played), [this, alive, generation] {
        // The flag has to be tested first, since m_Generation is a member of the player.
        if (!*alive || generation != m_Generation)
            return;
        m_Played = m_File.duration;
        m_State = PlaybackState::kStopped;
        // Has to stay the last step, because a handler may destroy the player.
        PostNotification(Notification{kPlaybackDidFinishNotification, this, false, DeviceError()});
    });
}

void MoviePlayer::Pause()
{
    if (m_State != PlaybackState::kPlaying)
        return;
    // Taken before the state changes, since PlayedSeconds counts the running stretch only while
    // playing.
    m_Played = PlayedSeconds();
    m_State = PlaybackState::kPaused;
    ++m_Generation;
}

// Also ends a paused movie. A second call returns early, so the finish is posted once.
void MoviePlayer::Stop()
{
    if (m_State == PlaybackState::kStopped)
        return;
    m_State = PlaybackState::kStopped;
    m_Played = 0;
    ++m_Generation;
    if (m_Window != nullptr)
    {
        HostKit::DestroyView(m_Window);
        m_Window = nullptr;
    }
    Post(kPlaybackDidFinishNotification);
}

// Posts from a timer, so the caller returns before any handler runs. The generation is not
// checked: playing again right after Stop does not hold back the finish notification.
void MoviePlayer::Post(const char* name)
{
    std::shared_ptr<bool> alive = m_Alive;
    const std::string notificationName = name;
    HostKit::PerformAfterDelay(0, [this, alive, notificationName] {
        if (*alive)
            PostNotification(Notification{notificationName, this, false, DeviceError()});
    });
}

MovieViewController::MovieViewController(const std::string& url)
{
    // Depending on the configuration there may be no player, so users of Player() have to expect
    // null. False means the player opens no window of its own.
    if (Simulator().configuration.viewControllerMakesPlayer)
        m_Player = std::make_unique<MoviePlayer>(url, false);
}

MovieViewController::~MovieViewController()
{
    // Leaves the pointer alone when another controller has been presented since.
    if (Simulator().presented == this)
        Simulator().presented = nullptr;
}

// The controller must stay alive while presented or clear itself by being destroyed. Null ends the
// presentation but does not stop the earlier controller's player.
void PresentMovieViewController(MovieViewController* controller)
{
    Simulator().presented = controller;
    if (controller != nullptr && controller->Player() != nullptr)
        controller->Player()->Play();
}

MovieViewController* PresentedMovieViewController() { return Simulator().presented; }

// The controller decides: its orientation changes only if it accepts the new one, and false also
// means that nothing is presented.
bool RotatePresentedMovieView(int32_t interfaceOrientation)
{
    MovieViewController* controller = Simulator().presented;
    if (controller == nullptr || !controller->ShouldAutorotateToInterfaceOrientation(interfaceOrientation))
        return false;
    controller->m_InterfaceOrientation = interfaceOrientation;
    return true;
}
}
