#pragma once
#include <map>
#include "Runtime/Allocator/STLAllocator.h"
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

    typedef std::map<ObjectLocation, SInt32, std::less<ObjectLocation>, STLAllocator<std::pair<const ObjectLocation, SInt32>, kMemSerialization>> LocationToID;
    typedef std::map<SInt32, ObjectLocation, std::less<SInt32>, STLAllocator<std::pair<const SInt32, ObjectLocation>, kMemSerialization>> IDToLocation;

    LocationToID m_LocationToID;
    IDToLocation m_IDToLocation;
    SInt32 m_HighestID;
    SInt32 m_WindowStart;
    SInt32 m_WindowEnd;
    SInt32 m_WindowFile;
    SInt32 m_WindowLargestLocalID;
};
