// One object of any engine class in its stored form, as a level or asset file holds it: the input
// is the class ID (4 bytes, little-endian, as the file's object table gives it) and then the
// object's bytes. The object is produced, read through its class's transfer, woken as after a
// load on the main thread, written back as a save or the content build writes it, and destroyed.
// The seeds are every kind of object the sample's and the game's built data folders hold.
#include <cstdint>
#include <cstring>
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    EnsureEngineCoreInitialized();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    int32_t classID;
    std::memcpy(&classID, data, 4);
    Object* object = FuzzSupport::TryReadStoredObject(classID, data + 4, size - 4);
    if (object == nullptr)
        return 0;
    CacheByteArray written;
    MemoryCacheWriter cacher(written);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(cacher);
    object->VirtualTransferWrite(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    DestroySingleObject(object);
    return 0;
}
