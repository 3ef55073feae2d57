// Internal calls of VeltaEngine.Application, a static class: level loading, quitting, frame
// rate, paths, platform facts, the script log hook, screenshots, opening addresses and the
// user-authorization requests. All run on the main thread inside a script call, except the log
// forwarder, which runs on the thread that reports. Calls that only mean something in other
// kinds of player answer this player's fixed values.
#include <csignal>
#include <cstdlib>
#include "Runtime/Platform/OpenURL.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Export/AsyncOperationExport.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
enum SuicideMode
{
    kSuicideSegmentationFault = 0,
    kSuicideFatalError = 1,
    kSuicideAbort = 2
};

// ---- The log forwarder ------------------------------------------------------------------------
//
// The central report calls it inside its re-entrance guard, so a handler that logs does not
// recurse, and an exception the handler throws could not be reported from here: it is held and
// logged once the report has been emitted. With the threaded flag it runs on any reporting
// thread; one not attached to the runtime is attached for the call alone, and the call is
// skipped when the attach table is full.

// Holds a thrown exception (moved by the collector meanwhile) until it can be reported.
thread_local uint32_t t_PendingException = 0;

// A reporting thread was attached for the handler's call alone: it is attached again to read
// the exception's text.
void LogPendingException(void*)
{
    const uint32_t handle = t_PendingException;
    t_PendingException = 0;
    if (handle == 0)
        return;
    const bool attach = !IsCurrentThreadAttachedToMono();
    MonoDomain* domain = mono_get_root_domain();
    if (!attach || (domain != nullptr && AttachMonoThread(domain) != 0))
    {
        if (MonoObject* exception = mono_gchandle_get_target(handle))
            LogManagedException(exception);
        mono_gchandle_free(handle);
        if (attach)
            DetachMonoThread();
        return;
    }
    mono_gchandle_free(handle);
}

void CallScriptLogCallback(MonoMethod* callLogCallback, const char* message, const char* stackTrace, LogType type)
{
    int32_t logType = type;
    void* arguments[] = {ScriptingStringNew(message), ScriptingStringNew(stackTrace), &logType};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(callLogCallback, nullptr, arguments, &exception);
    if (exception != nullptr && t_PendingException == 0)
    {
        t_PendingException = mono_gchandle_new(exception, false);
        RunAfterCurrentReport(&LogPendingException, nullptr);
    }
}

void ForwardLogToScripts(const char* message, const char* stackTrace, LogType type)
{
    if (GetMonoManager() == nullptr)
        return;
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    if (common == nullptr || common->callLogCallback == nullptr)
        return;
    if (IsCurrentThreadAttachedToMono())
    {
        CallScriptLogCallback(common->callLogCallback, message, stackTrace, type);
        return;
    }
    // The scripts run in the runtime's root domain.
    MonoDomain* domain = mono_get_root_domain();
    if (domain == nullptr || AttachMonoThread(domain) == 0)
        return;
    CallScriptLogCallback(common->callLogCallback, message, stackTrace, type);
    DetachMonoThread();
}

// ---- Level loading -----------------------------------------------------------------------------

bool IsLevelIndexInBuild(int32_t index) { return index >= 0 && index < GetLevelCount(); }

// static AsyncOperation Application.LoadLevelAsync(string name, int index, bool additive, bool mustCompleteNextFrame)
//   -> ResolveLevelPath, then PreloadLevelOperation::Create; null for a level not in the build
MonoObject* Application_LoadLevelAsync(MonoString* name, int32_t index, ScriptingBool additive, ScriptingBool mustCompleteNextFrame)
{
    std::string levelPath, sharedAssetsPath;
    SInt32 levelIndex = -1;
    if (!ResolveLevelPath(ScriptingStringArgument(name), index, levelPath, sharedAssetsPath, levelIndex))
        return nullptr;
    const SInt32 mode = FromScriptingBool(additive) ? PreloadLevelOperation::kLoadAdditiveLevel : PreloadLevelOperation::kLoadLevel;
    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create(levelPath, sharedAssetsPath, levelIndex, mode, FromScriptingBool(mustCompleteNextFrame));
    return CreateScriptingAsyncOperation(operation);
}

// static void Application.Quit() -> InputManager's quit-requested flag, acted on after the frame
void Application_Quit() { GetInputManagerInterface().SetQuitRequested(true); }

// static void Application.CancelQuit() -> clears the quit-requested flag
void Application_CancelQuit() { GetInputManagerInterface().SetQuitRequested(false); }

// static int Application.loadedLevel { get } -> GetLoadedLevel
int32_t Application_get_loadedLevel() { return GetLoadedLevel(); }

// static string Application.loadedLevelName { get } -> GetLoadedLevelName ("" outside the build)
MonoString* Application_get_loadedLevelName() { return ScriptingStringResult(GetLoadedLevelName()); }

