// The plug-ins' entry points are plain C-convention functions that the script runtime calls
// through platform invoke: strings arrive as UTF-8 (null for a null string), booleans as 32-bit
// integers. Everything runs on the main thread: the alerts' dismissals and the game services'
// completions run in the run-loop slices before a frame, and their answers to the scripts go
// through the script message queue, delivered in that frame.
#include "PlatformDependent/iPhonePlayer/NativePlugins.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include "Kits/Host/HostKit.h"
#include "Kits/Plugins/ReviewPrompt.h"
#include "Kits/Services/CloudStoreKit.h"
#include "Kits/Services/GameServicesKit.h"
#include "Kits/Services/MusicLibraryKit.h"
#include "Runtime/Platform/GameCenterBackend.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/ScriptMessageQueue.h"
#include "Runtime/Mono/PlatformInvokeEntryPoints.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

const char* const kNativePluginLibrary = "VeltaNativePlugins";
const char* const kNativeDialogsManagerObject = "VeltaNativeDialogs";
const char* const kNativeDialogsButtonMessage = "ButtonPressed";

namespace
{
// What one launch of the player learnt.
struct Session
{
    bool authenticated = false;
};

struct PluginState
{
    MusicLibraryKit::Simulator* installedMusic = nullptr;
    std::unique_ptr<MusicLibraryKit::Simulator> defaultMusic;
    CloudStoreKit::Simulator* installedCloud = nullptr;
    std::unique_ptr<CloudStoreKit::Simulator> defaultCloud;
    ReviewPrompt* installedReview = nullptr;
    std::unique_ptr<ReviewPrompt> defaultReview;
    std::function<double()> clock;
    Session session;
};
PluginState g_State;

std::string Text(const char* text) { return text != nullptr ? text : ""; }

std::string LibraryFile(const char* name)
{
    const std::string folder = GetPlatformHomeFolder() + "/Library";
    CreateDirectoryRecursive(folder);
    return folder + "/" + name;
}

double Now() { return g_State.clock ? g_State.clock() : static_cast<double>(std::time(nullptr)); }

// ---- Native dialogs ----------------------------------------------------------------------------

// void ShowAlert(string title, string message, string[] buttons, int count): the pressed
// button's title comes back as kNativeDialogsButtonMessage to the dialogs' manager object.
void DialogsShowAlert(const char* title, const char* message, const char** buttons, int32_t count)
{
    HostKit::KitVector<std::string> titles;
    for (int32_t i = 0; buttons != nullptr && i < count; i++)
        titles.push_back(Text(buttons[i]));
    HostKit::ShowAlert(Text(title), Text(message), titles, [titles](int32_t button) {
        QueueScriptMessage(kNativeDialogsManagerObject, kNativeDialogsButtonMessage, titles[static_cast<size_t>(button)].c_str());
    });
}

// void AskForReview(int launchCount, double hours, string title, string message, string address)
void DialogsAskForReview(int32_t launchCount, double hours, const char* title, const char* message, const char* address)
{
    GetReviewPrompt().Ask(launchCount, hours, Text(title), Text(message), Text(address), Now());
}

// ---- Game services -----------------------------------------------------------------------------

bool ServicesSupported() { return GetGameCenterBackend().IsSupported(); }

// int IsAvailable()
int32_t GameServicesIsAvailable() { return ServicesSupported() ? 1 : 0; }

// void AuthenticateLocalPlayer(): returns at once; the answer sets what IsPlayerAuthenticated says.
void GameServicesAuthenticate()
{
    if (!ServicesSupported())
        return;
    GetGameServices().Authenticate([](const GameServicesKit::Error& error) {
        g_State.session.authenticated = !error.IsError();
        if (error.IsError())
            PrintConsole("Failed to authenticate local user %s\n", error.description.c_str());
    });
}

// int IsPlayerAuthenticated()
int32_t GameServicesIsAuthenticated() { return ServicesSupported() && g_State.session.authenticated ? 1 : 0; }

void LogFailure(const GameServicesKit::Error& error)
{
    if (error.IsError())
        PrintConsole("%s\n", error.description.c_str());
}

// void ReportScore(long score, string board)
void GameServicesReportScore(int64_t score, const char* board)
{
    if (ServicesSupported())
        GetGameServices().ReportScore(Text(board), score, &LogFailure);
}

// void ReportAchievement(string identifier, float percent)
void GameServicesReportAchievement(const char* identifier, float percent)
{
    if (!ServicesSupported())
        return;
    GameServicesKit::Achievement achievement;
    achievement.identifier = Text(identifier);
    achievement.percentComplete = percent;
    GetGameServices().ReportAchievement(achievement, &LogFailure);
}

// The services' screen is the platform's view over the game: the host draws what it lists as it
// draws an alert, and its one button closes the screen.
void ShowServicesScreen(GameServicesKit::Screen screen, int32_t timeScope)
{
    GameServicesKit::Simulator& services = GetGameServices();
    services.ShowScreen(screen, [] {}, timeScope);
    const GameServicesKit::ScreenText text = GameServicesKit::DescribeScreen(services.GetState(), screen, timeScope, HostKit::Device().language);
    std::string message;
    for (const std::string& line : text.lines)
        message += (message.empty() ? "" : "\n") + line;
    HostKit::ShowAlert(text.title, message, HostKit::KitVector<std::string>{text.closeButton},
                       [screen](int32_t) { GetGameServices().CloseScreen(screen); });
}

// void ShowLeaderboard(int timeScope)
void GameServicesShowLeaderboard(int32_t timeScope)
{
    if (ServicesSupported())
        ShowServicesScreen(GameServicesKit::kLeaderboardScreen, timeScope);
}

// void ShowAchievements()
void GameServicesShowAchievements()
{
    if (ServicesSupported())
        ShowServicesScreen(GameServicesKit::kAchievementsScreen, -1);
}

// ---- Music library -----------------------------------------------------------------------------

void MusicPlay() { GetMusicLibrary().Play(); }
void MusicPause() { GetMusicLibrary().Pause(); }
void MusicStop() { GetMusicLibrary().Stop(); }
void MusicSkipToNextItem() { GetMusicLibrary().SkipToNextItem(); }
void MusicShowMediaPicker() { GetMusicLibrary().ShowMediaPicker(); }

// ---- Cloud key-value store ---------------------------------------------------------------------

// int IsAvailable()
int32_t CloudIsAvailable() { return GetCloudStore().IsAvailable() ? 1 : 0; }
// double DoubleForKey(string key)
double CloudDoubleForKey(const char* key) { return GetCloudStore().DoubleForKey(Text(key)); }
// void SetDouble(string key, double value)
void CloudSetDouble(const char* key, double value) { GetCloudStore().SetDouble(Text(key), value); }
// void RemoveObjectForKey(string key)
void CloudRemoveObjectForKey(const char* key) { GetCloudStore().RemoveObjectForKey(Text(key)); }

template<class Function> void Register(const char* name, Function* function)
{
    RegisterPlatformInvokeEntryPoint(kNativePluginLibrary, name, reinterpret_cast<void*>(function));
}
}

