#pragma once
// The engine object, the root of every class: instance IDs, class records, script wrappers,
// creation and destruction.
#include <cstdint>
#include <new>
#include <vector>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Mono/ScriptingGCHandle.h"

// The four transfer kinds every serializable class runs its one field-transfer routine under.
class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

// Modes of Object::AwakeAfterLoad.
enum AwakeFromLoadMode
{
    kAwakeFromCreation = 0,
    kAwakeFromLoadOnMainThread = 1,   // bit 0: the object was just read from a file
    kAwakeFromLoadThreaded = 3,       // read on the loading thread, integrated on the main thread
    kAwakeFromDataCopy = 4,           // serialized data copied into an existing object
    kAwakeFromActivation = 8,         // activated together with its game object
    kAwakeDidLoadFromFileBit = 1
};

// Hide flags live in the low 4 bits of the flag word, eight temporary flag bits above them.
enum { kHideFlagsMask = 0xF, kTemporaryFlagsShift = 4, kTemporaryFlagsMask = 0xFF };

// The root of every engine object. Objects are created only by ProduceObject (or by a class's
// factory for the persistent manager) and destroyed only by DestroySingleObject or DeleteObject:
// the destructor is not public, so a plain delete does not compile. Engine classes use class IDs
// and the derivation matrix in place of C++ RTTI.
class Object
{
protected:
    // Slots 0 and 1.
    virtual ~Object();

public:
    Object(MemoryLabel label, ObjectCreationMode mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static constexpr bool kIsAbstractClass = true;
    static const char* GetClassStringStatic() { return "Object"; }
    static int GetClassIDStatic() { return 0; }
    static void RegisterClass();

    // Virtual slots 2 to 18, in this order in every engine class.
    virtual void AwakeAfterLoad(int mode) {}
    virtual void AwakeAfterLoadThreaded(int mode) {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetFromAttachedData() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) {}
    virtual void ResetLinks() { m_FlagWord &= ~(uint16_t)kHideFlagsMask; }
    virtual bool IsBulkDataAsset() const { return false; }
    virtual int32_t GetClassID() const { return 0; }
    virtual void SetHideFlags(int flags) { m_FlagWord = (uint16_t)((m_FlagWord & ~kHideFlagsMask) | (flags & kHideFlagsMask)); }
    virtual int GetRuntimeMemoryBytes() const { return 0; }
    virtual bool IsScriptBehaviour() const { return false; }
    virtual void VirtualTransferWrite(BinaryWriteTransfer& transfer) {}
    virtual void VirtualTransferRead(BinaryReadTransfer& transfer) {}
    virtual void VirtualTransferRemap(PPtrRemapTransfer& transfer) {}
    virtual void VirtualTransferTypeTree(TypeTreeTransfer& transfer) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    // For the object model and the persistent manager, which register the object themselves.
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }

    bool IsPersistent() const { return (m_Flags & kPersistentFlag) != 0; }
    void SetPersistent(bool persistent) { m_Flags = persistent ? (m_Flags | kPersistentFlag) : (m_Flags & ~kPersistentFlag); }
    int GetHideFlags() const { return m_FlagWord & kHideFlagsMask; }
    int GetTemporaryFlags() const { return (m_FlagWord >> kTemporaryFlagsShift) & kTemporaryFlagsMask; }
    void SetTemporaryFlags(int flags)
    {
        m_FlagWord = (uint16_t)((m_FlagWord & ~(kTemporaryFlagsMask << kTemporaryFlagsShift)) | ((flags & kTemporaryFlagsMask) << kTemporaryFlagsShift));
    }
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    const char* GetClassName() const { return ClassIDToString(GetClassID()); }

    // One bit test of the derivation matrix; a class ID outside the matrix is never derived.
    bool IsDerivedFrom(int32_t classID) const { return IsDerivedFromClassID(GetClassID(), classID); }
    template<class T> bool IsDerivedFrom() const { return IsDerivedFrom(T::GetClassIDStatic()); }

    // Registration under the instance ID. The NoLock variants need the object-map mutex held.
    static void InsertIntoInstanceIDMap(Object* object);
    static void RegisterInstanceIDNoLock(Object* object);
    static void RegisterInstanceID(Object* object);
    static void AssignNewInstanceIDNoLock(Object* object);
    static void AssignNewInstanceID(Object* object);

    // The live objects whose class derives from classID; these walk the map without the mutex
    // (main thread, or with the mutex held). Both return the count and append to the list.
    static int FindAllDerivedObjects(int32_t classID, std::vector<int32_t>* instanceIDs, bool sortByInstanceID);
    static int FindObjectsOfType(int32_t classID, std::vector<Object*>* objects, bool sortByInstanceID);

    // The script wrapper link (main thread).
    void SetCachedScriptingObject(MonoObject* wrapper);
    MonoObject* GetCachedScriptingObject() const { return m_ScriptObject; }
    uint32_t GetScriptingGCHandle() const { return m_ScriptHandle; }
    bool MakeScriptWrapperStrong();
    void MakeScriptWrapperWeak();

private:
    friend void DeleteObject(Object* object);
    enum { kPersistentFlag = 1 };

