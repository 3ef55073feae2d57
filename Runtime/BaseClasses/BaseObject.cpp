// The engine object's class registration, script wrappers, creation and destruction.
#include "Runtime/BaseClasses/BaseObject.h"

#include "Runtime/BaseClasses/InstanceIDMapStorage.h"

namespace
{
// Takes an engine object from creation to destruction and maintains its link to a script wrapper.
// ProduceObject builds an instance through the factory in its class record, gives it an ID and,
// depending on the mode, enters it in the instance-ID map. DeleteObject runs the destructor, which
// leaves the map and drops the wrapper link, and then frees the memory. The link is a pair of
// fields: m_ScriptObject is set only while a pinned handle holds the wrapper, and a nonzero
// m_ScriptHandle beside a null m_ScriptObject is a weak handle.
bool g_ImmediateDestructionDisallowed = false;
}

Object::Object(MemoryLabel label, ObjectCreationMode mode)
    : m_InstanceID(0), m_Flags(0), m_MemoryLabel(label), m_FlagWord(0), m_ScriptHandle(0), m_ScriptObject(nullptr)
{
}

Object::~Object()
{
    EraseFromInstanceIDMap(this);
    SetCachedScriptingObject(nullptr);
    // A weak handle left by MakeScriptWrapperWeak is released too.
    if (m_ScriptHandle != 0)
    {
        ScriptingGCHandleFree(m_ScriptHandle);
        m_ScriptHandle = 0;
    }
    m_InstanceID = 0;
}

void Object::RegisterClass()
{
    AddClassRecord(0, -1, "Object", (int)sizeof(Object), nullptr, true);
}

void Object::SetCachedScriptingObject(MonoObject* wrapper)
{
    if (wrapper == nullptr)
    {
        if (m_ScriptObject == nullptr)
            return;
        ScriptingClearCachedNativePointer(m_ScriptObject);
        ScriptingGCHandleFree(m_ScriptHandle);
        m_ScriptHandle = 0;
        m_ScriptObject = nullptr;
        return;
    }

    // Linking over an earlier wrapper or weak handle releases it first, so no handle leaks.
    if (m_ScriptObject != nullptr && m_ScriptObject != wrapper)
        ScriptingClearCachedNativePointer(m_ScriptObject);
    if (m_ScriptHandle != 0)
        ScriptingGCHandleFree(m_ScriptHandle);
    m_ScriptHandle = ScriptingGCHandleNewPinned(wrapper);
    m_ScriptObject = wrapper;
}

bool Object::MakeScriptWrapperStrong()
{
    if (m_ScriptHandle == 0)
        return false;
    MonoObject* target = ScriptingGCHandleGetTarget(m_ScriptHandle);
    ScriptingGCHandleFree(m_ScriptHandle);
    m_ScriptHandle = 0;
    // A null target means the weakly held wrapper has been collected; the link is then left empty
    // and false tells the caller there is no wrapper to reuse.
    if (target == nullptr)
    {
        m_ScriptObject = nullptr;
        return false;
    }
    // A wrapper still linked strongly is linked again under a fresh handle, not cut loose.
    m_ScriptObject = nullptr;
    SetCachedScriptingObject(target);
    return true;
}

void Object::MakeScriptWrapperWeak()
{
    if (m_ScriptHandle == 0)
        return;
    MonoObject* target = ScriptingGCHandleGetTarget(m_ScriptHandle);
    // Made while the old handle still holds the target, so the wrapper cannot be collected between
    // the two handles.
    uint32_t weak = ScriptingGCHandleNewWeak(target);
    if (m_ScriptObject != nullptr)
        ScriptingClearCachedNativePointer(m_ScriptObject);
    ScriptingGCHandleFree(m_ScriptHandle);
    m_ScriptObject = nullptr;
    m_ScriptHandle = weak;
}

Object* ProduceObject(int32_t classID, int32_t instanceID, MemoryLabel label, ObjectCreationMode mode)
{
    const ClassRecord* record = FindClassRecord(classID);
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        // With kCreateObjectFromNonMainThread neither branch below matches: the object carries its
        // ID but stays out of the map until the caller enters it.
        object->SetInstanceID(instanceID);
        if (mode == kCreateObjectDefault)
            Object::RegisterInstanceID(object);
        else if (mode == kCreateObjectDefaultNoLock)
            Object::RegisterInstanceIDNoLock(object);
    }
    else if (mode == kCreateObjectDefaultNoLock)
        Object::AssignNewInstanceIDNoLock(object);
    else
        Object::AssignNewInstanceID(object);
    return object;
}

void DeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    // Read before the destructor ends the object's lifetime, because freeing the memory still
    // needs the label.
    const MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    // Done before the mutex is taken and while the object still has the ID passed to the provider.
    if (object->IsPersistent())
        if (PersistentObjectProvider* provider = GetPersistentObjectProvider())
            provider->MakeObjectUnpersistent(object->GetInstanceID(), true);
    ObjectMapAutoLock lock;
    DeleteObject(object);
}

void SetImmediateDestructionDisallowed(bool disallowed) { g_ImmediateDestructionDisallowed = disallowed; }
bool IsImmediateDestructionDisallowed() { return g_ImmediateDestructionDisallowed; }
