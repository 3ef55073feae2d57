// The preload manager and async operations: priorities, frame budgets, waking, waiting.
#include <gtest/gtest.h>
#include <algorithm>
#include "Runtime/BaseClasses/GameManager.h"
#include <atomic>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"
#include "Tests/Runtime/Serialize/FreshObjectBytes.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Guards g_Order while the loading thread appends to it. The tests read the list without the lock,
// so they do so only after WaitUntilIdle has returned.
Mutex g_OrderMutex;
std::vector<std::string> g_Order;
// Raised by the operation's destructor, so a test can tell when the last reference has gone.
int g_Deleted = 0;

// An operation that notes when its thread part runs and can take its time.
class NoteOperation : public PreloadManagerOperation
{
public:
    // The priority belongs to the base class, so it is set in the body rather than in the
    // initializer list. By default the thread part neither sleeps nor holds up the frame.
    NoteOperation(const std::string& name, int priority, double seconds = 0.0, bool immediate = false)
        : m_Name(name), m_Seconds(seconds), m_Immediate(immediate) { SetPriority(priority); }
    void RunOnLoadingThread() override
    {
        // Set before the sleep, so a test can catch the operation while it is still running.
        m_Started = true;
        if (m_Seconds > 0.0)
            Thread::Sleep(m_Seconds);
        // The lock lasts to the end of the function. The name goes into the list before m_IsDone
        // is set, so an operation that reports done has already been recorded.
        Mutex::AutoLock lock(g_OrderMutex);
        g_Order.push_back(m_Name);
        m_IsDone = true;
    }
    bool MustFinishImmediately() override { return m_Immediate; }
    // Atomic because the test thread polls it while the loading thread writes it.
    std::atomic<bool> m_Started{false};

protected:
    // Protected, so a test cannot delete an operation or put one on the stack; its life ends
    // through Release.
    ~NoteOperation() override { g_Deleted++; }

private:
    std::string m_Name;
    double m_Seconds;
    bool m_Immediate;
};

int g_Resumed = 0;
int g_Cleaned = 0;
// Resume and Cleanup have the two signatures SetCoroutineCallback takes. They only count, which
// lets a test tell a resumed coroutine from one that was merely cleaned up.
void Resume(Object*, void*) { g_Resumed++; }
void Cleanup(void*) { g_Cleaned++; }

class PreloadManagerTest : public ::testing::Test
{
protected:
    // The counters and the order list are globals that outlive a test, so each test starts by
    // clearing them.
    void SetUp() override
    {
        EnsureEngineClasses();
        g_Order.clear();
        g_Deleted = g_Resumed = g_Cleaned = 0;
    }
    // The manager is shared through GetPreloadManager, so it is destroyed after each test;
    // settings such as a 60-second idle poll must not reach the next one.
    void TearDown() override { DestroyPreloadManager(); }
};
}

