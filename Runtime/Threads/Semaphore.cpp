// The semaphore over the POSIX calls, reporting any that fails.
#include "Runtime/Threads/Semaphore.h"

#include <cerrno>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Wraps a POSIX semaphore and sends its system calls through a replaceable table of function
// pointers. Creation sets a flag that destruction checks, so a semaphore that failed to open is
// never passed to the destroy call. Failures are logged with errno and not returned to the caller.
const SemaphoreSystemCalls kPosixCalls = { sem_init, sem_destroy, sem_wait, sem_post };
const SemaphoreSystemCalls* g_Calls = &kPosixCalls;

void ReportFailure(const char* verb, int err, int line)
{
    LogReportString(Format("Failed to %s a semaphore (errno:%d)\n", verb, err), 0, "Runtime/Threads/Semaphore", line, kLogModeError, 0);
}
}

// The pointer is kept and the table is not copied, so the table must outlive its use here.
void SetSemaphoreSystemCalls(const SemaphoreSystemCalls* calls) { g_Calls = calls ? calls : &kPosixCalls; }

void Semaphore::Create()
{
    if (g_Calls->init(&m_Semaphore, 0, 0) != 0)
    {
        ReportFailure("open", errno, 117);
        return;
    }
    m_Created = true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    m_Created = false;
    if (g_Calls->destroy(&m_Semaphore) != 0)
        ReportFailure("close", errno, 127);
}

void Semaphore::WaitForSignal()
{
    int result;
    do
        result = g_Calls->wait(&m_Semaphore);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        ReportFailure("wait on", errno, 137);
}

void Semaphore::Signal()
{
    if (g_Calls->post(&m_Semaphore) != 0)
        ReportFailure("post to", errno, 147);
}
