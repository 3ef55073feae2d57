// Guarded calls into managed code, by method or by name, and the raising of managed
// exceptions from native code.
#include "Runtime/Mono/MonoCalls.h"

#include <cstdio>
#include <cstring>
#include <string>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace
{
// Lets native code call managed methods and throw managed exceptions. The by-name functions find a
// method and pass it to CallMonoMethod or CallStaticMonoMethod, which test whether the call can be
// made and whether this thread may make it, then invoke it. A failed test or a managed exception
// gives a null result, but so does a method that returns nothing, so null alone doesn't prove
// failure; the overloads with an exception output tell whether the method threw. The Raise
// functions work in the other direction: they build an exception object and leave through it, so
// control doesn't come back to their caller.
const char* const kMonoManagerFile = "Runtime/Mono/MonoManager";

void ReportCallError(const std::string& text, int32_t instanceID)
{
    LogReportString(text, 0, kMonoManagerFile, __LINE__, kLogModeError, instanceID);
}

// Declared separately because GCC doesn't accept the format attribute on a definition; with it the
// compiler checks the arguments against the format.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatText(const char* format, ...)
{
    // Longer text is cut to 1023 characters; vsnprintf still writes the closing zero.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// Relies on the numeric order of the type codes, in which bool, char, the 8 to 64 bit integers and
// both float types are contiguous. Strings, objects and native-sized integers lie outside the
// range.
bool TypeCodeIsPrimitive(int typeCode) { return typeCode >= MONO_TYPE_BOOLEAN && typeCode <= MONO_TYPE_R8; }

// Because an exception slot is passed, a managed exception ends up there instead of unwinding
// through the native caller. A value type result comes back boxed.
MonoObject* InvokeChecked(MonoMethod* method, void* instance, void** arguments, int32_t contextInstanceID)
{
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, contextInstanceID, "");
        return nullptr;
    }
    return result;
}
}

// Walks from klass up through its bases, so a method of the derived class is found before one it
// hides. Parameters aren't compared: among overloads in one class, the first one enumerated with
// the right name and staticness is taken.
MonoMethod* FindMethodByName(MonoClass* klass, const char* name, bool isStatic)
{
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        // Must start as null for each class: mono_class_get_methods keeps its position here and
        // returns null after the last method, which ends the loop.
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
        {
            if (strcmp(mono_method_get_name(method), name) != 0)
                continue;
            bool methodIsStatic = mono_signature_is_instance(mono_method_signature(method)) == 0;
            if (methodIsStatic == isStatic)
                return method;
        }
    }
    return nullptr;
}

