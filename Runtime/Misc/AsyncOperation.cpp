// Async operations: reference counting and the coroutine waiting for one to finish.
#include "Runtime/Misc/AsyncOperation.h"

#include <cstring>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

// Counts the references to an operation and holds the callback of one waiting coroutine. Each
// Retain needs a matching Release, and the last Release deletes the object. A registered callback
// ends either in InvokeCoroutineCallback, which resumes the coroutine if its behaviour is still
// there, or in ClearCoroutineCallback, which only cleans up. Both empty the callback fields before
// calling out, so one registration is not handled twice.
void* AsyncOperation::operator new(size_t size) noexcept
{
    return AllocateWithLabel(size, 16, kMemFile, 0, __FILE__, __LINE__);
}

void AsyncOperation::operator delete(void* memory) { FreeWithLabel(memory, kMemFile); }

AsyncOperation::AsyncOperation()
    : m_RefCount(0), m_CoroutineCallback(nullptr), m_CoroutineCleanup(nullptr), m_CoroutineUserData(nullptr), m_BehaviourInstanceID(0)
{
    Retain();
}

AsyncOperation::~AsyncOperation() {}

void AsyncOperation::Retain()
{
    Mutex::AutoLock lock(m_RefMutex);
    m_RefCount++;
}

void AsyncOperation::Release()
{
    bool last;
    {
        Mutex::AutoLock lock(m_RefMutex);
        m_RefCount--;
        // Decided under the lock, so just one thread sees zero, but acted on after it: deleting
        // with the lock held would destroy the locked mutex.
        last = m_RefCount == 0;
    }
    if (last)
        delete this;
}

int32_t AsyncOperation::GetRefCount()
{
    Mutex::AutoLock lock(m_RefMutex);
    return m_RefCount;
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData, CoroutineCleanup cleanup)
{
    m_CoroutineCallback = callback;
    m_CoroutineCleanup = cleanup;
    m_CoroutineUserData = userData;
    // The ID is kept instead of the pointer, so a behaviour destroyed during the wait is noticed
    // when the ID is looked up.
    m_BehaviourInstanceID = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
}

void AsyncOperation::InvokeCoroutineCallback()
{
    if (m_CoroutineCallback == nullptr)
        return;
    CoroutineCallback callback = m_CoroutineCallback;
    CoroutineCleanup cleanup = m_CoroutineCleanup;
    void* userData = m_CoroutineUserData;
    // Cleared first: the continuation may wait on another operation or release this one.
    m_CoroutineCallback = nullptr;
    m_CoroutineCleanup = nullptr;
    m_CoroutineUserData = nullptr;
    if (Object* behaviour = DereferenceInstanceID(m_BehaviourInstanceID))
        callback(behaviour, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::ClearCoroutineCallback()
{
    if (m_CoroutineCallback == nullptr)
        return;
    CoroutineCleanup cleanup = m_CoroutineCleanup;
    void* userData = m_CoroutineUserData;
    m_CoroutineCallback = nullptr;
    m_CoroutineCleanup = nullptr;
    m_CoroutineUserData = nullptr;
    if (cleanup != nullptr)
        cleanup(userData);
}
