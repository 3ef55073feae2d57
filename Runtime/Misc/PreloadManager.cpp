// The preload manager: the loading thread, its operations, the main thread's share of each
// and the per-frame integration budget.
#include "Runtime/Misc/PreloadManager.h"

#include "Runtime/Platform/VeltaWebStream.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/LoadingServices.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
    PreloadManager* g_PreloadManager = nullptr;

    PreloadManagerInterface g_DefaultPreloadManagerInterface;
    PreloadManagerInterface* g_PreloadManagerInterface = &g_DefaultPreloadManagerInterface;

    const double kIdlePollSeconds = 0.1;
    const double kIdleWaitSeconds = 0.02;
    const double kHaltPollSeconds = 0.01;
    const double kVirtualClockPollSeconds = 0.001;
    const int kGlobalGameManagerClassID = 6;
    const int kLevelGameManagerClassID = 3;
    const int kLightmapSettingsClassID = 157;
}

// --- Level operation ------------------------------------------------------------------------------

PreloadLevelOperation::PreloadLevelOperation(const std::string& levelPath, const std::string& sharedAssetsPath, SInt32 levelIndex,
                                             SInt32 mode, bool mustFinishImmediately)
    : m_LevelIndex(levelIndex), m_LevelPath(levelPath), m_SharedAssetsPath(sharedAssetsPath), m_Mode(mode),
      m_MustFinishImmediately(mustFinishImmediately)
{
}

PreloadLevelOperation* PreloadLevelOperation::Create(const std::string& levelPath, const std::string& sharedAssetsPath, SInt32 levelIndex,
                                                     SInt32 mode, bool mustFinishImmediately)
{
    PreloadLevelOperation* operation = new PreloadLevelOperation(levelPath, sharedAssetsPath, levelIndex, mode, mustFinishImmediately);
    if (operation != nullptr)
        GetPreloadManager().AddOperation(operation);
    return operation;
}

void PreloadLevelOperation::RunOnLoadingThread()
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
    {
        m_Progress = 1.0f;
        m_IsDone = true;
        return;
    }

    if (!m_SharedAssetsPath.empty())
    {
        const SInt32 id = manager->GetInstanceIDForPathAndLocalID(m_SharedAssetsPath, 1);
        Object* object = LookupObjectByInstanceIDLocked(id);
        if (object == nullptr)
            object = manager->LoadObjectByInstanceID(id);
        if (PreloadData* preload = ObjectCast<PreloadData>(object))
            for (const PPtr<Object>& asset : preload->m_Assets)
                m_PreloadAssetIDs.push_back(asset.GetInstanceID());
    }

    std::vector<SInt32> objectsToLoad;
    std::vector<size_t> managerPositions;
    if (!m_LevelPath.empty())
    {
        const bool additive = m_Mode == kLoadAdditiveLevel || m_Mode == kLoadAdditiveLevelUnused;
        manager->Lock();
        if (SerializedFile* file = manager->GetStreamByPath(m_LevelPath))
        {
            std::vector<SInt32> localIDs;
            file->ListLoadableObjects(localIDs);
            for (SInt32 localID : localIDs)
            {
                const int classID = file->GetClassID(localID);
                if (IsDerivedFromClassID(classID, kGlobalGameManagerClassID))
                    continue;
                if (!IsDerivedFromClassID(classID, kLevelGameManagerClassID))
                {
                    objectsToLoad.push_back(localID);
                    continue;
                }
                if (!additive || classID == kLightmapSettingsClassID)
                {
                    managerPositions.push_back(objectsToLoad.size());
                    objectsToLoad.push_back(localID);
                }
            }
        }
        manager->Unlock();
    }

    LoadProgress progress(&m_Progress, 0.9f, (float)(objectsToLoad.size() + m_PreloadAssetIDs.size()));
    manager->LoadObjectsThreaded(m_PreloadAssetIDs.data(), (SInt32)m_PreloadAssetIDs.size(), &progress);

    if (!m_LevelPath.empty())
    {
        if (!m_SharedAssetsPath.empty())
            manager->LoadFileObjectsThreaded(m_SharedAssetsPath, nullptr, nullptr, -1, false, &progress);
        manager->WaitForThreadedIntegration();
        m_LevelObjectIDs.assign(objectsToLoad.size(), 0);
        if (!objectsToLoad.empty())
            manager->LoadFileObjectsThreaded(m_LevelPath, objectsToLoad.data(), m_LevelObjectIDs.data(), (SInt32)objectsToLoad.size(), true, &progress);
        for (size_t position : managerPositions)
            m_LevelManagerIDs.push_back(m_LevelObjectIDs[position]);
        m_Progress = 0.9f;
    }
    else
    {
        manager->WaitForThreadedIntegration();
        m_Progress = 1.0f;
        m_IsDone = true;
    }
}

