// Managed strings, class lookups, attribute checks, exception reports and attached threads.
#include "Runtime/Mono/MonoUtility.h"

#include <cstdlib>
#include <cstring>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Given as the source file for the reports that this code raises itself; script exceptions are
// reported with the file found in their stack trace instead.
const char* const kMonoUtilityFile = "Runtime/Mono/MonoUtility";

// One native thread's attachment to the runtime. A thread value of 0 marks a free entry, so the
// table needs no setup beyond static zero initialization. The count holds nested attaches: the
// runtime is told to detach when it falls back to 0.
struct AttachedThread
{
    ThreadID thread;
    MonoThread* handle;
    int32_t count;
};

const int kAttachTableSize = 4;
AttachedThread g_AttachTable[kAttachTableSize];
// Guards the whole table; both attach and detach hold it from the search to the update.
Mutex g_AttachMutex;
}

// ---- Strings

MonoString* ScriptingStringNew(const char* text)
{
    MonoString* result = text != nullptr ? mono_string_new_wrapper(text) : nullptr;
    // Null text and a failed conversion both end as the runtime's empty string, so callers need
    // not tell the two apart.
    if (result == nullptr)
        result = mono_string_empty(mono_domain_get());
    return result;
}

// The text passes through a C string, so it ends at the first zero character.
MonoString* ScriptingStringNewFromCpp(const std::string& text) { return ScriptingStringNew(text.c_str()); }

// The record must be the address of a std::string; the cast does not check this.
MonoString* ScriptingStringNewFromStringField(const void* record)
{
    return ScriptingStringNew(static_cast<const std::string*>(record)->c_str());
}

bool CopyAsciiFromUTF16(char* destination, const uint16_t* source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Codes up to 127 are the same single byte in UTF-8, so they can be narrowed directly. A
        // letter such as é (233) stops the copy, and what is already in the destination must then
        // be ignored.
        if (source[i] > 127)
            return false;
        destination[i] = (char)source[i];
    }
    return true;
}

std::string ScriptingStringToCpp(MonoString* string)
{
    if (string == nullptr)
        return std::string();
    int32_t length = mono_string_length(string);
    // Exactly 256 characters still fit, because no terminator is written and the length is passed
    // to the string explicitly. Longer text, or short text with a non-ASCII character, falls
    // through to the runtime's conversion.
    if (length <= 256)
    {
        // Short ASCII text needs no conversion buffer from the runtime.
        char buffer[256];
        if (CopyAsciiFromUTF16(buffer, reinterpret_cast<const uint16_t*>(mono_string_chars(string)), length))
            return std::string(buffer, (size_t)length);
    }
    char* utf8 = mono_string_to_utf8(string);
    if (utf8 == nullptr)
        return std::string();
    std::string result(utf8);
    // The converted text belongs to the runtime's allocator, so it is copied first and then
    // released with mono_free.
    mono_free(utf8);
    return result;
}

// ---- Arrays

uintptr_t GetScriptingArraySize(MonoArray* array) { return mono_array_length(array); }

// Gives 0 for a null array; GetScriptingArraySize passes its argument on unchecked.
uintptr_t GetScriptingArraySizeSafe(MonoArray* array) { return array != nullptr ? GetScriptingArraySize(array) : 0; }

// ---- Classes, methods, objects

MonoClass* GetCorlibClass(const char* nameSpace, const char* name)
{
    return mono_class_from_name(mono_get_corlib(), nameSpace, name);
}

namespace
{
struct ClassSearch
{
    const char* nameSpace;
    const char* name;
    MonoClass* found;
};

// Callback run for each loaded assembly. It cannot end the walk, so a later match replaces an
// earlier one: if two assemblies hold the same full name, the one visited last wins.
void SearchAssemblyForClass(void* assembly, void* userData)
{
    ClassSearch* search = static_cast<ClassSearch*>(userData);
    MonoImage* image = mono_assembly_get_image(static_cast<MonoAssembly*>(assembly));
    if (image == nullptr)
        return;
    MonoClass* klass = mono_class_from_name(image, search->nameSpace, search->name);
    if (klass != nullptr)
        search->found = klass;
}
}

MonoClass* FindClassInAnyAssembly(const char* nameSpace, const char* name)
{
    ClassSearch search = { nameSpace, name, nullptr };
    mono_assembly_foreach(&SearchAssemblyForClass, &search);
    return search.found;
}

