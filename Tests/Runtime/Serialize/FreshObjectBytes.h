#pragma once
// The bytes a fresh object of a class writes, for fixtures.
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/TransferUtility.h"

// The bytes a newly produced object of a class writes: a stand-in for fixtures whose objects'
// content does not matter but must read back as that class reads, whatever fields it has.
inline std::vector<UInt8> FreshObjectBytes(int classID)
{
    CacheByteArray bytes;
    if (Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault))
    {
        object->Reset();
        WriteObjectToVector(*object, &bytes);
        DestroySingleObject(object);
    }
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}