// klass matters only for a static method; for an instance method it is replaced by the instance's
// class. A null argument means that none was given, so null can't be passed as the value of a
// parameter.
MonoObject* CallMonoMethod(MonoClass* klass, MonoObject* instance, MonoMethod* method, MonoObject* argument, int32_t contextInstanceID)
{
    if (method == nullptr)
    {
        ReportCallError("Failed to call function because it was null", 0);
        return nullptr;
    }
    const char* methodName = mono_method_get_name(method);
    MonoMethodSignature* signature = mono_method_signature(method);
    bool isInstanceMethod = mono_signature_is_instance(signature) != 0;
    if (isInstanceMethod)
    {
        if (instance == nullptr)
        {
            ReportCallError(FormatText("Failed to call function %s because the instance was null", methodName), contextInstanceID);
            return nullptr;
        }
        klass = mono_object_get_class(instance);
    }
    else
    {
        if (klass == nullptr)
        {
            ReportCallError(FormatText("Failed to call function %s because the class was null", methodName), contextInstanceID);
            return nullptr;
        }
        instance = nullptr;
    }
    if (!CheckThreadMayCallManagedCode(methodName))
        return nullptr;

    // Exceptions are logged against the object the method runs on, while the failed checks use the
    // caller's contextInstanceID. A static method has no such object and reports 0.
    int32_t reportID = isInstanceMethod ? GetManagedInstanceIDField(instance) : 0;
    uint32_t parameterCount = mono_signature_get_param_count(signature);
    // A given argument is dropped if the method takes none, so a callback may be declared with or
    // without its parameter: OnHit() also runs when called with an argument.
    if (parameterCount == 0)
        return InvokeChecked(method, instance, nullptr, reportID);

    // Beyond this test there is exactly one parameter and a non-null argument. A method with two
    // parameters called with an argument is refused with "with 1 parameter but the function
    // requires 2".
    if (parameterCount != 1 || argument == nullptr)
    {
        std::string text = FormatText("Failed to call function %s of class %s\n", methodName, mono_class_get_name(klass));
        if (argument == nullptr)
            text += FormatText("Calling function %s with no parameters but the function requires %d.", methodName, (int)parameterCount);
        else
            text += FormatText("Calling function %s with 1 parameter but the function requires %d.", methodName, (int)parameterCount);
        ReportCallError(text, contextInstanceID);
        return nullptr;
    }

    void* iterator = nullptr;
    MonoType* parameterType = mono_signature_get_params(signature, &iterator);
    int parameterCode = mono_type_get_type(parameterType);
    MonoClass* parameterClass = mono_class_from_mono_type(parameterType);
    MonoClass* argumentClass = mono_object_get_class(argument);
    int argumentCode = mono_type_get_type(mono_class_get_type(argumentClass));

    // Takes the form that mono_runtime_invoke expects: the address of the data inside the box for
    // a value type, the object pointer itself for a reference type. direct stays false while no
    // exact fit is found.
    void* passed = nullptr;
    bool direct = false;
    if (TypeCodeIsPrimitive(parameterCode))
    {
        // Unboxing hands over raw bytes, so the codes must be equal. A boxed int 5 for a float
        // parameter would have its bits misread as a float; it goes to the binder instead.
        if (argumentCode == parameterCode)
        {
            passed = mono_object_unbox(argument);
            direct = true;
        }
    }
    else if (parameterCode == MONO_TYPE_VALUETYPE)
    {
        // Structs and enums share one type code, so only the class itself shows that the layouts
        // agree.
        if (argumentClass == parameterClass)
        {
            passed = mono_object_unbox(argument);
            direct = true;
        }
    }
    else if (parameterCode == MONO_TYPE_CLASS)
    {
        // Interfaces aren't considered here, so an argument for a parameter of interface type goes
        // the slower way through the binder.
        if (mono_class_is_subclass_of(argumentClass, parameterClass, false))
        {
            passed = argument;
            direct = true;
        }
    }
    else if (parameterCode == MONO_TYPE_STRING)
    {
        if (argumentCode == MONO_TYPE_STRING)
        {
            passed = argument;
            direct = true;
        }
    }
    else if (parameterCode == MONO_TYPE_OBJECT)
    {
        passed = argument;
        direct = true;
    }

    // Parameter kinds without a branch above, such as arrays and generic instances, also leave
    // direct false and go on to the router.
    if (direct)
    {
        void* arguments[] = { passed };
        return InvokeChecked(method, instance, arguments, reportID);
    }

    // The argument needs a conversion that the managed reflection binder makes.
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    // Both routers are invoked without an instance; the object or type to call on is their first
    // argument instead.
    MonoMethod* router = common == nullptr ? nullptr : (isInstanceMethod ? common->invokeMember : common->invokeStatic);
    if (router == nullptr)
    {
        ReportCallError("Failed to call function because it was null", 0);
        return nullptr;
    }
    // The router gets a name, not the method pointer, so the managed side chooses the overload and
    // it need not be the one examined above.
    MonoString* name = ScriptingStringNew(methodName);
    void* target = isInstanceMethod ? static_cast<void*>(instance)
                                    : static_cast<void*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)));
    void* arguments[] = { target, name, argument };
    return InvokeChecked(router, nullptr, arguments, reportID);
}

// The instance is tested before the lookup because the class to search is read from it.
MonoObject* CallMonoMethodByName(MonoObject* instance, const char* methodName, MonoObject* argument, int32_t contextInstanceID)
{
    if (instance == nullptr)
    {
        ReportCallError(FormatText("Failed to call function %s because the instance was null", methodName), contextInstanceID);
        return nullptr;
    }
    MonoMethod* method = FindMethodByName(mono_object_get_class(instance), methodName, false);
    // The null class is fine because the lookup asked for an instance method. A method that wasn't
    // found arrives as null and is reported by the callee.
    return CallMonoMethod(nullptr, instance, method, argument, contextInstanceID);
}

// The argument array goes to the runtime as it is, without the count and type checks of
// CallMonoMethod, so it must match the method's signature. exception must point to a valid slot;
// it is cleared before anything can fail.
MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments, MonoObject** exception)
{
    *exception = nullptr;
    if (method == nullptr)
    {
        ReportCallError("Failed to call function because it was null", 0);
        return nullptr;
    }
    if (!CheckThreadMayCallManagedCode(mono_method_get_name(method)))
        return nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, exception);
    // The exception is logged and also left in the caller's slot, so a caller that inspects it
    // need not log it again.
    if (*exception != nullptr)
    {
        LogManagedException(*exception, 0, "");
        return nullptr;
    }
    return result;
}

MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments)
{
    MonoObject* exception = nullptr;
    return CallStaticMonoMethod(method, arguments, &exception);
}