MonoClass* GetClassFromTypeObject(MonoReflectionType* type)
{
    if (type == nullptr)
        return nullptr;
    MonoType* runtimeType = mono_reflection_type_get_type(type);
    return runtimeType != nullptr ? mono_class_from_mono_type(runtimeType) : nullptr;
}

MonoClass* GetParentClass(MonoClass* klass) { return mono_class_get_parent(klass); }

// True for classes of the engine's own image that do not derive from the behaviour base class.
// While that base class is not known, each class of the image counts as native.
bool IsNativeEngineClass(MonoClass* klass)
{
    MonoImage* engineImage = GetActiveEngineImage();
    if (klass == nullptr || engineImage == nullptr || mono_class_get_image(klass) != engineImage)
        return false;
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    MonoClass* behaviour = common != nullptr ? common->monoBehaviour : nullptr;
    return behaviour == nullptr || !mono_class_is_subclass_of(klass, behaviour, false);
}

std::string ScriptingClassName(MonoClass* klass) { return mono_class_get_name(klass); }

std::string ScriptingClassNamespace(MonoClass* klass) { return mono_class_get_namespace(klass); }

// Recognizes the core library's generic list by image and by name, so a user class that is also
// called List is refused. Other types give null.
MonoClassField* FindListItemsField(int typeCode, MonoType* type)
{
    if (typeCode != MONO_TYPE_GENERICINST || type == nullptr)
        return nullptr;
    MonoClass* klass = mono_class_from_mono_type(type);
    if (klass == nullptr || mono_class_get_image(klass) != mono_get_corlib() || strcmp(mono_class_get_name(klass), "List`1") != 0)
        return nullptr;
    void* iterator = nullptr;
    MonoClassField* field = mono_class_get_fields(klass, &iterator);
    if (field == nullptr)
        return nullptr;
    // The iterator keeps its place between calls, so this yields the second declared field. The
    // result therefore depends on the field order of the core library's list class.
    return mono_class_get_fields(klass, &iterator);
}

bool ScriptingMethodHasAttribute(MonoMethod* method, MonoClass* attribute)
{
    MonoCustomAttrInfo* info = mono_custom_attrs_from_method(method);
    if (info == nullptr)
        return false;
    bool has = mono_custom_attrs_has_attr(info, attribute) != 0;
    mono_custom_attrs_free(info);
    return has;
}

const char* GetScriptingMethodName(MonoMethod* method) { return mono_method_get_name(method); }

bool IsBoxedTrue(MonoObject* object)
{
    if (object == nullptr)
        return false;
    MonoClass* klass = mono_object_get_class(object);
    // Unboxing yields a raw pointer to the value, so the type is checked first; otherwise a byte
    // of some other boxed value would be read as a truth value.
    if (mono_type_get_type(mono_class_get_type(klass)) != MONO_TYPE_BOOLEAN)
        return false;
    return *static_cast<const uint8_t*>(mono_object_unbox(object)) != 0;
}

// Runs the parameterless constructor declared by the object's own class. If there is none, nothing
// runs and the exception stays null, so the caller sees the same result as after a successful
// call.
void InvokeDefaultConstructor(MonoObject* object, MonoObject** exception)
{
    *exception = nullptr;
    if (object == nullptr)
        return;
    MonoClass* klass = mono_object_get_class(object);
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (strcmp(mono_method_get_name(method), ".ctor") != 0)
            continue;
        if (mono_signature_get_param_count(mono_method_signature(method)) != 0)
            continue;
        mono_runtime_invoke(method, object, nullptr, exception);
        return;
    }
}

