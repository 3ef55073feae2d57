#pragma once
// What every fuzz target starts once, before its first input: the calling thread set up as the
// engine's main thread (as the tests' main does), the console quiet (a refused input's report is
// expected, and printing one per execution would be most of the time spent), and a home folder
// of its own below the temporary folder so that no file of the machine is read or written.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace FuzzSupport
{
inline void QuietConsole(const char*) {}

// The target's own folder below the temporary folder (made once, removed when the process exits);
// it is its home folder too. Never destroyed, so the exit handler still finds its name.
inline const std::string& HomeFolder()
{
    static const std::string* folder = [] {
        std::string* path = new std::string(std::filesystem::temp_directory_path().string() + "/velta-fuzz-XXXXXX");
        if (mkdtemp(path->data()) == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(HomeFolder(), ignored);
        });
        return path;
    }();
    return *folder;
}

inline void StartOnce()
{
    static const bool started = [] {
        setenv("HOME", HomeFolder().c_str(), 1);
        setenv("XDG_DATA_HOME", HomeFolder().c_str(), 1);
        MemoryManager::ThreadInitialize(0x40000);
        Thread::RecordMainThread();
        if (!std::getenv("VELTA_FUZZ_VERBOSE"))
            SetConsoleSink(&QuietConsole);
        return true;
    }();
    (void)started;
}

// The messages of an input that holds several (the packets of one conversation): each is a
// 2-byte little-endian length and then its bytes; a length past the end takes what is left.
inline std::vector<std::pair<const uint8_t*, size_t>> SplitMessages(const uint8_t* data, size_t size)
{
    std::vector<std::pair<const uint8_t*, size_t>> messages;
    size_t at = 0;
    while (at + 2 <= size)
    {
        const size_t wanted = (size_t)data[at] | ((size_t)data[at + 1] << 8);
        at += 2;
        const size_t length = wanted < size - at ? wanted : size - at;
        messages.emplace_back(data + at, length);
        at += length;
    }
    return messages;
}
}

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/CacheReader.h"

namespace FuzzSupport
{
// An object of the class read from the bytes as its stored form in a serialized file, and woken
// as after a load on the main thread; the caller destroys it (DestroySingleObject). Null when the
// class cannot be made (not registered, abstract).
inline Object* TryReadStoredObject(int32_t classID, const uint8_t* data, size_t size)
{
    Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    MemoryCacheReader cacher(data, size);
    BinaryReadTransfer transfer(kReadWriteFromSerializedFile);
    transfer.GetCachedReader().InitRead(cacher, 0, size);
    object->VirtualTransferRead(transfer);
    transfer.GetCachedReader().End();
    object->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    return object;
}

// As TryReadStoredObject, for a class the target knows can be made.
inline Object* ReadStoredObject(int32_t classID, const uint8_t* data, size_t size)
{
    Object* object = TryReadStoredObject(classID, data, size);
    if (object == nullptr)
        std::abort();
    return object;
}
}
