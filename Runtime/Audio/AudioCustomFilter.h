#pragma once
// The audio filter a script makes by defining OnAudioFilterRead.
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Mono/MonoTypes.h"

class AudioSource;
class MonoBehaviour;

// The audio effect of a script whose class defines OnAudioFilterRead: one kit unit whose read
// callback, on the kit's mixer thread, hands each block to the script as the manager's
// filter array and copies the script's result back. Created by the behaviour on demand and
// deleted by it; the unit starts bypassed and the behaviour's enabling removes the bypass.
//
// The mixer runs the callback under the kit's mixer lock and releasing the unit takes the same
// lock, so once Cleanup has returned no callback runs or will run for this object.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // The unit, made first when there is none.
    FMOD::DSP* GetDSP();
    // The unit, or null when there is none (or the sound system that had it has closed).
    FMOD::DSP* GetDSPIfExists();
    // Creates the unit (bypassed) and records the current script domain.
    void Init();
    // Stops the source that plays the unit, then releases the unit.
    void Cleanup();

    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }

    // The filter of a unit's user data, or null.
    static AudioCustomFilter* FromDSP(FMOD::DSP* unit);
    static FMOD_RESULT ReadCallback(FMOD_DSP_STATE* state, float* input, float* output, unsigned length, int inChannels, int outChannels);

private:
    bool ForgetEndedUnit();
    void Process(const float* input, float* output, unsigned length, int channels);

    MonoDomain* m_Domain = nullptr;
    FMOD::DSP* m_DSP = nullptr;
    MonoBehaviour* m_Behaviour;
    AudioSource* m_PlayingSource = nullptr;
};
