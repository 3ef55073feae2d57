// Coroutines: the record, its step and yield dispatch, waiting chains, reference counting and
// stopping.
#include "Runtime/Mono/Coroutine.h"

#include <cstring>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The per-frame passes after Update and LateUpdate, never before the next frame.
constexpr int kNextFrameMode = kDelayedCallDynamicFrame | kDelayedCallWaitForNextFrame;

// Managed objects that stand for a native record hold its address in their first field.
void* NativePointerField(MonoObject* object)
{
    // A MonoObject begins with a header of two pointers, so the first field lies at offset 16 in a
    // 64-bit process and 8 in a 32-bit one. Reading through this on a class whose first field is
    // not a pointer gives garbage, so callers check the class first.
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + sizeof(void*) * 2);
}
void SetNativePointerField(MonoObject* object, void* pointer)
{
    *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + sizeof(void*) * 2) = pointer;
}

bool IsInstanceOf(MonoObject* object, MonoClass* klass)
{
    // The class may be missing from the common classes. A null class then counts as no match, so
    // Step moves on to its next test.
    return klass != nullptr && mono_object_isinst(object, klass) != nullptr;
}

// Takes a reference for the pending call and names Release as its clean-up, so that the record
// outlives the wait. The owner travels as a PPtr and comes back to ContinueCoroutine as its first
// argument.
void ScheduleContinuation(Coroutine* coroutine, float delay, int mode)
{
    coroutine->refCount++;
    CallDelayed(&Coroutine::ContinueCoroutine, PPtr<Object>(coroutine->owner), delay, coroutine, 0.0f, &Coroutine::Release, mode);
}

MonoObject* InvokeNoArguments(MonoMethod* method, MonoObject* target, MonoObject** exception)
{
    *exception = nullptr;
    // The exception slot is cleared first because Step passes the same variable for MoveNext and
    // for get_Current.
    return mono_runtime_invoke(method, target, nullptr, exception);
}

// A download's completion wait: what the polling call holds.
struct DownloadWait
{
    WWW* download;
    Coroutine* coroutine;
};

// Clean-up of one polling call. Either pointer may be null, because a poll that schedules its
// successor hands both references over; then just the small structure is freed.
void ReleaseDownloadWait(void* userData)
{
    DownloadWait* wait = static_cast<DownloadWait*>(userData);
    if (wait->download != nullptr)
        wait->download->Release();
    if (wait->coroutine != nullptr)
        Coroutine::Release(wait->coroutine);
    delete wait;
}

// Takes no references itself: the wait passed in must already own one on the download and one on
// the coroutine.
void ScheduleDownloadWait(DownloadWait* wait)
{
    CallDelayed(&Coroutine::ContinueCoroutineWhenWWWDone, PPtr<Object>(wait->coroutine->owner), 0.0f, wait, 0.0f, &ReleaseDownloadWait, kNextFrameMode);
}

bool HasProducingMethodNamed(void* userData, void* matchData)
{
    // The cast holds because StopCoroutine searches calls to ContinueCoroutine, whose user data is
    // a record. Download polls carry a DownloadWait instead and must not be matched with this.
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    const char* name = static_cast<const char*>(matchData);
    // A coroutine started directly from an enumerator has no producing method and so matches no
    // name. The comparison is case-sensitive.
    return coroutine->producingMethod != nullptr && std::strcmp(mono_method_get_name(coroutine->producingMethod), name) == 0;
}
}

// The node points back at its record, which is how StopAllCoroutines gets from the owner's list to
// the coroutine.
Coroutine::Coroutine() : node(this) {}

Coroutine::~Coroutine()
{
    node.RemoveFromList();
}