    int32_t m_InstanceID;
    uint8_t m_Flags;
    MemoryLabel m_MemoryLabel;
    uint16_t m_FlagWord;
    uint32_t m_ScriptHandle;
    MonoObject* m_ScriptObject;
};

// A new object of the class, or null (class not registered, no factory, abstract class). With
// instance ID 0 it gets a new run-time ID; see ObjectCreationMode for when it enters the map.
Object* ProduceObject(int32_t classID, int32_t instanceID, MemoryLabel label, ObjectCreationMode mode);
// Detaches a persistent object from its file, then deletes it under the object-map mutex.
void DestroySingleObject(Object* object);
// Runs the destructor and frees the memory with the object's own label. Callers hold the
// object-map mutex.
void DeleteObject(Object* object);

// Immediate destruction is refused while this is set (the physics step sets it around its callbacks).
void SetImmediateDestructionDisallowed(bool disallowed);
bool IsImmediateDestructionDisallowed();

// Checked downcast by class ID: null when the object is null or not of the class.
template<class T> inline T* ObjectCast(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<T*>(object) : nullptr;
}
template<class T> inline const T* ObjectCast(const Object* object)
{
    return object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<const T*>(object) : nullptr;
}

// --- Class declaration and registration -------------------------------------------------------

// In the class body of every engine class: its class ID, registered name and registration.
#define VELTA_DECLARE_CLASS_COMMON(klass, parentClass, classIDValue, abstractValue) \
public: \
    typedef parentClass Super; \
    static constexpr bool kIsAbstractClass = abstractValue; \
    static const char* GetClassStringStatic() { return #klass; } \
    static int GetClassIDStatic() { return classIDValue; } \
    virtual int32_t GetClassID() const override { return classIDValue; } \
    static void RegisterClass();

#define DECLARE_OBJECT_CLASS(klass, parentClass, classIDValue) VELTA_DECLARE_CLASS_COMMON(klass, parentClass, classIDValue, false)
#define DECLARE_ABSTRACT_OBJECT_CLASS(klass, parentClass, classIDValue) VELTA_DECLARE_CLASS_COMMON(klass, parentClass, classIDValue, true)

// In the class body of every serializable class: the one field-transfer routine and the four
// transfer slots that run it.
#define DECLARE_OBJECT_SERIALIZE() \
public: \
    template<class TransferFunction> void Transfer(TransferFunction& transfer); \
    virtual void VirtualTransferWrite(BinaryWriteTransfer& transfer) override; \
    virtual void VirtualTransferRead(BinaryReadTransfer& transfer) override; \
    virtual void VirtualTransferRemap(PPtrRemapTransfer& transfer) override; \
    virtual void VirtualTransferTypeTree(TypeTreeTransfer& transfer) override;

// The factory: one instance under the label, constructed with it; not registered. Abstract
// classes produce nothing.
template<class T> Object* ProduceClassInstance(MemoryLabel label, ObjectCreationMode mode, const char* file, int line)
{
    if constexpr (T::kIsAbstractClass)
        return nullptr;
    else
    {
        void* memory = AllocateWithLabel(sizeof(T), alignof(T) > 16 ? (int)alignof(T) : 16, label, 0, file, line);
        if (memory == nullptr)
            return nullptr;
        return new (memory) T(label, mode);
    }
}

// A register function: the base first, then the class itself.
template<class T> void AddClassRecordOf(ObjectFactory factory)
{
    if (FindClassRecord(T::Super::GetClassIDStatic()) == nullptr)
        T::Super::RegisterClass();
    AddClassRecord(T::GetClassIDStatic(), T::Super::GetClassIDStatic(), T::GetClassStringStatic(), (int)sizeof(T), factory, T::kIsAbstractClass);
}

// In the class's source file, at global scope. token names the registration function
// RegisterClass_<token>, which RegisterAllClasses calls; qualified is the class with namespace.
#define IMPLEMENT_OBJECT_CLASS_FULL(token, qualified, postInitializeFunction, cleanupFunction) \
    static Object* VeltaProduce_##token(MemoryLabel label, ObjectCreationMode mode) \
    { return ProduceClassInstance<qualified>(label, mode, __FILE__, __LINE__); } \
    void qualified::RegisterClass() { AddClassRecordOf<qualified>(&VeltaProduce_##token); } \
    void RegisterClass_##token() \
    { RegisterClassID(qualified::GetClassIDStatic(), &qualified::RegisterClass, postInitializeFunction, cleanupFunction); }

#define IMPLEMENT_OBJECT_CLASS(klass) IMPLEMENT_OBJECT_CLASS_FULL(klass, klass, nullptr, nullptr)
#define IMPLEMENT_VELTA_OBJECT_CLASS(klass) IMPLEMENT_OBJECT_CLASS_FULL(klass, Velta::klass, nullptr, nullptr)
