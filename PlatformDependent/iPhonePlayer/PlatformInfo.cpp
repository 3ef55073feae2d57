// The device facts: clock, model, folders, language, reachability, screen density,
// processors and memory, the idle timer.
#include "Runtime/Platform/PlatformInfo.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "Runtime/Platform/BundlePath.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

// --- Monotonic clock ----------------------------------------------------------------------------

namespace
{
    // Nanosecond ticks of the system's monotonic clock: one tick is 1e-9 s (numerator 1,
    // denominator 1 in timebase terms).
    uint64_t ReadTicks()
    {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        // The cast comes before the multiplication, so the product is computed in 64 bits. 2 s and
        // 5 ns give 2000000005.
        return (uint64_t)ts.tv_sec * 1000000000ull + (uint64_t)ts.tv_nsec;
    }

    struct ClockBase
    {
        uint64_t firstTicks;
        double secondsPerTick;
    };

    // The static is filled by whichever call comes first, and the language makes that
    // initialisation thread-safe. Real time therefore counts from the first use of the clock, not
    // from the start of the system.
    const ClockBase& GetClockBase()
    {
        static const ClockBase base = { ReadTicks(), 1.0 * 1e-9 / 1.0 };
        return base;
    }

    RealMonotonicClock g_RealClock;
    MonotonicClock* g_Clock = &g_RealClock;
}

double RealMonotonicClock::Now()
{
    // The base has to be taken before the ticks are read below. On the very first call it is
    // captured here, so the later reading cannot be smaller and the unsigned subtraction cannot
    // wrap.
    const ClockBase& base = GetClockBase();
    return (double)(ReadTicks() - base.firstTicks) * base.secondsPerTick;
}

void RealMonotonicClock::Sleep(double seconds)
{
    Thread::Sleep(seconds);
}

// Only the pointer is kept, so an installed clock must live until it is replaced. Null puts the
// real clock back.
void SetMonotonicClock(MonotonicClock* clock) { g_Clock = clock != nullptr ? clock : &g_RealClock; }
MonotonicClock& GetMonotonicClock() { return *g_Clock; }
double GetMonotonicTime() { return g_Clock->Now(); }
void SleepMonotonic(double seconds) { g_Clock->Sleep(seconds); }

// --- Device facts and caches ------------------------------------------------------------------------

namespace
{
    // Guards the facts and caches below. It is not recursive, so a function holding it must not
    // call another one that locks it; several functions here close an inner block first for that
    // reason.
    std::mutex g_FactsMutex;
    std::string g_HomeFolder;
    std::string g_DeviceModel = "iPhone3,1";
    // Separates a list that was set, even to an empty one, from a list still to be read from the
    // environment.
    bool g_LanguagesSet = false;
    std::vector<std::string> g_Languages;
    float g_MainScreenScale = 1.0f;
    bool g_SleepAllowed = true;

    // -1 marks a language not worked out yet; 0 cannot serve, being the value of "af".
    int g_SystemLanguage = -1;
    // A separate flag is needed because 0 is a real answer, the one for an unknown model.
    bool g_DeviceGenerationComputed = false;
    int g_DeviceGeneration = 0;
    // 0 means not measured yet, so a failed measurement is simply tried again.
    int g_SystemMemoryMB = 0;
    VMStatisticsQuery g_VMQuery = nullptr;

    std::string EnvironmentValue(const char* name)
    {
        const char* value = getenv(name);
        return value != nullptr ? std::string(value) : std::string();
    }

    // Puts the entries of LANGUAGE first and then adds at most one locale from the other
    // variables. With LANGUAGE "de:en" and LANG "fr_FR.UTF-8" alone, the result is "de", "en",
    // "fr_FR.UTF-8".
    std::vector<std::string> LanguagesFromEnvironment()
    {
        std::vector<std::string> result;
        // LANGUAGE is a colon-separated priority list; the others name one locale.
        std::string list = EnvironmentValue("LANGUAGE");
        size_t start = 0;
        while (start < list.size())
        {
            size_t end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            // Empty items are dropped, so "de::en" gives two entries.
            if (end > start)
                result.push_back(list.substr(start, end - start));
            // After the last item this steps beyond the size, which ends the loop.
            start = end + 1;
        }
        const char* single[] = { "LC_ALL", "LC_MESSAGES", "LANG" };
        for (const char* name : single)
        {
            std::string value = EnvironmentValue(name);
            // "C", "POSIX" and forms such as "C.UTF-8" name no language. They are passed over and
            // the next variable gets its chance.
            if (!value.empty() && value != "C" && value != "POSIX" && value.compare(0, 2, "C.") != 0)
            {
                result.push_back(value);
                break;
            }
        }
        return result;
    }