// static bool Application.isLoadingLevel { get } -> IsLoadingLevel
ScriptingBool Application_get_isLoadingLevel() { return ToScriptingBool(IsLoadingLevel()); }

// static int Application.levelCount { get } -> GetLevelCount
int32_t Application_get_levelCount() { return GetLevelCount(); }

// static float Application.GetStreamProgressForLevelByName(string) -> 1: levels are never streamed here
float Application_GetStreamProgressForLevelByName(MonoString*) { return 1.0f; }

// static float Application.GetStreamProgressForLevel(int index) -> 1 for a level of the build, else 0
float Application_GetStreamProgressForLevel(int32_t index) { return IsLevelIndexInBuild(index) ? 1.0f : 0.0f; }

// static int Application.streamedBytes { get } -> 0
int32_t Application_get_streamedBytes() { return 0; }

// static bool Application.CanStreamedLevelBeLoadedByName(string name) -> BuildSettings::FindLevelIndex, else IsStreamedLevelLoaded
ScriptingBool Application_CanStreamedLevelBeLoadedByName(MonoString* name)
{
    const std::string levelName = ScriptingStringArgument(name);
    BuildSettings* settings = GetBuildSettingsPtr();
    if (settings != nullptr && settings->FindLevelIndex(levelName) != -1)
        return ToScriptingBool(true);
    return ToScriptingBool(IsStreamedLevelLoaded(levelName));
}

// static bool Application.CanStreamedLevelBeLoaded(int index) -> 0 <= index < level count
ScriptingBool Application_CanStreamedLevelBeLoaded(int32_t index) { return ToScriptingBool(IsLevelIndexInBuild(index)); }

// static bool Application.isPlaying { get } -> IsWorldPlaying
ScriptingBool Application_get_isPlaying() { return ToScriptingBool(GetGameObjectUtilityInterface().IsWorldPlaying()); }

// static bool Application.isEditor { get } -> false
ScriptingBool Application_get_isEditor() { return ToScriptingBool(false); }

// static bool Application.isWebPlayer { get } -> false
ScriptingBool Application_get_isWebPlayer() { return ToScriptingBool(false); }

// static int Application.platform { get } -> GetPlayerPlatformCode (8 but in tests)
int32_t Application_get_platform() { return GetPlayerPlatformCode(); }

// static void Application.CaptureScreenshot(string filename, int superSize) -> QueueScreenshot below the documents folder
void Application_CaptureScreenshot(MonoString* filename, int32_t superSize)
{
    QueueScreenshot(ScriptingStringArgument(filename), superSize);
}

// static bool Application.runInBackground { get } -> GetRunInBackground
ScriptingBool Application_get_runInBackground() { return ToScriptingBool(GetRunInBackground()); }

// static bool Application.runInBackground { set } -> SetRunInBackground (turning it on resumes the player)
void Application_set_runInBackground(ScriptingBool value) { SetRunInBackground(FromScriptingBool(value)); }

// static void Application.DontDestroyOnLoad(Object) -> DontDestroyOnLoad; null is ignored
void Application_DontDestroyOnLoad(MonoObject* object)
{
    if (Object* target = ScriptingArgument<Object>(object))
        DontDestroyOnLoad(target);
}

// static string Application.dataPath { get } -> GetApplicationDataPath
MonoString* Application_get_dataPath() { return ScriptingStringResult(GetApplicationDataPath()); }

// static string Application.streamingAssetsPath { get } -> GetStreamingAssetsPath
MonoString* Application_get_streamingAssetsPath() { return ScriptingStringResult(GetStreamingAssetsPath()); }

// static string Application.persistentDataPath { get } -> GetPersistentDataPath (created when missing)
MonoString* Application_get_persistentDataPath() { return ScriptingStringResult(GetPersistentDataPath()); }

// static string Application.temporaryCachePath { get } -> GetTemporaryCachePath (created when missing)
MonoString* Application_get_temporaryCachePath() { return ScriptingStringResult(GetTemporaryCachePath()); }

// static string Application.srcValue { get } -> PlayerSettings::GetSrcValue
MonoString* Application_get_srcValue()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return ScriptingStringResult(settings != nullptr ? settings->GetSrcValue() : std::string());
}

// static string Application.absoluteURL { get } -> PlayerSettings::GetAbsoluteURL
MonoString* Application_get_absoluteURL()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return ScriptingStringResult(settings != nullptr ? settings->GetAbsoluteURL() : std::string());
}

// static void Application.Internal_ExternalCall(string script) -> logged: there is no hosting page
void Application_Internal_ExternalCall(MonoString* script)
{
    LogString(Format("External Call: %s", ScriptingStringArgument(script).c_str()));
}

