#pragma once
// The engine's counting semaphore over the POSIX semaphore.
#include <semaphore.h>

// A counting semaphore of the process, initial count 0. Failing system calls are reported and
// the semaphore is left as the system left it.
class Semaphore
{
public:
    Semaphore() { Create(); }
    ~Semaphore() { Destroy(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Create();
    void Destroy();
    // Waits until the count is above 0 and takes one; interrupted waits are resumed.
    void WaitForSignal();
    void Signal();

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};

// The system calls behind Semaphore, replaceable so tests can make them fail. Each returns 0 or
// -1 with errno set, like the POSIX calls.
struct SemaphoreSystemCalls
{
    int (*init)(sem_t* s, int shared, unsigned value);
    int (*destroy)(sem_t* s);
    int (*wait)(sem_t* s);
    int (*post)(sem_t* s);
};
// Null restores the POSIX calls.
void SetSemaphoreSystemCalls(const SemaphoreSystemCalls* calls);
