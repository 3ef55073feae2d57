#pragma once
// The two-way map between instance IDs and object locations (file index, local ID).
#include <climits>
#include "Runtime/BaseClasses/InstanceIDMapStorage.h"
#include "Runtime/Serialize/SerializationTypes.h"

// Where an object of a serialized file lives: the persistent manager's file index (-1 for none)
// and the object's local ID inside that file.
struct ObjectLocation
{
    SInt32 fileIndex = -1;
    SInt32 localID = 0;

    ObjectLocation() {}
    ObjectLocation(SInt32 file, SInt32 local) : fileIndex(file), localID(local) {}
    bool operator<(const ObjectLocation& other) const
    {
        return fileIndex != other.fileIndex ? fileIndex < other.fileIndex : localID < other.localID;
    }
    bool operator==(const ObjectLocation& other) const { return fileIndex == other.fileIndex && localID == other.localID; }
};

// The remapper's hashes keep runs of 16 neighbouring keys in one aligned run of 16 buckets and
// mix only the run number: a file's objects are mostly asked for in local-ID order and get
// neighbouring IDs, so both tables are filled and read a few cache lines at a time instead of
// one random line per object. Keys from files still cannot pile up: the runs are scattered.
inline size_t RemapperGroupHash(uint32_t key, uint32_t salt)
{
    return ((size_t)InstanceIDHashFunctor()((int32_t)((key >> 4) ^ salt)) << 4) | (key & 15u);
}

struct ObjectLocationHash
{
    size_t operator()(const ObjectLocation& l) const
    {
        return RemapperGroupHash((uint32_t)l.localID, (uint32_t)l.fileIndex * 0x9E3779B1u);
    }
};

// Instance IDs handed out here are even: neighbours differ by 2.
struct RemapperIDHash
{
    size_t operator()(SInt32 id) const { return RemapperGroupHash((uint32_t)id >> 1 | ((uint32_t)id << 31), 0); }
};

// Gives every (file index, local ID) pair the program mentions a positive even instance ID and
// keeps both directions. For one file at a time it can reserve a window of IDs computed from the
// local IDs, so that a level's objects get their IDs without table entries. No lock of its own:
// the persistent manager calls it under its loading mutex.
class Remapper
{
public:
    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // 0 for file index -1, and when the instance-ID space is used up.
    SInt32 GetOrCreateInstanceID(const ObjectLocation& location);
    // False (with location (-1, 0)) for an ID that is neither mapped nor inside the window.
    bool InstanceIDToLocation(SInt32 instanceID, ObjectLocation& location) const;
    bool IsMapped(SInt32 instanceID) const;
    // Window IDs are never removed this way.
    void Remove(SInt32 instanceID);

    // Reserves windowStart = highestID + 2 .. highestID + 2 + 2 * largestLocalID for the file.
    // Refused (false, nothing changes) when the window would pass the largest instance ID.
    bool SetWindow(SInt32 fileIndex, SInt32 largestLocalID);
    void ClearWindow();
    // Lifts highestID to 10000 when it is lower.
    void RaiseFloor();

    SInt32 GetHighestID() const { return m_HighestID; }
    SInt32 GetWindowStart() const { return m_WindowStart; }
    SInt32 GetWindowEnd() const { return m_WindowEnd; }
    SInt32 GetWindowFile() const { return m_WindowFile; }
    size_t GetMappedCount() const { return m_IDToLocation.size(); }

private:
    bool IsInWindow(const ObjectLocation& location) const;

    // Hash tables: loading many objects looks up and adds one entry per object. File index
    // INT_MIN marks the empty and erased entries of the first; IDs 0 and -1, never handed out,
    // those of the second.
    typedef google::dense_hash_map<ObjectLocation, SInt32, ObjectLocationHash, std::equal_to<ObjectLocation>,
                                   InstanceIDMapAllocator<std::pair<const ObjectLocation, SInt32>>> LocationToID;
    typedef google::dense_hash_map<SInt32, ObjectLocation, RemapperIDHash, std::equal_to<SInt32>,
                                   InstanceIDMapAllocator<std::pair<const SInt32, ObjectLocation>>> IDToLocation;

    LocationToID m_LocationToID;
    IDToLocation m_IDToLocation;
    SInt32 m_HighestID;
    SInt32 m_WindowStart;
    SInt32 m_WindowEnd;
    SInt32 m_WindowFile;
    SInt32 m_WindowLargestLocalID;
};
