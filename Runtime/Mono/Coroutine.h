#pragma once
// The record of a running script coroutine.
#include <cstdint>
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Utilities/LinkedList.h"

class MonoBehaviour;
class Object;
class AsyncOperation;

// One running coroutine of a script component: the enumerator being advanced and what it
// waits for. References are held by the starter, by each pending continuation and by each wait;
// the record is destroyed (done) when the count reaches 0, and its memory is freed once no
// managed Coroutine refers to it either. Main thread only.
struct Coroutine
{
    Coroutine();
    ~Coroutine();
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    MonoObject* enumerator = nullptr;
    uint32_t enumeratorHandle = 0;
    MonoMethod* producingMethod = nullptr;
    MonoMethod* moveNext = nullptr;
    MonoMethod* current = nullptr;
    void* moveNextEntry = nullptr;
    void* currentEntry = nullptr;
    MonoBehaviour* owner = nullptr;
    int32_t refCount = 0;
    bool hasManagedHandle = false;
    bool isDone = false;
    Coroutine* waiter = nullptr;
    Coroutine* awaited = nullptr;
    AsyncOperation* awaitedOperation = nullptr;
    ListNode<Coroutine> node;

    // Advances the enumerator once and dispatches on the yielded value.
    static void Step(Coroutine* coroutine);
    // The callback of every continuation: (the owner, the record).
    static void ContinueCoroutine(Object* behaviour, void* record);
    // Drops one reference; the clean-up of every continuation.
    static void Release(void* record);
    // The managed Coroutine's share, given up when that object is finalized.
    static void ReleaseManagedHandle(void* record);
    // The download completion wait: polls once per frame until the download is done.
    static void ContinueCoroutineWhenWWWDone(Object* behaviour, void* record);
};

// A managed Coroutine for the record (null for null); marks the record as referred to.
MonoObject* CreateManagedCoroutine(Coroutine* coroutine);
