// The player's entry point: reads the command line, finds the bundle, sets up the host,
// the device's services and the plug-ins, and runs the application until it ends.
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/AppController.h"
#include "Classes/FrameTimes.h"
#include "Classes/NetworkTestPeer.h"
#include "Classes/RenderSurface.h"
#include "Kits/Host/HostKit.h"
#include "PlatformDependent/iPhonePlayer/NativePlugins.h"
#include "Kits/Services/CloudStoreKit.h"
#include "Kits/Services/GameServicesKit.h"
#include "Kits/Services/MusicLibraryKit.h"
#include "Runtime/Platform/GameCenterBackend.h"
#include "Runtime/Platform/BundlePath.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Export/ScriptingRandom.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
    // Script assemblies run on the JIT here: there are no compiled modules to register.
    void* g_MonoModules[1] = { nullptr };

    std::string g_BundleFolder;
    std::string BundleFolder() { return g_BundleFolder; }

    std::string AbsolutePath(const std::string& path)
    {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) != nullptr)
            return resolved;
        return path;
    }

    const char* const kUsage = "Usage: VeltaPlayer [--data DIR] [--backend headless|window|nogfx] [--frames N] [--input FILE] "
                               "[--clock virtual|real] [--size WxH] [--device MODEL] [--capture DIR] [--capture-frames LIST] [--record "
                               "FILE] [--home DIR] [--level N] [--bench] [--bench-frames FIRST-LAST] [--fail-on-errors] [--verbose] [--help]";

    // With --fail-on-errors a run during which a script exception, an error or an assertion was
    // reported ends with this status, once it has run to its end as any other.
    const int kErrorsReportedStatus = 3;
    // Counted from any thread that reports.
    std::atomic<int> g_ErrorReports{0};
    void CountErrorReports(const char*, uint32_t mode, const char*, int32_t)
    {
        const LogType type = LogTypeFromMode(mode);
        if (type == kLogTypeError || type == kLogTypeAssert || type == kLogTypeException)
            g_ErrorReports.fetch_add(1, std::memory_order_relaxed);
    }

    int StartFailure(const std::string& text)
    {
        PrintConsole("%s\n", text.c_str());
        return 1;
    }
}

