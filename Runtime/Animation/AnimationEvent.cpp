// Firing an animation event: the managed event made and the named method called.
#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Looks up the event's named method on each script component of the game object, builds its single
// argument from the event's stored fields and invokes it through Mono. FireEvent keeps instance
// IDs across each call into script and turns them back into pointers afterwards, since a raw
// pointer may be stale by then. For a method that takes the event itself,
// ScriptingAnimationEventPointer links a managed object to the native event, and the link is cut
// once the call returns.
const int kMonoBehaviourClassID = 114;

Velta::GameObject* LiveGameObject(int32_t instanceID)
{
    return ObjectCast<Velta::GameObject>(LookupObjectByInstanceID(instanceID));
}
const int kUnsupportedSignatureLine = 140;
// The managed event's fields follow the object header (vtable and sync words).
const size_t kManagedFieldsOffset = sizeof(void*) * 2;
}

// Returns a reference to the slot, so the same function reads, sets and clears it. It holds only
// while the native pointer is the first field of the managed class.
AnimationEvent*& ScriptingAnimationEventPointer(MonoObject* object)
{
    return *reinterpret_cast<AnimationEvent**>(reinterpret_cast<char*>(object) + kManagedFieldsOffset);
}

bool FireEvent(AnimationEvent& event, AnimationState* state, Velta::Component& animation)
{
    Velta::GameObject* gameObject = animation.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // May be null; int, float, string and enum parameters still work then, while event and object
    // parameters count as unsupported.
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    // Called methods may add or remove components, or destroy the game object: the object is
    // looked up again and the count read at every step.
    const int32_t gameObjectID = gameObject->GetInstanceID();
    for (int i = 0; (gameObject = LiveGameObject(gameObjectID)) != nullptr && i < gameObject->GetComponentCount(); i++)
    {
        if (gameObject->GetComponentClassIDAtIndex(i) != kMonoBehaviourClassID)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject->GetComponentAtIndex(i));
        if (behaviour == nullptr)
            continue;
        MonoObject* instance = behaviour->GetInstance();
        if (instance == nullptr)
            continue;
        MonoMethod* method = behaviour->FindMethod(event.functionName.c_str());
        // A script without the method is passed over without a message, as one event is offered to
        // every script on the object.
        if (method == nullptr)
            continue;

        MonoMethodSignature* signature = mono_method_signature(method);
        const uint32_t parameterCount = signature != nullptr ? mono_signature_get_param_count(signature) : 0;
        void* arguments[1] = {nullptr};
        MonoObject* managedEvent = nullptr;
        bool supported = parameterCount == 0;
        if (parameterCount == 1)
        {
            // mono_runtime_invoke expects a pointer to the value for value types but the object
            // itself for reference types. Hence the address of intParameter or floatParameter
            // below, and plain object pointers for strings, events and engine objects.
            void* iterator = nullptr;
            MonoType* parameter = mono_signature_get_params(signature, &iterator);
            MonoClass* parameterClass = mono_class_from_mono_type(parameter);
            const int code = mono_type_get_type(parameter);
            supported = true;
            if (code == MONO_TYPE_I4)
                arguments[0] = &event.intParameter;
            else if (code == MONO_TYPE_R4)
                arguments[0] = &event.floatParameter;
            else if (code == MONO_TYPE_STRING)
                arguments[0] = ScriptingStringNewFromCpp(event.data);
            else if (code == MONO_TYPE_VALUETYPE && mono_class_is_enum(parameterClass))
                arguments[0] = &event.intParameter;
            else if (common != nullptr && parameterClass == common->animationEvent)
            {
                managedEvent = mono_object_new(mono_domain_get(), common->animationEvent);
                ScriptingAnimationEventPointer(managedEvent) = &event;
                event.stateSender = state;
                arguments[0] = managedEvent;
            }
            else if (common != nullptr && code == MONO_TYPE_CLASS &&
                     (parameterClass == common->engineObject || mono_class_is_subclass_of(parameterClass, common->engineObject, false)))
                arguments[0] = ObjectToScriptingObject(event.objectReferenceParameter.Get());
            else
                supported = false;
        }
        if (!supported)
        {
            LogReportString(Format("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the "
                                   "parameter can only be: string, float, int, enum, Object and AnimationEvent.",
                                   event.functionName.c_str(), behaviour->GetScriptClassName().c_str()),
                            0, "Runtime/Animation/AnimationEvent", kUnsupportedSignatureLine, kLogModeError, behaviour->GetInstanceID());
            continue;
        }

        MonoObject* exception = nullptr;
        // Taken before the call, because behaviour may dangle after it.
        const int32_t behaviourID = behaviour->GetInstanceID();
        MonoObject* returned = mono_runtime_invoke(method, instance, parameterCount == 0 ? nullptr : arguments, &exception);
        // The method may have destroyed its own component.
        behaviour = ObjectCast<MonoBehaviour>(LookupObjectByInstanceID(behaviourID));
        // An exception is logged and the loop goes on to the next component. A return value is
        // used only while its component still lives.
        if (exception != nullptr)
            LogManagedException(exception, behaviourID);
        else if (returned != nullptr && behaviour != nullptr)
            behaviour->StartCoroutineFromReturnValue(method, returned);
        // Script code may keep the managed event after the call, so its native pointer is cleared
        // before the caller's event can go away. An exception arrives through the out parameter,
        // so this runs after a failed call too.
        if (managedEvent != nullptr)
        {
            event.stateSender = nullptr;
            ScriptingAnimationEventPointer(managedEvent) = nullptr;
        }
    }
    // True means the object was active at the start, even if no script had the method or the
    // object was destroyed on the way.
    return true;
}
