#include "Runtime/Threads/Thread.h"

namespace
{
ThreadID g_MainThreadID = pthread_self();
}

ThreadID Thread::GetCurrentThreadID() { return pthread_self(); }
bool Thread::IsCurrentThread(ThreadID id) { return pthread_equal(pthread_self(), id) != 0; }
ThreadID Thread::GetMainThreadID() { return g_MainThreadID; }
void Thread::RecordMainThread() { g_MainThreadID = pthread_self(); }
bool Thread::CurrentThreadIsMainThread() { return IsCurrentThread(g_MainThreadID); }
