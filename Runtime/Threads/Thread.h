#pragma once
#include <pthread.h>

typedef pthread_t ThreadID;

// Threads of the engine. The identity functions are needed before memory and reporting exist.
class Thread
{
public:
    static ThreadID GetCurrentThreadID();
    static bool IsCurrentThread(ThreadID id);

    // The main thread: recorded when the program loads and again at engine start-up.
    static ThreadID GetMainThreadID();
    static void RecordMainThread();
    static bool CurrentThreadIsMainThread();
};