void Coroutine::Release(void* record)
{
    Coroutine* coroutine = static_cast<Coroutine*>(record);
    // Everything below runs once, when the last reference goes. The record is then finished,
    // although its memory may stay for a managed Coroutine.
    if (--coroutine->refCount > 0)
        return;
    coroutine->isDone = true;
    // A coroutine still waiting here was not continued by Step, for instance because this one
    // threw or was stopped. It is not stepped; it loses the reference its wait held, which may end
    // it too and so run down a whole chain. Both links are cut before the nested call, so that it
    // finds no way back to this record.
    if (Coroutine* waiter = coroutine->waiter)
    {
        coroutine->waiter = nullptr;
        waiter->awaited = nullptr;
        Release(waiter);
    }
    // The awaited coroutine must forget this record, or it would later step a waiter that no
    // longer exists.
    if (coroutine->awaited != nullptr)
    {
        coroutine->awaited->waiter = nullptr;
        coroutine->awaited = nullptr;
    }
    coroutine->node.RemoveFromList();
    if (AsyncOperation* operation = coroutine->awaitedOperation)
    {
        coroutine->awaitedOperation = nullptr;
        // The callback is taken back before the operation is released, since the operation may
        // live on through other references and would otherwise call into a dead record.
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
    }
    if (coroutine->enumeratorHandle != 0)
    {
        ScriptingGCHandleFree(coroutine->enumeratorHandle);
        coroutine->enumeratorHandle = 0;
    }
    // Without the handle the collector may reclaim the enumerator, so the raw pointer must not be
    // used any more.
    coroutine->enumerator = nullptr;
    // While a managed Coroutine still points here the memory stays, so that a script yielding that
    // object later can read isDone. ReleaseManagedHandle then does the delete.
    if (!coroutine->hasManagedHandle)
        delete coroutine;
}

void Coroutine::ReleaseManagedHandle(void* record)
{
    Coroutine* coroutine = static_cast<Coroutine*>(record);
    if (coroutine == nullptr || !coroutine->hasManagedHandle)
        return;
    // With the count at 0, Release has already cleaned up and left just the memory to free.
    // Otherwise the coroutine is still running, and clearing the flag leaves the delete to the
    // final Release.
    if (coroutine->refCount == 0)
    {
        if (coroutine->node.IsInList())
            ErrorString("coroutine->m_Node.is_attached()");
        delete coroutine;
        return;
    }
    coroutine->hasManagedHandle = false;
}

void Coroutine::ContinueCoroutine(Object* behaviour, void* record)
{
    Coroutine* coroutine = static_cast<Coroutine*>(record);
    // Only the awaited operation continues a record that waits for one, and it has dropped its
    // callback by now: the wait is over before the step runs, so that a stop from inside the
    // step does not give back the reference that the operation's clean-up gives back.
    if (AsyncOperation* operation = coroutine->awaitedOperation)
    {
        coroutine->awaitedOperation = nullptr;
        operation->Release();
    }
    // StopAllCoroutines sets the owner to null, so a continuation that arrives after it fails this
    // test and the enumerator is not advanced.
    if (behaviour == nullptr || coroutine->owner != behaviour)
    {
        ErrorString("Coroutine continue failure");
        return;
    }
    Step(coroutine);
}

void Coroutine::ContinueCoroutineWhenWWWDone(Object* behaviour, void* record)
{
    DownloadWait* wait = static_cast<DownloadWait*>(record);
    // Each poll is a fresh delayed call with its own DownloadWait. Clearing the old one's pointers
    // after the copy keeps ReleaseDownloadWait from giving back references that now belong to the
    // new one.
    if (!wait->download->IsDone())
    {
        // The next poll takes over this call's references.
        ScheduleDownloadWait(new DownloadWait(*wait));
        wait->download = nullptr;
        wait->coroutine = nullptr;
        return;
    }
    ContinueCoroutine(behaviour, wait->coroutine);
}