void CallDefaultConstructor(MonoObject* object)
{
    MonoObject* exception = nullptr;
    InvokeDefaultConstructor(object, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}

void* GetDirectCallPointer(MonoDomain* domain, MonoMethod* method)
{
    // The JIT compiles on first call: there is no ahead-of-time code to jump into here.
    (void)domain;
    (void)method;
    return nullptr;
}

// Reads the 32-bit value that directly follows the object header. The managed class must therefore
// keep its ID as the first instance field. A null object gives 0.
int32_t GetManagedInstanceIDField(MonoObject* object)
{
    if (object == nullptr)
        return 0;
    MonoClass* klass = mono_object_get_class(object);
    // The instance size includes the header. With a 16-byte header, a class needs at least 20
    // bytes before the read stays inside the object.
    if (mono_class_instance_size(klass) < (int)(sizeof(MonoObject) + sizeof(int32_t)))
        return 0;
    int32_t id;
    memcpy(&id, reinterpret_cast<const char*>(object) + sizeof(MonoObject), sizeof(id));
    return id;
}

// ---- Exception reports

bool IsProjectPath(const std::string& path)
{
    // Relative and empty paths count as project paths; an absolute one must begin with the
    // scripting base folder.
    if (path.empty() || path[0] != '/')
        return true;
    const std::string& base = GetScriptingBaseFolder();
    return !base.empty() && path.compare(0, base.size(), base) == 0;
}

bool ParseNextStackFrameLocation(const std::string& text, size_t& position, int& line, std::string& file)
{
    size_t at = text.find("(at ", position);
    if (at == std::string::npos)
        return false;
    at += 4;
    size_t colon = text.find(':', at);
    if (colon == std::string::npos)
        return false;
    file = text.substr(at, colon - at);
    for (char& c : file)
    {
        // Forward slashes let the path checks, which look for a leading '/', work on backslash
        // paths too.
        if (c == '\\')
            c = '/';
    }
    line = atoi(text.c_str() + colon + 1);
    // Resuming at the colon puts the next search behind this frame's "(at ", so repeated calls
    // walk down the trace.
    position = colon;
    return true;
}

void ExtractFileAndLineFromStackTrace(const std::string& stackTrace, int& line, std::string& file)
{
    size_t position = 0;
    int firstLine;
    std::string firstFile;
    if (!ParseNextStackFrameLocation(stackTrace, position, firstLine, firstFile))
        return;
    line = firstLine;
    file = firstFile;
    if (IsProjectPath(firstFile))
        return;
    int nextLine;
    std::string nextFile;
    while (ParseNextStackFrameLocation(stackTrace, position, nextLine, nextFile))
    {
        if (!nextFile.empty() && nextFile[0] != '/')
        {
            line = nextLine;
            file = nextFile;
            return;
        }
    }
}

// Takes the current managed stack trace and runs it through the same clean-up and search as an
// exception's trace. The outputs are written only on success.
bool GetCallingScriptFileAndLine(std::string& file, int& line)
{
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    if (common == nullptr || common->extractStackTrace == nullptr)
        return false;
    MonoObject* exception = nullptr;
    MonoObject* trace = mono_runtime_invoke(common->extractStackTrace, nullptr, nullptr, &exception);
    if (exception != nullptr || trace == nullptr)
        return false;
    std::string processed;
    PostprocessManagedStackTrace(ScriptingStringToCpp(reinterpret_cast<MonoString*>(trace)), processed);
    std::string found;
    int foundLine = -1;
    ExtractFileAndLineFromStackTrace(processed, foundLine, found);
    if (found.empty())
        return false;
    file = found;
    line = foundLine;
    return true;
}

// Leaves the output unchanged when the managed helper is missing or throws, so callers pass in an
// empty string and get an empty trace in those cases.
void PostprocessManagedStackTrace(const std::string& stackTrace, std::string& processed)
{
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    if (common == nullptr || common->postprocessStacktrace == nullptr)
        return;
    MonoString* text = ScriptingStringNewFromCpp(stackTrace);
    mono_bool strip = 1;
    // Reference arguments are passed as the object pointer itself, value types by address.
    void* arguments[] = { text, &strip };
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(common->postprocessStacktrace, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        PrintConsole("Failed to postprocess stacktrace\n");
        return;
    }
    processed = ScriptingStringToCpp(reinterpret_cast<MonoString*>(result));
}

void LogManagedException(MonoObject* exception, int32_t contextInstanceID, const char* prefix)
{
    MonoString* message = nullptr;
    MonoString* stackTrace = nullptr;
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    if (common != nullptr && common->extractStringFromException != nullptr)
    {
        // The helper fills in the message and the trace through these two addresses.
        void* arguments[] = { exception, &message, &stackTrace };
        MonoObject* nested = nullptr;
        mono_runtime_invoke(common->extractStringFromException, nullptr, arguments, &nested);
        // The nested exception is reported by class name alone. Passing it back into this function
        // could fail in the same way again and never end.
        if (nested != nullptr)
        {
            std::string text = "Couldn't extract exception string from exception (another exception of class '";
            text += mono_class_get_name(mono_object_get_class(nested));
            text += "' was thrown while processing the stack trace)";
            LogReportString(text, 0, kMonoUtilityFile, __LINE__, kLogModeError, 0);
            return;
        }
    }

    char* messageUTF8 = message != nullptr ? mono_string_to_utf8(message) : nullptr;
    char* traceUTF8 = stackTrace != nullptr ? mono_string_to_utf8(stackTrace) : nullptr;
    std::string messageText = messageUTF8 != nullptr ? messageUTF8 : "";
    if (prefix != nullptr && prefix[0] != '\0')
        messageText = std::string(prefix) + messageText;

    std::string file;
    int line = -1;
    std::string processed;
    if (traceUTF8 != nullptr && traceUTF8[0] != '\0')
    {
        PostprocessManagedStackTrace(traceUTF8, processed);
        ExtractFileAndLineFromStackTrace(processed, line, file);
    }

    // The report gets both the processed trace and the raw one, which may be null. It borrows
    // these buffers, so they are freed after the call.
    LogReportFinal(messageText.c_str(), processed.c_str(), traceUTF8, 0, file.c_str(), line, kLogModeScriptException,
                   contextInstanceID, 0);

    if (messageUTF8 != nullptr)
        mono_free(messageUTF8);
    if (traceUTF8 != nullptr)
        mono_free(traceUTF8);
}

// ---- Thread attachment

ThreadID AttachMonoThread(MonoDomain* domain)
{
    Mutex::AutoLock lock(g_AttachMutex);
    ThreadID self = Thread::GetCurrentThreadID();
    int freeEntry = -1;
    for (int i = 0; i < kAttachTableSize; ++i)
    {
        // The search goes on past a free entry, because the thread's own entry may come later. If
        // entry 0 was released while this thread holds entry 1, stopping at 0 would attach it
        // twice.
        if (g_AttachTable[i].thread != 0 && Thread::IsCurrentThread(g_AttachTable[i].thread))
        {
            ++g_AttachTable[i].count;
            return self;
        }
        if (g_AttachTable[i].thread == 0 && freeEntry < 0)
            freeEntry = i;
    }
    if (freeEntry < 0)
        return 0;
    AttachedThread& entry = g_AttachTable[freeEntry];
    entry.thread = self;
    entry.handle = mono_thread_attach(domain);
    entry.count = 1;
    return self;
}

// Undoes one attach of the calling thread. After two attaches the first call lowers the count to
// 1, and the second reaches 0 and detaches. Both return 1; a thread without an entry gets 0.
int DetachMonoThread()
{
    Mutex::AutoLock lock(g_AttachMutex);
    for (int i = 0; i < kAttachTableSize; ++i)
    {
        AttachedThread& entry = g_AttachTable[i];
        if (entry.thread == 0 || !Thread::IsCurrentThread(entry.thread))
            continue;
        if (--entry.count == 0)
        {
            mono_thread_detach(entry.handle);
            entry.thread = 0;
            entry.handle = nullptr;
        }
        return 1;
    }
    return 0;
}

ScopedThreadAttach::ScopedThreadAttach(MonoDomain* domain) : m_Attached(false)
{
    // The main thread and a null domain are skipped. The flag records whether an attach was really
    // counted, so the destructor never takes away one made elsewhere.
    if (!Thread::CurrentThreadIsMainThread() && domain != nullptr)
        m_Attached = AttachMonoThread(domain) != 0;
}

ScopedThreadAttach::~ScopedThreadAttach()
{
    if (m_Attached)
        DetachMonoThread();
}

bool IsCurrentThreadAttachedToMono()
{
    // A thread the runtime does not know has no current domain.
    return IsMonoRuntimeInitialized() && mono_domain_get() != nullptr;
}

// Guard to run before a managed call: on an unattached thread it logs an error naming the call and
// returns false, and the caller is expected to skip the call.
bool CheckThreadMayCallManagedCode(const char* what)
{
    if (IsCurrentThreadAttachedToMono())
        return true;
    std::string text = "Managed call ";
    text += what != nullptr ? what : "";
    text += " skipped: the calling thread is not attached to the script runtime";
    LogReportString(text, 0, kMonoUtilityFile, __LINE__, kLogModeError, 0);
    return false;
}
