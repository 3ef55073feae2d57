// Script audio filters: their kit unit, the read callback and the hand-over to the script.
#include "Runtime/Audio/AudioCustomFilter.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* behaviour) : m_Behaviour(behaviour)
{
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

// Closing the sound system ends every unit; only the units of filters on a source's game
// object are released before that. A unit the kit no longer knows is forgotten here (the kit
// never gives a handle out twice), so the next request makes a new one.
bool AudioCustomFilter::ForgetEndedUnit()
{
    bool bypass = false;
    if (m_DSP != nullptr && m_DSP->getBypass(&bypass) == FMOD_ERR_INVALID_HANDLE)
        m_DSP = nullptr;
    return m_DSP != nullptr;
}

FMOD::DSP* AudioCustomFilter::GetDSP()
{
    if (!ForgetEndedUnit())
        Init();
    return m_DSP;
}

FMOD::DSP* AudioCustomFilter::GetDSPIfExists()
{
    ForgetEndedUnit();
    return m_DSP;
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system != nullptr)
    {
        FMOD_DSP_DESCRIPTION description;
        description.channels = 0;
        description.read = &AudioCustomFilter::ReadCallback;
        description.userdata = this;
        FMOD::DSP* unit = nullptr;
        const FMOD_RESULT result = system->createDSP(&description, &unit);
        if (result != FMOD_OK)
        {
            ErrorString(FMOD_ErrorString(result));
            unit = nullptr;
        }
        m_DSP = unit;
        if (m_DSP != nullptr)
            m_DSP->setBypass(true);
    }
    m_Domain = mono_domain_get();
}

void AudioCustomFilter::Cleanup()
{
    if (!ForgetEndedUnit())
        return;
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop();
    m_PlayingSource = nullptr;
    // Waits for a callback of the unit in flight: the mixer holds the same lock per block.
    const FMOD_RESULT result = m_DSP->release();
    if (result != FMOD_OK)
        ErrorString(FMOD_ErrorString(result));
    m_DSP = nullptr;
}

AudioCustomFilter* AudioCustomFilter::FromDSP(FMOD::DSP* unit)
{
    void* userdata = nullptr;
    if (unit == nullptr || unit->getUserData(&userdata) != FMOD_OK)
        return nullptr;
    return static_cast<AudioCustomFilter*>(userdata);
}

FMOD_RESULT AudioCustomFilter::ReadCallback(FMOD_DSP_STATE* state, float* input, float* output, unsigned length, int inChannels, int)
{
    AudioCustomFilter* filter = state != nullptr ? FromDSP(state->instance) : nullptr;
    if (filter == nullptr || filter->m_Behaviour == nullptr || !filter->m_Behaviour->GetEnabled())
        return FMOD_OK;
    if (input == nullptr || output == nullptr || inChannels <= 0)
        return FMOD_OK;
    ScopedThreadAttach thread(filter->m_Domain);
    filter->Process(input, output, length, inChannels);
    return FMOD_OK;
}

// The output block is left as the kit handed it (silence) wherever the script did not run:
// no managed object, no array, or an exception.
void AudioCustomFilter::Process(const float* input, float* output, unsigned length, int channels)
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioScriptBuffers* buffers = manager != nullptr ? manager->GetScriptBuffers() : nullptr;
    MonoObject* instance = m_Behaviour->GetInstance();
    MonoMethod* method = m_Behaviour->GetMethod(kScriptOnAudioFilterRead);
    if (buffers == nullptr || instance == nullptr || method == nullptr)
        return;
    const unsigned stride = static_cast<unsigned>(channels);
    // The array holds the largest block the mixer was set up for; a longer block goes to the
    // script in pieces of whole frames that fit.
    const unsigned pieceFrames = buffers->GetFilterCapacity() / stride;
    if (pieceFrames == 0)
        return;
    const int32_t instanceID = m_Behaviour->GetInstanceID();
    for (unsigned done = 0; done < length;)
    {
        const unsigned frames = std::min(length - done, pieceFrames);
        const unsigned count = frames * stride;
        MonoArray* array = buffers->GetFilterArray(count);
        if (array == nullptr)
            return;
        float* data = static_cast<float*>(GetScriptingArrayStart(array, static_cast<int>(sizeof(float))));
        const size_t offset = static_cast<size_t>(done) * stride;
        std::memcpy(data, input + offset, count * sizeof(float));
        int channelArgument = channels;
        void* arguments[2] = { array, &channelArgument };
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, instance, arguments, &exception);
        if (exception != nullptr)
        {
            LogManagedException(exception, instanceID);
            return;
        }
        std::memcpy(output + offset, data, count * sizeof(float));
        done += frames;
    }
}
