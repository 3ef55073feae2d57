// The wake-up counter over a mutex and a steady-clock condition variable.
#include "Runtime/Threads/ThreadWakeup.h"

#include <chrono>

uint64_t ThreadWakeup::GetCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Count;
}

void ThreadWakeup::Notify()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Count;
    }
    m_Changed.notify_all();
}

bool ThreadWakeup::WaitSince(uint64_t seen, double seconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Count != seen)
        return true;
    if (!(seconds > 0.0))
        return false;
    // The condition variable waits on the steady clock: a change of the wall clock neither
    // shortens nor stretches the wait.
    const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    return m_Changed.wait_for(lock, limit, [&] { return m_Count != seen; });
}
