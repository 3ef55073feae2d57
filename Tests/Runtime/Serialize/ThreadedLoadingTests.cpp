// Loading on a loading thread: objects kept out of the map until integrated, time limits,
// incomplete entries.
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Serialize/AfterLoadQueue.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/Serialize/ConsoleCapture.h"
#include "Tests/Runtime/Serialize/SerializedFileTestClasses.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Records, per object, the order of its consistency check and its two after-load halves; its
// thread-side half can be held back to leave an entry incomplete.
std::vector<std::string>& ProbeLog()
{
    // Created on first use, and handed out without a lock: Note() takes the mutex for adding,
    // while tests read or clear the log when no loading thread is running.
    static std::vector<std::string> log;
    return log;
}
Mutex g_ProbeLogMutex;
// The test sets this before it starts the loader, waits for g_InThreadedAwake, and clears it again
// to let the loader go on. Both flags are atomic because two threads use them.
std::atomic<bool> g_HoldThreadedAwake(false);
std::atomic<bool> g_InThreadedAwake(false);

void Note(const std::string& what)
{
    Mutex::AutoLock lock(g_ProbeLogMutex);
    ProbeLog().push_back(what);
}

// Raised by the constructor and lowered by the destructor, so an object read twice or left behind
// shows up as a wrong count.
std::atomic<int> g_LiveThreadProbes(0);

class ThreadProbe : public EditorExtension
{
    DECLARE_OBJECT_CLASS(ThreadProbe, EditorExtension, 216)
    DECLARE_OBJECT_SERIALIZE()
public:
    ThreadProbe(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) { ++g_LiveThreadProbes; }
    void CheckConsistency() override { Note("check"); }
    void AwakeAfterLoadThreaded(int mode) override
    {
        // Logged before the flag is raised, so the entry is in the log by the time the test sees
        // the thread inside this method.
        Note("threaded" + std::to_string(mode));
        g_InThreadedAwake = true;
        // While held here, the object has been read but its threaded half is not finished, which
        // is the incomplete state the stall test needs.
        while (g_HoldThreadedAwake.load())
            Thread::Sleep(0.001);
        g_InThreadedAwake = false;
    }
    void AwakeAfterLoad(int mode) override { Note("awake" + std::to_string(mode)); }
    SInt32 m_Value = 0;

protected:
    ~ThreadProbe() override { --g_LiveThreadProbes; }
};

template<class TransferFunction> void ThreadProbe::Transfer(TransferFunction& transfer) { transfer.Transfer(m_Value, "m_Value"); }

