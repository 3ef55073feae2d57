// The script component's engine messages and its calls by name with no or one argument.
#include "Runtime/Mono/MonoBehaviour.h"

#include <cstdlib>
#include <cstring>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Export/CollisionConversion.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Calls reach the script by two routes. Engine messages arrive through HandleMessage, which picks
// the argument's form from the message's data type; calls by name arrive through
// InvokeMethodChecked with a managed argument that is matched, converted or left to reflection. On
// both routes a non-null result goes to StartCoroutineFromReturnValue, provided the call did not
// throw and the instance is still alive. Delayed invokes queue a copy of the method name and look
// the method up only when the time comes.
bool IsPrimitiveTypeCode(int code)
{
    // The range covers bool, char, the sized integers, float and double. Strings, structs and
    // native-size integers lie outside it.
    return (code >= MONO_TYPE_BOOLEAN && code <= MONO_TYPE_R8);
}

// Holds a converted argument while the runtime reads it by address. The members share one address,
// so the same pointer serves whichever type was written.
union NumberValue
{
    int32_t i;
    float f;
    double d;
};

// A boxed number converted to the parameter's type: int from float or double (toward zero),
// float from int or double, double from int or float. False when no conversion applies.
bool ConvertNumber(int parameterCode, MonoObject* argument, NumberValue& value)
{
    MonoClass* klass = mono_object_get_class(argument);
    const int code = mono_type_get_type(mono_class_get_type(klass));
    const void* raw = mono_object_unbox(argument);
    // Equal types are absent because the caller handles an exact class match first. Other pairs,
    // such as long to int, return false and end up in reflection.
    switch (parameterCode)
    {
    case MONO_TYPE_I4:
        // The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
        if (code == MONO_TYPE_R4) { value.i = (int32_t)*static_cast<const float*>(raw); return true; }
        if (code == MONO_TYPE_R8) { value.i = (int32_t)*static_cast<const double*>(raw); return true; }
        return false;
    case MONO_TYPE_R4:
        if (code == MONO_TYPE_I4) { value.f = (float)*static_cast<const int32_t*>(raw); return true; }
        if (code == MONO_TYPE_R8) { value.f = (float)*static_cast<const double*>(raw); return true; }
        return false;
    case MONO_TYPE_R8:
        if (code == MONO_TYPE_I4) { value.d = (double)*static_cast<const int32_t*>(raw); return true; }
        if (code == MONO_TYPE_R4) { value.d = (double)*static_cast<const float*>(raw); return true; }
        return false;
    default:
        return false;
    }
}
}

