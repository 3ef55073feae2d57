#pragma once
#include "Runtime/Serialize/SerializationTypes.h"

// The conversion between instance IDs and the (m_FileID, m_PathID) pairs of the file being read
// or written. The persistent manager implements it; transfers only call through this seam.
class PersistentManager
{
public:
    virtual ~PersistentManager() {}
    // The instance ID for the pair within the file being read; 0 when m_PathID is 0 or the
    // file reference is unknown.
    virtual SInt32 FileIDPathIDToInstanceID(SInt32 fileID, SInt32 pathID) = 0;
    // The pair that the file being written stores for the instance ID ((0, 0) for null).
    virtual void InstanceIDToFileIDPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID) = 0;
};

// Null until a persistent manager exists; transfers then treat every file pointer as null.
PersistentManager* GetPersistentManagerPtr();
void SetPersistentManager(PersistentManager* manager);