void PreloadLevelOperation::FinishOnMainThread()
{
    GetLoadingServicesInterface().UploadTexturesLoadedInBackground();
    PlayerLevelLoadInterface& player = GetPlayerLevelLoadInterface();
    switch (m_Mode)
    {
        case kLoadLevel: player.FinishLevelLoad(m_LevelIndex, m_LevelPath, m_LevelManagerIDs); break;
        case kLoadAdditiveLevel:
        case kLoadAdditiveLevelUnused: player.FinishAdditiveLevelLoad(m_LevelPath, m_LevelObjectIDs); break;
        case kLoadMainData: player.FinishMainDataLoad(m_LevelManagerIDs); break;
        default: break;
    }
    m_Progress = 1.0f;
    m_IsDone = true;
}

// --- Preload manager ------------------------------------------------------------------------------

PreloadManager::PreloadManager()
    : m_Running(nullptr), m_AwaitingMainThread(nullptr), m_Quit(false), m_IdlePollSeconds(kIdlePollSeconds), m_IdleWaits(0),
      m_IdleWakes(0), m_ScriptDomain(nullptr), m_InMainThreadPart(false), m_HaltAfterMainThreadPart(false)
{
    m_Thread.SetName("VeltaPreload");
}

PreloadManager::~PreloadManager()
{
    Halt();
}

void PreloadManager::AddOperation(PreloadManagerOperation* operation)
{
    if (operation == nullptr)
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        operation->Retain();
        m_Queue.push_back(operation);
    }
    m_WorkWakeup.Notify();
}

size_t PreloadManager::GetQueuedCount()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return m_Queue.size();
}

void* PreloadManager::LoadingThreadEntry(void* userData)
{
    static_cast<PreloadManager*>(userData)->LoadingThreadLoop();
    return nullptr;
}

void PreloadManager::LoadingThreadLoop()
{
    const bool attached = m_ScriptDomain != nullptr;
    if (attached)
        AttachMonoThread(m_ScriptDomain);
    m_ScriptDomain = nullptr;

    ThreadWakeup& mainThreadWakeup = GetLoadingWakeup();
    while (!m_Quit.load() && !m_Thread.IsQuitSignaled())
    {
        // Read before the queue is checked: an operation queued after the check ends the wait.
        const uint64_t seen = m_WorkWakeup.GetCount();
        m_QueueMutex.Lock();
        if (m_Queue.empty())
        {
            m_QueueMutex.Unlock();
            m_IdleWaits++;
            if (m_WorkWakeup.WaitSince(seen, m_IdlePollSeconds.load()))
                m_IdleWakes++;
            continue;
        }
        // The earliest of equal priorities wins.
        size_t best = 0;
        for (size_t i = 1; i < m_Queue.size(); i++)
            if (m_Queue[i]->GetPriority() > m_Queue[best]->GetPriority())
                best = i;
        PreloadManagerOperation* operation = m_Queue[best];
        m_Running = operation;
        m_Queue.erase(m_Queue.begin() + (std::ptrdiff_t)best);
        m_QueueMutex.Unlock();

        m_ProcessingMutex.Lock();
        operation->RunOnLoadingThread();
        if (operation->NeedsMainThreadFinish())
        {
            m_AwaitingMainThread.store(operation, std::memory_order_seq_cst);
            mainThreadWakeup.Notify();
            m_HandoffSemaphore.WaitForSignal();
        }
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_Finished.push_back(operation);
            m_Running = nullptr;
        }
        m_ProcessingMutex.Unlock();
        // After the unlock: IsBusy looks at the processing mutex.
        mainThreadWakeup.Notify();
    }

    if (attached)
        DetachMonoThread();
    mainThreadWakeup.Notify();
}