// Uses no manager and therefore no fixture, which is why it prepares the classes and counters
// itself.
TEST(AsyncOperation, ReferencesCountAndCoroutinesAreResumedOrCleanedOnce)
{
    EnsureEngineClasses();
    g_Deleted = g_Resumed = g_Cleaned = 0;
    NoteOperation* operation = new NoteOperation("a", 0);
    // A new operation already holds one reference, owned by its creator. Retain makes it 2 and
    // Release brings it back to 1, so nothing is deleted yet.
    EXPECT_EQ(1, operation->GetRefCount());
    operation->Retain();
    operation->Release();
    EXPECT_EQ(0, g_Deleted);

    // Without a callback both calls do nothing.
    operation->InvokeCoroutineCallback();
    operation->ClearCoroutineCallback();
    EXPECT_EQ(0, g_Cleaned);

    // A behaviour that no longer exists is not resumed, but the cleanup runs once.
    Object* behaviour = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, behaviour);
    operation->SetCoroutineCallback(&Resume, behaviour, nullptr, &Cleanup);
    // Destroyed after the callback is set but before it is invoked, so the operation has to notice
    // by itself that its target is gone.
    DestroySingleObject(behaviour);
    operation->InvokeCoroutineCallback();
    // The first call used up the callback, so this one finds nothing to do and g_Cleaned stays at
    // 1.
    operation->InvokeCoroutineCallback();
    EXPECT_EQ(0, g_Resumed);
    EXPECT_EQ(1, g_Cleaned);

    Object* live = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
    operation->SetCoroutineCallback(&Resume, live, nullptr, &Cleanup);
    // With a live target one call both resumes and cleans up: g_Resumed goes from 0 to 1 and
    // g_Cleaned from 1 to 2.
    operation->InvokeCoroutineCallback();
    EXPECT_EQ(1, g_Resumed);
    EXPECT_EQ(2, g_Cleaned);
    DestroySingleObject(live);

    // All null clears without cleaning up.
    operation->SetCoroutineCallback(&Resume, nullptr, nullptr, &Cleanup);
    // The callback set just before is dropped here, so its Cleanup does not run, and the clear
    // that follows has nothing left to clean: the count stays at 2.
    operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    operation->ClearCoroutineCallback();
    EXPECT_EQ(2, g_Cleaned);

    operation->Release();
    EXPECT_EQ(1, g_Deleted);
}

// "zero" is queued first and must run last; the two operations of priority 5 keep the order in
// which they were queued.
TEST_F(PreloadManagerTest, OperationsRunByPriorityTheEarliestOfEqualsFirst)
{
    PreloadManager& manager = GetPreloadManager();
    NoteOperation* operations[] = { new NoteOperation("zero", 0), new NoteOperation("five-a", 5), new NoteOperation("five-b", 5) };
    for (NoteOperation* operation : operations)
    {
        manager.AddOperation(operation);
        // Gives up the creator's reference at once. The manager's own reference keeps the
        // operation alive until it has run, and the three deletions counted below show that the
        // manager lets go of it too.
        operation->Release();
    }
    // The thread has not started yet: this value is replaced by below normal when WaitUntilIdle
    // starts it. All three operations are therefore in the queue before the first is picked;
    // otherwise "zero" could run first.
    manager.SetBackgroundLoadingPriority(kHighPriority);
    manager.WaitUntilIdle();
    manager.FrameStep();
    const std::vector<std::string> expected = {"five-a", "five-b", "zero"};
    EXPECT_EQ(expected, g_Order);
    EXPECT_EQ(3, g_Deleted);
    EXPECT_EQ("VeltaPreload", manager.GetThread().GetName());
    // Starting the thread set its priority to below normal; later values stay.
    EXPECT_EQ(kBelowNormalPriority, manager.GetBackgroundLoadingPriority());
    manager.SetBackgroundLoadingPriority(kNormalPriority);
    EXPECT_EQ(kNormalPriority, manager.GetBackgroundLoadingPriority());
}

TEST_F(PreloadManagerTest, FrameBudgetsFollowTheLoadingPriority)
{
    // Pairs of priority and milliseconds. 3 and -1 have no budget of their own and get 4, the same
    // as priority 1.
    const int budgets[][2] = { {0, 2}, {1, 4}, {2, 10}, {4, 50}, {3, 4}, {-1, 4} };
    for (const auto& b : budgets)
        EXPECT_EQ(b[1], PreloadManager::IntegrationBudgetMilliseconds(b[0])) << b[0];
}

TEST_F(PreloadManagerTest, AnOperationThatMustFinishImmediatelyBlocksTheFrame)
{
    // Takes 50 ms on the loading thread, so an update that did not wait for it would return with
    // the operation unfinished.
    NoteOperation* operation = new NoteOperation("now", 0, 0.05, true);
    GetPreloadManager().AddOperation(operation);
    // Called once, without a loop: this single update has to start the operation and wait until it
    // is done.
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsBusy());
    // The test kept its reference until here, so IsDone could still be asked after the manager had
    // finished with the operation.
    operation->Release();
}