// Returns null without an exception when the method or instance is missing. An exception thrown by
// the script is handed back unlogged, so the caller must test it before using the result.
MonoObject* MonoBehaviour::InvokeMethodChecked(MonoMethod* method, MonoObject* argument, MonoObject** exception)
{
    *exception = nullptr;
    MonoObject* instance = GetCachedScriptingObject();
    if (method == nullptr || instance == nullptr)
        return nullptr;
    MonoMethodSignature* signature = mono_method_signature(method);
    const uint32_t parameterCount = signature != nullptr ? mono_signature_get_param_count(signature) : 0;
    // A method without parameters is called even when an argument was given; the argument is
    // dropped.
    if (parameterCount == 0)
        return mono_runtime_invoke(method, instance, nullptr, exception);

    // A null argument does not enter this branch, even for a reference parameter; it gets the
    // error report at the end.
    if (parameterCount == 1 && argument != nullptr)
    {
        void* iterator = nullptr;
        MonoType* parameter = mono_signature_get_params(signature, &iterator);
        MonoClass* parameterClass = mono_class_from_mono_type(parameter);
        MonoClass* argumentClass = mono_object_get_class(argument);
        const int code = mono_type_get_type(parameter);
        void* arguments[1] = { nullptr };
        NumberValue number;
        if (IsPrimitiveTypeCode(code))
        {
            // With an exact match the runtime reads the value inside the box. Otherwise a number
            // may be converted: a boxed double 3.7 for an int parameter passes 3. A string for an
            // int parameter leaves the slot null and falls through to reflection.
            if (argumentClass == parameterClass)
                arguments[0] = mono_object_unbox(argument);
            else if (mono_class_is_valuetype(argumentClass) && ConvertNumber(code, argument, number))
                arguments[0] = &number;
        }
        else if (code == MONO_TYPE_VALUETYPE)
        {
            // Structs must match exactly, as the runtime would read the raw bytes as the
            // parameter's type.
            if (argumentClass == parameterClass)
                arguments[0] = mono_object_unbox(argument);
        }
        else if (mono_type_is_reference(parameter) && mono_object_isinst(argument, parameterClass) != nullptr)
            arguments[0] = argument;

        // An empty slot means that no direct form fitted.
        if (arguments[0] != nullptr)
            return mono_runtime_invoke(method, instance, arguments, exception);

        // Whatever the engine cannot pass itself goes through reflection.
        const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
        if (common == nullptr || common->invokeMember == nullptr)
            return nullptr;
        void* reflected[3] = { instance, ScriptingStringNew(mono_method_get_name(method)), argument };
        return mono_runtime_invoke(common->invokeMember, nullptr, reflected, exception);
    }

    // Reached with two or more parameters, or with one parameter and a null argument.
    std::string message = Format("Failed to call function %s of class %s\n", mono_method_get_name(method), GetScriptClassName().c_str());
    if (argument == nullptr)
        message += Format("Calling function %s with no parameters but the function requires %d.", mono_method_get_name(method), (int)parameterCount);
    else
        message += Format("Calling function %s with 1 parameter but the function requires %d.", mono_method_get_name(method), (int)parameterCount);
    ErrorStringObject(message, GetInstanceID());
    return nullptr;
}

MonoObject* MonoBehaviour::InvokeMethodOrCoroutineChecked(MonoMethod* method, MonoObject* argument)
{
    MonoObject* exception = nullptr;
    MonoObject* result = InvokeMethodChecked(method, argument, &exception);
    if (exception != nullptr)
    {
        LogException(exception);
        return nullptr;
    }
    // The script may have destroyed its own behaviour during the call, and a coroutine must not
    // start on a dead instance. The result is returned either way.
    if (result != nullptr && IsInstanceAlive())
        StartCoroutineFromReturnValue(method, result);
    return result;
}

// Makes no type check: the caller must supply the form the method's parameter expects, as
// HandleMessage does.
void MonoBehaviour::InvokeMessageMethod(MonoMethod* method, void* argument)
{
    MonoObject* instance = GetCachedScriptingObject();
    if (method == nullptr || instance == nullptr)
        return;
    MonoMethodSignature* signature = mono_method_signature(method);
    const uint32_t parameterCount = signature != nullptr ? mono_signature_get_param_count(signature) : 0;
    void* arguments[1] = { argument };
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, instance, parameterCount == 0 ? nullptr : arguments, &exception);
    if (exception != nullptr)
    {
        LogException(exception);
        return;
    }
    if (result != nullptr && IsInstanceAlive())
        StartCoroutineFromReturnValue(method, result);
}

// Message methods sit in the cache after the fixed callbacks, so message 3 is slot
// kScriptMethodCount + 3. HandleMessage must use the same sum. The enabled state is not considered
// here.
bool MonoBehaviour::CanHandleMessage(Object* receiver, int messageID, MessageData*)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(receiver);
    return behaviour != nullptr && behaviour->GetMethod(kScriptMethodCount + messageID) != nullptr;
}

