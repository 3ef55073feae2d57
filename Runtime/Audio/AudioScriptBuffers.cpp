// The pinned managed float arrays of script sound readers and filters, resized per call.
#include "Runtime/Audio/AudioScriptBuffers.h"

#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingGCHandle.h"

namespace
{
MonoClass* FloatClass()
{
    MonoManager* mono = GetMonoManager();
    return mono != nullptr ? mono->GetCommonClasses().floatSingle : nullptr;
}

// The arrays get their element count rewritten per call. The collector takes a small object's
// size from that count, so each array is made large enough to live among the large objects,
// whose size the collector keeps apart; its count is put back before the handle goes.
constexpr uint32_t kLargeObjectFloats = 4096;

void MakePinned(uint32_t count, MonoArray*& array, uint32_t& handle)
{
    array = CreateScriptingArray(FloatClass(), count < kLargeObjectFloats ? kLargeObjectFloats : count);
    handle = array != nullptr ? ScriptingGCHandleNewPinned(reinterpret_cast<MonoObject*>(array)) : 0;
}
}

AudioScriptBuffers::AudioScriptBuffers(uint32_t pcmCapacity, uint32_t filterCapacity)
    : m_PCMCapacity(pcmCapacity), m_FilterCapacity(filterCapacity)
{
    MakePinned(pcmCapacity, m_PCMArray, m_PCMHandle);
    MakePinned(filterCapacity, m_FilterArray, m_FilterHandle);
}

// Freeing the handles here lets the collector take both arrays once the sound system closes;
// each session switch would otherwise leave two pinned arrays behind.
AudioScriptBuffers::~AudioScriptBuffers()
{
    WithLength(m_PCMArray, UINT32_MAX, m_PCMCapacity < kLargeObjectFloats ? kLargeObjectFloats : m_PCMCapacity);
    WithLength(m_FilterArray, UINT32_MAX, m_FilterCapacity < kLargeObjectFloats ? kLargeObjectFloats : m_FilterCapacity);
    if (m_PCMHandle != 0)
        ScriptingGCHandleFree(m_PCMHandle);
    if (m_FilterHandle != 0)
        ScriptingGCHandleFree(m_FilterHandle);
}

// A one-dimensional array's element count is the pointer-sized word just before its elements.
// The word is checked against the runtime's own answer before it is changed, so an array of
// another layout is never written.
MonoArray* AudioScriptBuffers::WithLength(MonoArray* array, uint32_t capacity, uint32_t count)
{
    if (array == nullptr || count > capacity)
        return nullptr;
    const uintptr_t length = mono_array_length(array);
    if (length == count)
        return array;
    uintptr_t* word = reinterpret_cast<uintptr_t*>(mono_array_addr_with_size(array, static_cast<int>(sizeof(float)), 0)) - 1;
    if (*word != length)
        return nullptr;
    *word = count;
    return array;
}
