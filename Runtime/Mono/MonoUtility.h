#pragma once
// Conversions and queries for managed values, the report of managed exceptions, and the table
// of threads attached to the script runtime.
#include <cstdint>
#include <string>
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Threads/Thread.h"

// Strings. ScriptingStringNew never gives null: text the runtime refuses (null, or not UTF-8)
// becomes the managed empty string.
MonoString* ScriptingStringNew(const char* text);
MonoString* ScriptingStringNewFromCpp(const std::string& text);
// The engine string that begins the record.
MonoString* ScriptingStringNewFromStringField(const void* record);
// UTF-8 of a managed string; null gives the empty string.
std::string ScriptingStringToCpp(MonoString* string);
// Copies count UTF-16 units as bytes; false at the first unit above 127 (the units before it
// are copied).
bool CopyAsciiFromUTF16(char* destination, const uint16_t* source, int count);

// Arrays.
uintptr_t GetScriptingArraySize(MonoArray* array);
uintptr_t GetScriptingArraySizeSafe(MonoArray* array);

// Classes, methods, objects.
MonoClass* GetCorlibClass(const char* nameSpace, const char* name);
// Every assembly the runtime has loaded is asked; the last that has the class wins.
MonoClass* FindClassInAnyAssembly(const char* nameSpace, const char* name);
MonoClass* GetClassFromTypeObject(MonoReflectionType* type);
MonoClass* GetParentClass(MonoClass* klass);
// A class of the engine assembly that is not a script behaviour.
bool IsNativeEngineClass(MonoClass* klass);
std::string ScriptingClassName(MonoClass* klass);
std::string ScriptingClassNamespace(MonoClass* klass);
// The element array field of a corlib List`1 instance type; null for anything else.
MonoClassField* FindListItemsField(int typeCode, MonoType* type);
bool ScriptingMethodHasAttribute(MonoMethod* method, MonoClass* attribute);
const char* GetScriptingMethodName(MonoMethod* method);
bool IsBoxedTrue(MonoObject* object);
// Runs the parameterless constructor declared by the object's own class, when it has one.
void InvokeDefaultConstructor(MonoObject* object, MonoObject** exception);
void CallDefaultConstructor(MonoObject* object);
// Compiled code of a method when the runtime runs ahead-of-time code only; else null.
void* GetDirectCallPointer(MonoDomain* domain, MonoMethod* method);

// Exception reports.
void LogManagedException(MonoObject* exception, int32_t contextInstanceID = 0, const char* prefix = "");
void PostprocessManagedStackTrace(const std::string& stackTrace, std::string& processed);
bool ParseNextStackFrameLocation(const std::string& text, size_t& position, int& line, std::string& file);
void ExtractFileAndLineFromStackTrace(const std::string& stackTrace, int& line, std::string& file);
// The script file and line that called into the engine, from the current managed stack as an
// exception's report gives them; false (file and line unchanged) when no script frame has a file.
bool GetCallingScriptFileAndLine(std::string& file, int& line);
bool IsProjectPath(const std::string& path);

// Threads other than the main thread call managed code only while attached. The table holds 4
// threads; nested attach and detach pairs are counted.
ThreadID AttachMonoThread(MonoDomain* domain);
int DetachMonoThread();
// Attaches the calling thread to the script runtime with the domain for the scope, unless it is
// the main thread, which always may call managed code.
class ScopedThreadAttach
{
public:
    explicit ScopedThreadAttach(MonoDomain* domain);
    ~ScopedThreadAttach();
    ScopedThreadAttach(const ScopedThreadAttach&) = delete;
    ScopedThreadAttach& operator=(const ScopedThreadAttach&) = delete;

private:
    bool m_Attached;
};
// Whether the calling thread may call managed code now.
bool IsCurrentThreadAttachedToMono();
// Reports and answers false when the calling thread may not call managed code.
bool CheckThreadMayCallManagedCode(const char* what);

// The instance ID in the first field of a managed engine object (0 for null or for an object
// too small to hold one).
int32_t GetManagedInstanceIDField(MonoObject* object);