// Resolves the object it refers to while it is read, as a script behaviour finds its script
// before its fields are read.
class ReferrerProbe : public EditorExtension
{
    DECLARE_OBJECT_CLASS(ReferrerProbe, EditorExtension, 217)
    DECLARE_OBJECT_SERIALIZE()
public:
    ReferrerProbe(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    PPtr<Object> m_Target;
    Object* m_ResolvedWhileRead = nullptr;

protected:
    ~ReferrerProbe() override {}
};

template<class TransferFunction> void ReferrerProbe::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Target, "m_Target");
    // Done just for the reading transfer, as the function is a template shared by other transfers
    // that must not load anything. It has to follow the transfer of m_Target, which supplies the
    // ID that Get() resolves.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        m_ResolvedWhileRead = m_Target.Get();
}
}
IMPLEMENT_OBJECT_SERIALIZE(ThreadProbe)
IMPLEMENT_OBJECT_CLASS_FULL(ThreadProbe, ThreadProbe, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(ReferrerProbe)
IMPLEMENT_OBJECT_CLASS_FULL(ReferrerProbe, ReferrerProbe, nullptr, nullptr)

namespace
{
// Each reading moves on by one millisecond, so every limit check sees time pass.
class TickingClock : public MonotonicClock
{
public:
    double Now() override { return m_Time += 0.001; }
    // Moves the clock without waiting, so code that sleeps costs the test no real time.
    void Sleep(double seconds) override { m_Time += seconds; }
private:
    double m_Time = 0.0;
};

// A file of `count` objects of one class, each holding one SInt32 (local IDs 1..count).
std::string WriteFile(const TemporaryFolder& folder, const std::string& name, int count, SInt16 classID)
{
    TestFileSpec s;
    for (int i = 0; i < count; i++)
    {
        std::vector<UInt8> bytes;
        if (classID == 210)
        {
            // The class 210 layout: a length of 1, the character and zeros up to 8 bytes, then the
            // value and four zero numbers, 28 bytes in total.
            PutLE32(bytes, 1); bytes.push_back('a'); bytes.resize(8, 0);
            PutLE32(bytes, (UInt32)(100 + i));
            for (int k = 0; k < 4; k++) PutLE32(bytes, 0);
        }
        else
            PutLE32(bytes, (UInt32)(100 + i));
        while (s.data.size() % 8) s.data.push_back(0);
        // The start was rounded up to a multiple of 8 first, so 28-byte objects lie at 0, 32 and
        // 64. The size recorded is the object's own, without the padding.
        s.objects.push_back({(UInt32)i + 1, (UInt32)s.data.size(), (UInt32)bytes.size(), classID});
        s.data.insert(s.data.end(), bytes.begin(), bytes.end());
    }
    return folder.Write(name, s.Build());
}

void RunOnThread(const std::function<void()>& work)
{
    // The thread takes a plain function and one pointer, so the callable travels in this box. The
    // box may live on the stack because the function waits for the thread before it returns; that
    // also lets callers read results captured by reference right afterwards.
    struct Box { std::function<void()> f; } box{work};
    Thread thread;
    thread.Run([](void* p) -> void* { static_cast<Box*>(p)->f(); return nullptr; }, &box);
    thread.WaitForExit(false);
}

class ThreadedLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSerializeTestClasses();
        // Class registration outlasts a single test, so the flag keeps the probes from being
        // registered again for the next one.
        static bool probeRegistered = false;
        if (!probeRegistered)
        {
            RegisterClass_ThreadProbe();
            RegisterClass_ReferrerProbe();
            InitializeAllClasses();
            probeRegistered = true;
        }
        InstallPersistentManager(&m_Manager);
        ProbeLog().clear();
        ST_AwakeLog().clear();
        m_Assets = WriteFile(m_Folder, "assets", 3, 210);
    }
    void TearDown() override
    {
        // Moves objects still waiting in the threaded list into the object map, where the loop
        // below can find them by ID and delete them.
        m_Manager.IntegrateAllThreadedObjects();
        {
            ObjectMapAutoLock lock;
            for (SInt32 id : m_Loaded)
                if (Object* o = LookupObjectByInstanceID(id))
                    DeleteObject(o);
        }
        SetMonotonicClock(nullptr);
        InstallPersistentManager(nullptr);
    }
    static std::vector<SerializeTest::AwakeRecord>& ST_AwakeLog() { return SerializeTest::AwakeLog(); }
    // Records the ID before anything is loaded, so objects read on another thread are cleaned up
    // as well. IDs that lead to no object are passed over in TearDown().
    SInt32 ID(const std::string& path, SInt32 localID)
    {
        SInt32 id = m_Manager.GetInstanceIDForPathAndLocalID(path, localID);
        m_Loaded.push_back(id);
        return id;
    }
    // Loads the whole file on a loading thread, then leaves integration enabled until the main
    // thread has emptied the list.
    Thread m_Waiter;
    // Returns once the manager reports integration as enabled, since IntegrateThreadedObjects()
    // moves nothing before that. The test must then empty the list and wait for m_Waiter to exit,
    // because the waiting thread uses m_Manager.
    void StartWaiting()
    {
        m_Waiter.Run([](void* p) -> void* { static_cast<PersistentManager*>(p)->WaitForThreadedIntegration(); return nullptr; }, &m_Manager);
        while (!m_Manager.IsIntegrationEnabled())
            Thread::Sleep(0.001);
    }

    PathNamePersistentManager m_Manager;
    TemporaryFolder m_Folder;
    std::string m_Assets;
    std::vector<SInt32> m_Loaded;
};
}