MonoObject* CallStaticMonoMethodByName(MonoClass* klass, const char* methodName, void** arguments, MonoObject** exception)
{
    *exception = nullptr;
    // A count of -1 accepts any number of parameters, so overloads aren't told apart. The search
    // includes base classes.
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr)
    {
        ReportCallError(FormatText("Couldn't call method %s in class %s because it wasn't found.", methodName,
                                   klass != nullptr ? mono_class_get_name(klass) : ""), 0);
        return nullptr;
    }
    return CallStaticMonoMethod(method, arguments, exception);
}

MonoObject* CallStaticMonoMethodByName(MonoClass* klass, const char* methodName, void** arguments)
{
    MonoObject* exception = nullptr;
    return CallStaticMonoMethodByName(klass, methodName, arguments, &exception);
}

MonoObject* CallStaticEngineMethodByName(const char* className, const char* methodName, void** arguments, MonoObject** exception)
{
    *exception = nullptr;
    MonoRuntimeTables* tables = MonoRuntimeTables::GetActive();
    MonoClass* klass = nullptr;
    if (tables != nullptr)
    {
        // Searched in this order, and the first class found ends the search: one in VeltaEngine
        // hides a namesake in VeltaEditor, even if only the latter has the method.
        static const char* const kNamespaces[] = { "VeltaEngine", "VeltaEditor", "VeltaEditorInternal" };
        for (const char* nameSpace : kNamespaces)
        {
            klass = tables->FindClassInLoadedAssemblies(className, nameSpace);
            if (klass != nullptr)
                break;
        }
    }
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr)
    {
        ReportCallError(FormatText("Couldn't call method %s because the method %s couldn't be found.", methodName, methodName), 0);
        return nullptr;
    }
    return CallStaticMonoMethod(method, arguments, exception);
}

MonoObject* CallStaticEngineMethodByName(const char* className, const char* methodName, void** arguments)
{
    MonoObject* exception = nullptr;
    return CallStaticEngineMethodByName(className, methodName, arguments, &exception);
}

// ---- Raising managed exceptions

namespace
{
// Counts the closing zero, so a message keeps at most 5119 characters.
const size_t kExceptionMessageSize = 5120;

// The raise unwinds the native frames without returning; the address sanitizer is told so,
// or it would take the guard areas those frames leave on the stack for overflows later.
[[noreturn]] void RaiseUnwinding(MonoException* exception)
{
#if defined(__SANITIZE_ADDRESS__)
    __asan_handle_no_return();
#endif
    mono_raise_exception(exception);
    __builtin_unreachable();
}

[[noreturn]] void RaiseFromImage(MonoImage* image, const char* nameSpace, const char* className, const char* format, va_list arguments)
{
    // The message buffer must not outlive this frame: the raise does not return.
    MonoException* exception;
    {
        char message[kExceptionMessageSize];
        // Without a format the exception gets this valid empty string as its message.
        message[0] = '\0';
        if (format != nullptr)
            vsnprintf(message, sizeof(message), format, arguments);
        // The runtime makes its own managed string from the text, so the buffer can go out of
        // scope before the raise.
        exception = mono_exception_from_name_msg(image, nameSpace, className, message);
    }
    RaiseUnwinding(exception);
    __builtin_unreachable();
}
}

// The raise doesn't run C++ destructors of the frames it leaves, so a caller should hold no locks
// or owning objects at this point. The same goes for the other Raise functions.
void RaiseNullReferenceException()
{
    MonoException* exception = mono_exception_from_name_msg(mono_get_corlib(), "System", "NullReferenceException", "");
    RaiseUnwinding(exception);
    __builtin_unreachable();
}

void RaiseNullException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFromImage(mono_get_corlib(), "System", "NullReferenceException", format, args);
}

// Raises IndexOutOfRangeException, so managed code that catches ArgumentOutOfRangeException won't
// see it.
void RaiseOutOfRangeException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFromImage(mono_get_corlib(), "System", "IndexOutOfRangeException", format, args);
}

void RaiseSecurityException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFromImage(mono_get_corlib(), "System.Security", "SecurityException", format, args);
}

void RaiseSystemException(const char* className, const char* format, va_list arguments)
{
    RaiseFromImage(mono_get_corlib(), "System", className, format, arguments);
}

// The namespace may vary but the class is looked up in the core library, so this can't raise
// exception types defined by the engine.
void RaiseManagedException(const char* nameSpace, const char* className, const char* format, va_list arguments)
{
    RaiseFromImage(mono_get_corlib(), nameSpace, className, format, arguments);
}

void RaiseVeltaException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    MonoImage* engineImage = GetActiveEngineImage();
    // Without an engine image its exception class can't be found, so a plain System.Exception
    // carries the message. That raise doesn't return, so the line after it runs only with an image
    // and args is consumed once.
    if (engineImage == nullptr)
        RaiseFromImage(mono_get_corlib(), "System", "Exception", format, args);
    RaiseFromImage(engineImage, "VeltaEngine", "VeltaException", format, args);
}
