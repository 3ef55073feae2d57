#pragma once
// Guarded calls from native code into managed code. Every form returns the runtime's result
// object (the boxed return value, null for void) or null on failure. A managed exception never
// reaches the caller: it is reported with LogManagedException and the call returns null. A
// thread that is not attached to the runtime makes no call: it gets an error and null.
#include <cstdarg>
#include <cstdint>
#include "Runtime/Mono/MonoTypes.h"

// Calls a method with no argument or one. contextInstanceID names the object in the reports.
MonoObject* CallMonoMethod(MonoClass* klass, MonoObject* instance, MonoMethod* method, MonoObject* argument, int32_t contextInstanceID);
// Finds an instance method of that name on the instance's class or its bases.
MonoObject* CallMonoMethodByName(MonoObject* instance, const char* methodName, MonoObject* argument, int32_t contextInstanceID);

MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments);
MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments, MonoObject** exception);
MonoObject* CallStaticMonoMethodByName(MonoClass* klass, const char* methodName, void** arguments);
MonoObject* CallStaticMonoMethodByName(MonoClass* klass, const char* methodName, void** arguments, MonoObject** exception);
MonoObject* CallStaticEngineMethodByName(const char* className, const char* methodName, void** arguments);
MonoObject* CallStaticEngineMethodByName(const char* className, const char* methodName, void** arguments, MonoObject** exception);

// Finds a method on the class and its bases: the first of that name that is static when
// isStatic is true, an instance method otherwise.
MonoMethod* FindMethodByName(MonoClass* klass, const char* name, bool isStatic);

// Raising managed exceptions from internal calls. None of them returns: the runtime unwinds
// into the managed caller. Call them only after every native object in scope is destroyed.
// Formatted messages are cut at 5119 characters.
[[noreturn]] void RaiseNullReferenceException();
[[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSystemException(const char* className, const char* format, va_list arguments);
[[noreturn]] void RaiseManagedException(const char* nameSpace, const char* className, const char* format, va_list arguments);
[[noreturn]] void RaiseVeltaException(const char* format, ...) __attribute__((format(printf, 1, 2)));
