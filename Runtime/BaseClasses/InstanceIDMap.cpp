// The instance-ID map: registering objects, looking them up, and loading persistent objects
// on a miss.
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMapStorage.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Created before main, destroyed at exit.
Mutex g_ObjectMapMutex;
PersistentObjectProvider* g_PersistentObjectProvider = nullptr;

constexpr int32_t kFirstRuntimeCounter = -10;
constexpr int32_t kLoweredRuntimeCounter = -10000;

// Moves only down, so a run-time ID is never handed out twice.
int32_t g_InstanceIDRuntimeCounter = kFirstRuntimeCounter;
}

InstanceIDMap* InstanceIDMapDetail::g_Map = nullptr;
// The map under its short name here.
static InstanceIDMap*& g_InstanceIDMap = InstanceIDMapDetail::g_Map;

InstanceIDMap* GetInstanceIDMap() { return g_InstanceIDMap; }

namespace
{
std::atomic<uint64_t> g_InstanceIDMapRemovals{0};
}

uint64_t GetInstanceIDMapRemovalCount() { return g_InstanceIDMapRemovals.load(std::memory_order_acquire); }

InstanceIDMap& EnsureInstanceIDMap()
{
    if (g_InstanceIDMap == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(InstanceIDMap), 16, kMemSTL, 0, __FILE__, __LINE__);
        g_InstanceIDMap = new (memory) InstanceIDMap(kInstanceIDMapExpectedItems);
        ConfigureInstanceIDMap(*g_InstanceIDMap);
    }
    return *g_InstanceIDMap;
}

void DestroyInstanceIDMap()
{
    VELTA_DELETE(g_InstanceIDMap, kMemSTL);
    g_InstanceIDMap = nullptr;
    g_InstanceIDMapRemovals.fetch_add(1, std::memory_order_acq_rel);
}

void LockObjectMap() { g_ObjectMapMutex.Lock(); }
void UnlockObjectMap() { g_ObjectMapMutex.Unlock(); }

void LowerInstanceIDCounter()
{
    ObjectMapAutoLock lock;
    if (g_InstanceIDRuntimeCounter > kLoweredRuntimeCounter)
        g_InstanceIDRuntimeCounter = kLoweredRuntimeCounter;
}

int32_t GetInstanceIDCounter() { return g_InstanceIDRuntimeCounter; }

namespace
{
// Forced inline: every PPtr dereference comes through here, and the compiler would rather call it.
__attribute__((always_inline)) inline Object* FindLiveObject(int32_t instanceID)
{
    if (g_InstanceIDMap == nullptr)
        return nullptr;
    InstanceIDMap::const_iterator i = g_InstanceIDMap->find(instanceID);
    return i != g_InstanceIDMap->end() ? i->second : nullptr;
}
}

Object* LookupObjectByInstanceID(int32_t instanceID) { return FindLiveObject(instanceID); }

Object* LookupObjectByInstanceIDLocked(int32_t instanceID)
{
    ObjectMapAutoLock lock;
    return LookupObjectByInstanceID(instanceID);
}

Object* LoadPersistentObject(int32_t instanceID)
{
    if (instanceID < 1 || g_PersistentObjectProvider == nullptr)
        return nullptr;
    return g_PersistentObjectProvider->LoadAndActivateObject(instanceID);
}

Object* DereferenceInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // A reader on a loading thread (a script behaviour finding its script while it is read) takes
    // the loading thread's way: the main thread's load would read the object beside the batch's
    // own read of it, and the map would turn the batch's copy away, never to be freed.
    if (!Thread::CurrentThreadIsMainThread())
        return InstanceIDToObjectThreadSafe(instanceID);
    if (Object* object = FindLiveObject(instanceID))
        return object;
    return LoadPersistentObject(instanceID);
}

Object* InstanceIDToObjectThreadSafe(int32_t instanceID)
{
    if (Thread::CurrentThreadIsMainThread())
        return DereferenceInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    if (Object* object = LookupObjectByInstanceIDLocked(instanceID))
        return object;
    // Run-time objects are never loaded.
    if (instanceID < 1 || g_PersistentObjectProvider == nullptr)
        return nullptr;
    return g_PersistentObjectProvider->LoadObjectByInstanceID(instanceID);
}

bool IsInstanceIDAvailable(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    if (LookupObjectByInstanceIDLocked(instanceID) != nullptr)
        return true;
    return g_PersistentObjectProvider != nullptr && g_PersistentObjectProvider->IsObjectAvailable(instanceID);
}

void FileIDPathIDToInstanceID(int32_t fileID, int32_t pathID, int32_t& instanceID)
{
    if (g_PersistentObjectProvider)
        g_PersistentObjectProvider->FileIDPathIDToInstanceID(fileID, pathID, instanceID);
    else
        instanceID = 0;
}

void InstanceIDToFileIDPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID)
{
    if (g_PersistentObjectProvider)
        g_PersistentObjectProvider->InstanceIDToFileIDPathID(instanceID, fileID, pathID);
    else
        fileID = pathID = 0;
}