// static string Application.veltaVersion { get } -> the engine version text
MonoString* Application_get_veltaVersion() { return ScriptingStringResult(kEngineVersion); }

// static int Application.GetBuildVeltaVersion() -> BuildSettings::GetNumericVersion
int32_t Application_GetBuildVeltaVersion()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetNumericVersion() : 0;
}

// static int Application.GetNumericVeltaVersion(string version) -> GetNumericVersion
int32_t Application_GetNumericVeltaVersion(MonoString* version) { return (int32_t)GetNumericVersion(ScriptingStringArgument(version)); }

// static bool Application.webSecurityEnabled { get } -> false
ScriptingBool Application_get_webSecurityEnabled() { return ToScriptingBool(false); }

// static string Application.webSecurityHostUrl { get } -> ""
MonoString* Application_get_webSecurityHostUrl() { return ScriptingStringResult(""); }

// static void Application.OpenURL(string url) -> OpenURLInSystem
void Application_OpenURL(MonoString* url) { OpenURLInSystem(ScriptingStringArgument(url)); }

// static void Application.CommitSuicide(int mode) -> ends the process (0: SIGSEGV, 2: abort) or
// reports a fatal error (1); other modes do nothing
void Application_CommitSuicide(int32_t mode)
{
    switch (mode)
    {
        case kSuicideSegmentationFault:
            PrintConsole("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
            // A real null dereference is undefined and may be dropped by the compiler; the signal
            // is raised instead, past the script runtime's own handler.
            std::signal(SIGSEGV, SIG_DFL);
            std::raise(SIGSEGV);
            std::abort();
        case kSuicideFatalError: FatalErrorString("Intentionally caused fatal error"); break;
        case kSuicideAbort: std::abort();
        default: break;
    }
}

// static int Application.targetFrameRate { get } -> GetTargetFrameRate
int32_t Application_get_targetFrameRate() { return GetTargetFrameRate(); }

// static int Application.targetFrameRate { set } -> SetTargetFrameRate (the host adjusts its frame driver)
void Application_set_targetFrameRate(int32_t rate) { SetTargetFrameRate(rate); }

// static SystemLanguage Application.systemLanguage { get } -> GetSystemLanguage
int32_t Application_get_systemLanguage() { return GetSystemLanguage(); }

// static void Application.SetLogCallbackDefined(bool defined, bool threaded) -> RegisterLogCallback
//   with the log forwarder, or with none
void Application_SetLogCallbackDefined(ScriptingBool defined, ScriptingBool threaded)
{
    RegisterLogCallback(FromScriptingBool(defined) ? &ForwardLogToScripts : nullptr, FromScriptingBool(threaded));
}

// static int Application.backgroundLoadingPriority { get } -> PreloadManager::GetBackgroundLoadingPriority
int32_t Application_get_backgroundLoadingPriority() { return GetPreloadManager().GetBackgroundLoadingPriority(); }

// static int Application.backgroundLoadingPriority { set } -> PreloadManager::SetBackgroundLoadingPriority
void Application_set_backgroundLoadingPriority(int32_t priority) { GetPreloadManager().SetBackgroundLoadingPriority(priority); }

// static int Application.internetReachability { get } -> GetInternetReachability
int32_t Application_get_internetReachability() { return GetInternetReachability(); }

// static AsyncOperation Application.RequestUserAuthorization(int mode) -> UserAuthorizationManager::RequestUserAuthorization
MonoObject* Application_RequestUserAuthorization(int32_t mode)
{
    return CreateScriptingAsyncOperation(GetUserAuthorizationManager().RequestUserAuthorization(mode));
}

// static bool Application.HasUserAuthorization(int mode) -> UserAuthorizationManager::HasUserAuthorization
ScriptingBool Application_HasUserAuthorization(int32_t mode)
{
    return ToScriptingBool(GetUserAuthorizationManager().HasUserAuthorization(mode));
}

// static void Application.ReplyToUserAuthorizationRequest(bool reply, bool remember)
//   -> UserAuthorizationManager::ReplyToUserAuthorizationRequest (nothing is remembered here)
void Application_ReplyToUserAuthorizationRequest(ScriptingBool reply, ScriptingBool)
{
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(FromScriptingBool(reply));
}

// static int Application.GetUserAuthorizationRequestMode_Internal() -> the pending request's mode
int32_t Application_GetUserAuthorizationRequestMode_Internal() { return GetUserAuthorizationManager().GetUserAuthorizationRequestMode(); }
}