TEST_F(ThreadedLoadingTest, ObjectsReadOnALoadingThreadStayOutOfTheMapUntilIntegrated)
{
    const SInt32 first = ID(m_Assets, 1);
    ID(m_Assets, 2); ID(m_Assets, 3);
    SInt32 result = -1;
    // Null ID lists with a count of -1 ask for the whole file. The result is 0 here, against 1 for
    // a file that does not exist.
    RunOnThread([&] { result = m_Manager.LoadFileObjectsThreaded(m_Assets, nullptr, nullptr, -1, false, nullptr); });
    EXPECT_EQ(0, result);
    EXPECT_EQ(3u, m_Manager.GetThreadedObjectCount());
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(first));
    EXPECT_TRUE(m_Manager.IsInstanceIDLoadingOnThread(first));
    ASSERT_NE(nullptr, m_Manager.FindThreadedObject(first));
    EXPECT_TRUE(m_Manager.FindThreadedObject(first)->IsPersistent());

    // Integration is disabled while no loading thread waits for it: nothing moves.
    m_Manager.IntegrateThreadedObjects(10.0f);
    EXPECT_EQ(3u, m_Manager.GetThreadedObjectCount());
    EXPECT_TRUE(ST_AwakeLog().empty());

    // On demand: the entry is integrated with mode 3, not read again.
    Object* threaded = m_Manager.FindThreadedObject(first);
    EXPECT_EQ(threaded, LoadPersistentObject(first));
    EXPECT_EQ(threaded, LookupObjectByInstanceID(first));
    ASSERT_EQ(1u, ST_AwakeLog().size());
    EXPECT_EQ(3, ST_AwakeLog()[0].mode);
    // Loading one object on demand leaves the other two waiting; TearDown() integrates them.
    EXPECT_EQ(2u, m_Manager.GetThreadedObjectCount());
}

TEST_F(ThreadedLoadingTest, ATimeLimitOfZeroStillIntegratesOneObjectPerCall)
{
    TickingClock clock;
    // With this clock a limit of zero has passed by the first check, whatever the speed of the
    // machine.
    SetMonotonicClock(&clock);
    for (int i = 1; i <= 3; i++)
        ID(m_Assets, i);
    RunOnThread([&] { m_Manager.LoadFileObjectsThreaded(m_Assets, nullptr, nullptr, -1, false, nullptr); });
    StartWaiting();
    // The count must go 3, 2, 1, 0: one object per call even with no time left, or a small limit
    // could keep loading from ever finishing.
    for (size_t left = 3; left > 0; left--)
    {
        EXPECT_EQ(left, m_Manager.GetThreadedObjectCount());
        m_Manager.IntegrateThreadedObjects(0.0f);
    }
    EXPECT_EQ(0u, m_Manager.GetThreadedObjectCount());
    // The waiting thread ends once the list is empty. Joining it first makes the check of the flag
    // below independent of timing.
    m_Waiter.WaitForExit(false);
    EXPECT_FALSE(m_Manager.IsIntegrationEnabled());
    // List order is read order.
    ASSERT_EQ(3u, ST_AwakeLog().size());
    // The IDs were requested in the order 1, 2, 3, so a lower instance ID in front means the first
    // object read was also woken first.
    EXPECT_LT(ST_AwakeLog()[0].instanceID, ST_AwakeLog()[2].instanceID);
}

TEST_F(ThreadedLoadingTest, AnIncompleteFrontEntryStallsIntegrationAndIsRetried)
{
    const std::string probes = WriteFile(m_Folder, "probes", 2, 216);
    const SInt32 first = ID(probes, 1);
    ID(probes, 2);
    // Has to be set before the loader starts, or the first probe could run through its threaded
    // half unheld.
    g_HoldThreadedAwake = true;
    Thread loader;
    // The thread gets a pointer to this local, so the loader must be joined before the test ends.
    struct Args { PersistentManager* m; std::string path; } args{&m_Manager, probes};
    loader.Run([](void* p) -> void* {
        Args* a = static_cast<Args*>(p);
        a->m->LoadFileObjectsThreaded(a->path, nullptr, nullptr, -1, false, nullptr);
        return nullptr;
    }, &args);
    // From here on the first probe is in the list but incomplete, and stays so until the flag is
    // cleared.
    while (!g_InThreadedAwake.load())
        Thread::Sleep(0.001);
    StartWaiting();
    {
        ExpectReport stalled("Stalling Integration because ThreadAwake for object is not completed", 1);
        ExpectReport refused("Internal thread activation error. Activating object that has not been fully thread loaded.", 1);
        ConsoleCapture console;
        // The limit of a second is ample, so nothing but the incomplete front entry can stop
        // integration.
        m_Manager.IntegrateThreadedObjects(1.0f);
        EXPECT_EQ(1, console.Count("Stalling Integration because ThreadAwake for object is not completed"));
        EXPECT_EQ(nullptr, LookupObjectByInstanceID(first));
        // On demand it is refused as well.
        EXPECT_EQ(nullptr, m_Manager.ActivateThreadedObject(first));
        EXPECT_EQ(1, console.Count("Internal thread activation error. Activating object that has not been fully thread loaded."));
    }
    g_HoldThreadedAwake = false;
    // Joining the loader before integrating fixes the order of the log: both "threaded3" entries
    // are written before the first "check".
    loader.WaitForExit(false);
    // Repeated because a single call may reach its time limit with entries left.
    while (m_Manager.HasThreadedObjectsToIntegrate())
        m_Manager.IntegrateThreadedObjects(1.0f);
    m_Waiter.WaitForExit(false);
    EXPECT_NE(nullptr, LookupObjectByInstanceID(first));
    // The loading thread runs only the threaded half; each object's consistency check runs at
    // integration, right before its main-thread half.
    const std::vector<std::string> expected = {"threaded3", "threaded3", "check", "awake3", "check", "awake3"};
    EXPECT_EQ(expected, ProbeLog());
}

