#pragma once
// The wake-up counter a thread waits on in place of polling.
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Tells a waiting thread that something it waits for may have changed, so that a thread which
// would otherwise poll on a sleep wakes at once. A waiter reads the count, checks its condition,
// and when it must wait, waits since that count: a notification that came in between ends the
// wait at once, so none is lost. Waits keep a time limit: the waiter checks again when it ends,
// which keeps a poll's rhythm for idling. Any thread.
class ThreadWakeup
{
public:
    ThreadWakeup() = default;
    ThreadWakeup(const ThreadWakeup&) = delete;
    ThreadWakeup& operator=(const ThreadWakeup&) = delete;

    uint64_t GetCount();
    // Wakes every thread waiting since an earlier count.
    void Notify();
    // Returns true when notified since seen, false when the time limit passed first.
    bool WaitSince(uint64_t seen, double seconds);

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    uint64_t m_Count = 0;
};
