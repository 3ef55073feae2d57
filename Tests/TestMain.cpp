#include <gtest/gtest.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"

// The tests' main thread is set up like the engine's: it is the main thread and owns a
// temporary allocator of 0x40000 bytes.
int main(int argc, char** argv)
{
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    MemoryManager::ThreadCleanup();
    return result;
}
