// The backend keeps no lock: every request starts on the main thread and every answer of the kit
// runs there too (RunGameServicesCompletions), so the achievement cache and the flags are only
// touched by the main thread. Deferred callbacks go through the queue of GameCenterCallbacks;
// immediate ones call the callback target at once.
#include "Runtime/Platform/GameCenterBackend.h"
#include "PlatformDependent/iPhonePlayer/GameCenterBackendLocal.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/File.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include "PlatformDependent/iPhonePlayer/GameCenterCallbacks.h"
#include "Runtime/Platform/GameServicesTextures.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace GameCenterLocal;

namespace GameCenterLocal
{
// Signs the local player in, keeps the player's picture and supplies the services that the other
// game-center code calls. Authenticate starts a chain in which the sign-in answer requests the
// photo, the photo answer stores a texture through SetUserImage, and then the script's callback is
// queued. The backend and the default services are created on first use and kept in g_State,
// together with the achievement cache and the banner flag. Services set through SetGameServices
// take precedence over the default ones.
BackendState g_State;

// The version is the one the current services report, so installed services also decide which
// version branches run.
bool SystemIsAtLeast(const char* version) { return GameServicesKit::IsVersionAtLeast(GetGameServices().GetState().osVersion, version); }

void CallNow(const char* methodName, int32_t value) { GetGameCenterCallbackTarget().CallWithInt(methodName, &value); }

int32_t Success(const GameServicesKit::Error& error) { return error.IsError() ? 0 : 1; }
void SystemLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

// Formats in UTC, which is why the offset can be fixed text: 86400 gives "1970-01-02 00:00:00
// +0000", 25 characters, well within the buffer.
std::string DateText(double seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

// The member pointer lets one null test serve whichever class is asked for; callers must expect
// null while no class table is active.
MonoClass* CommonClass(MonoClass* CommonScriptingClasses::*member)
{
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    return common != nullptr ? common->*member : nullptr;
}
MonoString* StringOrNull(const std::string& text) { return text.empty() ? nullptr : ScriptingStringNewFromCpp(text); }
// A photo answer as a texture: the photo, or the placeholder when there is none.
MonoObject* TextureFromPlayerPhoto(const std::string& png, const GameServicesKit::Error& error)
{
    if (!error.IsError())
        return CreateTextureFromUIImage(png);
    PrintConsole("Failed to download image: %s\n", error.description.c_str());
    if (error.code == GameServicesKit::kNoPhoto)
        PrintConsole("The user probably does not have a profile photo set up\n");
    // A failed answer can still carry image bytes. Those are used in preference to the
    // placeholder, which is left for an error without bytes.
    if (png.empty())
        return CreatePlaceholderTexture();
    PrintConsole("Using cached image\n");
    return CreateTextureFromUIImage(png);
}
}

GameCenterBackend::GameCenterBackend() : m_Supported(false), m_UserImage(0)
{
    // Recorded once: a backend made later keeps the first domain, and nothing is recorded before
    // the runtime is up.
    if (g_State.callbackDomain == nullptr && IsMonoRuntimeInitialized())
        g_State.callbackDomain = mono_domain_get();
    const GameServicesKit::State state = GetGameServices().GetState();
    // Fixed for the life of this backend. Installing other services later does not change it until
    // the backend is destroyed and made again.
    m_Supported = state.supported && GameServicesKit::IsVersionAtLeast(state.osVersion, kSupportVersion);
    if (!m_Supported)
        PrintConsole("Warning, GameCenter is not supported on this device\n");
}

// Frees the collector handle, so the runtime must still be running.
GameCenterBackend::~GameCenterBackend() { SetUserImage(nullptr); }

// Holds the texture through a collector handle, which keeps it alive while no script refers to it.
// The old handle is freed first, or its texture could never be collected; 0 means no handle.
void GameCenterBackend::SetUserImage(MonoObject* texture)
{
    if (m_UserImage != 0)
        mono_gchandle_free(m_UserImage);
    m_UserImage = texture != nullptr ? mono_gchandle_new(texture, false) : 0;
}

MonoObject* GameCenterBackend::GetUserImage()
{
    // A stored picture is not returned once the player is no longer authenticated; a new
    // placeholder replaces it instead.
    if (IsAuthenticated() && m_UserImage != 0)
        return mono_gchandle_get_target(m_UserImage);
    MonoObject* placeholder = CreatePlaceholderTexture();
    SetUserImage(placeholder);
    return placeholder;
}

// An unsupported device and a player already signed in are answered at once, inside this call.
// Otherwise the result is queued after the services answer.
void GameCenterBackend::Authenticate()
{
    if (!m_Supported)
    {
        CallNow("AuthenticateCallbackWrapper", 0);
        return;
    }
    if (IsAuthenticated())
    {
        CallNow("AuthenticateCallbackWrapper", 1);
        return;
    }
    // Captures nothing and looks the backend up again, so the answer does not depend on this
    // object still existing.
    GetGameServices().Authenticate([](const GameServicesKit::Error& error) {
        if (error.IsError())
        {
            PrintConsole("Failed to authenticate local user %s\n", error.description.c_str());
            QueueGameCenterCallback("AuthenticateCallbackWrapper", 0);
            return;
        }
        // Older systems skip the photo request, so the placeholder is stored and success is queued
        // straight away.
        if (!SystemIsAtLeast(kPhotoVersion))
        {
            PrintConsole("User authenticated\n");
            GetGameCenterBackend().SetUserImage(CreatePlaceholderTexture());
            QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
            return;
        }
        PrintConsole("User authenticated (>iOS5)\n");
        // The callback follows the photo, so that the script finds it stored.
        GetGameServices().LoadPhoto(GetGameServices().GetState().localPlayer.playerID,
                                    [](const std::string& png, const GameServicesKit::Error& error) {
                                        ScopedThreadAttach attach(g_State.callbackDomain);
                                        // The error here belongs to the photo request, not to the
                                        // sign-in.
                                        GetGameCenterBackend().SetUserImage(TextureFromPlayerPhoto(png, error));
                                        // Reports 1 even when the photo failed, because the
                                        // sign-in itself succeeded.
                                        QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
                                    });
    });
}

// Asks the services each time instead of remembering the sign-in, so a change there shows at the
// next call.
bool GameCenterBackend::IsAuthenticated() { return m_Supported && GetGameServices().GetState().authenticated; }

bool GameCenterBackend::IsUnderage() { return m_Supported && GetGameServices().GetState().localPlayer.underage; }

std::string GameCenterBackend::GetUserName() { return m_Supported ? GetGameServices().GetState().localPlayer.alias : std::string(); }

std::string GameCenterBackend::GetUserID() { return m_Supported ? GetGameServices().GetState().localPlayer.playerID : std::string(); }

GameCenterBackend& GetGameCenterBackend()
{
    if (g_State.backend == nullptr)
        g_State.backend = new GameCenterBackend();
    return *g_State.backend;
}

// Both the services and the callback domain stay. With the cache gone, the next progress report
// loads it afresh.
void DestroyGameCenterBackend()
{
    delete g_State.backend;
    g_State.backend = nullptr;
    g_State.achievementCache.reset();
    g_State.showDefaultBanner = false;
}

void GameCenterSetShowDefaultAchievementBanner(bool show) { g_State.showDefaultBanner = show; }
void GameCenterShowLeaderboardUI()
{
    // The empty handler means that scripts get no callback from the screen.
    GetGameServices().ShowScreen(GameServicesKit::kLeaderboardScreen, [] {});
}
void GameCenterShowAchievementsUI()
{
    GetGameServices().ShowScreen(GameServicesKit::kAchievementsScreen, [] {});
}

bool GameCenterShowsDefaultAchievementBanner() { return g_State.showDefaultBanner; }

// Looks at the two pointers itself, because GetGameServices would create the folder and the
// default services merely from being polled.
int RunGameServicesCompletions()
{
    // Nothing was ever asked of services that do not exist yet.
    if (g_State.installed == nullptr && g_State.defaultServices == nullptr)
        return 0;
    return GetGameServices().RunCompletions();
}

GameServicesKit::Simulator& GetGameServices()
{
    if (g_State.installed != nullptr)
        return *g_State.installed;
    if (g_State.defaultServices == nullptr)
    {
        const std::string folder = GetPlatformHomeFolder() + "/Library";
        // The folder must exist before the services are given a path inside it.
        CreateDirectoryRecursive(folder);
        g_State.defaultServices.reset(new GameServicesKit::Simulator(folder + "/GameServices"));
    }
    return *g_State.defaultServices;
}

// Ownership stays with the caller: the pointer is not deleted here and must stay valid while
// installed. Null returns to the default services.
void SetGameServices(GameServicesKit::Simulator* simulator) { g_State.installed = simulator; }
