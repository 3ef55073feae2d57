// The engine's serialized files (scenes, asset files, the player's data streams) as the
// persistent manager opens them: the header and metadata are checked, then every object the
// table lists is produced and read through its class's transfer, and destroyed again. Every
// engine class is registered, so any class ID the table names reads its own stored form.
#include <cstdint>
#include <vector>
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"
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
    SerializedFile file;
    if (!file.InitializeWithCacher(VELTA_NEW(MemoryCacheReader, kMemFile)(data, size), 0, 0))
        return 0;
    std::vector<SInt32> localIDs;
    file.ListLoadableObjects(localIDs);
    for (SInt32 localID : localIDs)
    {
        bool unread = true;
        Object* object = nullptr;
        file.ReadObject(localID, 0, kCreateObjectDefault, false, unread, object);
        if (object)
            DestroySingleObject(object);
    }
    return 0;
}
