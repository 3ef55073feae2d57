// Internal calls of VeltaEngine.AudioSource: playing, stopping and tuning a source. A delay
// from a script counts samples at 44100 Hz and is turned into output samples first.
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"

namespace
{
const double kReferenceRate = 44100.0;

// 0 stays 0 without asking the kit; otherwise delay x (output rate / 44100), truncated.
uint64_t ToOutputSamples(uint64_t delay)
{
    if (delay == 0)
        return 0;
    AudioManager* manager = GetAudioManagerPtr();
    int rate = 0;
    if (manager == nullptr || manager->GetFMODSystem() == nullptr ||
        manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr) != FMOD_OK)
        return delay;
    const double samples = static_cast<double>(delay) * (static_cast<double>(rate) / kReferenceRate);
    // A product beyond 64 bits cannot be represented; it waits as long as it can.
    return samples >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(samples);
}

// float AudioSource.volume { get } -> AudioSource::GetVolume
float AudioSource_get_volume(MonoObject* self)
{
    AudioSource* source = ScriptingSelf<AudioSource>(self);
    return source == nullptr ? 0.0f : source->GetVolume();
}

// float AudioSource.volume { set } -> AudioSource::SetVolume
void AudioSource_set_volume(MonoObject* self, float value)
{
    if (AudioSource* source = ScriptingSelf<AudioSource>(self))
        source->SetVolume(value);
}

// float AudioSource.pitch { get } -> AudioSource::GetPitch
float AudioSource_get_pitch(MonoObject* self)
{
    AudioSource* source = ScriptingSelf<AudioSource>(self);
    return source == nullptr ? 0.0f : source->GetPitch();
}

// float AudioSource.pitch { set } -> AudioSource::SetPitch
void AudioSource_set_pitch(MonoObject* self, float value)
{
    if (AudioSource* source = ScriptingSelf<AudioSource>(self))
        source->SetPitch(value);
}

// AudioClip AudioSource.clip { get } -> AudioSource::GetClip
MonoObject* AudioSource_get_clip(MonoObject* self)
{
    AudioSource* source = ScriptingSelf<AudioSource>(self);
    return source == nullptr ? nullptr : ScriptingObjectResult(source->GetClip());
}

// AudioClip AudioSource.clip { set } -> AudioSource::SetClip (null or destroyed: none)
void AudioSource_set_clip(MonoObject* self, MonoObject* clip)
{
    if (AudioSource* source = ScriptingSelf<AudioSource>(self))
        source->SetClip(ScriptingArgument<AudioClip>(clip));
}

// void AudioSource.Play(ulong delay) -> AudioSource::Play in output samples
void AudioSource_Play(MonoObject* self, uint64_t delay)
{
    const uint64_t samples = ToOutputSamples(delay);
    if (AudioSource* source = ScriptingSelf<AudioSource>(self))
        source->Play(samples);
}

// static void AudioSource.INTERNAL_CALL_Stop(AudioSource self) -> AudioSource::Stop
void AudioSource_INTERNAL_CALL_Stop(MonoObject* self)
{
    if (AudioSource* source = ScriptingSelf<AudioSource>(self))
        source->Stop();
}

// bool AudioSource.isPlaying { get } -> AudioSource::IsPlaying
ScriptingBool AudioSource_get_isPlaying(MonoObject* self)
{
    AudioSource* source = ScriptingSelf<AudioSource>(self);
    return ToScriptingBool(source != nullptr && source->IsPlaying());
}

// void AudioSource.PlayOneShot(AudioClip clip, float volumeScale) -> AudioSource::PlayOneShot;
// a missing clip returns before self is looked at
void AudioSource_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
{
    AudioClip* engineClip = ScriptingArgument<AudioClip>(clip);
    if (engineClip == nullptr)
        return;
    if (AudioSource* source = ScriptingSelf<AudioSource>(self))
        source->PlayOneShot(*engineClip, volumeScale);
}

// bool AudioSource.loop { set } -> AudioSource::SetLoop
void AudioSource_set_loop(MonoObject* self, ScriptingBool value)
{
    if (AudioSource* source = ScriptingSelf<AudioSource>(self))
        source->SetLoop(FromScriptingBool(value));
}

// bool AudioSource.playOnAwake { set } -> AudioSource::SetPlayOnAwake
void AudioSource_set_playOnAwake(MonoObject* self, ScriptingBool value)
{
    if (AudioSource* source = ScriptingSelf<AudioSource>(self))
        source->SetPlayOnAwake(FromScriptingBool(value));
}

// AudioVelocityUpdateMode AudioSource.velocityUpdateMode { set } -> stored as given
void AudioSource_set_velocityUpdateMode(MonoObject* self, int mode)
{
    if (AudioSource* source = ScriptingSelf<AudioSource>(self))
        source->SetVelocityUpdateMode(mode);
}
}

void RegisterAudioSourceBindings(InternalCallList& calls)
{
    calls.Add<&AudioSource_get_volume>("VeltaEngine.AudioSource::get_volume");
    calls.Add<&AudioSource_set_volume>("VeltaEngine.AudioSource::set_volume");
    calls.Add<&AudioSource_get_pitch>("VeltaEngine.AudioSource::get_pitch");
    calls.Add<&AudioSource_set_pitch>("VeltaEngine.AudioSource::set_pitch");
    calls.Add<&AudioSource_get_clip>("VeltaEngine.AudioSource::get_clip");
    calls.Add<&AudioSource_set_clip>("VeltaEngine.AudioSource::set_clip");
    calls.Add<&AudioSource_Play>("VeltaEngine.AudioSource::Play");
    calls.Add<&AudioSource_INTERNAL_CALL_Stop>("VeltaEngine.AudioSource::INTERNAL_CALL_Stop");
    calls.Add<&AudioSource_get_isPlaying>("VeltaEngine.AudioSource::get_isPlaying");
    calls.Add<&AudioSource_PlayOneShot>("VeltaEngine.AudioSource::PlayOneShot");
    calls.Add<&AudioSource_set_loop>("VeltaEngine.AudioSource::set_loop");
    calls.Add<&AudioSource_set_playOnAwake>("VeltaEngine.AudioSource::set_playOnAwake");
    calls.Add<&AudioSource_set_velocityUpdateMode>("VeltaEngine.AudioSource::set_velocityUpdateMode");
}
