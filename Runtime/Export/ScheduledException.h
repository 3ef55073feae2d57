#pragma once
// Raising a managed exception unwinds straight into the managed caller: native destructors of
// the frames in between never run, and a lock held there is never released. So a binding body
// never raises itself. It schedules the exception and returns; the trampoline that the runtime
// calls (InternalCallTrampoline below) raises it once the body has returned, when every scoped
// native object of the body is gone and no lock is held. Main thread (the schedule is per
// thread).
#include <type_traits>

// The body's schedule. A later schedule within the same call keeps the first one.
void ScheduleNullReferenceException();
void ScheduleVeltaException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.IndexOutOfRangeException with the message.
void ScheduleOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.NullReferenceException with the message.
void ScheduleNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.ArgumentException with the message.
void ScheduleArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool IsScriptingExceptionScheduled();
// Forgets the schedule (for native callers of binding helpers that are not internal calls).
void ClearScheduledScriptingException();
// Raises the scheduled exception, if any, and clears the schedule. Returns only when none was
// scheduled. Call it only from a frame that holds nothing needing destruction.
void RaiseScheduledScriptingException();

// The native function registered for a binding body: it calls the body, then raises what the
// body scheduled. Its own frame holds only the body's result, which must therefore be trivially
// destructible (pointers, numbers, one-byte bools).
template<auto Function> struct InternalCallTrampoline;

template<class Result, class... Arguments, Result (*Function)(Arguments...)>
struct InternalCallTrampoline<Function>
{
    static_assert(std::is_void_v<Result> || std::is_trivially_destructible_v<Result>, "internal calls return plain values only");
    static_assert((std::is_trivially_destructible_v<Arguments> && ...), "internal calls take plain values only");

    static Result Call(Arguments... arguments)
    {
        if constexpr (std::is_void_v<Result>)
        {
            Function(arguments...);
            RaiseScheduledScriptingException();
        }
        else
        {
            Result result = Function(arguments...);
            RaiseScheduledScriptingException();
            return result;
        }
    }

    static const void* Address() { return reinterpret_cast<const void*>(&Call); }
};