TEST_F(ThreadedLoadingTest, MainThreadLoadsCheckConsistencyBeforeAwakening)
{
    const std::string probes = WriteFile(m_Folder, "probes", 1, 216);
    ASSERT_NE(nullptr, LoadPersistentObject(ID(probes, 1)));
    // A direct load has no threaded half, and its mode is 1 instead of 3.
    const std::vector<std::string> expected = {"check", "awake1"};
    EXPECT_EQ(expected, ProbeLog());
}

TEST_F(ThreadedLoadingTest, BatchesSkipObjectsThatAreLiveOrAlreadyReadOnTheThread)
{
    const SInt32 first = ID(m_Assets, 1);
    const SInt32 second = ID(m_Assets, 2);
    const SInt32 third = ID(m_Assets, 3);
    // Makes the first object live, while the second is read singly on the thread just before the
    // batch. That leaves the third for the batch to read, so the list holds 2 entries and not 3 or
    // 4.
    ASSERT_NE(nullptr, LoadPersistentObject(first));
    Object* single = nullptr;
    RunOnThread([&] {
        single = m_Manager.LoadObjectByInstanceID(second);
        m_Manager.LoadFileObjectsThreaded(m_Assets, nullptr, nullptr, -1, false, nullptr);
    });
    ASSERT_NE(nullptr, single);
    EXPECT_EQ(2u, m_Manager.GetThreadedObjectCount());
    EXPECT_EQ(single, m_Manager.FindThreadedObject(second));
    EXPECT_NE(nullptr, m_Manager.FindThreadedObject(third));

    SInt32 ids[4] = {first, second, third, 0};
    // An ID is set to 0 whether its object is live, as the first, or still waiting in the threaded
    // list, as the other two.
    m_Manager.RemoveLoadedInstanceIDs(ids, 4);
    EXPECT_EQ(0, ids[0]);
    EXPECT_EQ(0, ids[1]);
    EXPECT_EQ(0, ids[2]);
}

