#pragma once
// The progress record of work that finishes later, which scripts can wait on.
#include <cstddef>
#include <cstdint>
#include "Runtime/Threads/Mutex.h"

class Object;
#include "Runtime/Mono/MonoTypes.h"

// The reference-counted progress record of work that finishes later. The creator holds the
// first reference; queues and waiting coroutines add theirs. Retain and Release are safe from
// any thread; the coroutine fields are touched only on the main thread.
class AsyncOperation
{
public:
    typedef void (*CoroutineCallback)(Object* behaviour, void* userData);
    typedef void (*CoroutineCleanup)(void* userData);

    AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    // Operations live under the memory label File; when memory runs out new gives null.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* memory);

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int32_t GetPriority() { return 0; }
    virtual void SetPriority(int32_t) {}

    void Retain();
    // Deletes the operation when the last reference goes.
    void Release();
    int32_t GetRefCount();

    // Passing all null clears the fields without calling the cleanup.
    void SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData, CoroutineCleanup cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // Resumes the waiting coroutine when its behaviour still exists, then always cleans up.
    void InvokeCoroutineCallback();
    // Cleans up without resuming.
    void ClearCoroutineCallback();

protected:
    virtual ~AsyncOperation();

private:
    int32_t m_RefCount;
    Mutex m_RefMutex;
    CoroutineCallback m_CoroutineCallback;
    CoroutineCleanup m_CoroutineCleanup;
    void* m_CoroutineUserData;
    int32_t m_BehaviourInstanceID;
};