void RegisterNativePluginEntryPoints()
{
    Register("VeltaDialogsShowAlert", &DialogsShowAlert);
    Register("VeltaDialogsAskForReview", &DialogsAskForReview);
    Register("VeltaGameServicesIsAvailable", &GameServicesIsAvailable);
    Register("VeltaGameServicesAuthenticate", &GameServicesAuthenticate);
    Register("VeltaGameServicesIsAuthenticated", &GameServicesIsAuthenticated);
    Register("VeltaGameServicesReportScore", &GameServicesReportScore);
    Register("VeltaGameServicesReportAchievement", &GameServicesReportAchievement);
    Register("VeltaGameServicesShowLeaderboard", &GameServicesShowLeaderboard);
    Register("VeltaGameServicesShowAchievements", &GameServicesShowAchievements);
    Register("VeltaMusicPlay", &MusicPlay);
    Register("VeltaMusicPause", &MusicPause);
    Register("VeltaMusicStop", &MusicStop);
    Register("VeltaMusicSkipToNextItem", &MusicSkipToNextItem);
    Register("VeltaMusicShowMediaPicker", &MusicShowMediaPicker);
    Register("VeltaCloudIsAvailable", &CloudIsAvailable);
    Register("VeltaCloudDoubleForKey", &CloudDoubleForKey);
    Register("VeltaCloudSetDouble", &CloudSetDouble);
    Register("VeltaCloudRemoveObjectForKey", &CloudRemoveObjectForKey);
}

MusicLibraryKit::Simulator& GetMusicLibrary()
{
    if (g_State.installedMusic != nullptr)
        return *g_State.installedMusic;
    if (g_State.defaultMusic == nullptr)
        g_State.defaultMusic.reset(new MusicLibraryKit::Simulator(LibraryFile("MusicLibrary")));
    return *g_State.defaultMusic;
}

void SetMusicLibrary(MusicLibraryKit::Simulator* simulator) { g_State.installedMusic = simulator; }

CloudStoreKit::Simulator& GetCloudStore()
{
    if (g_State.installedCloud != nullptr)
        return *g_State.installedCloud;
    if (g_State.defaultCloud == nullptr)
        g_State.defaultCloud.reset(new CloudStoreKit::Simulator(LibraryFile("CloudStore")));
    return *g_State.defaultCloud;
}

void SetCloudStore(CloudStoreKit::Simulator* store) { g_State.installedCloud = store; }

ReviewPrompt& GetReviewPrompt()
{
    if (g_State.installedReview != nullptr)
        return *g_State.installedReview;
    if (g_State.defaultReview == nullptr)
        g_State.defaultReview.reset(new ReviewPrompt(LibraryFile("ReviewPrompt")));
    return *g_State.defaultReview;
}

void SetReviewPrompt(ReviewPrompt* prompt) { g_State.installedReview = prompt; }

void SetNativePluginClock(std::function<double()> clock) { g_State.clock = std::move(clock); }

void ResetNativePluginSession()
{
    g_State.session = Session();
    GetReviewPrompt().BeginLaunch();
}