    // False when a figure cannot be read, in which case the structure is left untouched.
    bool SystemVMStatistics(VMStatistics& statistics)
    {
        long pageSize = sysconf(_SC_PAGESIZE);
        long physical = sysconf(_SC_PHYS_PAGES);
        long available = sysconf(_SC_AVPHYS_PAGES);
        if (pageSize <= 0 || physical <= 0 || available < 0)
            return false;
        // Keeps the subtraction below from going negative, which would turn into a huge unsigned
        // page count.
        if (available > physical)
            available = physical;
        // This system does not split used memory the same way; the sum is what matters.
        statistics.pageSize = (uint64_t)pageSize;
        statistics.freeCount = (uint64_t)available;
        statistics.activeCount = 0;
        statistics.inactiveCount = 0;
        statistics.wiredCount = (uint64_t)(physical - available);
        return true;
    }
}

// Clears only the derived values; the model, the languages and the other facts they come from
// stay. It takes the lock itself, so callers must have released it.
void ResetPlatformInfoCaches()
{
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    g_SystemLanguage = -1;
    g_DeviceGenerationComputed = false;
    g_DeviceGeneration = 0;
    g_SystemMemoryMB = 0;
}

namespace
{
int32_t g_PlayerPlatformCode = kPhonePlayerPlatformCode;
}

void SetPlayerPlatformCode(int32_t code) { g_PlayerPlatformCode = code; }
int32_t GetPlayerPlatformCode() { return g_PlayerPlatformCode; }

// The cached generation comes from the model, so it has to be dropped after every change. The
// inner block ends first because the reset locks the same mutex.
void SetDeviceModel(const std::string& model)
{
    {
        std::lock_guard<std::mutex> lock(g_FactsMutex);
        g_DeviceModel = model;
    }
    ResetPlatformInfoCaches();
}

std::string GetDeviceModel()
{
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    return g_DeviceModel;
}

void SetPreferredLanguages(const std::vector<std::string>& languages)
{
    {
        std::lock_guard<std::mutex> lock(g_FactsMutex);
        g_Languages = languages;
        // An empty list counts as set too: the environment is then not consulted, and the system
        // language becomes kUnknownLanguage.
        g_LanguagesSet = true;
    }
    ResetPlatformInfoCaches();
}

std::vector<std::string> GetPreferredLanguages()
{
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    // The environment is read once. Later changes to its variables are not seen, since
    // ResetPlatformInfoCaches keeps this list.
    if (!g_LanguagesSet)
    {
        g_Languages = LanguagesFromEnvironment();
        g_LanguagesSet = true;
    }
    return g_Languages;
}

void SetMainScreenScale(float scale)
{
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    g_MainScreenScale = scale;
}

// --- Folders --------------------------------------------------------------------------------------

void SetPlatformHomeFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    g_HomeFolder = folder;
}

std::string GetPlatformHomeFolder()
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(g_FactsMutex);
        folder = g_HomeFolder;
    }
    std::string home = EnvironmentValue("HOME");
    // Without a folder of its own the player uses "$XDG_DATA_HOME/velta", then
    // "$HOME/.local/share/velta", and with neither variable "/tmp/.local/share/velta".
    if (folder.empty())
    {
        std::string dataHome = EnvironmentValue("XDG_DATA_HOME");
        if (dataHome.empty())
            dataHome = AppendPathName(home.empty() ? std::string("/tmp") : home, ".local/share");
        return AppendPathName(dataHome, "velta");
    }
    // Expands only a lone "~" or a leading "~/". With HOME "/home/a", "~/Game" becomes
    // "/home/a/Game", while "~b/Game" stays as it is.
    if (folder[0] == '~' && (folder.size() == 1 || folder[1] == '/'))
        folder = home + folder.substr(1);
    return folder;
}

std::string QueryDocumentsFolder() { return AppendPathName(GetPlatformHomeFolder(), "Documents"); }
std::string QueryLibraryFolder() { return AppendPathName(GetPlatformHomeFolder(), "Library"); }
std::string QueryCachesFolder() { return AppendPathName(QueryLibraryFolder(), "Caches"); }

void RegisterPlayerApplicationFolders()
{
    // Functions are handed over rather than finished paths. The two folder queries work out the
    // home folder anew on each call, so they follow SetPlatformHomeFolder.
    ApplicationFolders folders;
    folders.bundlePath = &GetBundlePath;
    folders.cachesFolder = &QueryCachesFolder;
    folders.documentsFolder = &QueryDocumentsFolder;
    SetApplicationFolders(folders);
}

