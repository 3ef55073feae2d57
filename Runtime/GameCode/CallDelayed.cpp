// The delayed-call manager: scheduling, running due calls per pass, and cancelling.
#include "Runtime/GameCode/CallDelayed.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/MemoryPool.h"

// Keeps scheduled calls in a multimap sorted by due time and runs the due ones once per pass.
// CallDelayed hands a call to Schedule, and Update later walks from the earliest record to the
// first that is not yet due, unlinking a record before its callback runs. Callbacks may schedule
// and cancel during that walk, because Update parks its next stop in m_NextIterator and Remove
// moves it on when that record goes. The pass counter, copied into each new record, holds back
// calls scheduled by the pass that is running.
IMPLEMENT_OBJECT_CLASS(DelayedCallManager)
IMPLEMENT_OBJECT_SERIALIZE(DelayedCallManager)

namespace
{
    MemoryPool* g_NodePool = nullptr;

    // Without a time manager the clock reads 0 at frame 0.
    double CurrentGameTime()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetCurTime() : 0.0;
    }
    int32_t CurrentFrameCount()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFrameCount() : 0;
    }
}

void* DelayedCallDetail::AllocateNode(size_t size)
{
    // The first request fixes the block size for the whole process, so later requests must not be
    // larger. The map's nodes are all of one type, which keeps this true.
    if (g_NodePool == nullptr)
        g_NodePool = new MemoryPool(true, "mempoolalloc", (int)size, 32 * 1024, kMemPoolAlloc);
    return g_NodePool->Allocate(size);
}

void DelayedCallDetail::FreeNode(void* node)
{
    if (g_NodePool != nullptr)
        g_NodePool->Deallocate(node);
}

DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_PassCounter(0)
{
    // end() stands for "no pass under way"; no removable record equals it, so Remove then has
    // nothing to move.
    m_NextIterator = m_CallObjects.end();
}

DelayedCallManager::~DelayedCallManager()
{
    // Calls still waiting are dropped without running, but their user data gets its clean-up.
    ClearAll();
}

DelayedCallManager& GetDelayedCallManager() { return *GetDelayedCallManagerPtr(); }

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return ObjectCast<DelayedCallManager>(GetManagerFromContext(kDelayedCallManagerSlot));
}

void CallDelayed(DelayedCallFunction* callback, PPtr<Object> target, float delay, void* userData,
                 float repeatRate, DelayedCallCleanupFunction* cleanup, int mode)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->Schedule(callback, target.GetInstanceID(), delay, userData, repeatRate, cleanup, mode);
}

void DelayedCallManager::Schedule(DelayedCallFunction* call, int32_t target, float delay, void* userData, float repeatRate,
                                  DelayedCallCleanupFunction* cleanup, int mode)
{
    // At game time 10 a zero delay gives due time 9, so the call sorts ahead of calls that are due
    // just now.
    if (delay == 0.0f)
        delay = -1.0f;
    Callback callback;
    callback.time = (float)((double)delay + CurrentGameTime());
    // Scheduled in frame 120 with the wait bit, the call is held until frame 121; -1 lies below
    // any real frame count and holds nothing back.
    callback.frame = (mode & kDelayedCallWaitForNextFrame) != 0 ? CurrentFrameCount() + 1 : -1;
    callback.repeatRate = repeatRate;
    callback.repeat = repeatRate != 0.0f;
    callback.userData = userData;
    callback.call = call;
    callback.cleanup = cleanup;
    callback.target = target;
    callback.mode = mode;
    // Update raises the counter before it walks. A call scheduled inside pass 8 carries 8 and is
    // skipped there; one scheduled after that pass also carries 8 and may run in pass 9.
    callback.stamp = m_PassCounter;
    // A multimap inserts after the records with an equal key: equal due times run in
    // scheduling order.
    m_CallObjects.insert(Container::value_type(callback.time, callback));
}

void DelayedCallManager::Remove(Container::iterator it)
{
    // Erasing invalidates iterators to this record alone, so a walk that was about to visit it
    // must step on first.
    if (m_NextIterator == it)
        ++m_NextIterator;
    m_CallObjects.erase(it);
}

void DelayedCallManager::RemoveWithCleanup(Container::iterator it)
{
    // Both are copied out because the erase destroys the record. The clean-up comes after the
    // unlinking, so if it reaches the manager it no longer finds this call.
    DelayedCallCleanupFunction* cleanup = it->second.cleanup;
    void* userData = it->second.userData;
    Remove(it);
    if (cleanup != nullptr && userData != nullptr)
        cleanup(userData);
}

