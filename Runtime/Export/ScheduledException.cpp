// The schedule is a fixed per-thread record (kind and message buffer): scheduling allocates
// nothing, and raising from it leaves nothing behind to destroy, since the runtime's raise
// copies the message into the managed exception before it unwinds.
#include "Runtime/Export/ScheduledException.h"

#include <cstdarg>
#include <cstdio>
#include "Runtime/Mono/MonoCalls.h"

namespace
{
// Keeps at most one pending exception per thread, as a kind and an already formatted message. The
// public scheduling functions all go through Schedule, which formats at once because the arguments
// live only as long as the call. RaiseScheduledScriptingException later reads the record, clears
// it and raises. The kind alone tells whether something is pending, so old text in the buffer is
// ignored.
enum ScheduledKind
{
    kNothingScheduled = 0,
    kScheduledNullReference,
    kScheduledNullWithMessage,
    kScheduledVelta,
    kScheduledOutOfRange,
    kScheduledArgument
};

// Messages are cut where the raising functions cut them.
const size_t kScheduledMessageSize = 5120;

struct ScheduledExceptionState
{
    ScheduledKind kind = kNothingScheduled;
    char message[kScheduledMessageSize] = {};
};

thread_local ScheduledExceptionState t_Scheduled;

void Schedule(ScheduledKind kind, const char* format, va_list arguments)
{
    // Whatever is pending blocks new schedules until it is raised or cleared. A native caller that
    // leaves one behind would see it raised by the next internal call on this thread.
    if (t_Scheduled.kind != kNothingScheduled)
        return;
    t_Scheduled.kind = kind;
    // Without a format nothing else writes the buffer, so this keeps an earlier message from
    // showing through.
    t_Scheduled.message[0] = '\0';
    // Longer text is cut to 5119 characters plus the terminating zero.
    if (format != nullptr)
        vsnprintf(t_Scheduled.message, sizeof(t_Scheduled.message), format, arguments);
}

// Turns a variable argument list into the va_list that RaiseSystemException takes. There is no
// va_end because control does not come back.
[[noreturn]] void RaiseArgument(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseSystemException("ArgumentException", format, arguments);
}
}

void ScheduleNullReferenceException()
{
    va_list none{};
    Schedule(kScheduledNullReference, nullptr, none);
}

// Expanded inside each variadic function, since va_start must run there and needs its last named
// parameter, which therefore has to be called format.
#define VELTA_SCHEDULE_FORMATTED(kind) \
    va_list arguments; \
    va_start(arguments, format); \
    Schedule(kind, format, arguments); \
    va_end(arguments)

void ScheduleVeltaException(const char* format, ...) { VELTA_SCHEDULE_FORMATTED(kScheduledVelta); }
void ScheduleOutOfRangeException(const char* format, ...) { VELTA_SCHEDULE_FORMATTED(kScheduledOutOfRange); }
void ScheduleNullException(const char* format, ...) { VELTA_SCHEDULE_FORMATTED(kScheduledNullWithMessage); }
void ScheduleArgumentException(const char* format, ...) { VELTA_SCHEDULE_FORMATTED(kScheduledArgument); }

#undef VELTA_SCHEDULE_FORMATTED

bool IsScriptingExceptionScheduled() { return t_Scheduled.kind != kNothingScheduled; }

void ClearScheduledScriptingException() { t_Scheduled.kind = kNothingScheduled; }

void RaiseScheduledScriptingException()
{
    ScheduledKind kind = t_Scheduled.kind;
    if (kind == kNothingScheduled)
        return;
    // Cleared before raising, because the raise never returns here; a kind left set would be
    // raised again after the next call.
    t_Scheduled.kind = kNothingScheduled;
    const char* message = t_Scheduled.message;
    switch (kind)
    {
    case kScheduledNullReference: RaiseNullReferenceException();
    // The stored text is passed as an argument to "%s", so a percent sign in it, as in "50% done",
    // is not parsed as a format a second time. The cases need no break because raising leaves the
    // function.
    case kScheduledNullWithMessage: RaiseNullException("%s", message);
    case kScheduledVelta: RaiseVeltaException("%s", message);
    case kScheduledOutOfRange: RaiseOutOfRangeException("%s", message);
    case kScheduledArgument: RaiseArgument("%s", message);
    case kNothingScheduled: break;
    }
}
