#include <string>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Threads/Thread.h"

int main(int argc, char** argv)
{
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    std::string overview;
    GetMemoryManager().GetMemoryOverview(overview, kMemDefault);
    PrintConsole("%s", overview.c_str());
    MemoryManager::ThreadCleanup();
    return 0;
}