void DelayedCallManager::Update(int passMask)
{
    // Time and frame are read once, so the whole walk is judged by the same moment, in the same
    // float precision as the stored due times.
    float now = (float)CurrentGameTime();
    int32_t frameCount = CurrentFrameCount();
    m_PassCounter++;

    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end())
    {
        Callback& callback = it->second;
        // Written as a negation so that a time that is not a number also ends the walk.
        if (!(callback.time <= now))
            break;
        // Set before any callback or clean-up can run, since those may erase the following record.
        m_NextIterator = it;
        ++m_NextIterator;

        // A skipped record stays queued. With mode 3 (fixed step and dynamic frame) and pass mask
        // 4 no bit is shared, so the call waits for another pass.
        bool skip = (callback.mode & passMask) == 0 || callback.stamp == m_PassCounter || frameCount < callback.frame;
        if (!skip)
        {
            // A call scheduled without target has no object to wait for; only a target that was
            // named and is gone drops the call.
            Object* target = nullptr;
            if (callback.target != 0)
                target = LookupObjectByInstanceID(callback.target);
            if (callback.target != 0 && target == nullptr)
                RemoveWithCleanup(it);
            else if (callback.repeat)
            {
                // A copy is needed because Remove destroys the record that callback refers to. The
                // next due time counts from the old due time, not from now, so lateness does not
                // add up: due at 1.0 with rate 0.5, the next is 1.5 even if this pass runs at 1.2.
                Callback copy = callback;
                copy.time += copy.repeatRate;
                if ((copy.mode & kDelayedCallWaitForNextFrame) != 0)
                    copy.frame = CurrentFrameCount() + 1;
                // The repetition is queued before the call, so the callback can cancel it. The
                // user data passes on to it, hence no clean-up here.
                m_CallObjects.insert(Container::value_type(copy.time, copy));
                Remove(it);
                copy.call(target, copy.userData);
            }
            else
            {
                // Unlinked before the call, the record cannot be cancelled from inside it, so the
                // clean-up below runs once, after the callback has finished with the user data.
                DelayedCallFunction* call = callback.call;
                DelayedCallCleanupFunction* cleanup = callback.cleanup;
                void* userData = callback.userData;
                Remove(it);
                call(target, userData);
                if (cleanup != nullptr && userData != nullptr)
                    cleanup(userData);
            }
        }
        // Read back from the member, not from a local, because the callbacks may have moved it.
        it = m_NextIterator;
    }
    m_NextIterator = m_CallObjects.end();
}

void DelayedCallManager::CancelCallDelayed(PPtr<Object> target, DelayedCallFunction* call, DelayedCallMatchFunction* match, void* matchData)
{
    int32_t instanceID = target.GetInstanceID();
    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end())
    {
        Container::iterator next = it;
        ++next;
        const Callback& callback = it->second;
        // A null match accepts any user data, and instance ID 0 selects calls scheduled without a
        // target.
        if (callback.target == instanceID && callback.call == call && (match == nullptr || match(callback.userData, matchData)))
            RemoveWithCleanup(it);
        it = next;
    }
}

void DelayedCallManager::CancelCallDelayedEither(PPtr<Object> target, DelayedCallFunction* first, DelayedCallFunction* second)
{
    int32_t instanceID = target.GetInstanceID();
    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end())
    {
        Container::iterator next = it;
        ++next;
        const Callback& callback = it->second;
        if (callback.target == instanceID && (callback.call == first || callback.call == second))
            RemoveWithCleanup(it);
        it = next;
    }
}

void DelayedCallManager::CancelAllCallDelayed(PPtr<Object> target)
{
    int32_t instanceID = target.GetInstanceID();
    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end())
    {
        Container::iterator next = it;
        ++next;
        if (it->second.target == instanceID)
            RemoveWithCleanup(it);
        it = next;
    }
}

void DelayedCallManager::ClearAll()
{
    // The queue is emptied before any clean-up runs, so a clean-up that reaches the manager
    // finds it consistent.
    Container calls;
    calls.swap(m_CallObjects);
    // A swap carries iterators along with their elements, so the saved one would now point into
    // the local container. Setting it to end() also stops a walk from which this was called.
    m_NextIterator = m_CallObjects.end();
    for (Container::iterator it = calls.begin(); it != calls.end(); ++it)
        if (it->second.cleanup != nullptr && it->second.userData != nullptr)
            it->second.cleanup(it->second.userData);
}