TEST_F(PreloadManagerTest, WorkQueuedForAnIdleThreadWakesItWithoutWaitingForThePoll)
{
    PreloadManager& manager = GetPreloadManager();
    // An idle poll far longer than the test: only the wake-up can bring the second operation
    // to the thread (and the halt at the end to a stop) before the poll ends.
    manager.SetIdlePollSeconds(60.0);
    NoteOperation* first = new NoteOperation("first", 0);
    manager.AddOperation(first);
    manager.WaitUntilIdle();
    EXPECT_TRUE(first->IsDone());
    // Waits until the thread has really entered its idle wait. If the second operation were queued
    // earlier, the thread could find it without sleeping and the wake count would stay at 0.
    while (manager.GetIdleWaitCount() == 0)
        Thread::Sleep(0.001);
    // The first operation was there when the thread started, so no wake-up was needed for it.
    EXPECT_EQ(0, manager.GetIdleWakeCount());

    NoteOperation* second = new NoteOperation("second", 0);
    manager.AddOperation(second);
    manager.WaitUntilIdle();
    EXPECT_TRUE(second->IsDone());
    // Exactly one wake-up, caused by queuing the second operation.
    EXPECT_EQ(1, manager.GetIdleWakeCount());
    const std::vector<std::string> expected = {"first", "second"};
    EXPECT_EQ(expected, g_Order);

    // The thread is idle again with up to 60 seconds to wait, so a halt that did not wake it would
    // hang here.
    manager.Halt();
    EXPECT_FALSE(manager.IsThreadRunning());
    first->Release();
    second->Release();
}

TEST_F(PreloadManagerTest, HaltReleasesQueuedOperationsWithoutResumingThem)
{
    PreloadManager& manager = GetPreloadManager();
    // Sleeps for 0.2 seconds, which keeps the thread occupied while the second operation is queued
    // behind it.
    NoteOperation* running = new NoteOperation("running", 0, 0.2);
    NoteOperation* queued = new NoteOperation("queued", 0);
    manager.AddOperation(running);
    // Gets the loading thread going without waiting for the operation, as WaitUntilIdle would.
    manager.FrameStep();
    // The halt must find this operation running. Without the wait both could still be in the
    // queue, and neither would finish.
    while (!running->m_Started.load())
        Thread::Sleep(0.001);
    manager.AddOperation(queued);
    // Stays alive until after the checks, so a resume count of 0 comes from the halt and not from
    // a missing behaviour.
    Object* behaviour = ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault);
    queued->SetCoroutineCallback(&Resume, behaviour, nullptr, &Cleanup);
    EXPECT_TRUE(manager.IsBusy());

    // The running operation is allowed to finish. The queued one is dropped without running, and
    // its callback is cleaned up but not resumed.
    manager.Halt();
    EXPECT_FALSE(manager.IsThreadRunning());
    EXPECT_TRUE(running->IsDone());
    EXPECT_FALSE(queued->IsDone());
    EXPECT_EQ(0, g_Resumed);
    EXPECT_EQ(1, g_Cleaned);
    // The manager has released its reference, so only the test's own is left.
    EXPECT_EQ(1, queued->GetRefCount());
    EXPECT_EQ(0u, manager.GetQueuedCount());
    running->Release();
    queued->Release();
    DestroySingleObject(behaviour);
    EXPECT_EQ(2, g_Deleted);
}

