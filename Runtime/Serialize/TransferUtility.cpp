// Object copies through bytes (to and from a vector, object to object) and pointer collection.
#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/LogAssert.h"

// Turns an object into bytes and back by handing a binary transfer to the object's own virtual
// transfer slot. CopySerialized chains the two directions through a temporary array. Pointer
// collection takes another route: a remap transfer reports an object's pointers to the functor,
// which starts a further remap transfer on each newly met object, with the caller's set as the
// state shared by the whole recursion.
void WriteObjectToVector(Object& object, CacheByteArray* data, UInt32 flags)
{
    CacheByteArray().swap(*data);
    MemoryCacheWriter cacher(*data);
    BinaryWriteTransfer transfer(flags);
    CachedStreamWriter& writer = transfer.GetCachedWriter();
    writer.InitWrite(cacher);
    object.VirtualTransferWrite(transfer);
    // The position is taken before CompleteWriting, so that the final array size can be checked
    // against it.
    const size_t written = writer.GetPosition();
    if (!writer.CompleteWriting() || data->size() != written)
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromVector(Object* object, const CacheByteArray& data, UInt32 flags)
{
    MemoryCacheReader cacher(data.data(), data.size());
    BinaryReadTransfer transfer(flags);
    CachedStreamReader& reader = transfer.GetCachedReader();
    reader.InitRead(cacher, 0, data.size());
    object->VirtualTransferRead(transfer);
    if (reader.End() > data.size())
        ErrorString("Error while reading serialized data.");
}

void CopySerialized(Object& source, Object& destination)
{
    CacheByteArray data;
    WriteObjectToVector(source, &data, 0);
    ReadObjectFromVector(&destination, data, 0);
    destination.ResetLinks();
    destination.AwakeAfterLoad(kAwakeFromDataCopy);
}

void CollectPPtrs(Object& object, InstanceIDSet& collected)
{
    IDCollectorFunctor collector(&collected);
    // The root takes the same path as a referenced object and so needs the strong flag; with 0 the
    // functor would return at once and collect nothing.
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongPPtrMask);
}

SInt32 IDCollectorFunctor::GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags)
{
    if ((metaFlags & kStrongPPtrMask) == 0)
        return instanceID;
    Object* object = DereferenceInstanceID(instanceID);
    if (object == nullptr)
        return instanceID;
    // Inserting before the recursion ends cycles: in A to B to A, the second visit finds A in the
    // set and returns.
    if (!m_Collected->insert(instanceID).second)
        return instanceID;
    PPtrRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(this);
    object->VirtualTransferRemap(transfer);
    return instanceID;
}
