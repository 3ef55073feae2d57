#include "Runtime/Audio/AudioScriptBuffers.h"

#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingGCHandle.h"

namespace
{
MonoClass* FloatClass()
{
    MonoManager* mono = GetMonoManager();
    return mono != nullptr ? mono->GetCommonClasses().floatSingle : nullptr;
}

void MakePinned(uint32_t count, MonoArray*& array, uint32_t& handle)
{
    array = CreateScriptingArray(FloatClass(), count);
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
    if (m_PCMHandle != 0)
        ScriptingGCHandleFree(m_PCMHandle);
    if (m_FilterHandle != 0)
        ScriptingGCHandleFree(m_FilterHandle);
}
