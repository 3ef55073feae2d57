// Which list each class's objects join and the order the lists are woken in after a load.
#include "Runtime/Serialize/AfterLoadQueue.h"

#include <algorithm>
#include "Runtime/BaseClasses/BaseObject.h"

namespace
{
// List numbers are not wake positions: list 4 (class 54) is woken second, before the game objects
// and components of list 1, and list 3 (scripts) last.
const int kAwakeOrder[AfterLoadQueue::kListCount] = {0, 4, 1, 2, 3};
}

int AfterLoadQueue::GetListIndex(SInt32 classID)
{
    // The single classes are tested before the class 2 test, which would put any of them that
    // derives from class 2 into list 1.
    if (classID == 114)
        return 3;
    if (classID == 156)
        return 2;
    if (classID == 54)
        return 4;
    if (classID == 1 || IsDerivedFromClassID(classID, 2))
        return 1;
    return 0;
}

void AfterLoadQueue::Reserve(size_t count)
{
    // The mix of classes is not known yet, so each list gets room for the whole group.
    for (std::vector<Item>& list : m_Lists)
        list.reserve(count);
}

void AfterLoadQueue::Add(Object& object)
{
    // The ID is kept, not the address, so an object that is gone by its turn resolves to null and
    // is skipped.
    Item item = {object.GetInstanceID(), object.GetClassID()};
    m_Lists[GetListIndex(item.classID)].push_back(item);
}

void AfterLoadQueue::AwakeLists(int mode)
{
    for (int index : kAwakeOrder)
    {
        // AwakeAfterLoad must not add to this queue, as a growing list would invalidate the loop.
        // The lists are not emptied afterwards.
        for (const Item& item : m_Lists[index])
        {
            Object* object = DereferenceInstanceID(item.instanceID);
            if (object != nullptr)
                object->AwakeAfterLoad(mode);
        }
    }
}

void AfterLoadQueue::CheckConsistencyAll()
{
    for (int index : kAwakeOrder)
    {
        for (const Item& item : m_Lists[index])
        {
            if (Object* object = DereferenceInstanceID(item.instanceID))
                object->CheckConsistency();
        }
    }
}

void AfterLoadQueue::AwakeAll(int mode)
{
    AwakeLists(mode);
}

void AfterLoadQueue::AwakeAllSorted(int mode)
{
    // Sorting stays within each list; the order between lists is unchanged.
    for (std::vector<Item>& list : m_Lists)
        std::sort(list.begin(), list.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    AwakeLists(mode);
}

void AfterLoadQueue::CallAwakeAfterLoad(Object& object, int mode)
{
    object.AwakeAfterLoad(mode);
}