void Coroutine::Step(Coroutine* coroutine)
{
    // Script code can stop this very coroutine from inside MoveNext, which may drop the caller's
    // reference. This extra one keeps the record valid until the call has returned.
    coroutine->refCount++;
    MonoObject* exception = nullptr;
    MonoObject* moved = InvokeNoArguments(coroutine->moveNext, coroutine->enumerator, &exception);
    // A count of 1 means that the step's own reference is the last one, so the Release below ends
    // the coroutine and may free it. The result and the owner are therefore read first, and
    // nothing may touch the record after that return.
    const bool wasLastReference = coroutine->refCount == 1;
    MonoBehaviour* owner = coroutine->owner;
    Release(coroutine);
    if (wasLastReference)
        return;
    // An owner cleared during the call gives context 0, so an exception is still logged, but
    // without an object.
    const int32_t context = owner != nullptr ? owner->GetInstanceID() : 0;
    if (exception != nullptr)
    {
        LogManagedException(exception, context);
        return;
    }
    // MoveNext returned false: the enumerator has run to its end. Nothing new is scheduled, so the
    // record goes when the caller drops its reference.
    if (moved == nullptr || !IsBoxedTrue(moved))
    {
        // The waiter goes on at once, in the same call. Its links are cut first because its step
        // may start a new wait. The reference taken when it began to wait covers the step and is
        // given back afterwards: with a count of 1 it steps, yields null and reaches 2, and the
        // Release brings it back to 1, held by the new continuation.
        if (Coroutine* waiter = coroutine->waiter)
        {
            waiter->awaited = nullptr;
            coroutine->waiter = nullptr;
            if (waiter->owner != nullptr)
                Step(waiter);
            Release(waiter);
        }
        return;
    }
    // MoveNext stopped its own coroutine while other references remained. The yielded value is not
    // asked for and nothing is scheduled.
    if (coroutine->owner == nullptr)
        return;
    MonoObject* current = InvokeNoArguments(coroutine->current, coroutine->enumerator, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, context);
        return;
    }

    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    // Yielding null means one frame's wait. The same happens when the scripting classes are not
    // available to compare against.
    if (current == nullptr || common == nullptr)
    {
        ScheduleContinuation(coroutine, 0.0f, kNextFrameMode);
        return;
    }
    if (IsInstanceOf(current, common->waitForSeconds))
    {
        // The wait time is read straight from the managed object's first field, past the
        // two-pointer header, so that field must remain a float.
        const float seconds = *reinterpret_cast<float*>(reinterpret_cast<char*>(current) + sizeof(void*) * 2);
        ScheduleContinuation(coroutine, seconds, kNextFrameMode);
        return;
    }
    // Runs in the fixed-step pass, without the flag that holds a call back until the next frame.
    if (IsInstanceOf(current, common->waitForFixedUpdate))
    {
        ScheduleContinuation(coroutine, 0.0f, kDelayedCallFixedStep);
        return;
    }
    if (IsInstanceOf(current, common->waitForEndOfFrame))
    {
        ScheduleContinuation(coroutine, 0.0f, kDelayedCallEndOfFrame);
        return;
    }
    if (IsInstanceOf(current, common->coroutine))
    {
        Coroutine* awaited = static_cast<Coroutine*>(NativePointerField(current));
        // There is nothing left to wait for, so the next step runs at once and nested in this one.
        // No reference is taken because the caller's still holds.
        if (awaited == nullptr || awaited->isDone)
        {
            ContinueCoroutine(coroutine->owner, coroutine);
            return;
        }
        // A record has room for one waiter. A second one is logged and gets no continuation, so it
        // ends when its caller's reference goes.
        if (awaited->waiter != nullptr)
        {
            LogReportString("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!",
                            0, __FILE__, __LINE__, kLogModeLog, coroutine->owner->GetInstanceID());
            return;
        }
        // The pair is linked both ways so that whichever ends first can detach the other. The
        // reference belongs to the wait and comes back when the awaited coroutine finishes, is
        // destroyed, or when this one is stopped.
        awaited->waiter = coroutine;
        coroutine->awaited = awaited;
        coroutine->refCount++;
        return;
    }
    if (IsInstanceOf(current, common->www))
    {
        WWW* download = static_cast<WWW*>(NativePointerField(current));
        if (download == nullptr)
            return;
        // Both references belong to the DownloadWait and pass from poll to poll until
        // ReleaseDownloadWait drops them.
        coroutine->refCount++;
        download->Retain();
        ScheduleDownloadWait(new DownloadWait{ download, coroutine });
        return;
    }
    if (IsInstanceOf(current, common->asyncOperation))
    {
        AsyncOperation* operation = static_cast<AsyncOperation*>(NativePointerField(current));
        if (operation != nullptr)
        {
            // A finished operation gets no callback; the coroutine simply goes on in the next
            // frame.
            if (operation->IsDone())
            {
                ScheduleContinuation(coroutine, 0.0f, kNextFrameMode);
                return;
            }
            // An operation has one callback slot. Overwriting it would strand the first coroutine,
            // so the second one logs an error and goes on next frame without waiting for the
            // operation.
            if (operation->HasCoroutineCallback())
            {
                ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.",
                                  coroutine->owner->GetInstanceID());
                ScheduleContinuation(coroutine, 0.0f, kNextFrameMode);
                return;
            }
            // The callback holds this reference and gives it back through Release. The operation
            // is retained in turn, so that awaitedOperation stays valid until ContinueCoroutine or
            // Release clears it.
            coroutine->refCount++;
            operation->SetCoroutineCallback(&Coroutine::ContinueCoroutine, coroutine->owner, coroutine, &Coroutine::Release);
            coroutine->awaitedOperation = operation;
            operation->Retain();
            return;
        }
    }
    // Reached by a yielded object of any other class, such as a boxed number, and by an
    // AsyncOperation without a native object. All of them wait one frame.
    ScheduleContinuation(coroutine, 0.0f, kNextFrameMode);
}

