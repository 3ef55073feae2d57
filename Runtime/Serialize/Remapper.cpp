// The instance-ID remapper: the ID window reserved for one file, the two maps, removal.
#include "Runtime/Serialize/Remapper.h"

#include <climits>
#include "Runtime/Utilities/LogAssert.h"

// Issues instance IDs from one rising counter that starts at 0 and moves in steps of 2. An ID is
// either recorded in two mirrored hash tables or computed from the reserved window, which has no
// table entries. Lookups in both directions try the window before the tables. The counter never
// goes down, so removed IDs and those of a dropped window are not issued again.
Remapper::Remapper()
    : m_HighestID(0), m_WindowStart(0), m_WindowEnd(0), m_WindowFile(-1), m_WindowLargestLocalID(0)
{
    m_LocationToID.set_empty_key(ObjectLocation(INT_MIN, 0));
    m_LocationToID.set_deleted_key(ObjectLocation(INT_MIN, 1));
    m_IDToLocation.set_empty_key(0);
    m_IDToLocation.set_deleted_key(-1);
}

Remapper::~Remapper() {}

bool Remapper::IsInWindow(const ObjectLocation& location) const
{
    // Only local IDs the window reserved are computed from it; any other local ID of the file
    // goes through the maps, so no ID can be handed out twice.
    return m_WindowFile != -1 && location.fileIndex == m_WindowFile && location.localID >= 0 &&
           location.localID <= m_WindowLargestLocalID;
}

SInt32 Remapper::GetOrCreateInstanceID(const ObjectLocation& location)
{
    // INT_MIN is no file the persistent manager hands out; the tables reserve it.
    if (location.fileIndex == -1 || location.fileIndex == INT_MIN)
        return 0;
    if (IsInWindow(location))
        return m_WindowStart + 2 * location.localID;
    LocationToID::const_iterator found = m_LocationToID.find(location);
    if (found != m_LocationToID.end())
        return found->second;
    // Keeps the addition below from overflowing: at 2147483644 one last ID, 2147483646, can still
    // be issued.
    if (m_HighestID > INT_MAX - 2)
    {
        ErrorString("No instance IDs are left for objects of serialized files.");
        return 0;
    }
    m_HighestID += 2;
    m_LocationToID.insert(std::make_pair(location, m_HighestID));
    m_IDToLocation.insert(std::make_pair(m_HighestID, location));
    return m_HighestID;
}

bool Remapper::InstanceIDToLocation(SInt32 instanceID, ObjectLocation& location) const
{
    if (m_WindowFile != -1 && instanceID >= m_WindowStart && instanceID <= m_WindowEnd)
    {
        // Inverts the window formula: with a window starting at 102, ID 112 gives local ID 5.
        location = ObjectLocation(m_WindowFile, (instanceID - m_WindowStart) / 2);
        return true;
    }
    // Zero and negative IDs skip the table, whose reserved keys 0 and -1 must not be looked up.
    IDToLocation::const_iterator found = instanceID > 0 ? m_IDToLocation.find(instanceID) : m_IDToLocation.end();
    if (found == m_IDToLocation.end())
    {
        location = ObjectLocation(-1, 0);
        return false;
    }
    location = found->second;
    return true;
}

bool Remapper::IsMapped(SInt32 instanceID) const
{
    ObjectLocation location;
    return InstanceIDToLocation(instanceID, location);
}

void Remapper::Remove(SInt32 instanceID)
{
    if (instanceID <= 0)
        return;
    IDToLocation::iterator found = m_IDToLocation.find(instanceID);
    if (found == m_IDToLocation.end())
        return;
    // Goes first because the location key is read through the iterator that the next line
    // invalidates.
    m_LocationToID.erase(found->second);
    m_IDToLocation.erase(found);
}

bool Remapper::SetWindow(SInt32 fileIndex, SInt32 largestLocalID)
{
    if (largestLocalID < 0)
        largestLocalID = 0;
    // Computed in 64 bits so that a huge local ID cannot wrap past the check. Highest ID 100 and
    // largest local ID 5 give the window 102 to 112.
    const SInt64 end = (SInt64)m_HighestID + 2 + 2 * (SInt64)largestLocalID;
    if (end > INT_MAX)
    {
        ErrorString("The local IDs of the file are too large for the instance IDs left: the window is refused.");
        return false;
    }
    m_WindowFile = fileIndex;
    // Must be read before the next line moves the counter to the window's end.
    m_WindowStart = m_HighestID + 2;
    m_WindowEnd = m_HighestID = (SInt32)end;
    m_WindowLargestLocalID = largestLocalID;
    return true;
}

void Remapper::ClearWindow()
{
    m_WindowStart = 0;
    m_WindowEnd = 0;
    m_WindowFile = -1;
    m_WindowLargestLocalID = 0;
}

void Remapper::RaiseFloor()
{
    // The next new ID is then 10002.
    if (m_HighestID < 10000)
        m_HighestID = 10000;
}