void ClearAlreadyLoadedInstanceIDs(int32_t* instanceIDs, int count)
{
    if (instanceIDs == nullptr || g_InstanceIDMap == nullptr)
        return;
    for (int i = 0; i < count; i++)
        if (g_InstanceIDMap->find(instanceIDs[i]) != g_InstanceIDMap->end())
            instanceIDs[i] = 0;
}

void SetPersistentObjectProvider(PersistentObjectProvider* provider) { g_PersistentObjectProvider = provider; }
PersistentObjectProvider* GetPersistentObjectProvider() { return g_PersistentObjectProvider; }

void Object::InsertIntoInstanceIDMap(Object* object)
{
    if (object == nullptr)
        return;
    const int32_t instanceID = object->GetInstanceID();
    // The two marker keys would corrupt the table; 0 names no object.
    if (instanceID == 0 || instanceID == kInstanceIDMapEmptyKey || instanceID == kInstanceIDMapDeletedKey)
    {
        char message[96];
        snprintf(message, sizeof(message), "Invalid instance ID %d can not be registered", (int)instanceID);
        ErrorString(message);
        return;
    }
    // An ID already mapped keeps its earlier object.
    EnsureInstanceIDMap().insert(std::make_pair(instanceID, object));
}

void Object::RegisterInstanceIDNoLock(Object* object)
{
    InsertIntoInstanceIDMap(object);
}

void Object::RegisterInstanceID(Object* object)
{
    ObjectMapAutoLock lock;
    InsertIntoInstanceIDMap(object);
}

void Object::AssignNewInstanceIDNoLock(Object* object)
{
    if (object == nullptr)
        return;
    g_InstanceIDRuntimeCounter -= 2;
    object->SetInstanceID(g_InstanceIDRuntimeCounter);
    InsertIntoInstanceIDMap(object);
}

void Object::AssignNewInstanceID(Object* object)
{
    ObjectMapAutoLock lock;
    AssignNewInstanceIDNoLock(object);
}

int Object::FindAllDerivedObjects(int32_t classID, std::vector<int32_t>* instanceIDs, bool sortByInstanceID)
{
    if (g_InstanceIDMap == nullptr)
        return 0;
    const size_t first = instanceIDs ? instanceIDs->size() : 0;
    int count = 0;
    for (InstanceIDMap::const_iterator i = g_InstanceIDMap->begin(); i != g_InstanceIDMap->end(); ++i)
    {
        if (!i->second->IsDerivedFrom(classID))
            continue;
        count++;
        if (instanceIDs)
            instanceIDs->push_back(i->first);
    }
    if (instanceIDs && sortByInstanceID)
        std::sort(instanceIDs->begin() + (ptrdiff_t)first, instanceIDs->end());
    return count;
}

int Object::FindObjectsOfType(int32_t classID, std::vector<Object*>* objects, bool sortByInstanceID)
{
    if (g_InstanceIDMap == nullptr)
        return 0;
    const size_t first = objects ? objects->size() : 0;
    int count = 0;
    for (InstanceIDMap::const_iterator i = g_InstanceIDMap->begin(); i != g_InstanceIDMap->end(); ++i)
    {
        if (!i->second->IsDerivedFrom(classID))
            continue;
        count++;
        if (objects)
            objects->push_back(i->second);
    }
    if (objects && sortByInstanceID)
        std::sort(objects->begin() + (ptrdiff_t)first, objects->end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return count;
}

namespace
{
// Erased entries stay in the table as deleted markers that every lookup probing past them has to
// skip; the table itself drops them only when markers and live entries together fill it. Run-time
// IDs are never handed out again, so after a level's objects are gone their markers would slow
// the lookups of the next level's. Dropped once they outnumber the live entries and a quarter of
// the buckets, which keeps the cost of the rebuild below a few bucket copies an erasure.
size_t g_ErasedSinceRebuild = 0;

void DropDeletedEntries()
{
    // The lock keeps the other threads' locked lookups out of the table while it is replaced.
    ObjectMapAutoLock lock;
    InstanceIDMap& map = *g_InstanceIDMap;
    // Asking for half the buckets less one gives a table of the same size: it never shrinks.
    InstanceIDMap rebuilt(map.bucket_count() / 2 - 1);
    ConfigureInstanceIDMap(rebuilt);
    rebuilt.insert(map.begin(), map.end());
    map.swap(rebuilt);
    g_ErasedSinceRebuild = 0;
}
}

void EraseFromInstanceIDMap(Object* object)
{
    if (g_InstanceIDMap == nullptr || object->GetInstanceID() == 0)
        return;
    InstanceIDMap::iterator i = g_InstanceIDMap->find(object->GetInstanceID());
    // Another object may hold the ID when this one was never entered.
    if (i != g_InstanceIDMap->end() && i->second == object)
    {
        g_InstanceIDMap->erase(i);
        g_InstanceIDMapRemovals.fetch_add(1, std::memory_order_acq_rel);
        // Only the main thread rebuilds: its lookups take no lock.
        if (++g_ErasedSinceRebuild > g_InstanceIDMap->bucket_count() / 4 && g_ErasedSinceRebuild > g_InstanceIDMap->size() &&
            Thread::CurrentThreadIsMainThread())
            DropDeletedEntries();
    }
}