MonoObject* CreateManagedCoroutine(Coroutine* coroutine)
{
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    if (coroutine == nullptr || common == nullptr || common->coroutine == nullptr)
        return nullptr;
    MonoObject* managed = mono_object_new(mono_domain_get(), common->coroutine);
    if (managed == nullptr)
        return nullptr;
    // Set just when a managed object really exists. Setting it before a failed allocation would
    // leave memory that no finalizer gives back.
    coroutine->hasManagedHandle = true;
    SetNativePointerField(managed, coroutine);
    return managed;
}

// ---- The script component's side

Coroutine* MonoBehaviour::CreateCoroutine(MonoObject* enumerator, MonoMethod* producingMethod)
{
    MonoClass* klass = enumerator != nullptr ? mono_object_get_class(enumerator) : nullptr;
    MonoMethod* moveNext = klass != nullptr ? FindParameterlessInstanceMethod(klass, "MoveNext") : nullptr;
    // Searched by ending, because an explicitly implemented property carries its interface in the
    // method name, as in System.Collections.IEnumerator.get_Current.
    MonoMethod* current = klass != nullptr ? FindInstanceMethodEndingWith(klass, "get_Current") : nullptr;
    if (moveNext == nullptr || current == nullptr)
    {
        const std::string message = producingMethod != nullptr ? Format("Coroutine '%s' couldn't be started!", mono_method_get_name(producingMethod))
                                                               : std::string("Coroutine couldn't be started!");
        LogReportString(message, 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = new Coroutine();
    coroutine->enumerator = enumerator;
    // The record lives in native memory, which the collector does not follow. The pinned handle
    // keeps the enumerator alive and at the address stored above.
    coroutine->enumeratorHandle = ScriptingGCHandleNewPinned(enumerator);
    coroutine->producingMethod = producingMethod;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->owner = this;
    // The starter's own reference. It and the list entry come before the first step, so that
    // script code calling StopAllCoroutines inside that step finds a complete record.
    coroutine->refCount = 1;
    m_Coroutines.PushBack(coroutine->node);

    Coroutine::Step(coroutine);
    // The first step has already run. If it yielded null, the pending call raised the count from 1
    // to 2, and dropping the starter's reference leaves 1. If it ran to its end the count is still
    // 1, the Release destroys the record, and the caller gets null.
    if (coroutine->refCount > 1)
    {
        Coroutine::Release(coroutine);
        return coroutine;
    }
    Coroutine::Release(coroutine);
    return nullptr;
}

MonoObject* MonoBehaviour::StartCoroutineFromEnumerator(MonoObject* enumerator)
{
    if (!IsGameObjectActive())
    {
        ErrorStringObject(Format("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()), GetInstanceID());
        return nullptr;
    }
    // No producing method is known here, so StopCoroutine cannot find this coroutine by name.
    return CreateManagedCoroutine(CreateCoroutine(enumerator, nullptr));
}

Coroutine* MonoBehaviour::StartCoroutineFromReturnValue(MonoMethod* method, MonoObject* returned)
{
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    // The declared return type decides, not the class of the returned object. A method declared to
    // return object starts nothing, even if it hands back an enumerator.
    if (returned == nullptr || common == nullptr || GetMethodReturnClass(method) != common->iEnumerator)
        return nullptr;
    return CreateCoroutine(returned, method);
}

Coroutine* MonoBehaviour::StartCoroutineByName(const char* name, MonoObject* value)
{
    if (!IsGameObjectActive())
    {
        ErrorStringObject(Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name, GetName()), GetInstanceID());
        return nullptr;
    }
    MonoMethod* method = FindMethod(name);
    if (method == nullptr)
    {
        ErrorStringObject(Format("Coroutine '%s' couldn't be started!", name), GetInstanceID());
        return nullptr;
    }
    MonoObject* exception = nullptr;
    // For an iterator method this call just builds the enumerator; its body begins to run in the
    // first Step.
    MonoObject* returned = InvokeMethodChecked(method, value, &exception);
    if (exception != nullptr)
    {
        LogException(exception);
        return nullptr;
    }
    // The invoked method may have released this behaviour's instance, in which case nothing may be
    // started on it.
    return IsInstanceAlive() ? StartCoroutineFromReturnValue(method, returned) : nullptr;
}

// Searches the owner's pending delayed calls rather than m_Coroutines, and picks the records whose
// producing method has this name.
void MonoBehaviour::StopCoroutine(const char* name)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(this), &Coroutine::ContinueCoroutine, &HasProducingMethodNamed, const_cast<char*>(name));
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.empty())
        return;
    // Continuations and download polls use different callbacks, so both are cancelled. Their
    // clean-ups may already end some records, which then leave the list.
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayedEither(PPtr<Object>(this), &Coroutine::ContinueCoroutine, &Coroutine::ContinueCoroutineWhenWWWDone);
    // The list's head is read anew each round, because a Release can end a waiting coroutine as
    // well and unlink more than one node.
    while (!m_Coroutines.empty())
    {
        Coroutine* coroutine = m_Coroutines.begin()->GetData();
        coroutine->node.RemoveFromList();
        // A step still in progress sees the null owner when MoveNext returns and schedules nothing
        // more.
        coroutine->owner = nullptr;
        // A wait for another coroutine is not a delayed call, so its reference must be given back
        // here. The link is cut first, or the awaited coroutine would give the same reference back
        // again when it ends. The operation wait below is alike, except that Release itself takes
        // the callback back.
        if (Coroutine* awaited = coroutine->awaited)
        {
            awaited->waiter = nullptr;
            coroutine->awaited = nullptr;
            Coroutine::Release(coroutine);
        }
        else if (coroutine->awaitedOperation != nullptr)
            Coroutine::Release(coroutine);
    }
}
