// Wrappers and engine objects meet here. Internal calls run on the main thread, which also
// creates and destroys engine objects, so reading a wrapper's cached address needs no lock;
// linking a new wrapper does take the object-map lock, because an object loaded or wrapped on
// another thread at the same moment must not end with two wrappers. Nothing here raises a
// managed exception: failures schedule one (Runtime/Export/ScheduledException.h) or give null.
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingGCHandle.h"

namespace
{
const int32_t kMonoBehaviourClassID = 114;

// The wrapper's first field, right behind the runtime's object header. It shares its offset with
// instanceID in ScriptingObjectFields, so use it only on wrappers of native records, never on
// those of engine objects.
void*& TrackedRecordField(MonoObject* wrapper)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + sizeof(MonoObject));
}
}

ScriptingObjectFields& GetScriptingObjectFields(MonoObject* wrapper)
{
    return *reinterpret_cast<ScriptingObjectFields*>(reinterpret_cast<char*>(wrapper) + sizeof(MonoObject));
}

// ---- Managed reference to engine object

Object* ManagedReferenceToObjectOfClass(MonoObject* reference, int32_t classID)
{
    if (reference == nullptr)
        return nullptr;
    const ScriptingObjectFields& fields = GetScriptingObjectFields(reference);
    // The cached address wins. The instance ID is resolved only while no address is linked, and
    // that path may load the object from its file, so even a plain reference check can cause a
    // load.
    Object* object = fields.nativeObject != nullptr ? fields.nativeObject : DereferenceInstanceID(fields.instanceID);
    return object != nullptr && object->IsDerivedFrom(classID) ? object : nullptr;
}

Object* ManagedReferenceToObject(MonoObject* reference)
{
    if (reference == nullptr)
        return nullptr;
    // Every engine object derives from class 0: the cached address needs no test.
    const ScriptingObjectFields& fields = GetScriptingObjectFields(reference);
    if (fields.nativeObject != nullptr)
        return fields.nativeObject;
    // With no cached address, the lookup by instance ID is left to the class-tested form; class 0
    // lets every engine object through.
    return ManagedReferenceToObjectOfClass(reference, 0);
}

// ---- Engine object to managed wrapper

MonoObject* LinkScriptingWrapper(MonoObject* wrapper, Object& object)
{
    ObjectMapAutoLock lock;
    // Tested again under the lock: callers looked at the cached wrapper without it, and another
    // thread may have linked one since. The wrapper passed in then stays unlinked, so callers must
    // go on with the returned one.
    if (MonoObject* existing = object.GetCachedScriptingObject())
        return existing;
    ScriptingObjectFields& fields = GetScriptingObjectFields(wrapper);
    fields.instanceID = object.GetInstanceID();
    fields.nativeObject = &object;
    object.SetCachedScriptingObject(wrapper);
    return wrapper;
}

MonoObject* ObjectToScriptingObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (MonoObject* existing = object->GetCachedScriptingObject())
        return existing;
    // A script behaviour's wrapper is its script instance, made by the behaviour itself.
    if (object->GetClassID() == kMonoBehaviourClassID)
        return nullptr;
    // No lock is held while the wrapper is created. Two threads can both get this far for one
    // object, and LinkScriptingWrapper decides which wrapper stays.
    MonoObject* wrapper = InstantiateScriptingClassForClassID(object->GetClassID());
    if (wrapper == nullptr)
        return nullptr;
    return LinkScriptingWrapper(wrapper, *object);
}

MonoObject* InstanceIDToScriptingObject(int32_t instanceID, bool threadSafe)
{
    if (!threadSafe)
        return ObjectToScriptingObject(DereferenceInstanceID(instanceID));
    if (instanceID == 0)
        return nullptr;
    {
        // The lock is held until the wrapper is linked, so the object found in the map stays valid
        // for that time. LinkScriptingWrapper takes the same lock again inside this block, so it
        // has to allow re-entry by its owner.
        ObjectMapAutoLock lock;
        if (Object* object = LookupObjectByInstanceID(instanceID))
            return ObjectToScriptingObject(object);
    }
    // Outside the block above, so that the object-map lock is not held during a load.
    return ObjectToScriptingObject(InstanceIDToObjectThreadSafe(instanceID));
}