void MonoBehaviour::HandleMessage(Object* receiver, int messageID, MessageData* data)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(receiver);
    MonoMethod* method = behaviour != nullptr ? behaviour->GetMethod(kScriptMethodCount + messageID) : nullptr;
    if (method == nullptr)
        return;
    const MessageIdentifier message = GetMessageHandler().GetMessageIdentifier(messageID);
    // A disabled behaviour still receives messages that lack this option.
    if (!behaviour->GetEnabled() && (message.options & MessageIdentifier::kDontSendToDisabled) != 0)
        return;

    const int32_t kind = data != nullptr ? data->type : 0;
    MonoMethodSignature* signature = mono_method_signature(method);
    const bool takesArgument = signature != nullptr && mono_signature_get_param_count(signature) == 1;
    // A script may leave out the parameter; its method is then called bare and no argument is
    // built, which also spares the collision conversion below.
    if (!takesArgument || kind == 0)
    {
        behaviour->InvokeMessageMethod(method, nullptr);
        return;
    }
    switch (kind)
    {
    case kMessageParameterInt:
    {
        // The invoke is synchronous, so the address of a local is enough.
        int32_t value = data->GetData<int32_t>();
        behaviour->InvokeMessageMethod(method, &value);
        return;
    }
    case kMessageParameterBool:
    {
        // Booleans cross as one byte.
        uint8_t value = data->GetData<intptr_t>() != 0 ? 1 : 0;
        behaviour->InvokeMessageMethod(method, &value);
        return;
    }
    case kMessageParameterFloat:
    {
        float value = data->GetData<float>();
        behaviour->InvokeMessageMethod(method, &value);
        return;
    }
    case kMessageParameterCollision:
    {
        const Collision* collision = data->GetData<const Collision*>();
        behaviour->InvokeMessageMethod(method, collision != nullptr ? ConvertCollisionToScripting(*collision) : nullptr);
        return;
    }
    case kMessageParameterScriptObject:
    {
        MonoObject* object = data->GetData<MonoObject*>();
        void* iterator = nullptr;
        MonoClass* parameterClass = mono_class_from_mono_type(mono_signature_get_params(signature, &iterator));
        // The invoke itself does not verify the class, so a mismatch is reported and the call
        // dropped. A null object passes.
        if (object != nullptr && mono_object_isinst(object, parameterClass) == nullptr)
        {
            ErrorStringObject(Format("%s couldn't be called because the expected parameter %s doesn't match %s.", mono_method_get_name(method),
                                     ScriptingClassName(mono_object_get_class(object)).c_str(), ScriptingClassName(parameterClass).c_str()),
                              behaviour->GetInstanceID());
            return;
        }
        behaviour->InvokeMessageMethod(method, object);
        return;
    }
    default:
        // Remaining kinds are read as an engine object and passed as its managed counterpart.
        behaviour->InvokeMessageMethod(method, ObjectToScriptingObject(data->GetData<Object*>()));
        return;
    }
}

// ---- Delayed invokes

namespace
{
// The single-precision value nearest to 1e-5.
constexpr float kMinimumRepeatRate = 0.00001f;
// The fixed-step pass, and the per-frame passes after Update and LateUpdate.
constexpr int kInvokeMode = kDelayedCallFixedStep | kDelayedCallDynamicFrame;

// The name comes from strdup, so it has to go back through free, not delete.
void FreeMethodName(void* userData) { std::free(userData); }
}

void MonoBehaviour::InvokeDelayed(const char* methodName, float time, float repeatRate)
{
    // Zero is admitted separately; 0.5 passes, while 0.000005 and negative rates are refused. The
    // negated form also refuses NaN, for which both comparisons are false.
    if (!(repeatRate > kMinimumRepeatRate || repeatRate == 0.0f))
    {
        ScheduleVeltaException("Invoke repeat rate has to be larger than 0.00001F)");
        return;
    }
    // The caller's string may be gone when the call fires, so the queue gets its own copy, along
    // with the function that frees it.
    char* name = strdup(methodName != nullptr ? methodName : "");
    CallDelayed(&MonoBehaviour::InvokeDelayedCallback, PPtr<Object>(this), time, name, repeatRate, &FreeMethodName, kInvokeMode);
}

void MonoBehaviour::InvokeDelayedCallback(Object* target, void* userData)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(target);
    // The behaviour or its instance may have gone while the call was waiting; the call then does
    // nothing.
    if (behaviour != nullptr && behaviour->GetCachedScriptingObject() != nullptr)
        behaviour->CallMethodByName(static_cast<const char*>(userData));
}