void SetDoNotBackUp(const std::string& path)
{
    // Unprivileged extended attributes live in the "user." namespace here.
    const uint8_t value = 1;
    // Flag 0 creates the attribute or replaces an existing one, so marking a path twice is
    // harmless. The result is not checked: where attributes are not supported, the path just stays
    // unmarked.
    setxattr(path.c_str(), "user.com.apple.MobileBackup", &value, 1, 0);
}

// --- Language -------------------------------------------------------------------------------------

namespace
{
    // Several codes may share one value: "he" and "iw" both give 17, "id" and "in" give 20, "hr"
    // and "sr" give 31.
    struct LanguageCode
    {
        const char* code;
        int value;
    };

    // In the order the codes are tried.
    const LanguageCode kLanguageCodes[] = {
        { "af", 0 }, { "ar", 1 }, { "eu", 2 }, { "be", 3 }, { "bg", 4 }, { "ca", 5 }, { "zh", 6 },
        { "hr", 31 }, { "cs", 7 }, { "da", 8 }, { "nl", 9 }, { "en", 10 }, { "et", 11 },
        { "fo", 12 }, { "fi", 13 }, { "fr", 14 }, { "de", 15 }, { "el", 16 }, { "he", 17 },
        { "iw", 17 }, { "hu", 18 }, { "is", 19 }, { "id", 20 }, { "in", 20 }, { "it", 21 },
        { "ja", 22 }, { "ko", 23 }, { "lv", 24 },
        { "lt", 25 }, { "no", 26 }, { "pl", 27 }, { "pt", 28 }, { "ro", 29 }, { "ru", 30 },
        { "sr", 31 }, { "sk", 32 }, { "sl", 33 }, { "es", 34 }, { "sv", 35 }, { "th", 36 },
        { "tr", 37 }, { "uk", 38 }, { "vi", 39 },
    };
    // One above the highest value in the table.
    const int kUnknownLanguage = 40;
}

// Compares just the first two letters and ignores case, so "en", "EN-gb" and "en_US.UTF-8" all
// give 10. Null, an empty text and an unlisted code give kUnknownLanguage.
int SystemLanguageFromCode(const char* code)
{
    if (code == nullptr)
        return kUnknownLanguage;
    for (const LanguageCode& entry : kLanguageCodes)
    {
        if (strncasecmp(code, entry.code, 2) == 0)
            return entry.value;
    }
    return kUnknownLanguage;
}

int GetSystemLanguage()
{
    {
        std::lock_guard<std::mutex> lock(g_FactsMutex);
        if (g_SystemLanguage != -1)
            return g_SystemLanguage;
    }
    // The lock is released by now because GetPreferredLanguages takes it. Two threads may both get
    // here; each works out a value and the later one is stored.
    std::vector<std::string> languages = GetPreferredLanguages();
    // The first preferred language alone decides; if it is not in the table, the next ones are not
    // tried.
    int value = languages.empty() ? kUnknownLanguage : SystemLanguageFromCode(languages[0].c_str());
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    g_SystemLanguage = value;
    return value;
}

// --- Reachability ---------------------------------------------------------------------------------

int InternetReachabilityFromFlags(bool flagsRead, uint32_t flags)
{
    if (!flagsRead)
        return kNotReachable;
    bool carrier = (flags & kReachabilityIsCarrierNetwork) != 0;
    // A carrier link counts as usable even while a connection still has to be made. Reachable plus
    // connection-required therefore gives kNotReachable without the carrier flag and
    // kReachableViaCarrierDataNetwork with it.
    bool usable = carrier || (flags & kReachabilityConnectionRequired) == 0;
    bool reachable = (flags & kReachabilityReachable) != 0;
    if (usable && reachable)
        return carrier ? kReachableViaCarrierDataNetwork : kReachableViaLocalAreaNetwork;
    return kNotReachable;
}

// Builds the flags from the network interfaces. It sets no carrier flag, so the answer is either
// kReachableViaLocalAreaNetwork or kNotReachable. It shows that an interface is up, not that a
// host answers.
int GetInternetReachability()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return InternetReachabilityFromFlags(false, 0);
    uint32_t flags = 0;
    for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        // getifaddrs may list an interface that has no address.
        if (entry->ifa_addr == nullptr)
            continue;
        int family = entry->ifa_addr->sa_family;
        // Link-layer entries are skipped: an interface counts only through an IPv4 or IPv6
        // address.
        if (family != AF_INET && family != AF_INET6)
            continue;
        unsigned int up = IFF_UP | IFF_RUNNING;
        // Both bits are required, since an interface can be enabled without being operational.
        // Loopback is up even on a device with no network.
        if ((entry->ifa_flags & up) == up && (entry->ifa_flags & IFF_LOOPBACK) == 0)
        {
            flags |= kReachabilityReachable;
            break;
        }
    }
    // The list belongs to the caller of getifaddrs; the early break above still passes through
    // here.
    freeifaddrs(interfaces);
    return InternetReachabilityFromFlags(true, flags);
}

