#pragma once
// Persistent pointers: references to objects by instance ID, loaded on dereference.
#include <cstdint>
#include <type_traits>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMapStorage.h"
#include "Runtime/Threads/Thread.h"

namespace PPtrDetail
{
// DereferenceInstanceID with the main thread's lookup of a live object in place: a call per
// dereference costs about as much as the lookup itself. Everything else takes the same ways.
inline Object* Dereference(int32_t instanceID)
{
    if (instanceID != 0 && Thread::CurrentThreadIsMainThread())
    {
        if (const InstanceIDMap* map = InstanceIDMapDetail::g_Map)
        {
            const InstanceIDMap::const_iterator i = map->find(instanceID);
            return i != map->end() ? i->second : LoadPersistentObject(instanceID);
        }
    }
    return DereferenceInstanceID(instanceID);
}

// A typed dereference only hands out an object of the pointer's class: an ID from data may name
// an object of any class.
template<class T> inline T* CheckedTarget(Object* object)
{
    if constexpr (std::is_same_v<T, Object>)
        return object;
    else
        return ObjectCast<T>(object);
}
}

// A persistent pointer: the target's instance ID, dereferenced again on every use (loading the
// target through the persistent manager when it is not live). A target of another class than T
// reads as null.
template<class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    PPtr(const T* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}

    static PPtr FromInstanceID(int32_t instanceID)
    {
        PPtr p;
        p.m_InstanceID = instanceID;
        return p;
    }

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }

    PPtr& operator=(const T* object)
    {
        m_InstanceID = object ? object->GetInstanceID() : 0;
        return *this;
    }

    // Null for 0 without touching the map; the live object; else the persistent manager's load.
    static Object* Dereference(int32_t instanceID) { return PPtrDetail::Dereference(instanceID); }

    T* Get() const { return PPtrDetail::CheckedTarget<T>(PPtrDetail::Dereference(m_InstanceID)); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }
    bool operator<(const PPtr& other) const { return m_InstanceID < other.m_InstanceID; }

private:
    int32_t m_InstanceID;
};

// A pointer-sized field holding either the target's address (bit 0 clear, null allowed) or its
// instance ID with bit 0 set. Readers of serialized data store the tagged form; the first
// Resolve turns it into the address, or into null when the target cannot be found or loaded (or
// is not of class T), so later uses cost no lookup.
template<class T = Object>
class TaggedObjectPtr
{
public:
    TaggedObjectPtr() : m_Field(0) {}
    TaggedObjectPtr(T* object) : m_Field(reinterpret_cast<uintptr_t>(object)) {}

    void SetObject(T* object) { m_Field = reinterpret_cast<uintptr_t>(object); }
    // Stores the tagged form (instance ID | 1); ID 0 gives 1, which resolves to null.
    void SetInstanceID(int32_t instanceID) { m_Field = static_cast<uintptr_t>(static_cast<intptr_t>(instanceID)) | 1u; }

    bool IsTagged() const { return (m_Field & 1u) != 0; }
    uintptr_t GetRawField() const { return m_Field; }

    // The ID held, without resolving.
    int32_t GetInstanceID() const
    {
        if (IsTagged() || m_Field == 0)
            return static_cast<int32_t>(static_cast<intptr_t>(m_Field & ~static_cast<uintptr_t>(1)));
        return reinterpret_cast<T*>(m_Field)->GetInstanceID();
    }

    T* Resolve() const
    {
        if (IsTagged())
        {
            Object* object = DereferenceInstanceID(static_cast<int32_t>(static_cast<intptr_t>(m_Field & ~static_cast<uintptr_t>(1))));
            m_Field = reinterpret_cast<uintptr_t>(PPtrDetail::CheckedTarget<T>(object));
        }
        return reinterpret_cast<T*>(m_Field);
    }

    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }

private:
    // Resolution replaces the tagged form by the address it stands for.
    mutable uintptr_t m_Field;
};
