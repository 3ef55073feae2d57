#pragma once
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

// The four transfers of one engine object, against plain byte vectors.
inline std::vector<UInt8> WriteObjectBytes(Object& object)
{
    CacheByteArray array;
    MemoryCacheWriter cacher(array);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(cacher);
    object.VirtualTransferWrite(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return std::vector<UInt8>(array.begin(), array.end());
}

// The end position of the read.
inline size_t ReadObjectBytes(Object& object, const std::vector<UInt8>& bytes)
{
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    object.VirtualTransferRead(transfer);
    return transfer.GetCachedReader().End();
}

inline TypeTree ObjectTypeTree(Object& object)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &object, 0);
    object.VirtualTransferTypeTree(transfer);
    return tree;
}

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