// --- Device generation and density ------------------------------------------------------------------

int DeviceGenerationFromModel(const char* model)
{
    if (model == nullptr)
        return 0;
    struct Entry { const char* name; int generation; };
    static const Entry kExact[] = {
        { "iPhone1,1", 1 }, { "iPhone1,2", 2 }, { "iPhone2,1", 3 }, { "iPhone3,1", 8 },
        { "iPhone3,2", 8 }, { "iPhone4,1", 11 }, { "iPod1,1", 4 }, { "iPod2,1", 5 },
        { "iPod3,1", 6 }, { "iPod4,1", 9 }, { "iPad1,1", 7 },
    };
    for (const Entry& entry : kExact)
    {
        if (strcmp(model, entry.name) == 0)
            return entry.generation;
    }
    if (strncmp(model, "iPad2,", 6) == 0)
        return 10;
    if (strncmp(model, "iPad3,", 6) == 0)
        return 12;
    return 0;
}

int GetDeviceGeneration()
{
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    if (!g_DeviceGenerationComputed)
    {
        // Calling this under the lock is fine because it takes no lock itself.
        g_DeviceGeneration = DeviceGenerationFromModel(g_DeviceModel.c_str());
        g_DeviceGenerationComputed = true;
    }
    return g_DeviceGeneration;
}

float GetScreenDPI()
{
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    // Eleven zeroed bytes and a copy of at most ten: strncpy adds no terminator to a longer model
    // name, so the last zero has to come from here.
    char machine[11] = {};
    strncpy(machine, g_DeviceModel.c_str(), 10);
    float dpi = strncmp(machine, "iPad", 4) == 0 ? 130.0f : 160.0f;
    // Multiplies the base density by the scale: an iPhone at scale 2 gives 320. A scale of zero or
    // less is ignored.
    if (g_MainScreenScale > 0.0f)
        dpi *= g_MainScreenScale;
    return dpi;
}

// --- Processors and memory ------------------------------------------------------------------------

int QueryProcessorCount()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when the count is unknown, which becomes one processor.
    return count < 1 ? 1 : (int)count;
}

void InstallPlatformInfoHooks() { SetProcessorCountHook(&QueryProcessorCount); }

void SetVMStatisticsQuery(VMStatisticsQuery query)
{
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    // A figure already cached stays in use. The new query is asked only after
    // ResetPlatformInfoCaches or when nothing has been measured yet.
    g_VMQuery = query;
}

int SystemMemoryMBFromStatistics(const VMStatistics& statistics)
{
    // Above 4 GB the byte count does not fit 32 bits.
    uint64_t pages = statistics.freeCount + statistics.activeCount + statistics.inactiveCount + statistics.wiredCount;
    // The shift by 20 divides by 1048576: 262144 pages of 4096 bytes give 1024 MB, with any
    // remainder cut off.
    uint64_t megabytes = (statistics.pageSize * pages) >> 20;
    return megabytes > (uint64_t)INT_MAX ? INT_MAX : (int)megabytes;
}

int QuerySystemMemoryMB()
{
    // The query is chosen under the lock but called outside it, so it may itself use functions
    // that lock the facts.
    VMStatisticsQuery query;
    {
        std::lock_guard<std::mutex> lock(g_FactsMutex);
        if (g_SystemMemoryMB != 0)
            return g_SystemMemoryMB;
        query = g_VMQuery != nullptr ? g_VMQuery : &SystemVMStatistics;
    }
    VMStatistics statistics = {};
    // A failure is reported as 0 and not cached, so the next call asks again.
    if (!query(statistics))
        return 0;
    int megabytes = SystemMemoryMBFromStatistics(statistics);
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    g_SystemMemoryMB = megabytes;
    return megabytes;
}

// --- Idle timer -----------------------------------------------------------------------------------

void SetDeviceSleepAllowed(bool allowed)
{
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    // Records the wish only. ScreenManagerIPhone::SetSleepTimeout also passes it to the host.
    g_SleepAllowed = allowed;
}

bool IsDeviceSleepAllowed()
{
    std::lock_guard<std::mutex> lock(g_FactsMutex);
    return g_SleepAllowed;
}