namespace
{
// Counts the player's level-completion steps after doing what they do by default.
struct RecordingLevelLoad : PlayerLevelLoadInterface
{
    // Holds one entry per completion step in call order, so comparing the whole list also shows
    // that no step ran twice.
    std::vector<std::string> calls;
    void FinishLevelLoad(SInt32 index, const std::string& path, const std::vector<SInt32>& managers) override
    {
        calls.push_back("Level");
        PlayerLevelLoadInterface::FinishLevelLoad(index, path, managers);
    }
    void FinishAdditiveLevelLoad(const std::string& path, const std::vector<SInt32>& objects) override
    {
        calls.push_back("Additive");
        PlayerLevelLoadInterface::FinishAdditiveLevelLoad(path, objects);
    }
};

class LevelOperationTest : public PreloadManagerTest
{
protected:
    void SetUp() override
    {
        PreloadManagerTest::SetUp();
        // Remembers the managers that exist before the test, by instance ID, so TearDown can tell
        // them from those the level load added.
        for (int slot = 0; slot < kManagerCount; slot++)
            if (GameManager* manager = GetManagerFromContext(slot))
                managersBefore.push_back(manager->GetInstanceID());
        InstallPersistentManager(&persistent);
        SetPlayerLevelLoadInterface(&player);
        // Level file: a render settings (level manager 104), a lightmap settings (157), an
        // audio manager (global, 11), each as a new one writes itself, and a game object.
        TestFileSpec spec;
        // The position in this list fixes the local ID, which counts from 1: render settings 1,
        // lightmap settings 2, audio manager 3, game object 4.
        const SInt16 classes[] = {104, 157, 11, 1};
        for (int i = 0; i < 4; i++)
        {
            std::vector<UInt8> bytes = classes[i] == 1 ? std::vector<UInt8>() : FreshObjectBytes(classes[i]);
            if (classes[i] == 1)
            {
                // A game object: no components, layer 0, name "g" (aligned to 16 bytes), tag 0
                // (2 bytes), active (1 byte): 19 bytes.
                PutLE32(bytes, 0); PutLE32(bytes, 0); PutLE32(bytes, 1); bytes.push_back('g'); bytes.resize(16, 0);
                bytes.push_back(0); bytes.push_back(0); bytes.push_back(1);
            }
            while (spec.data.size() % 8) spec.data.push_back(0);
            // The offset is taken after padding to 8 bytes and before the object's own bytes are
            // appended, so it points at the object's first byte.
            spec.objects.push_back({(UInt32)i + 1, (UInt32)spec.data.size(), (UInt32)bytes.size(), classes[i]});
            spec.data.insert(spec.data.end(), bytes.begin(), bytes.end());
        }
        level = folder.Write("level0", spec.Build());
    }
    void TearDown() override
    {
        // Comes first, so that no loading is under way while the objects and the persistent
        // manager are taken down.
        DestroyPreloadManager();
        // Each ID is looked up again before it is destroyed, because an object may already have
        // gone, either in the test or along with an earlier one.
        std::vector<SInt32> ids(loaded);
        for (SInt32 id : ids)
            if (Object* o = LookupObjectByInstanceIDLocked(id))
                DestroySingleObject(o);
        // The level refill makes the managers the table lacks (a sound system among them):
        // they belong to this test.
        for (int slot = 0; slot < kManagerCount; slot++)
        {
            GameManager* manager = GetManagerFromContext(slot);
            if (manager != nullptr && std::find(managersBefore.begin(), managersBefore.end(), manager->GetInstanceID()) == managersBefore.end())
            {
                // The slot is emptied before the manager is destroyed, so the table does not point
                // at a deleted object.
                SetManagerInContext(slot, nullptr);
                DestroySingleObject(manager);
            }
        }
        // Both interfaces point at members of this fixture, which end after TearDown, so they are
        // uninstalled here.
        SetPlayerLevelLoadInterface(nullptr);
        InstallPersistentManager(nullptr);
    }
    std::vector<SInt32> managersBefore;
    // Runs a level operation to its end and returns it with a reference that the caller must
    // release. The IDs of the loaded objects are kept in the fixture, so TearDown can destroy them
    // even after the operation is gone.
    PreloadLevelOperation* Run(SInt32 mode, const std::string& levelPath)
    {
        // Only "level0" is written to the folder, so there is no file behind the shared assets
        // path.
        PreloadLevelOperation* operation = PreloadLevelOperation::Create(levelPath, folder.Path() + "/shared", 1, mode, false);
        while (!operation->IsDone())
        {
            // Plays the part of the player's frames: a level is completed on the main thread, so
            // waiting for the loading thread alone would not be enough.
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.001);
        }
        GetPreloadManager().WaitUntilIdle();
        loaded = operation->GetLevelObjectIDs();
        return operation;
    }
    PathNamePersistentManager persistent;
    RecordingLevelLoad player;
    TemporaryFolder folder;
    std::string level;
    std::vector<SInt32> loaded;
};
}