void RegisterApplicationBindings(InternalCallList& calls)
{
    calls.Add<&Application_Quit>("VeltaEngine.Application::Quit");
    calls.Add<&Application_CancelQuit>("VeltaEngine.Application::CancelQuit");
    calls.Add<&Application_get_isPlaying>("VeltaEngine.Application::get_isPlaying");
    calls.Add<&Application_get_isEditor>("VeltaEngine.Application::get_isEditor");
    calls.Add<&Application_get_isWebPlayer>("VeltaEngine.Application::get_isWebPlayer");
    calls.Add<&Application_get_platform>("VeltaEngine.Application::get_platform");
    calls.Add<&Application_get_loadedLevel>("VeltaEngine.Application::get_loadedLevel");
    calls.Add<&Application_get_loadedLevelName>("VeltaEngine.Application::get_loadedLevelName");
    calls.Add<&Application_get_levelCount>("VeltaEngine.Application::get_levelCount");
    calls.Add<&Application_get_isLoadingLevel>("VeltaEngine.Application::get_isLoadingLevel");
    calls.Add<&Application_LoadLevelAsync>("VeltaEngine.Application::LoadLevelAsync");
    calls.Add<&Application_CanStreamedLevelBeLoaded>("VeltaEngine.Application::CanStreamedLevelBeLoaded");
    calls.Add<&Application_CanStreamedLevelBeLoadedByName>("VeltaEngine.Application::CanStreamedLevelBeLoadedByName");
    calls.Add<&Application_GetStreamProgressForLevel>("VeltaEngine.Application::GetStreamProgressForLevel");
    calls.Add<&Application_GetStreamProgressForLevelByName>("VeltaEngine.Application::GetStreamProgressForLevelByName");
    calls.Add<&Application_get_streamedBytes>("VeltaEngine.Application::get_streamedBytes");
    calls.Add<&Application_DontDestroyOnLoad>("VeltaEngine.Application::DontDestroyOnLoad");
    calls.Add<&Application_get_runInBackground>("VeltaEngine.Application::get_runInBackground");
    calls.Add<&Application_set_runInBackground>("VeltaEngine.Application::set_runInBackground");
    calls.Add<&Application_get_targetFrameRate>("VeltaEngine.Application::get_targetFrameRate");
    calls.Add<&Application_set_targetFrameRate>("VeltaEngine.Application::set_targetFrameRate");
    calls.Add<&Application_get_backgroundLoadingPriority>("VeltaEngine.Application::get_backgroundLoadingPriority");
    calls.Add<&Application_set_backgroundLoadingPriority>("VeltaEngine.Application::set_backgroundLoadingPriority");
    calls.Add<&Application_get_internetReachability>("VeltaEngine.Application::get_internetReachability");
    calls.Add<&Application_get_systemLanguage>("VeltaEngine.Application::get_systemLanguage");
    calls.Add<&Application_get_dataPath>("VeltaEngine.Application::get_dataPath");
    calls.Add<&Application_get_streamingAssetsPath>("VeltaEngine.Application::get_streamingAssetsPath");
    calls.Add<&Application_get_persistentDataPath>("VeltaEngine.Application::get_persistentDataPath");
    calls.Add<&Application_get_temporaryCachePath>("VeltaEngine.Application::get_temporaryCachePath");
    calls.Add<&Application_get_absoluteURL>("VeltaEngine.Application::get_absoluteURL");
    calls.Add<&Application_get_srcValue>("VeltaEngine.Application::get_srcValue");
    calls.Add<&Application_get_webSecurityEnabled>("VeltaEngine.Application::get_webSecurityEnabled");
    calls.Add<&Application_get_webSecurityHostUrl>("VeltaEngine.Application::get_webSecurityHostUrl");
    calls.Add<&Application_get_veltaVersion>("VeltaEngine.Application::get_veltaVersion");
    calls.Add<&Application_GetBuildVeltaVersion>("VeltaEngine.Application::GetBuildVeltaVersion");
    calls.Add<&Application_GetNumericVeltaVersion>("VeltaEngine.Application::GetNumericVeltaVersion");
    calls.Add<&Application_Internal_ExternalCall>("VeltaEngine.Application::Internal_ExternalCall");
    calls.Add<&Application_OpenURL>("VeltaEngine.Application::OpenURL");
    calls.Add<&Application_CaptureScreenshot>("VeltaEngine.Application::CaptureScreenshot");
    calls.Add<&Application_SetLogCallbackDefined>("VeltaEngine.Application::SetLogCallbackDefined");
    calls.Add<&Application_CommitSuicide>("VeltaEngine.Application::CommitSuicide");
    calls.Add<&Application_RequestUserAuthorization>("VeltaEngine.Application::RequestUserAuthorization");
    calls.Add<&Application_HasUserAuthorization>("VeltaEngine.Application::HasUserAuthorization");
    calls.Add<&Application_ReplyToUserAuthorizationRequest>("VeltaEngine.Application::ReplyToUserAuthorizationRequest");
    calls.Add<&Application_GetUserAuthorizationRequestMode_Internal>("VeltaEngine.Application::GetUserAuthorizationRequestMode_Internal");
}
