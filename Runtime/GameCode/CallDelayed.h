#pragma once
// The delayed-call manager, which runs engine callbacks after a delay of game time.
#include <cstddef>
#include <cstdint>
#include <map>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

// Passes of the delayed calls: a call runs only in the passes that share a bit with its mode.
enum DelayedCallMode
{
    kDelayedCallFixedStep = 1,          // after the physics step of every fixed step
    kDelayedCallDynamicFrame = 2,       // after Update and again after LateUpdate
    kDelayedCallStartupFrame = 4,       // once per frame before the fixed steps
    kDelayedCallWaitForNextFrame = 8,   // not a pass: never before the frame after scheduling or the last run
    kDelayedCallAfterLevelLoad = 16,    // after a level or the main data has been loaded
    kDelayedCallEndOfFrame = 32         // at the end of the frame, after rendering
};

// The work of a call: (target object, or null for a call without target; user data).
typedef void DelayedCallFunction(Object* target, void* userData);
// Releases a call's user data.
typedef void DelayedCallCleanupFunction(void* userData);
// Whether a cancel applies to a call: (the call's user data, the cancel's match data).
typedef bool DelayedCallMatchFunction(void* userData, void* matchData);

namespace DelayedCallDetail
{
// Queue nodes come one at a time from one process-wide pool ("mempoolalloc", 32768-byte chunks),
// made on first use with the node's size as its block size.
void* AllocateNode(size_t size);
void FreeNode(void* node);

template<class T> class NodeAllocator
{
public:
    typedef T value_type;
    template<class U> struct rebind { typedef NodeAllocator<U> other; };
    NodeAllocator() noexcept {}
    template<class U> NodeAllocator(const NodeAllocator<U>&) noexcept {}
    T* allocate(size_t n)
    {
        void* p = n == 1 ? AllocateNode(sizeof(T)) : nullptr;
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { FreeNode(p); }
    template<class U> bool operator==(const NodeAllocator<U>&) const noexcept { return true; }
    template<class U> bool operator!=(const NodeAllocator<U>&) const noexcept { return false; }
};

// Ascending due times; a time that is not a number sorts after every number (the queue's
// order must stay total for any float a caller passes).
struct DueTimeLess
{
    bool operator()(float a, float b) const
    {
        if (a != a)
            return false;
        if (b != b)
            return true;
        return a < b;
    }
};
}

// The time-ordered queue of calls that are to run later, run by the frame loop once per pass.
// Main thread only, no lock.
class DelayedCallManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager, 98)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct Callback
    {
        float time;                             // due time on the time manager's game-time scale
        int32_t frame;                          // first frame count at which it may run, -1 for any
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCallFunction* call;
        DelayedCallCleanupFunction* cleanup;    // may be null
        int32_t target;                         // instance ID; 0 for a call without target
        int32_t mode;
        int32_t stamp;                          // pass counter at scheduling
    };
    typedef std::multimap<float, Callback, DelayedCallDetail::DueTimeLess,
                          DelayedCallDetail::NodeAllocator<std::pair<const float, Callback> > > Container;

    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);

    // Runs the due calls whose mode shares a bit with the pass mask.
    virtual void Update(int passMask);

    // Schedules one call (see the free function CallDelayed).
    void Schedule(DelayedCallFunction* call, int32_t target, float delay, void* userData, float repeatRate,
                  DelayedCallCleanupFunction* cleanup, int mode);

    // Each removes, with clean-up, the matching calls; they may be called from inside a callback.
    void CancelCallDelayed(PPtr<Object> target, DelayedCallFunction* call, DelayedCallMatchFunction* match, void* matchData);
    void CancelCallDelayedEither(PPtr<Object> target, DelayedCallFunction* first, DelayedCallFunction* second);
    void CancelAllCallDelayed(PPtr<Object> target);
    // Runs every call's clean-up (in queue order) and empties the queue.
    void ClearAll();

    const Container& GetCalls() const { return m_CallObjects; }
    int32_t GetPassCounter() const { return m_PassCounter; }

protected:
    virtual ~DelayedCallManager() override;

private:
    void RemoveWithCleanup(Container::iterator it);
    void Remove(Container::iterator it);

    Container m_CallObjects;
    Container::iterator m_NextIterator;
    int32_t m_PassCounter;
};

template<class TransferFunction> void DelayedCallManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// The manager of manager-table slot 9; the Ptr form answers null while the slot is empty.
DelayedCallManager& GetDelayedCallManager();
DelayedCallManager* GetDelayedCallManagerPtr();

// Schedules callback(target, userData) after delay seconds of game time (a delay of exactly 0
// becomes -1, so the call is due at the very next matching pass), repeated every repeatRate
// seconds when that is not 0, in the passes named by mode (DelayedCallMode bits). Nothing is
// scheduled while there is no delayed-call manager.
void CallDelayed(DelayedCallFunction* callback, PPtr<Object> target, float delay, void* userData,
                 float repeatRate, DelayedCallCleanupFunction* cleanup, int mode);