int PreloadManager::IntegrationBudgetMilliseconds(int priority)
{
    switch (priority)
    {
        case kLowPriority: return 2;
        case kBelowNormalPriority: return 4;
        case kNormalPriority: return 10;
        case kHighPriority: return 50;
        default: return 4;
    }
}

void PreloadManager::FrameStep()
{
    if (!m_Thread.IsRunning() && !m_Quit.load())
    {
        bool hasWork;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            hasWork = !m_Queue.empty();
        }
        if (hasWork)
        {
            // A thread that ended by itself is joined before it is started again.
            m_Thread.WaitForExit(false);
            m_ScriptDomain = IsMonoRuntimeInitialized() ? mono_domain_get() : nullptr;
            m_Thread.SetPriority(kBelowNormalPriority);
            m_Thread.Run(&PreloadManager::LoadingThreadEntry, this, kLoadingThreadStackSize);
        }
    }

    WaitForLoadingThreadOnVirtualClock();
    // On a virtual clock the hand-over is taken only when the thread was waiting for it before
    // this step's integration: a thread that the integration releases reaches its hand-over in
    // wall time, before the step ends or after it, and the frame must not depend on which.
    const bool handOverNow = !GetMonotonicClock().IsVirtual() || m_AwaitingMainThread.load() != nullptr;

    GetLoadingServicesInterface().UploadTexturesLoadedInBackground();

    if (PersistentManager* manager = GetPersistentManager())
        manager->IntegrateThreadedObjects((float)IntegrationBudgetMilliseconds(m_Thread.GetPriority()) / 1000.0f);

    PreloadManagerOperation* awaiting = handOverNow ? m_AwaitingMainThread.exchange(nullptr, std::memory_order_seq_cst) : nullptr;
    if (awaiting != nullptr)
    {
        RunMainThreadPart(awaiting);
        // The released thread files the operation as finished before this step resumes it.
        WaitForLoadingThreadOnVirtualClock();
    }

    FinishCompletedOperations();
}

bool PreloadManager::LoadingThreadWaitsForMainThread()
{
    // Inside a main-thread part the thread is parked on the hand-off.
    if (m_InMainThreadPart || !m_Thread.IsRunning() || m_AwaitingMainThread.load() != nullptr || !IsBusy())
        return true;
    PersistentManager* manager = GetPersistentManager();
    return manager != nullptr && manager->IsIntegrationEnabled() && manager->HasThreadedObjectsToIntegrate();
}

void PreloadManager::WaitForLoadingThreadOnVirtualClock()
{
    // The loading thread runs in wall time, while frames on a virtual clock come as fast as the
    // main thread makes them: a background load would end after a number of frames that depends
    // on the machine's speed, or after the run is over. On a virtual clock the frame lets the
    // thread run on until it is idle or needs the main thread (integration, the main-thread
    // part), so a load takes the same frames on every run. The wait takes no virtual time.
    if (!GetMonotonicClock().IsVirtual())
        return;
    ThreadWakeup& wakeup = GetLoadingWakeup();
    for (;;)
    {
        const uint64_t seen = wakeup.GetCount();
        if (LoadingThreadWaitsForMainThread())
            return;
        wakeup.WaitSince(seen, kVirtualClockPollSeconds);
    }
}

void PreloadManager::RunMainThreadPart(PreloadManagerOperation* operation)
{
    // A step nested inside the part (a wait or a halt reached from it) finds nothing awaiting.
    const bool outer = !m_InMainThreadPart;
    m_InMainThreadPart = true;
    operation->FinishOnMainThread();
    if (outer)
        m_InMainThreadPart = false;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_HandoffSemaphore.Signal();

    if (outer && m_HaltAfterMainThreadPart)
    {
        // The quit flag is set: released from the hand-off, the thread files the operation as
        // finished and ends.
        m_HaltAfterMainThreadPart = false;
        m_Thread.WaitForExit(true);
        m_ScriptDomain = nullptr;
        m_Quit.store(false);
    }
}

void PreloadManager::FinishCompletedOperations()
{
    std::vector<PreloadManagerOperation*> finished;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        finished.swap(m_Finished);
    }
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCoroutineCallback();
        operation->Release();
    }
}

