#pragma once
// The map from instance IDs to live objects, and the provider of persistent ones.
#include <cstdint>

class Object;

// Instance IDs: 0 is no object; run-time objects count down from -12 in steps of 2, objects of
// serialized files get positive even IDs from the persistent manager. Bit 0 is always clear.

// The object-map mutex (recursive). It guards the instance-ID map for everything that may run off
// the main thread.
void LockObjectMap();
void UnlockObjectMap();
class ObjectMapAutoLock
{
public:
    ObjectMapAutoLock() { LockObjectMap(); }
    ~ObjectMapAutoLock() { UnlockObjectMap(); }
    ObjectMapAutoLock(const ObjectMapAutoLock&) = delete;
    ObjectMapAutoLock& operator=(const ObjectMapAutoLock&) = delete;
};

// Moves the run-time counter to -10000 unless it is already there or below.
void LowerInstanceIDCounter();
// The last run-time ID handed out (-10 before the first).
int32_t GetInstanceIDCounter();

// Grows whenever an entry leaves the map (an object erased, the map destroyed). Entries are
// never replaced, so objects a caller found mapped stay mapped, to the same pointers, for as
// long as the count stays the same. Any thread.
uint64_t GetInstanceIDMapRemovalCount();

// Lookups. No lock, no loading.
Object* LookupObjectByInstanceID(int32_t instanceID);
Object* LookupObjectByInstanceIDLocked(int32_t instanceID);
// Null below 1; otherwise the persistent manager's load and activation of the ID.
Object* LoadPersistentObject(int32_t instanceID);
// Null for 0; the mapped object, else LoadPersistentObject. Off the main thread it is
// InstanceIDToObjectThreadSafe.
Object* DereferenceInstanceID(int32_t instanceID);
// DereferenceInstanceID on the main thread; elsewhere a locked lookup, else the off-main-thread load.
Object* InstanceIDToObjectThreadSafe(int32_t instanceID);
bool IsInstanceIDAvailable(int32_t instanceID);
void FileIDPathIDToInstanceID(int32_t fileID, int32_t pathID, int32_t& instanceID);
void InstanceIDToFileIDPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID);
// Replaces by 0 every ID the map already holds. No lock.
void ClearAlreadyLoadedInstanceIDs(int32_t* instanceIDs, int count);

// What the object model needs from the persistent manager. Until one is installed nothing loads:
// positive IDs that are not live resolve to null.
class PersistentObjectProvider
{
public:
    virtual ~PersistentObjectProvider() {}
    // Main thread: load the object from its file, register and awaken it.
    virtual Object* LoadAndActivateObject(int32_t instanceID) = 0;
    // Any other thread.
    virtual Object* LoadObjectByInstanceID(int32_t instanceID) = 0;
    virtual bool IsObjectAvailable(int32_t instanceID) = 0;
    // Detaches the object from its file; markDestroyed also remembers it as destroyed there.
    virtual void MakeObjectUnpersistent(int32_t instanceID, bool markDestroyed) = 0;
    virtual void FileIDPathIDToInstanceID(int32_t fileID, int32_t pathID, int32_t& instanceID) = 0;
    virtual void InstanceIDToFileIDPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID) = 0;
};
void SetPersistentObjectProvider(PersistentObjectProvider* provider);
PersistentObjectProvider* GetPersistentObjectProvider();
