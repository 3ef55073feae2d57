// Halting the preload manager from inside its own frame step: the loading thread waits for the
// main-thread part of its operation, so a halt reached from that part (an awake step, a script
// reload while a level completes) must return without waiting for the thread.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
int g_Resumed = 0;
int g_Cleaned = 0;
void Resume(Object*, void*) { g_Resumed++; }
void Cleanup(void*) { g_Cleaned++; }

// An operation with a main-thread part that can halt the manager running it.
class HandOffOperation : public PreloadManagerOperation
{
public:
    HandOffOperation(int priority, bool haltInPart) : m_HaltInPart(haltInPart) { SetPriority(priority); }
    void RunOnLoadingThread() override { m_Progress = 0.5f; }
    bool NeedsMainThreadFinish() override { return true; }
    void FinishOnMainThread() override
    {
        if (m_HaltInPart)
        {
            GetPreloadManager().Halt();
            haltReturned = true;
        }
        m_Progress = 1.0f;
        m_IsDone = true;
    }
    bool haltReturned = false;

private:
    bool m_HaltInPart;
};

// Steps frames until the operation is done; a bound keeps a regression from hanging the run.
bool StepUntilDone(AsyncOperation& operation)
{
    for (int frame = 0; frame < 2000 && !operation.IsDone(); frame++)
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.001);
    }
    return operation.IsDone();
}

class PreloadManagerHaltTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClasses();
        g_Resumed = g_Cleaned = 0;
    }
    void TearDown() override { DestroyPreloadManager(); }
};
}

TEST_F(PreloadManagerHaltTest, AHaltFromAMainThreadPartReturnsAndTheThreadEndsAfterThePart)
{
    PreloadManager& manager = GetPreloadManager();
    HandOffOperation* halting = new HandOffOperation(5, true);
    HandOffOperation* queued = new HandOffOperation(0, false);
    Object* behaviour = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
    halting->SetCoroutineCallback(&Resume, behaviour, nullptr, &Cleanup);
    queued->SetCoroutineCallback(&Resume, behaviour, nullptr, &Cleanup);
    manager.AddOperation(halting);
    manager.AddOperation(queued);

    ASSERT_TRUE(StepUntilDone(*halting));
    EXPECT_TRUE(halting->haltReturned);
    // The step that ran the part joined the thread and resumed the finished operation; the
    // operation still queued was released without running.
    EXPECT_FALSE(manager.IsThreadRunning());
    EXPECT_FALSE(manager.IsBusy());
    EXPECT_EQ(1, g_Resumed);
    EXPECT_EQ(2, g_Cleaned);
    EXPECT_EQ(1, halting->GetRefCount());
    EXPECT_EQ(1, queued->GetRefCount());
    EXPECT_FALSE(queued->IsDone());
    EXPECT_EQ(0u, manager.GetQueuedCount());

    // A later operation starts the thread again.
    HandOffOperation* later = new HandOffOperation(0, false);
    manager.AddOperation(later);
    ASSERT_TRUE(StepUntilDone(*later));
    manager.WaitUntilIdle();
    manager.FrameStep();
    EXPECT_EQ(1, later->GetRefCount());

    // A halt outside any step still waits for the thread.
    manager.Halt();
    EXPECT_FALSE(manager.IsThreadRunning());
    for (HandOffOperation* operation : {halting, queued, later})
        operation->Release();
    DestroySingleObject(behaviour);
}

namespace
{
// An operation with only a loading-thread part, which can take its time.
class ThreadOnlyOperation : public PreloadManagerOperation
{
public:
    explicit ThreadOnlyOperation(double seconds = 0.0) : m_Seconds(seconds) {}
    void RunOnLoadingThread() override
    {
        if (m_Seconds > 0.0)
            Thread::Sleep(m_Seconds);
        m_Progress = 1.0f;
        m_IsDone = true;
    }

private:
    double m_Seconds;
};

bool g_HaltReturned = false;
void HaltWhenResumed(Object*, void*)
{
    GetPreloadManager().Halt();
    g_HaltReturned = true;
}
}

