#pragma once
// Implemented by PlatformDependent/iPhonePlayer/PlatformInfo.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <cstdint>
#include <string>
#include <vector>

// Small platform queries of the player: the monotonic clock, the sandbox folders, the user's
// language, network reachability, the emulated device's model, screen density, processor count
// and memory size. Values that cannot change are computed once and cached for the process; the
// device facts the host configures (model, languages, screen scale) reset those caches.

// --- Monotonic clock ----------------------------------------------------------------------------

// The clock every engine timer reads. The real clock counts seconds since its first reading;
// the virtual clock of headless runs only moves when told to, and sleeping on it advances it.
class MonotonicClock
{
public:
    virtual ~MonotonicClock() {}
    virtual double Now() = 0;
    virtual void Sleep(double seconds) = 0;
    // True when the clock moves only when told to: work on other threads, which runs in wall
    // time, must then be waited for where the frame depends on it.
    virtual bool IsVirtual() const { return false; }
};

class RealMonotonicClock : public MonotonicClock
{
public:
    // Seconds since the first call: (ticks now - first ticks) x seconds per tick.
    virtual double Now() override;
    virtual void Sleep(double seconds) override;
};

// Main thread only.
class VirtualClock : public MonotonicClock
{
public:
    explicit VirtualClock(double start = 0.0) : m_Time(start) {}
    virtual double Now() override { return m_Time; }
    // Sleeping takes no wall-clock time: the clock jumps forward by the interval.
    virtual void Sleep(double seconds) override { if (seconds > 0.0) m_Time += seconds; }
    virtual bool IsVirtual() const override { return true; }
    void Advance(double seconds) { m_Time += seconds; }
    void SetTime(double seconds) { m_Time = seconds; }

private:
    double m_Time;
};

// Installs the clock the engine reads; null restores the real clock. The caller keeps ownership.
void SetMonotonicClock(MonotonicClock* clock);
MonotonicClock& GetMonotonicClock();
double GetMonotonicTime();
// Sleeps on the installed clock.
void SleepMonotonic(double seconds);

// --- Folders --------------------------------------------------------------------------------------

// The folder that stands in for the application's sandbox: $XDG_DATA_HOME/velta, else
// $HOME/.local/share/velta, unless the host set one (a leading "~" is the home directory).
void SetPlatformHomeFolder(const std::string& folder);
std::string GetPlatformHomeFolder();
// Below the home folder: "Documents", "Library/Caches" and "Library". Not created here.
std::string QueryDocumentsFolder();
std::string QueryCachesFolder();
std::string QueryLibraryFolder();

// Makes these the engine's application folders (GetApplicationDataPath and the others of
// Runtime/Utilities/File.h): the bundle of GetBundlePath, the documents and the caches folder.
void RegisterPlayerApplicationFolders();

// Marks a file to be skipped by backups (one byte 1 in an extended attribute). Best effort:
// a file system without user attributes leaves the file unmarked.
void SetDoNotBackUp(const std::string& path);

// --- Emulated device facts ------------------------------------------------------------------------

// The player's code in the managed platform enumeration (Application.platform): 8, the phone
// player. Tests of scripts that behave differently elsewhere set another code.
const int32_t kPhonePlayerPlatformCode = 8;
void SetPlayerPlatformCode(int32_t code);
int32_t GetPlayerPlatformCode();

// The machine name of the emulated device; the default is a 960x640 phone, "iPhone3,1".
void SetDeviceModel(const std::string& model);
std::string GetDeviceModel();
// The user's preferred languages, most preferred first. The default list comes from the
// environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; "C" and "POSIX" name no language).
void SetPreferredLanguages(const std::vector<std::string>& languages);
std::vector<std::string> GetPreferredLanguages();
// The main screen's scale; 0 or less means the screen reports none. Default 1.
void SetMainScreenScale(float scale);

// --- Queries --------------------------------------------------------------------------------------

// The language value of a preferred-language code (its first two characters, case-insensitive);
// null, empty or unknown codes give 40.
int SystemLanguageFromCode(const char* code);
// The value of the first preferred language, computed once.
int GetSystemLanguage();

enum ReachabilityFlags : uint32_t
{
    kReachabilityReachable = 0x2,
    kReachabilityConnectionRequired = 0x4,
    kReachabilityIsCarrierNetwork = 0x40000
};
enum InternetReachability
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2
};
// The reachability value of a flag set (flagsRead false: the flags could not be read).
int InternetReachabilityFromFlags(bool flagsRead, uint32_t flags);
// Reachable through the local network when an interface other than loopback is up with an
// address; this machine has no carrier network.
int GetInternetReachability();

// The device generation of a machine name; unknown names give 0.
int DeviceGenerationFromModel(const char* model);
// The generation of the emulated device, computed once.
int GetDeviceGeneration();

// 130 on a tablet ("iPad" machine names), else 160; times the main screen's scale.
float GetScreenDPI();

// The number of processors of the device, at least 1.
int QueryProcessorCount();
// Gives the foundation what it asks of the device (the processor count of the job scheduler).
// Start-up, main thread, before the job scheduler is made.
void InstallPlatformInfoHooks();

// Virtual-memory statistics in pages.
struct VMStatistics
{
    uint64_t pageSize;
    uint64_t freeCount;
    uint64_t activeCount;
    uint64_t inactiveCount;
    uint64_t wiredCount;
};
typedef bool (*VMStatisticsQuery)(VMStatistics& statistics);
// Replaces the statistics query (tests); null restores the system's.
void SetVMStatisticsQuery(VMStatisticsQuery query);
// Page size x (free + active + inactive + wired) in megabytes, computed in 64 bits.
int SystemMemoryMBFromStatistics(const VMStatistics& statistics);
// Cached after the first successful query; 0 when the statistics cannot be read (not cached).
int QuerySystemMemoryMB();

// The idle-timer switch: sleep allowed means the idle timer is enabled (the default).
void SetDeviceSleepAllowed(bool allowed);
bool IsDeviceSleepAllowed();

// Forgets the cached language, generation and memory size.
void ResetPlatformInfoCaches();
