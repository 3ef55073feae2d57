#pragma once
// The queue of freshly read objects whose after-load step runs once their group is read.
#include <cstddef>
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"

class Object;

// Collects a group of freshly read objects by class and runs their after-load step in a fixed
// order: data objects, rigid bodies, game objects and components, class 156, scripts.
class AfterLoadQueue
{
public:
    struct Item
    {
        SInt32 instanceID;
        SInt32 classID;
    };
    enum { kListCount = 5 };

    void Reserve(size_t count);
    void Add(Object& object);
    void AwakeAll(int mode);
    // Object::CheckConsistency of every queued object, in the order of AwakeAll.
    void CheckConsistencyAll();
    // Each list sorted by instance ID first.
    void AwakeAllSorted(int mode);
    static void CallAwakeAfterLoad(Object& object, int mode);

    // Which list an object of the class goes to (0 to 4).
    static int GetListIndex(SInt32 classID);
    const std::vector<Item>& GetList(int index) const { return m_Lists[index]; }

private:
    void AwakeLists(int mode);

    std::vector<Item> m_Lists[kListCount];
};