TEST_F(ThreadedLoadingTest, AnObjectResolvedWhileItsReferrerIsReadOnTheThreadIsReadOnceAndNotLeaked)
{
    // Local ID 1 refers to local ID 2 of the same file (file ID 0), which the batch reads after it.
    TestFileSpec spec;
    // The reference takes 8 bytes, file ID 0 and local ID 2, so the second object starts at 8 with
    // its value 7.
    PutLE32(spec.data, 0);
    PutLE32(spec.data, 2);
    spec.objects.push_back({1, 0, 8, 217});
    PutLE32(spec.data, 7);
    spec.objects.push_back({2, 8, 4, 216});
    const std::string path = m_Folder.Write("referring", spec.Build());
    const SInt32 referrerID = ID(path, 1);
    const SInt32 targetID = ID(path, 2);

    // The test compares with this count and not with zero, so probes alive from elsewhere do not
    // matter.
    const int liveBefore = g_LiveThreadProbes.load();
    // Reading object 1 resolves object 2 before the batch gets to it, so the batch must find it in
    // the threaded list and skip it.
    RunOnThread([&] { m_Manager.LoadFileObjectsThreaded(path, nullptr, nullptr, -1, false, nullptr); });
    // The target was read once, on the thread, and waits for integration like the batch's own.
    EXPECT_EQ(liveBefore + 1, g_LiveThreadProbes.load());
    EXPECT_EQ(2u, m_Manager.GetThreadedObjectCount());
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(targetID));
    Object* threadedTarget = m_Manager.FindThreadedObject(targetID);
    ASSERT_NE(nullptr, threadedTarget);

    m_Manager.IntegrateAllThreadedObjects();
    ReferrerProbe* referrer = dynamic_cast<ReferrerProbe*>(LookupObjectByInstanceID(referrerID));
    ASSERT_NE(nullptr, referrer);
    // The pointer obtained during the read must be the object that later enters the map; a second
    // read would leave the referrer with another copy.
    EXPECT_EQ(threadedTarget, referrer->m_ResolvedWhileRead);
    EXPECT_EQ(threadedTarget, LookupObjectByInstanceID(targetID));
    EXPECT_EQ(liveBefore + 1, g_LiveThreadProbes.load());
    {
        ObjectMapAutoLock lock;
        // Deleted here to show that the count falls back to its start. TearDown() looks its ID up
        // again and finds nothing.
        DeleteObject(threadedTarget);
    }
    EXPECT_EQ(liveBefore, g_LiveThreadProbes.load());
}

TEST_F(ThreadedLoadingTest, PreallocatedObjectsAreNotPersistentAndAMissingFileLoadsNothing)
{
    SInt32 localIDs[2] = {1, 3};
    // Filled in by the load, which gives out the instance IDs itself in this mode.
    SInt32 instanceIDs[2] = {0, 0};
    SInt32 missing = -1;
    RunOnThread([&] {
        m_Manager.LoadFileObjectsThreaded(m_Assets, localIDs, instanceIDs, 2, true, nullptr);
        missing = m_Manager.LoadFileObjectsThreaded(m_Folder.Path() + "/nothing", nullptr, nullptr, -1, false, nullptr);
    });
    EXPECT_EQ(1, missing);
    EXPECT_EQ(instanceIDs[0] + 4, instanceIDs[1]);
    ASSERT_EQ(2u, m_Manager.GetThreadedObjectCount());
    EXPECT_FALSE(m_Manager.FindThreadedObject(instanceIDs[0])->IsPersistent());
    EXPECT_FALSE(m_Manager.FindThreadedObject(instanceIDs[1])->IsPersistent());
    EXPECT_EQ(-1, m_Manager.GetRemapper().GetWindowFile());
    // These IDs did not come through ID(), so they are added by hand for TearDown() to delete.
    m_Loaded.push_back(instanceIDs[0]);
    m_Loaded.push_back(instanceIDs[1]);

    // Everything at once: registered and woken in after-load order.
    AfterLoadQueue queue;
    // Registers the objects in the map without waking them, so the log is still empty;
    // AwakeExtractedObjects() does the second half.
    m_Manager.ExtractThreadedObjects(queue);
    EXPECT_NE(nullptr, LookupObjectByInstanceIDLocked(instanceIDs[0]));
    EXPECT_TRUE(ST_AwakeLog().empty());
    m_Manager.AwakeExtractedObjects(queue);
    EXPECT_EQ(2u, ST_AwakeLog().size());
    EXPECT_FALSE(m_Manager.HasThreadedObjectsToIntegrate());
}

TEST(LoadProgress, StepsStayWithinTheTotalAndAnEmptyTotalReportsOne)
{
    std::atomic<float> out(-1.0f);
    // A total of zero cannot be divided by, so Step() reports 1 regardless of the 0.9 factor and
    // leaves done at 0.
    LoadProgress empty(&out, 0.9f, 0.0f);
    empty.Step(1.0f);
    EXPECT_EQ(1.0f, out.load());
    EXPECT_EQ(0.0f, empty.done);

    LoadProgress progress(&out, 0.5f, 4.0f);
    // One step of four, scaled by 0.5: 1 / 4 * 0.5 = 0.125.
    progress.Step(1.0f);
    EXPECT_FLOAT_EQ(0.125f, out.load());
    // 1 + 10 would be 11, so done is held at the total of 4 and the result stops at the factor
    // 0.5.
    progress.Step(10.0f);
    EXPECT_EQ(4.0f, progress.done);
    EXPECT_FLOAT_EQ(0.5f, out.load());
}
