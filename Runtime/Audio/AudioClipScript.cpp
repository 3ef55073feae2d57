// Script clips: user sounds of 32-bit floats fed by the managed clip's reader and position
// methods. The kit calls them on the stream thread (streams) or on the creating thread.
#include "Runtime/Audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// The largest request handed to the reader at once; longer ones are served in pieces.
constexpr unsigned kScriptPCMPieceFloats = 4096;

AudioClip* ClipOf(FMOD::Sound* sound)
{
    void* userdata = nullptr;
    if (sound == nullptr || sound->getUserData(&userdata) != FMOD_OK)
        return nullptr;
    return static_cast<AudioClip*>(userdata);
}
}

bool AudioClip::InitWithCallbacks(const std::string& name, int lengthSamples, int channels, int frequency, bool threeD, bool stream)
{
    ReleaseSounds();
    SetName(name.c_str());
    m_ScriptClip = true;
    m_ScriptStream = stream;
    m_ScriptLengthSamples = std::max(lengthSamples, 0);
    m_Channels = channels;
    m_Frequency = frequency;
    m_3D = threeD;
    m_Format = FMOD_SOUND_FORMAT_PCMFLOAT;
    m_Type = FMOD_SOUND_TYPE_USER;
    m_BitsPerSample = 32;
    m_AudioData.clear_dealloc();
    m_StreamPath.clear();
    CacheScriptCallbacks();
    Reload();
    return true;
}

void AudioClip::CacheScriptCallbacks()
{
    m_ScriptDomain = mono_domain_get();
    m_ScriptReadMethod = nullptr;
    m_ScriptSetPositionMethod = nullptr;
    MonoObject* instance = GetCachedScriptingObject();
    if (instance == nullptr)
        return;
    MonoClass* klass = mono_object_get_class(instance);
    m_ScriptReadMethod = mono_class_get_method_from_name(klass, "InvokePCMReaderCallback_Internal", 1);
    m_ScriptSetPositionMethod = mono_class_get_method_from_name(klass, "InvokePCMSetPositionCallback_Internal", 1);
}

FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD::Sound* sound, void* data, unsigned bytes)
{
    AudioClip* clip = ClipOf(sound);
    if (clip == nullptr || clip->m_ScriptReadMethod == nullptr || data == nullptr)
        return FMOD_OK;
    MonoObject* instance = clip->GetCachedScriptingObject();
    const CommonScriptingClasses* classes = GetActiveCommonScriptingClasses();
    if (instance == nullptr || classes == nullptr)
        return FMOD_OK;
    // Everything the pieces need is taken from the clip once, before managed code runs.
    MonoMethod* const method = clip->m_ScriptReadMethod;
    const int32_t instanceID = clip->GetInstanceID();
    ScopedThreadAttach thread(clip->m_ScriptDomain);
    float* out = static_cast<float*>(data);
    for (unsigned done = 0, total = bytes / sizeof(float); done < total;)
    {
        const unsigned count = std::min(total - done, kScriptPCMPieceFloats);
        // A fresh array per piece: no two kit threads ever share one.
        MonoArray* array = mono_array_new(mono_domain_get(), classes->floatSingle, count);
        void* arguments[1] = { array };
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, instance, arguments, &exception);
        if (exception != nullptr)
        {
            LogManagedException(exception, instanceID);
            return FMOD_OK;   // this piece and the rest of the buffer stay as they were
        }
        std::memcpy(out + done, GetScriptingArrayStart(array, (int)sizeof(float)), count * sizeof(float));
        done += count;
    }
    return FMOD_OK;
}

FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD::Sound* sound, int, unsigned position, FMOD_TIMEUNIT)
{
    AudioClip* clip = ClipOf(sound);
    if (clip == nullptr || clip->m_ScriptSetPositionMethod == nullptr)
        return FMOD_OK;
    MonoObject* instance = clip->GetCachedScriptingObject();
    if (instance == nullptr)
        return FMOD_OK;
    MonoMethod* const method = clip->m_ScriptSetPositionMethod;
    const int32_t instanceID = clip->GetInstanceID();
    ScopedThreadAttach thread(clip->m_ScriptDomain);
    int value = (int)position;
    void* arguments[1] = { &value };
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, instanceID);
    return FMOD_OK;
}
