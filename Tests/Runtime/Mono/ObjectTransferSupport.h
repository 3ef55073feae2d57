#pragma once
// Helpers for tests that produce and transfer engine objects, and their clean-up.
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

inline std::vector<const TypeTree*> ChildrenOf(const TypeTree& tree)
{
    std::vector<const TypeTree*> children;
    for (const TypeTree& child : tree.m_Children)
        children.push_back(&child);
    return children;
}

// Destroys what a test produced, also when an assertion ends it early.
class ProducedObjects
{
public:
    ~ProducedObjects()
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }
    template<class T> T* Produce()
    {
        Object* object = ProduceObject(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        if (object != nullptr)
            m_Objects.push_back(object);
        return static_cast<T*>(object);
    }
    void Adopt(Object* object) { m_Objects.push_back(object); }
    void Destroy(Object* object)
    {
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            if (m_Objects[i] == object)
                m_Objects.erase(m_Objects.begin() + (ptrdiff_t)i);
        }
        DestroySingleObject(object);
    }

private:
    std::vector<Object*> m_Objects;
};
