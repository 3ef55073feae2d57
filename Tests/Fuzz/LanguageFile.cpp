// The game's language files ("key = value" lines, UTF-8) as the interface's localization reads
// them: the script runtime starts once, before the first input, with the widget toolkit's
// assembly, and each input is read whole by ByteLineReader.ReadDictionary, which must return
// without an exception.
//
// The fuzzer sees almost nothing of this reader: its logic is C# that the script runtime's JIT
// compiles at run time, and only code the compiler instruments reports its edges (this file's
// few native lines do). The runtime's own coverage profiler reports at the end of a run, not per
// input, so it cannot guide the fuzzer, and a C++ copy of the reader would fuzz the copy. So
// the target mutates blindly and its corpus matters: besides the game's own language files it
// replays hand-made hostile ones (scripts/fuzz-seeds.py: control bytes, lines of 64 KB, keys of
// "=" and white space only, overlong UTF-8 and surrogates, cut sequences, byte-order marks and
// NULs inside lines, twenty thousand keys, UTF-16), each of which must read without an exception.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace
{
MonoClass* g_Reader = nullptr;
MonoMethod* g_Constructor = nullptr;
MonoMethod* g_ReadDictionary = nullptr;

MonoMethod* FindMethod(const char* description)
{
    MonoMethodDesc* desc = mono_method_desc_new(description, false);
    MonoMethod* method = mono_method_desc_search_in_class(desc, g_Reader);
    mono_method_desc_free(desc);
    if (method == nullptr)
        std::abort();
    return method;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    const std::string managed = VELTA_FUZZ_MANAGED_DIR;
    if (!InitializeMonoRuntime({managed}, ""))
        std::abort();
    MonoAssembly* assembly = mono_domain_assembly_open(mono_get_root_domain(), (managed + "/WidgetToolkit.dll").c_str());
    if (assembly == nullptr)
        std::abort();
    g_Reader = mono_class_from_name(mono_assembly_get_image(assembly), "", "ByteLineReader");
    if (g_Reader == nullptr)
        std::abort();
    g_Constructor = FindMethod(":.ctor(byte[])");
    g_ReadDictionary = FindMethod(":ReadDictionary()");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MonoArray* bytes = mono_array_new(mono_get_root_domain(), mono_get_byte_class(), size);
    if (size != 0)
        std::memcpy(mono_array_addr(bytes, uint8_t, 0), data, size);
    MonoObject* reader = mono_object_new(mono_get_root_domain(), g_Reader);
    void* arguments[] = {bytes};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(g_Constructor, reader, arguments, &exception);
    if (exception == nullptr)
        mono_runtime_invoke(g_ReadDictionary, reader, nullptr, &exception);
    if (exception != nullptr)
    {
        MonoObject* ignored = nullptr;
        MonoString* text = mono_object_to_string(exception, &ignored);
        char* utf8 = text != nullptr ? mono_string_to_utf8(text) : nullptr;
        std::fprintf(stderr, "ByteLineReader raised: %s\n", utf8 != nullptr ? utf8 : "(no text)");
        std::abort();
    }
    return 0;
}