bool CompareBaseObjects(MonoObject* left, MonoObject* right)
{
    // A non-null reference whose object is gone counts as null here. Such a wrapper compared with
    // null gives true, and compared with a live object gives false.
    const bool leftNull = ManagedReferenceToObject(left) == nullptr;
    const bool rightNull = ManagedReferenceToObject(right) == nullptr;
    if (leftNull || rightNull)
        return leftNull && rightNull;
    // Both references are non-null here, since a null one has already returned above, so their
    // fields can be read.
    return GetScriptingObjectFields(left).instanceID == GetScriptingObjectFields(right).instanceID;
}

// ---- Native records with a managed wrapper

MonoObject* GetOrCreateTrackedWrapper(void* record, uint32_t& handle, MonoClass* klass)
{
    if (handle != 0)
    {
        if (MonoObject* target = ScriptingGCHandleGetTarget(handle))
            return target;
        // The handle outlived its wrapper. It is freed and cleared before a new wrapper is tried,
        // so a failure below leaves 0 and not a stale handle.
        ScriptingGCHandleFree(handle);
        handle = 0;
    }
    if (klass == nullptr)
        return nullptr;
    // mono_object_new only allocates: unlike CreatePinnedWrapper, no managed constructor runs for
    // this wrapper.
    MonoObject* wrapper = mono_object_new(mono_domain_get(), klass);
    if (wrapper == nullptr)
        return nullptr;
    handle = ScriptingGCHandleNewPinned(wrapper);
    TrackedRecordField(wrapper) = record;
    return wrapper;
}

uint32_t CreatePinnedWrapper(void* record, MonoClass* klass)
{
    MonoManager* manager = GetMonoManager();
    MonoObject* wrapper = manager != nullptr ? manager->InstantiateScriptingClass(klass)
                                             : (klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr);
    if (wrapper == nullptr)
        return 0;
    // The constructor runs before the record's address is stored; in the other order, a
    // constructor that sets the first field would overwrite the address.
    mono_runtime_object_init(wrapper);
    TrackedRecordField(wrapper) = record;
    return ScriptingGCHandleNewPinned(wrapper);
}

void ReleaseTrackedWrapper(uint32_t& handle)
{
    if (handle == 0)
        return;
    // Managed code may still hold the wrapper after the handle is freed. Clearing its field first
    // keeps it from pointing at a record that is about to go away. A second call finds handle 0
    // and does nothing.
    if (MonoObject* target = ScriptingGCHandleGetTarget(handle))
        TrackedRecordField(target) = nullptr;
    ScriptingGCHandleFree(handle);
    handle = 0;
}

// ---- Classes

MonoClass* GetScriptingClassForClassID(int32_t classID)
{
    MonoRuntimeTables* tables = MonoRuntimeTables::GetActive();
    return tables != nullptr ? tables->ClassIDToScriptingClass(classID) : nullptr;
}

MonoClass* GetMethodReturnClass(MonoMethod* method)
{
    if (method == nullptr)
        return nullptr;
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr)
        return nullptr;
    MonoType* type = mono_signature_get_return_type(signature);
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

int32_t ScriptingClassToClassID(MonoClass* klass)
{
    // Walks from the class towards its bases. For a game script deriving directly from
    // MonoBehaviour, the first pass skips the script because of its namespace, and the second
    // finds "MonoBehaviour" and gives its class ID.
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        if (ScriptingClassNamespace(current) != "VeltaEngine")
            continue;
        std::string name = ScriptingClassName(current);
        if (name == "ScriptableObject")
            name = "MonoBehaviour";
        int32_t classID = StringToClassID(name);
        // An engine class whose name is not registered does not end the search; its base is tried
        // next.
        if (classID != -1)
            return classID;
    }
    return -1;
}

// ---- Tags

int32_t TagFromScriptingString(MonoString* name)
{
    const std::string text = ScriptingStringToCpp(name);
    int32_t tag = StringToTag(text);
    // Scheduling does not leave the function, so -1 is still returned and the caller must check
    // for it.
    if (tag == -1)
        ScheduleVeltaException("Tag: %s is not defined!", text.c_str());
    return tag;
}
