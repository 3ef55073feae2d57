// Internal calls of VeltaEngine.AudioClip: the clip's shape, its samples as floats, and clips
// made by scripts.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Sample frames of an interleaved float array: its length over the clip's channels. No array
// or a clip without channels (no sound yet) gives none, so nothing is read or written.
int FramesOf(const AudioClip& clip, MonoArray* data)
{
    const int channels = clip.GetChannelCount();
    if (data == nullptr || channels <= 0)
        return 0;
    const uintptr_t frames = GetScriptingArraySizeSafe(data) / (uintptr_t)channels;
    return frames > 0x7FFFFFFF ? 0x7FFFFFFF : (int)frames;
}

// float AudioClip.length { get } -> AudioClip::GetLength
float AudioClip_get_length(MonoObject* self)
{
    AudioClip* clip = ScriptingSelf<AudioClip>(self);
    return clip == nullptr ? 0.0f : clip->GetLength();
}

// int AudioClip.samples { get } -> AudioClip::GetSampleCount
int AudioClip_get_samples(MonoObject* self)
{
    AudioClip* clip = ScriptingSelf<AudioClip>(self);
    return clip == nullptr ? 0 : (int)clip->GetSampleCount();
}

// int AudioClip.channels { get } -> AudioClip::GetChannelCount
int AudioClip_get_channels(MonoObject* self)
{
    AudioClip* clip = ScriptingSelf<AudioClip>(self);
    return clip == nullptr ? 0 : clip->GetChannelCount();
}

// int AudioClip.frequency { get } -> AudioClip::GetFrequency
int AudioClip_get_frequency(MonoObject* self)
{
    AudioClip* clip = ScriptingSelf<AudioClip>(self);
    return clip == nullptr ? 0 : clip->GetFrequency();
}

// bool AudioClip.isReadyToPlay { get } -> AudioClip::IsReadyToPlay
ScriptingBool AudioClip_get_isReadyToPlay(MonoObject* self)
{
    AudioClip* clip = ScriptingSelf<AudioClip>(self);
    return clip != nullptr && clip->IsReadyToPlay();
}

// static AudioClip AudioClip.Construct_Internal() -> a new run-time clip with its wrapper
MonoObject* AudioClip_Construct_Internal()
{
    Object* clip = ProduceObject(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    return clip == nullptr ? nullptr : ObjectToScriptingObject(clip);
}

// void AudioClip.Init_Internal(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream)
//     -> AudioClip::InitWithCallbacks
void AudioClip_Init_Internal(MonoObject* self, MonoString* name, int lengthSamples, int channels, int frequency, ScriptingBool threeD, ScriptingBool stream)
{
    AudioClip* clip = ScriptingSelf<AudioClip>(self);
    if (clip == nullptr)
        return;
    clip->InitWithCallbacks(ScriptingStringArgument(name), lengthSamples, channels, frequency, threeD, stream);
}

// void AudioClip.GetData(float[] data, int offsetSamples) -> AudioClip::GetData
void AudioClip_GetData(MonoObject* self, MonoArray* data, int offset)
{
    AudioClip* clip = ScriptingSelf<AudioClip>(self);
    if (clip == nullptr)
        return;
    const int frames = FramesOf(*clip, data);
    if (frames > 0)
        clip->GetData(ScriptingArrayElements<float>(data), frames, offset);
}

// void AudioClip.SetData(float[] data, int offsetSamples) -> AudioClip::SetData
void AudioClip_SetData(MonoObject* self, MonoArray* data, int offset)
{
    AudioClip* clip = ScriptingSelf<AudioClip>(self);
    if (clip == nullptr)
        return;
    const int frames = FramesOf(*clip, data);
    if (frames > 0)
        clip->SetData(ScriptingArrayElements<float>(data), frames, offset);
}
}

void RegisterAudioClipBindings(InternalCallList& calls)
{
    calls.Add<&AudioClip_get_length>("VeltaEngine.AudioClip::get_length");
    calls.Add<&AudioClip_get_samples>("VeltaEngine.AudioClip::get_samples");
    calls.Add<&AudioClip_get_channels>("VeltaEngine.AudioClip::get_channels");
    calls.Add<&AudioClip_get_frequency>("VeltaEngine.AudioClip::get_frequency");
    calls.Add<&AudioClip_get_isReadyToPlay>("VeltaEngine.AudioClip::get_isReadyToPlay");
    calls.Add<&AudioClip_Construct_Internal>("VeltaEngine.AudioClip::Construct_Internal");
    calls.Add<&AudioClip_Init_Internal>("VeltaEngine.AudioClip::Init_Internal");
    calls.Add<&AudioClip_GetData>("VeltaEngine.AudioClip::GetData");
    calls.Add<&AudioClip_SetData>("VeltaEngine.AudioClip::SetData");
}
