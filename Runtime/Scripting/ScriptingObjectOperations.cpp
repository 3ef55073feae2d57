// Destruction from scripts and the search for all objects of a managed type. Both run on the
// main thread, where objects are created and destroyed, so the instance-ID map is walked
// without its lock; reports name this file as ScriptingUtility, the operations' home.
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Runtime/Allocator/TempMemory.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DestroyDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kReportFile = "Runtime/Scripting/ScriptingUtility";

const int32_t kBehaviourClassID = 8;
const int32_t kMonoBehaviourClassID = 114;
const int32_t kCubemapClassID = 89;
// Objects with this hide flag are found only when assets are searched too.
const int kHideFlagDontSave = 4;

void ReportFromScriptingUtility(const std::string& message, int line)
{
    LogReportString(message, 0, kReportFile, line, kLogModeError, 0);
}

bool IsIncludedInScene(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(&object))
        return gameObject->IsActive();
    if (Velta::Component* component = ObjectCast<Velta::Component>(&object))
    {
        Velta::GameObject* owner = component->GetGameObjectPtr();
        if (owner != nullptr && owner->IsActive())
            return true;
        // A scriptable object is a script behaviour without game object.
        if (component->GetClassID() != kMonoBehaviourClassID)
            return false;
        MonoScript* script = static_cast<MonoScript*>(GetScriptComponentSupport().GetScript(*component));
        return script != nullptr && script->GetScriptType() == kScriptTypeScriptableObjectDerived;
    }
    return true;
}

bool PassesFindMode(Object& object, int mode)
{
    if ((object.GetHideFlags() & kHideFlagDontSave) != 0 && mode != kFindAllObjects)
        return false;
    return mode != kFindSceneObjects || IsIncludedInScene(object);
}

void DisableChildrenBehaviours(Velta::GameObject& gameObject)
{
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); i++)
    {
        Transform* child = transform->GetChild(i);
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            DisableBehavioursOfGameObject(*child->GetGameObjectPtr());
    }
}
}

// ---- Destruction

void DisableBehavioursOfGameObject(Velta::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (Behaviour* behaviour = ObjectCast<Behaviour>(gameObject.GetComponentAtIndex(i)))
            behaviour->SetEnabled(false);
    }
}

void DestroyObjectFromScripting(int32_t instanceID, float delay)
{
    if (!GetGameObjectUtilityInterface().IsWorldPlaying())
    {
        ReportFromScriptingUtility("Destroy may not be called from edit mode! Use DestroyImmediate instead.\n"
                                   "Also think twice if you really want to destroy something in edit mode. Since this will destroy objects permanently.",
                                   __LINE__);
        return;
    }
    Object* object = DereferenceInstanceID(instanceID);
    if (object == nullptr)
        return;
    if (!(delay > 0.0f))
    {
        if (Behaviour* behaviour = ObjectCast<Behaviour>(object))
            behaviour->SetEnabled(false);
        else if (Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(object))
        {
            DisableBehavioursOfGameObject(*gameObject);
            DisableChildrenBehaviours(*gameObject);
        }
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateFromScripting(Object* object)
{
    DestroyObjectImmediate(object, false);
}

// ---- Queries

MonoArray* FindObjectsOfTypeFromScripting(MonoReflectionType* type, int mode)
{
    MonoClass* klass = type != nullptr ? GetClassFromTypeObject(type) : nullptr;
    if (klass == nullptr)
    {
        ReportFromScriptingUtility("FindAllObjectsOfType: Invalid Type", __LINE__);
        return nullptr;
    }
    const int32_t classID = ScriptingClassToClassID(klass);
    if (classID == -1)
    {
        ReportFromScriptingUtility("FindAllObjectsOfType: The type has to be derived from VeltaEngine.Object. Type is " + ScriptingClassName(klass) + ".", __LINE__);
        return nullptr;
    }

    std::vector<int32_t> instanceIDs;
    Object::FindAllDerivedObjects(classID, &instanceIDs, true);
    // The wrappers are linked, so their pinned handles keep them in place while they wait here.
    MonoObject** kept;
    ALLOC_TEMP(kept, MonoObject*, instanceIDs.size(), kMemUtility);
    size_t keptCount = 0;
    for (int32_t instanceID : instanceIDs)
    {
        Object* object = LookupObjectByInstanceID(instanceID);
        if (object == nullptr)
            object = LoadPersistentObject(instanceID);
        if (object == nullptr || !PassesFindMode(*object, mode))
            continue;
        MonoObject* wrapper = ObjectToScriptingObject(object);
        if (wrapper == nullptr)
            continue;
        // Script behaviours and cube maps may stand for managed classes other than the one asked.
        const int32_t objectClassID = object->GetClassID();
        if ((objectClassID == kMonoBehaviourClassID || objectClassID == kCubemapClassID) &&
            !mono_class_is_subclass_of(mono_object_get_class(wrapper), klass, 1))
            continue;
        kept[keptCount++] = wrapper;
    }

    MonoArray* array = CreateScriptingArray(klass, keptCount);
    for (size_t i = 0; array != nullptr && i < keptCount; i++)
        SetScriptingArrayReference(array, i, kept[i]);
    return array;
}
