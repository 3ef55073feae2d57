#pragma once
// The preload manager, which runs level loads and other work on the loading thread.
#include <atomic>
#include <string>
#include <vector>
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadWakeup.h"

struct _MonoDomain;

// Work for the loading thread: a part that runs there and, optionally, a part the main thread
// runs while the loading thread waits. Progress and the done flag are written by either thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    PreloadManagerOperation() : m_Priority(0), m_IsDone(false), m_Progress(0.0f) {}

    virtual bool IsDone() override { return m_IsDone.load(); }
    virtual float GetProgress() override { return m_Progress.load(); }
    virtual int32_t GetPriority() override { return m_Priority.load(); }
    virtual void SetPriority(int32_t priority) override { m_Priority.store(priority); }

    virtual void RunOnLoadingThread() = 0;
    virtual void FinishOnMainThread() {}
    virtual bool NeedsMainThreadFinish() { return false; }
    virtual bool MustFinishImmediately() { return false; }

protected:
    std::atomic<int32_t> m_Priority;
    std::atomic<bool> m_IsDone;
    std::atomic<float> m_Progress;
};

// Loads a level with its shared assets (and the assets its preload list names) on the loading
// thread; the main-thread part hands the read objects to the player's level-completion step.
class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    enum LoadMode
    {
        kLoadLevel = 0,
        kLoadAdditiveLevel = 1,
        kLoadMainData = 2,
        kLoadAdditiveLevelUnused = 5
    };

    // A new operation (one reference for the caller), queued on the preload manager.
    static PreloadLevelOperation* Create(const std::string& levelPath, const std::string& sharedAssetsPath, SInt32 levelIndex,
                                         SInt32 mode, bool mustFinishImmediately);

    virtual void RunOnLoadingThread() override;
    virtual void FinishOnMainThread() override;
    virtual bool NeedsMainThreadFinish() override { return !m_LevelPath.empty(); }
    virtual bool MustFinishImmediately() override { return m_MustFinishImmediately; }

    const std::vector<SInt32>& GetPreloadAssetIDs() const { return m_PreloadAssetIDs; }
    const std::vector<SInt32>& GetLevelManagerIDs() const { return m_LevelManagerIDs; }
    const std::vector<SInt32>& GetLevelObjectIDs() const { return m_LevelObjectIDs; }
    SInt32 GetLevelIndex() const { return m_LevelIndex; }
    SInt32 GetMode() const { return m_Mode; }

protected:
    PreloadLevelOperation(const std::string& levelPath, const std::string& sharedAssetsPath, SInt32 levelIndex, SInt32 mode,
                          bool mustFinishImmediately);

private:
    std::vector<SInt32> m_PreloadAssetIDs;
    SInt32 m_LevelIndex;
    std::string m_LevelPath;
    std::string m_SharedAssetsPath;
    SInt32 m_Mode;
    bool m_MustFinishImmediately;
    std::vector<SInt32> m_LevelManagerIDs;
    std::vector<SInt32> m_LevelObjectIDs;
};

// Runs preload operations one at a time, highest priority first, on the thread "VeltaPreload",
// and drives them from the main thread's frame: integration within a budget, the main-thread
// parts, and finishing (resuming coroutines, dropping references).
class PreloadManager
{
public:
    enum { kLoadingThreadStackSize = 0x80000 };

    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Any thread: queues the operation, which gains a reference.
    void AddOperation(PreloadManagerOperation* operation);
    // Main thread, once per frame: waits for all work when an operation must finish
    // immediately, else one frame step.
    void UpdatePreloading();
    void FrameStep();
    void WaitUntilIdle();
    bool IsBusy();
    // The loading thread's priority (0 low, 1 below normal, 2 normal, 4 high).
    void SetBackgroundLoadingPriority(int priority);
    int GetBackgroundLoadingPriority() const;
    // Integration budget of a frame for a priority, in milliseconds.
    static int IntegrationBudgetMilliseconds(int priority);
    // Stops the thread after its current operation; queued operations are released unfinished.
    // Safe from any main-thread callback of a frame step. Called from inside an operation's
    // main-thread part (an awake step, "OnLevelWasLoaded", a reload of the script assemblies
    // during a level load), it cannot wait for the thread, which waits for that part to end:
    // the thread is then parked on the hand-off and touches nothing, queued operations are
    // released at once, and the step that runs the part joins the thread when the part returns.
    // The manager must not be destroyed from inside its own step.
    void Halt();

    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    const Thread& GetThread() const { return m_Thread; }
    size_t GetQueuedCount();

    // The idle thread looks at its queue this often (0.1 s); a queued operation wakes it at
    // once. Tests lengthen the interval to show that the wake-up, not the poll, finds the work.
    void SetIdlePollSeconds(double seconds) { m_IdlePollSeconds.store(seconds); }
    // Idle waits the thread began, and those a queued operation (or a halt) ended early.
    int GetIdleWaitCount() const { return m_IdleWaits.load(); }
    int GetIdleWakeCount() const { return m_IdleWakes.load(); }

private:
    static void* LoadingThreadEntry(void* userData);
    void LoadingThreadLoop();
    void FinishCompletedOperations();
    void RunMainThreadPart(PreloadManagerOperation* operation);
    void ReleaseQueuedOperations(bool alsoFinished);
    bool LoadingThreadWaitsForMainThread();
    void WaitForLoadingThreadOnVirtualClock();

    Thread m_Thread;
    Semaphore m_HandoffSemaphore;
    Mutex m_QueueMutex;
    Mutex m_ProcessingMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Finished;
    PreloadManagerOperation* m_Running;
    std::atomic<PreloadManagerOperation*> m_AwaitingMainThread;
    std::atomic<bool> m_Quit;
    // Wakes the idle thread when an operation is queued or the thread must stop.
    ThreadWakeup m_WorkWakeup;
    std::atomic<double> m_IdlePollSeconds;
    std::atomic<int> m_IdleWaits;
    std::atomic<int> m_IdleWakes;
    _MonoDomain* m_ScriptDomain;
    // Main thread only: a main-thread part is running, and a halt asked for inside it.
    bool m_InMainThreadPart;
    bool m_HaltAfterMainThreadPart;
};

// The instance, created on first use (main thread).
PreloadManager& GetPreloadManager();
// Null before first use.
PreloadManager* GetPreloadManagerPtr();
// Does nothing before the manager exists.
void HaltPreloadManager();
void DestroyPreloadManager();

// The loading services as the player loop calls them: the download streams' progress step, the
// preload manager, and deleting the persistent manager start-up made (tests install recording
// fakes).
class PreloadManagerInterface
{
public:
    virtual ~PreloadManagerInterface() {}
    // The per-frame update of the player data stream downloads (VeltaWebStream's
    // UpdateAllWebStreams).
    virtual void UpdateStreamDownloads();
    // The preload manager's per-frame step.
    virtual void UpdatePreloading();
    virtual void HaltPreloadManager();
    virtual void DeletePreloadManager();
    // Deletes the persistent manager when it exists (DeletePlayerPersistentManager).
    virtual void DeletePersistentManager();
};

PreloadManagerInterface& GetPreloadManagerInterface();
void SetPreloadManagerInterface(PreloadManagerInterface* implementation);