TEST_F(LevelOperationTest, ALevelLoadsItsObjectsAndLevelManagersButNoGlobalManager)
{
    // The level's game object is stored without a transform and is given one.
    ExpectReport transformAdded("Transform component could not be found on game object. Adding one!", 1);
    PreloadLevelOperation* operation = Run(PreloadLevelOperation::kLoadLevel, level);
    EXPECT_EQ(1.0f, operation->GetProgress());
    const std::vector<std::string> expected = {"Level"};
    EXPECT_EQ(expected, player.calls);
    // Three of the four stored objects: render settings, lightmap settings and the game object.
    // The global audio manager is left out. The level managers are counted among the objects as
    // well as in their own list.
    ASSERT_EQ(3u, operation->GetLevelObjectIDs().size());
    ASSERT_EQ(2u, operation->GetLevelManagerIDs().size());
    Object* renderSettings = LookupObjectByInstanceIDLocked(operation->GetLevelManagerIDs()[0]);
    ASSERT_NE(nullptr, renderSettings);
    EXPECT_EQ(104, renderSettings->GetClassID());
    EXPECT_FALSE(renderSettings->IsPersistent());
    // The IDs follow the order of the file, so index 2 is the game object, after the two level
    // managers.
    Object* gameObject = LookupObjectByInstanceIDLocked(operation->GetLevelObjectIDs()[2]);
    ASSERT_NE(nullptr, gameObject);
    EXPECT_EQ(1, gameObject->GetClassID());
    // The level's audio manager (local ID 3) was never read; the level refill may have made a
    // default one when the manager table is set up.
    EXPECT_EQ(nullptr, LookupObjectByInstanceIDLocked(persistent.GetInstanceIDForPathAndLocalID(level, 3)));
    // Once the level is in, its file must be closed again and no object may still be waiting for
    // integration.
    EXPECT_FALSE(persistent.IsStreamLoaded(level));
    EXPECT_FALSE(persistent.HasThreadedObjectsToIntegrate());

    // The level's game object is a scene object.
    std::vector<SInt32> scene;
    CollectSceneGameObjects(scene);
    EXPECT_NE(scene.end(), std::find(scene.begin(), scene.end(), gameObject->GetInstanceID()));
    operation->Release();
}

TEST_F(LevelOperationTest, AnAdditiveLevelTakesOnlyTheLightmapSettingsOfItsManagers)
{
    ExpectReport transformAdded("Transform component could not be found on game object. Adding one!", 1);
    PreloadLevelOperation* operation = Run(PreloadLevelOperation::kLoadAdditiveLevel, level);
    const std::vector<std::string> expected = {"Additive"};
    EXPECT_EQ(expected, player.calls);
    // The lightmap settings and the game object. The render settings, which a full level load
    // takes, are left out here together with the audio manager.
    ASSERT_EQ(2u, operation->GetLevelObjectIDs().size());
    ASSERT_EQ(1u, operation->GetLevelManagerIDs().size());
    Object* lightmaps = LookupObjectByInstanceIDLocked(operation->GetLevelManagerIDs()[0]);
    ASSERT_NE(nullptr, lightmaps);
    EXPECT_EQ(157, lightmaps->GetClassID());
    operation->Release();
}

TEST_F(LevelOperationTest, SharedAssetsAloneFinishOnTheLoadingThread)
{
    // An empty level path leaves no level to complete, so neither completion step of the player is
    // called.
    PreloadLevelOperation* operation = Run(PreloadLevelOperation::kLoadLevel, "");
    EXPECT_EQ(1.0f, operation->GetProgress());
    EXPECT_TRUE(player.calls.empty());
    EXPECT_FALSE(operation->NeedsMainThreadFinish());
    operation->Release();
}
