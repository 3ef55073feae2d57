// The recursive mutex and the main thread's identity.
#include <gtest/gtest.h>
#include <thread>
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

TEST(Mutex, OwnerRelocksAndNeedsAsManyUnlocks)
{
    Mutex m;
    m.Lock();
    // The owner gets false because it could lock again; only other threads see the mutex as
    // locked.
    EXPECT_FALSE(m.IsLocked());
    EXPECT_TRUE(m.TryLock());
    bool seenLocked = false;
    m.Unlock();
    // The join makes seenLocked readable here without a race.
    std::thread([&] { seenLocked = m.IsLocked(); }).join();
    EXPECT_TRUE(seenLocked) << "one Unlock of two must keep the mutex held";
    m.Unlock();
    std::thread([&] { seenLocked = m.IsLocked(); }).join();
    EXPECT_FALSE(seenLocked);
}

TEST(ThreadIdentity, MainThreadIsRecognisedOnlyOnItself)
{
    EXPECT_TRUE(Thread::IsCurrentThread(Thread::GetMainThreadID()));
    // Starts as true, so the check passes only if the other thread really stored false.
    bool onOther = true;
    std::thread([&] { onOther = Thread::IsCurrentThread(Thread::GetMainThreadID()); }).join();
    EXPECT_FALSE(onOther);
}
