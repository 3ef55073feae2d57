#pragma once
// Writing and reading objects and structs through the transfers, for tests.
#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Tests/TestSupport/HexBytes.h"


template<class T> std::vector<UInt8> WriteToBytes(T& data, UInt32 flags = 0)
{
    CacheByteArray array;
    MemoryCacheWriter cacher(array);
    BinaryWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(cacher);
    transfer.Transfer(data, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return std::vector<UInt8>(array.begin(), array.end());
}

// Reads data from the whole byte range; gives the end position.
template<class T> size_t ReadFromBytes(const std::vector<UInt8>& bytes, T& data, UInt32 flags = 0)
{
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    transfer.Transfer(data, "Base");
    return transfer.GetCachedReader().End();
}

// A persistent pointer as the object model will offer it.
struct TestComponent { static const char* GetClassStringStatic() { return "Component"; } };
struct TestMesh { static const char* GetClassStringStatic() { return "Mesh"; } };
template<class C> struct TestPPtr
{
    SInt32 m_InstanceID = 0;
    SInt32 GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(SInt32 id) { m_InstanceID = id; }
};
template<class C> struct SerializeTraits<TestPPtr<C>> : PPtrSerializeTraits<TestPPtr<C>, C> {};

// The four transfers of one engine object, against plain byte vectors.
inline std::vector<UInt8> WriteObjectBytes(Object& object, UInt32 flags = 0)
{
    CacheByteArray array;
    MemoryCacheWriter cacher(array);
    BinaryWriteTransfer transfer(flags);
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

inline size_t ReadObjectBytes(Object& object, const std::string& hex) { return ReadObjectBytes(object, Hex(hex.c_str())); }
