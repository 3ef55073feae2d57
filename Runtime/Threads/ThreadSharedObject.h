#pragma once
// The reference-counted base of objects that several threads hold.
#include <atomic>

// The reference-counted base of objects shared between threads (property sheets). A new object
// holds one reference; Release may be called from any thread and deletes the object through its
// virtual destructor when the last reference goes.
class ThreadSharedObject
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The decrement is a full barrier, so every write made through this reference is visible
    // to the thread that deletes the object.
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

protected:
    virtual ~ThreadSharedObject() {}

private:
    std::atomic<int> m_RefCount;
};