int main(int argc, char** argv)
{
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();

    HostSetProcessArguments(argc, argv);
    PrintConsole("-> registered mono modules %p\n", (void*)g_MonoModules);

    // The device's details are for --verbose.
    SetConsoleShowsDeviceDetails(false);
    HostKit::Options options;
    HostKit::KitVector<std::string> others;
    std::string error;
    if (!HostKit::ParseOptions(argc, argv, options, error, &others))
        return StartFailure(error);

    // The bundle is the folder that holds "Data": beside the executable unless --data names it.
    std::string dataFolder = AppendPathName(GetBundlePath(), "Data");
    for (size_t i = 0; i < others.size(); ++i)
    {
        const bool hasValue = i + 1 < others.size();
        if (others[i] == "--data" && hasValue)
            dataFolder = others[++i];
        else if (others[i] == "--home" && hasValue)
        {
            // Made absolute here: the player changes folder before it first writes below it.
            std::string home = others[++i];
            if (!home.empty() && home[0] != '~')
                home = std::filesystem::absolute(home).lexically_normal().string();
            SetPlatformHomeFolder(home);
        }
        else if (others[i] == "--bench")
        {
            // Keeps the frames a --bench-frames before it named.
            if (!FrameTimes::IsEnabled())
                FrameTimes::Enable();
        }
        else if (others[i] == "--bench-frames" && hasValue)
        {
            // The frames the report times, in place of 61 to 360 (implies --bench).
            int first = 0, last = 0;
            char tail = 0;
            const std::string& range = others[++i];
            if (std::sscanf(range.c_str(), "%d-%d%c", &first, &last, &tail) != 2 || first < 4 || last < first || last > 1000000)
                return StartFailure("--bench-frames needs FIRST-LAST (4 <= FIRST <= LAST), not '" + range + "'");
            FrameTimes::Enable(first, last);
        }
        else if (others[i] == "--verbose")
            SetConsoleShowsDeviceDetails(true);
        else if (others[i] == "--fail-on-errors")
            SetLogReportObserver(CountErrorReports);
        else if (others[i] == "--help")
        {
            PrintConsole("%s\n", kUsage);
            return 0;
        }
        else if (others[i] == "--level" && hasValue)
        {
            // The index of a level in the build settings' list, played in place of the first.
            char* end = nullptr;
            const long level = std::strtol(others[++i].c_str(), &end, 10);
            if (end == others[i].c_str() || *end != '\0' || level < 0 || level > INT_MAX)
                return StartFailure("--level needs a level index, not '" + others[i] + "'");
            HostSetStartLevel((int)level);
        }
        else
            return StartFailure("Unknown argument '" + others[i] + "'. " + kUsage);
    }
    if (!IsDirectoryCreated(dataFolder))
        return StartFailure("Data folder not found: " + dataFolder);
    dataFolder = AbsolutePath(dataFolder);
    if (GetLastPathNameComponent(dataFolder) != "Data")
        return StartFailure("The data folder must be called \"Data\": " + dataFolder);
    g_BundleFolder = DeleteLastPathNameComponent(dataFolder);
    SetBundlePathQuery(BundleFolder);
    // Scripts' data, streaming-assets, persistent and cache paths answer from these.
    RegisterPlayerApplicationFolders();

    // Start reports its own failures (a bad input script line, an unwritable capture folder).
    if (!HostKit::Start(options, &error))
        return 1;
    // A run on the virtual clock repeats exactly, the scripts' random draws with it (else they
    // start from the calendar time).
    if (HostKit::Clock() == HostKit::ClockMode::kVirtual)
        SeedScriptingRandomForRepeatableRun();
    // The input script's network lines, for tests that run this player as a second peer.
    InstallNetworkTestPeer();
    // The engine's device queries (machine name, generation) answer for the device the host
    // pretends to be.
    SetDeviceModel(HostKit::Device().model);

    HostKitMonotonicClock clock;
    SetMonotonicClock(&clock);

    // The nogfx backend has no GL: the device runs on the null GL table.
    if (HostKit::Backend() == HostKit::BackendKind::kNoGfx)
        SetShellWithoutGraphics(true);
    UseGLESGfxDevice(HostInitGraphics, HostPresentFrame);

    // The device's game services: the simulator over the home folder, whose worker ends with
    // the run rather than at static destruction.
    const std::string servicesFolder = AppendPathName(GetPlatformHomeFolder(), "Library");
    CreateDirectoryRecursive(servicesFolder);
    GameServicesKit::Simulator gameServices(AppendPathName(servicesFolder, "GameServices"));
    SetGameServices(&gameServices);
    // The native plug-ins: their entry points are registered as the script runtime starts, before
    // the first assembly runs; the music library and the cloud store (whose manager the platform
    // makes at launch) keep their state beside the game services'.
    AddInternalCallRegistration(&RegisterNativePluginEntryPoints);
    MusicLibraryKit::Simulator musicLibrary(AppendPathName(servicesFolder, "MusicLibrary"));
    SetMusicLibrary(&musicLibrary);
    CloudStoreKit::Simulator cloudStore(AppendPathName(servicesFolder, "CloudStore"));
    SetCloudStore(&cloudStore);

    int status;
    {
        AppController controller;
        status = HostKit::RunApplication(&controller);
    }
    FrameTimes::PrintReport();
    if (const int errors = g_ErrorReports.load(); errors > 0 && status == 0)
    {
        PrintConsole("%d script exception%s, error%s or assertion%s reported: the run ends with status %d (--fail-on-errors)\n", errors,
                     errors == 1 ? "" : "s", errors == 1 ? "" : "s", errors == 1 ? "" : "s", kErrorsReportedStatus);
        status = kErrorsReportedStatus;
    }
    SetCloudStore(nullptr);
    SetMusicLibrary(nullptr);
    SetGameServices(nullptr);

    DestroyGLESDevice();
    SetGfxDeviceInterface(nullptr);
    SetMonotonicClock(nullptr);
    HostKit::Shutdown();
    MemoryManager::ThreadCleanup();
    return status;
}