bool PreloadManager::IsBusy()
{
    if (m_ProcessingMutex.IsLocked())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    return m_Running != nullptr || !m_Queue.empty();
}

void PreloadManager::UpdatePreloading()
{
    bool mustFinish = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustFinish = mustFinish || operation->MustFinishImmediately();
        if (m_Running != nullptr)
            mustFinish = mustFinish || m_Running->MustFinishImmediately();
    }
    if (mustFinish)
        WaitUntilIdle();
    else
        FrameStep();
}

void PreloadManager::WaitUntilIdle()
{
    // Between frame steps the main thread waits for the loading thread to hand it something
    // (objects to integrate, a main-thread part, a finished operation) and wakes as soon as it
    // does; 0.02 s is only the longest it waits without news.
    ThreadWakeup& wakeup = GetLoadingWakeup();
    for (;;)
    {
        const uint64_t seen = wakeup.GetCount();
        if (!IsBusy())
            return;
        FrameStep();
        PersistentManager* manager = GetPersistentManager();
        if (manager == nullptr || !manager->HasThreadedObjectsToIntegrate())
            wakeup.WaitSince(seen, kIdleWaitSeconds);
    }
}

void PreloadManager::SetBackgroundLoadingPriority(int priority) { m_Thread.SetPriority((ThreadPriority)priority); }
int PreloadManager::GetBackgroundLoadingPriority() const { return (int)m_Thread.GetPriority(); }

void PreloadManager::Halt()
{
    m_Quit.store(true);
    m_WorkWakeup.Notify();
    if (m_InMainThreadPart)
    {
        // The loading thread waits for this very part to end: waiting for it here would never
        // return. RunMainThreadPart joins it once the part is over.
        // Operations already finished are resumed by that step as usual.
        m_HaltAfterMainThreadPart = true;
        ReleaseQueuedOperations(false);
        return;
    }
    ThreadWakeup& wakeup = GetLoadingWakeup();
    for (;;)
    {
        const uint64_t seen = wakeup.GetCount();
        if (!m_Thread.IsRunning())
            break;
        FrameStep();
        wakeup.WaitSince(seen, kHaltPollSeconds);
    }
    m_Thread.WaitForExit(true);
    FinishCompletedOperations();
    ReleaseQueuedOperations(true);
    m_ScriptDomain = nullptr;
    m_Quit.store(false);
}

void PreloadManager::ReleaseQueuedOperations(bool alsoFinished)
{
    std::vector<PreloadManagerOperation*> discarded;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        discarded.swap(m_Queue);
        if (alsoFinished)
        {
            discarded.insert(discarded.end(), m_Finished.begin(), m_Finished.end());
            m_Finished.clear();
        }
    }
    for (PreloadManagerOperation* operation : discarded)
    {
        operation->ClearCoroutineCallback();
        operation->Release();
    }
}

PreloadManager& GetPreloadManager()
{
    if (g_PreloadManager == nullptr)
        g_PreloadManager = new PreloadManager();
    return *g_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr() { return g_PreloadManager; }

void HaltPreloadManager()
{
    if (g_PreloadManager != nullptr)
        g_PreloadManager->Halt();
}

void DestroyPreloadManager()
{
    if (g_PreloadManager == nullptr)
        return;
    g_PreloadManager->Halt();
    delete g_PreloadManager;
    g_PreloadManager = nullptr;
}

// --- Player seam ----------------------------------------------------------------------------------

void PreloadManagerInterface::UpdateStreamDownloads() { VeltaWebStream::UpdateAllWebStreams(); }
void PreloadManagerInterface::UpdatePreloading() { GetPreloadManager().UpdatePreloading(); }
void PreloadManagerInterface::HaltPreloadManager() { ::HaltPreloadManager(); }
void PreloadManagerInterface::DeletePreloadManager() { DestroyPreloadManager(); }
void PreloadManagerInterface::DeletePersistentManager() { DeletePlayerPersistentManager(); }

PreloadManagerInterface& GetPreloadManagerInterface() { return *g_PreloadManagerInterface; }
void SetPreloadManagerInterface(PreloadManagerInterface* implementation)
{
    g_PreloadManagerInterface = implementation != nullptr ? implementation : &g_DefaultPreloadManagerInterface;
}
