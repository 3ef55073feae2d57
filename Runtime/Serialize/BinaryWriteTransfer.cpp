// The write transfer's persistent pointers (written as file and path IDs) and typeless data.
#include "Runtime/Serialize/BinaryWriteTransfer.h"

void BinaryWriteTransfer::TransferPPtr(SInt32& instanceID, const char*, const char*, UInt32, void*)
{
    SInt32 fileID = instanceID;
    SInt32 pathID = 0;
    if (m_Flags & kReadWriteFromSerializedFile)
    {
        fileID = 0;
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->InstanceIDToFileIDPathID(instanceID, fileID, pathID);
    }
    m_Cache.Write(fileID);
    m_Cache.Write(pathID);
}

void BinaryWriteTransfer::TransferTypelessData(SInt32 byteCount, const void* data)
{
    if (byteCount > 0)
        m_Cache.Write(data, (size_t)byteCount);
    Align();
}
