#pragma once
// The engine's thread, and the record of which thread is the main one.
#include <pthread.h>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

typedef pthread_t ThreadID;

enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4
};

// A joinable thread with its own temporary-memory stack (0x20000 bytes) while its function runs.
class Thread
{
public:
    typedef void* (*ThreadFunction)(void* userData);
    enum { kTemporaryStackSize = 0x20000 };

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread; stackSize 0 takes the system default. The processor hint is kept only.
    void Run(ThreadFunction function, void* userData, size_t stackSize = 0, int processor = -1);
    // Joins the thread, first asking a looping thread function to stop when signalQuit is set.
    void WaitForExit(bool signalQuit = true);
    // Applied at once when running, else when the thread starts.
    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }

    bool IsRunning() const { return m_Running.load(); }
    // Read by thread functions that loop until asked to stop.
    bool IsQuitSignaled() const { return m_QuitSignaled.load(); }

    // Kept with the object only; the operating system is not told.
    void SetName(const char* name) { m_Name = name ? name : ""; }
    const std::string& GetName() const { return m_Name; }
    int GetProcessor() const { return m_Processor; }

    // Sleeps the calling thread with microsecond resolution.
    static void Sleep(double seconds);
    // The interval Sleep asks the system for.
    static timespec SleepInterval(double seconds);
    // The scheduling parameter of a priority, within a policy's range and the thread's default.
    static int MapPriority(int priority, int minimum, int maximum, int defaultPriority);

    static ThreadID GetCurrentThreadID();
    static bool IsCurrentThread(ThreadID id);

    // The main thread: recorded when the program loads and again at engine start-up.
    static ThreadID GetMainThreadID();
    static void RecordMainThread();
    // Inline: every instance-ID dereference asks it.
    static bool CurrentThreadIsMainThread()
    {
        if (t_CheckedMainThreadRecord == s_MainThreadRecord.load(std::memory_order_acquire))
            return t_IsMainThread;
        return RecheckMainThread();
    }

private:
    // Each thread keeps its answer to "am I the main thread?" until the main thread is recorded
    // again.
    static inline std::atomic<uint32_t> s_MainThreadRecord{1};
    static inline thread_local uint32_t t_CheckedMainThreadRecord = 0;
    static inline thread_local bool t_IsMainThread = false;
    static bool RecheckMainThread();

    static void* RunThreadWrapper(void* self);
    void ApplyPriority(ThreadPriority priority);

    pthread_t m_Thread;
    bool m_HasThread;
    int m_DefaultPriority;
    void* m_UserData;
    ThreadFunction m_Function;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitSignaled;
    ThreadPriority m_Priority;
    int m_Processor;
    std::string m_Name;
};