TEST_F(PreloadManagerHaltTest, AHaltFromAResumedCoroutineWaitsForTheThreadAndReleasesTheRest)
{
    PreloadManager& manager = GetPreloadManager();
    g_HaltReturned = false;
    Object* behaviour = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
    ThreadOnlyOperation* first = new ThreadOnlyOperation();
    ThreadOnlyOperation* slow = new ThreadOnlyOperation(0.05);
    ThreadOnlyOperation* queued = new ThreadOnlyOperation();
    first->SetCoroutineCallback(&HaltWhenResumed, behaviour, nullptr, &Cleanup);
    queued->SetCoroutineCallback(&Resume, behaviour, nullptr, &Cleanup);
    first->SetPriority(2);
    slow->SetPriority(1);
    for (ThreadOnlyOperation* operation : {first, slow, queued})
        manager.AddOperation(operation);

    for (int frame = 0; frame < 2000 && !g_HaltReturned; frame++)
    {
        manager.FrameStep();
        Thread::Sleep(0.001);
    }
    ASSERT_TRUE(g_HaltReturned);
    EXPECT_FALSE(manager.IsThreadRunning());
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(queued->IsDone());
    EXPECT_EQ(0, g_Resumed);
    EXPECT_EQ(0u, manager.GetQueuedCount());
    for (ThreadOnlyOperation* operation : {first, slow, queued})
    {
        EXPECT_EQ(1, operation->GetRefCount());
        operation->Release();
    }
    DestroySingleObject(behaviour);
}

namespace
{
// The player's level completion, halting the manager first (as a script reload would).
struct HaltingLevelLoad : PlayerLevelLoadInterface
{
    bool completed = false;
    void FinishLevelLoad(SInt32 index, const std::string& path, const std::vector<SInt32>& managers) override
    {
        HaltPreloadManager();
        PlayerLevelLoadInterface::FinishLevelLoad(index, path, managers);
        completed = true;
    }
};

class LevelHaltTest : public PreloadManagerHaltTest
{
protected:
    void SetUp() override
    {
        PreloadManagerHaltTest::SetUp();
        InstallPersistentManager(&persistent);
        InitializeManagerContext();
    }
    void TearDown() override
    {
        DestroyPreloadManager();
        // The level refill made every manager the table was missing.
        for (int slot = 0; slot < kManagerCount; slot++)
        {
            GameManager* manager = GetManagerFromContext(slot);
            SetManagerInContext(slot, nullptr);
            if (manager != nullptr)
                DestroySingleObject(manager);
        }
        SetPlayerLevelLoadInterface(nullptr);
        InstallPersistentManager(nullptr);
    }
    PreloadLevelOperation* Load(const std::string& levelPath)
    {
        return PreloadLevelOperation::Create(levelPath, "", 1, PreloadLevelOperation::kLoadLevel, false);
    }
    PathNamePersistentManager persistent;
};
}

TEST_F(LevelHaltTest, AHaltInsideTheLevelCompletionReturnsAndTheLevelCompletes)
{
    HaltingLevelLoad player;
    SetPlayerLevelLoadInterface(&player);
    ConsoleCapture console;
    PreloadLevelOperation* operation = Load("no such level");
    ASSERT_TRUE(StepUntilDone(*operation));
    EXPECT_TRUE(player.completed);
    EXPECT_EQ(1.0f, operation->GetProgress());
    EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    operation->Release();
}

TEST_F(LevelHaltTest, AScriptManagerMadeByTheLevelRefillReloadsWithoutHangingTheLoad)
{
    // No MonoManager is live: the refill after the level creates one, whose awake step reloads
    // the script assemblies and so halts the preload manager from inside the level's part.
    ConsoleCapture console;
    PreloadLevelOperation* operation = Load("no such level");
    ASSERT_TRUE(StepUntilDone(*operation));
    EXPECT_EQ(1, console.Count("Begin MonoManager ReloadAssembly"));
    EXPECT_NE(nullptr, GetMonoManager());
    EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    operation->Release();
}
